#include "vehicles/FFICVEH.h"

#include "frame/DECLARE.h"
#include "frame/MDIMENU_VEH.h"

#include "platform/runtime/strings.h"

using namespace forms;

namespace {

const FormDef Design = {
    QStringLiteral("FFICVEH"),
    QStringLiteral("Fiches Véhicules"),
    60, 450, 12180, 9015,
    {{QStringLiteral("MDIChild"), rt::Variant(true)}, {QStringLiteral("KeyPreview"), rt::Variant(true)}},
    {},
};

} // namespace

FFICVEH::FFICVEH()
    : Form(Design)
{
}

void FFICVEH::Form_Load()
{
    setCaption(Caption() + rt::Space(20) + Chemin_Donnees);
}

void FFICVEH::Form_Unload(int& Cancel)
{
    instance<MDIMENU_VEH>().PIC_STATUS->Panels()(2).setVisible(false);
}

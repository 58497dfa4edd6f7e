#include "reminders/FRELANCES.h"

#include "frame/DECLARE.h"
#include "frame/MDIMENU_VEH.h"

#include "platform/runtime/strings.h"

using namespace forms;

namespace {

const FormDef Design = {
    QStringLiteral("FRELANCES"),
    QStringLiteral("Relances"),
    0, 0, 12705, 8715,
    {{QStringLiteral("MDIChild"), rt::Variant(true)},
     {QStringLiteral("BorderStyle"), rt::Variant(int(vbFixedSingle))},
     {QStringLiteral("ControlBox"), rt::Variant(false)},
     {QStringLiteral("MinButton"), rt::Variant(false)},
     {QStringLiteral("MaxButton"), rt::Variant(false)}},
    {
        {QStringLiteral("CommandButton"), QStringLiteral("Cmd_Quitter"), -1, QString(), QStringLiteral("&Quit"),
         11040, 7680, 1335, 435, 0, {}},
    },
};

} // namespace

FRELANCES::FRELANCES()
    : Form(Design)
{
    Cmd_Quitter.on(&CommandButton::Click, [this] { Cmd_Quitter_Click(); });
}

void FRELANCES::Form_Load()
{
    // Centred on the main window.
    setTop((Forms(0)->Height() - Height()) / 2);
    setLeft((Forms(0)->Width() - Width()) / 2);
    setCaption(Caption() + rt::Space(20) + Chemin_Donnees);
}

void FRELANCES::Cmd_Quitter_Click()
{
    instance<MDIMENU_VEH>().PIC_STATUS->Panels()(3).setVisible(false);
    Unload();
}

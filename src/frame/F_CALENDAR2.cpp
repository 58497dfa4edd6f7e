#include "frame/F_CALENDAR2.h"

#include "frame/Appel_Calendrier.h"

#include "platform/runtime/convert.h"
#include "platform/runtime/dates.h"

using namespace forms;

namespace {

const FormDef Design = {
    QStringLiteral("F_CALENDAR2"),
    QString(),
    0, 0, 0, 0,
    {
        {QStringLiteral("BorderStyle"), vbBSNone},
        {QStringLiteral("ClientWidth"), 3930},
        {QStringLiteral("ClientHeight"), 3225},
        {QStringLiteral("BackColor"), 0},
    },
    {
        //  kind                       name                 idx container  caption    left top width height tab
        {QStringLiteral("MonthView"), QStringLiteral("CAL"), -1, QString(), QString(), 0, 0, 3795, 2820, 0},
    }};

} // namespace

F_CALENDAR2::F_CALENDAR2() : Form(Design)
{
    CAL.on(&MonthView::DateClick, [this](rt::Variant DateClicked) { CAL_DateClick(DateClicked); });
    CAL.on(&MonthView::KeyDown, [this](int& KeyCode, int Shift) { CAL_KeyDown(KeyCode, Shift); });
}

void F_CALENDAR2::Form_Load()
{
    // A black frame of 5 twips around the month view.
    setWidth(CAL->Width() + 10);
    setHeight(CAL->Height() + 10);
    CAL->Move(5, 5);

    Control& Cible = Ctl_Cible.Prendre(*this);

    // The date the target holds, when it holds one. A text that is not a date
    // gives no initial date: the month view starts from today.
    Date_Initiale = rt::Variant::Null();
    const QString texte = Cible.defaultValue().text();
    if (!texte.isEmpty() && rt::IsDate(texte))
        Date_Initiale = rt::CDate(texte);
}

void F_CALENDAR2::Form_Activate()
{
    CAL->setValue(rt::Date());
    if (!Date_Initiale.isNull())
        CAL->setValue(Date_Initiale);
}

void F_CALENDAR2::CAL_DateClick(rt::Variant DateClicked)
{
    Ctl_Cible.Ecrire(DateClicked);
    Unload();
}

void F_CALENDAR2::CAL_KeyDown(int& KeyCode, int Shift)
{
    switch (KeyCode) {
    case vbKeyReturn:
        CAL_DateClick(CAL->Value());
        break;
    case vbKeyEscape:
        Unload();
        break;
    default:
        break;
    }
}

void F_CALENDAR2::Form_KeyDown(int& KeyCode, int Shift)
{
    if (KeyCode == vbKeyEscape)
        Unload();
}

void F_CALENDAR2::Form_Unload(int& Cancel)
{
    Ctl_Cible.Oublier();
}

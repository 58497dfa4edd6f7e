/*
 * Lets the user pick a date for a target control. Form_Load binds Ctl_Cible with Prendre, and each
 * activation resets the calendar to today. A click or Enter writes the calendar's value through
 * Ecrire and closes the window. Escape closes it without writing, and unloading calls Oublier to
 * release the target.
 */
#include "frame/F_CALENDAR.h"

#include "frame/Appel_Calendrier.h"

#include "platform/runtime/dates.h"

using namespace forms;

namespace {

// The system's window-text colour.
constexpr int32_t vbWindowText = int32_t(0x80000008);

const FormDef Design = {
    QStringLiteral("F_CALENDAR"),
    QString(),
    0, 0, 0, 0,
    {
        {QStringLiteral("BorderStyle"), vbFixedSingle},
        {QStringLiteral("MinButton"), false},
        {QStringLiteral("MaxButton"), false},
        {QStringLiteral("ClientWidth"), 4035},
        {QStringLiteral("ClientHeight"), 3555},
        {QStringLiteral("KeyPreview"), true},
        {QStringLiteral("BackColor"), rt::Variant(vbWindowText)},
    },
    {
        //  kind                      name                 idx container  caption    left top width height tab
        {QStringLiteral("Calendar"), QStringLiteral("CAL"), -1, QString(), QString(), 30, 30, 3975, 3495, 0},
    }};

} // namespace

F_CALENDAR::F_CALENDAR() : Form(Design)
{
    CAL.on(&Calendar::Click, [this] { CAL_Click(); });
    CAL.on(&Calendar::KeyDown, [this](int& KeyCode, int Shift) { CAL_KeyDown(KeyCode, Shift); });
}

void F_CALENDAR::Form_Load()
{
    Ctl_Cible.Prendre(*this);
}

void F_CALENDAR::Form_Activate()
{
    // Each activation shows today's date; the target's content is not read.
    CAL->setValue(rt::Date());
}

void F_CALENDAR::CAL_Click()
{
    Ctl_Cible.Ecrire(CAL->Value());
    Unload();
}

void F_CALENDAR::CAL_KeyDown(int& KeyCode, int Shift)
{
    // Enter takes the click path, writing the date the calendar shows.
    if (KeyCode == vbKeyReturn)
        CAL_Click();
}

// Reached even while the calendar has the focus, because the form has KeyPreview set.
void F_CALENDAR::Form_KeyDown(int& KeyCode, int Shift)
{
    if (KeyCode == vbKeyEscape)
        Unload();
}

void F_CALENDAR::Form_Unload(int& Cancel)
{
    Ctl_Cible.Oublier();
}

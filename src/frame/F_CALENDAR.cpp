#include "frame/F_CALENDAR.h"

#include "frame/Appel_Calendrier.h"

#include "platform/runtime/dates.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/names.h"

#include <QCalendarWidget>
#include <QFont>
#include <QPalette>
#include <QTextCharFormat>

using namespace forms;

// ---------------------------------------------------------------------------
// The calendar control
// ---------------------------------------------------------------------------

namespace {

bool g_calendarAvailable = true;

} // namespace

Calendar::Calendar() : Controle_Calendrier(QStringLiteral("Calendar"))
{
    // A grey face with the day grid drawn, the title above with the month
    // and the year to choose, the day names in a row; no colour for the
    // week-end.
    cal_->setGridVisible(true);
    cal_->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    cal_->setNavigationBarVisible(true);
    QPalette p = cal_->palette();
    const QColor face = p.color(QPalette::Button);
    p.setColor(QPalette::Window, face);
    cal_->setPalette(p);
    cal_->setAutoFillBackground(true);
    QTextCharFormat plain;
    plain.setForeground(p.color(QPalette::Text));
    cal_->setWeekdayTextFormat(Qt::Saturday, plain);
    cal_->setWeekdayTextFormat(Qt::Sunday, plain);
    QTextCharFormat header;
    header.setFontWeight(QFont::Bold);
    header.setBackground(face);
    cal_->setHeaderTextFormat(header);
    if (QWidget* bar = cal_->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        // The title bar in the face colour, its month and year in large
        // black letters.
        const QString text = p.color(QPalette::ButtonText).name();
        bar->setStyleSheet(QStringLiteral("#qt_calendar_navigationbar { background-color: %1; }"
                                          "#qt_calendar_navigationbar QToolButton { color: %2; font-weight: bold;"
                                          " font-size: 11pt; background-color: %1; }"
                                          "#qt_calendar_navigationbar QSpinBox { color: %2; font-weight: bold;"
                                          " font-size: 11pt; }")
                               .arg(face.name(), text));
    }
    setWidget(cal_);
}

void Calendar::Jour_Clique(const QDate&)
{
    raiseUser(Click, "Click");
}

void Calendar::setProperty(const QString& name, const rt::Variant& value)
{
    const QDate d = cal_->selectedDate();
    if (rt::sameName(name, "Day") || rt::sameName(name, "Month") || rt::sameName(name, "Year")) {
        const int n = value.toLong();
        const QDate nd = rt::sameName(name, "Day") ? QDate(d.year(), d.month(), n)
            : rt::sameName(name, "Month")          ? QDate(d.year(), n, std::min(d.day(), QDate(d.year(), n, 1).daysInMonth()))
                                         : QDate(n, d.month(), std::min(d.day(), QDate(n, d.month(), 1).daysInMonth()));
        return setValue(rt::Variant::fromDate(nd));
    }
    Controle_Calendrier::setProperty(name, value);
}

void Calendar::registerKind()
{
    static const bool done = [] {
        registerControlKind(QStringLiteral("Calendar"), []() -> std::unique_ptr<Control> {
            if (!g_calendarAvailable)
                rt::Raise(339, QStringLiteral("Le composant calendrier ou une de ses dépendances n'est pas correctement "
                                              "enregistré : un fichier est manquant ou non valide"));
            return std::make_unique<Calendar>();
        });
        return true;
    }();
    (void)done;
}

void Calendar::setAvailable(bool on) { g_calendarAvailable = on; }

// ---------------------------------------------------------------------------
// The calendar picker
// ---------------------------------------------------------------------------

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
    Calendar::registerKind();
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
    if (KeyCode == vbKeyReturn)
        CAL_Click();
}

void F_CALENDAR::Form_KeyDown(int& KeyCode, int Shift)
{
    if (KeyCode == vbKeyEscape)
        Unload();
}

void F_CALENDAR::Form_Unload(int& Cancel)
{
    Ctl_Cible.Oublier();
}

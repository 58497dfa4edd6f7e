/*
 * Builds the two calendar controls on one QCalendarWidget. CalendarControl makes the widget and
 * gives it a French locale, weeks from Monday and a 1753 to 9999 range. It hands each focusable
 * child to watch, so the control's event filter sees their keys and focus. Value, setValue and the
 * Day, Month and Year getters all go through the widget's selected date, and setValue first passes
 * its input through calendarDate. Calendar and MonthView style the widget in their constructors,
 * install their top widget with setWidget, and turn the widget's clicked signal, through the pure
 * virtual dayClicked, into Click or DateClick.
 */
#include "platform/forms/calendars.h"

#include "platform/forms/internal.h"
#include "platform/forms/properties.h"
#include "platform/forms/services.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/strings.h"

#include <QCalendarWidget>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPalette>
#include <QTableView>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <algorithm>

namespace forms {

// A date is taken as it is. A string is accepted only when rt::IsDate says it reads as a date, and
// is then converted with rt::CDate. Anything else leaves d as a default QDate, which is invalid,
// so the check below raises 380. An invalid date held in a date Variant is refused the same way.
QDate calendarDate(const rt::Variant& v)
{
    QDate d;
    if (v.isDate())
        d = v.toDate();
    else if (v.isString() && rt::IsDate(v))
        d = rt::CDate(v).toDate();
    if (!d.isValid())
        detail::raiseInvalidValue();
    return d;
}

// ---------------------------------------------------------------------------
// What the two controls share
// ---------------------------------------------------------------------------

CalendarControl::CalendarControl(const QString& kind) : Control(kind)
{
    cal_ = new QCalendarWidget;
    // These are set before any page is shown, so the day names and the title use the French names
    // and the first column is Monday.
    cal_->setLocale(QLocale(QLocale::French, QLocale::France));
    cal_->setFirstDayOfWeek(Qt::Monday);
    cal_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    cal_->setDateRange(QDate(1753, 1, 1), QDate(9999, 12, 31));
    // The keys and the focus of the calendar's parts are the control's.
    for (QWidget* w : cal_->findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus)
            watch(w);
    // The clicked signal reaches the kind through dayClicked: Calendar raises Click and MonthView
    // raises DateClick. cal_ is the context object, so the connection ends with the widget.
    QObject::connect(cal_, &QCalendarWidget::clicked, cal_, [this](QDate d) { dayClicked(d); });
}

// Prefers the day grid, the QTableView inside the calendar, which is the part that takes key
// input. Falls back to the calendar itself when no such child is found, and to null before the
// widget exists.
QWidget* CalendarControl::focusWidget() const
{
    if (!cal_)
        return nullptr;
    if (auto* view = cal_->findChild<QTableView*>())
        return view;
    return cal_;
}

rt::Variant CalendarControl::Value() const
{
    return rt::Variant::fromDate(cal_->selectedDate());
}

// Turns the page to the date's year and month as well as selecting it, so the chosen day is the
// one shown.
void CalendarControl::setValue(const rt::Variant& v)
{
    const QDate d = calendarDate(v);
    cal_->setSelectedDate(d);
    cal_->setCurrentPage(d.year(), d.month());
}

// Each getter reads the widget's selected date afresh; the control keeps no copy of the date.
int CalendarControl::Day() const { return cal_->selectedDate().day(); }
int CalendarControl::Month() const { return cal_->selectedDate().month(); }
int CalendarControl::Year() const { return cal_->selectedDate().year(); }

namespace {
// In this shared table only Value can be written. MonthView does not override kindProperties, so
// it gets this table and its Day, Month and Year are read-only.
const PropertyTable<CalendarControl> CalendarControlProperties = {
    {"Value", &CalendarControl::Value, &CalendarControl::setValue},
    {"Day", &CalendarControl::Day},
    {"Month", &CalendarControl::Month},
    {"Year", &CalendarControl::Year},
};
} // namespace

const PropertyLookup* CalendarControl::kindProperties() const
{
    return &CalendarControlProperties;
}

// ---------------------------------------------------------------------------
// The calendar
// ---------------------------------------------------------------------------

Calendar::Calendar() : CalendarControl(QStringLiteral("Calendar"))
{
    // A grey face with the day grid drawn, the title above with the month
    // and the year to choose, the day names in a row; no colour for the
    // week-end.
    cal_->setGridVisible(true);
    cal_->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    cal_->setNavigationBarVisible(true);
    // The button face colour of the current palette becomes the background of the whole widget and
    // of the day-name header, so the calendar follows the application palette.
    QPalette p = cal_->palette();
    const QColor face = p.color(QPalette::Button);
    p.setColor(QPalette::Window, face);
    cal_->setPalette(p);
    cal_->setAutoFillBackground(true);
    QTextCharFormat plain;
    plain.setForeground(p.color(QPalette::Text));
    // Without these formats, Saturday and Sunday would keep the widget's own week-end colour.
    // Giving both the plain text colour removes it.
    cal_->setWeekdayTextFormat(Qt::Saturday, plain);
    cal_->setWeekdayTextFormat(Qt::Sunday, plain);
    QTextCharFormat header;
    header.setFontWeight(QFont::Bold);
    header.setBackground(face);
    cal_->setHeaderTextFormat(header);
    // The navigation bar is found by the object name QCalendarWidget gives it. When no such child
    // is found, the bar keeps its default style.
    if (QWidget* bar = cal_->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        // The title bar in the face colour, its month and year in large
        // black letters.
        const QString text = p.color(QPalette::ButtonText).name();
        // %1 is the face colour and %2 the button text colour. They are applied to the bar, its
        // month and year buttons and the year spin box.
        bar->setStyleSheet(QStringLiteral("#qt_calendar_navigationbar { background-color: %1; }"
                                          "#qt_calendar_navigationbar QToolButton { color: %2; font-weight: bold;"
                                          " font-size: 11pt; background-color: %1; }"
                                          "#qt_calendar_navigationbar QSpinBox { color: %2; font-weight: bold;"
                                          " font-size: 11pt; }")
                               .arg(face.name(), text));
    }
    // The calendar itself is the control's widget, so setWidget watches it and gives it the
    // control's name.
    setWidget(cal_);
}

void Calendar::dayClicked(const QDate&)
{
    // Click takes no arguments, so the clicked date is not passed on here.
    raiseUser(Click, "Click");
}

void Calendar::setParts(int year, int month, int day)
{
    // QDate refuses impossible parts, such as month 13 or 31 April, and these raise 380 instead of
    // being adjusted. A valid date goes through setValue, which also turns the page.
    const QDate d(year, month, day);
    if (!d.isValid())
        detail::raiseInvalidValue();
    setValue(rt::Variant::fromDate(d));
}

void Calendar::setDay(int day)
{
    const QDate d = cal_->selectedDate();
    setParts(d.year(), d.month(), day);
}

void Calendar::setMonth(int month)
{
    const QDate d = cal_->selectedDate();
    // The day is clamped to the new month's length. For example, 31 January 2023 with Month set to
    // 2 becomes 28 February 2023. A month out of range makes QDate(year, month, 1) invalid, so
    // daysInMonth gives 0, the day becomes 0 and setParts raises.
    setParts(d.year(), month, std::min(d.day(), QDate(d.year(), month, 1).daysInMonth()));
}

void Calendar::setYear(int year)
{
    const QDate d = cal_->selectedDate();
    // The same clamp covers leap years: 29 February 2024 with Year set to 2023 becomes 28 February
    // 2023.
    setParts(year, d.month(), std::min(d.day(), QDate(year, d.month(), 1).daysInMonth()));
}

namespace {
// Same names as the shared table, but here Day, Month and Year can also be written, through the
// clamping setters above.
const PropertyTable<Calendar> CalendarProperties = {
    {"Value", &CalendarControl::Value, &CalendarControl::setValue},
    {"Day", &CalendarControl::Day, &Calendar::setDay},
    {"Month", &CalendarControl::Month, &Calendar::setMonth},
    {"Year", &CalendarControl::Year, &Calendar::setYear},
};
} // namespace

const PropertyLookup* Calendar::kindProperties() const
{
    return &CalendarProperties;
}

std::unique_ptr<Control> createCalendar()
{
    // The services are asked each time, before any widget is built, so when no calendar is
    // available error 339 is raised and no control is made.
    if (!services().calendarAvailable())
        rt::Raise(339, QStringLiteral("Le composant calendrier ou une de ses dépendances n'est pas correctement "
                                      "enregistré : un fichier est manquant ou non valide"));
    return std::make_unique<Calendar>();
}

// ---------------------------------------------------------------------------
// The month view
// ---------------------------------------------------------------------------

MonthView::MonthView() : CalendarControl(QStringLiteral("MonthView"))
{
    // The frame is the control's widget: a one-pixel grey box on white that holds the calendar and
    // the today label.
    frame_ = new QFrame;
    frame_->setFrameShape(QFrame::Box);
    frame_->setFrameShadow(QFrame::Plain);
    frame_->setLineWidth(1);
    QPalette fp = frame_->palette();
    fp.setColor(QPalette::Window, Qt::white);
    fp.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    frame_->setPalette(fp);
    frame_->setAutoFillBackground(true);

    // Reparenting into the frame makes the frame own the calendar, so the calendar is destroyed
    // with the frame.
    cal_->setParent(frame_);
    // White days without a grid, under a title bar in the selection colour
    // with the arrows to the previous and next months.
    cal_->setGridVisible(false);
    cal_->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    QPalette p = cal_->palette();
    // Base, Window and AlternateBase are all white, so the day cells and the background show no
    // tint.
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::AlternateBase, Qt::white);
    cal_->setPalette(p);
    QTextCharFormat plain;
    plain.setForeground(Qt::black);
    cal_->setWeekdayTextFormat(Qt::Saturday, plain);
    cal_->setWeekdayTextFormat(Qt::Sunday, plain);
    QTextCharFormat header;
    header.setForeground(QColor(0x00, 0x00, 0x80));
    header.setBackground(Qt::white);
    cal_->setHeaderTextFormat(header);
    if (QWidget* bar = cal_->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        // The title bar takes the palette's selection colours. They are read after the changes
        // above, none of which touch Highlight or HighlightedText.
        const QColor title = p.color(QPalette::Highlight);
        const QColor text = p.color(QPalette::HighlightedText);
        bar->setStyleSheet(QStringLiteral("#qt_calendar_navigationbar { background-color: %1; }"
                                          "#qt_calendar_navigationbar QToolButton { color: %2; font-weight: bold;"
                                          " background-color: %1; border: none; }"
                                          "#qt_calendar_navigationbar QSpinBox { color: %2; font-weight: bold;"
                                          " background-color: %1; border: none; }")
                               .arg(title.name(), text.name()));
    }

    today_ = new QLabel(frame_);
    // Today's date is formatted once, when the control is made; the label is not updated
    // afterwards.
    today_->setText(QStringLiteral("Aujourd'hui : %1").arg(rt::Format(rt::Date(), QStringLiteral("dd/mm/yyyy"))));
    today_->setAlignment(Qt::AlignCenter);
    QFont f = today_->font();
    f.setBold(true);
    today_->setFont(f);
    QPalette tp = today_->palette();
    tp.setColor(QPalette::WindowText, Qt::black);
    today_->setPalette(tp);

    auto* layout = new QVBoxLayout(frame_);
    // One-pixel margins leave the frame's line visible. The calendar takes all spare height
    // (stretch 1), and the label takes only what it needs.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(cal_, 1);
    layout->addWidget(today_, 0);

    // The frame is the widget that setWidget watches and places. Focus given to it goes on to the
    // calendar.
    frame_->setFocusProxy(cal_);
    setWidget(frame_);
}

void MonthView::dayClicked(const QDate& day)
{
    // Unlike Calendar, this passes the clicked day itself to DateClick.
    raiseUser(DateClick, "DateClick", rt::Variant::fromDate(day));
}

} // namespace forms

#include "frame/F_CALENDAR2.h"

#include "frame/Appel_Calendrier.h"

#include "platform/runtime/convert.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/strings.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QTextCharFormat>
#include <QVBoxLayout>

using namespace forms;

// ---------------------------------------------------------------------------
// The month-view control
// ---------------------------------------------------------------------------

MonthView::MonthView() : Controle_Calendrier(QStringLiteral("MonthView"))
{
    frame_ = new QFrame;
    frame_->setFrameShape(QFrame::Box);
    frame_->setFrameShadow(QFrame::Plain);
    frame_->setLineWidth(1);
    QPalette fp = frame_->palette();
    fp.setColor(QPalette::Window, Qt::white);
    fp.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    frame_->setPalette(fp);
    frame_->setAutoFillBackground(true);

    cal_->setParent(frame_);
    // White days without a grid, under a title bar in the selection colour
    // with the arrows to the previous and next months.
    cal_->setGridVisible(false);
    cal_->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    QPalette p = cal_->palette();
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
    today_->setText(QStringLiteral("Aujourd'hui : %1").arg(rt::Format(rt::Date(), QStringLiteral("dd/mm/yyyy"))));
    today_->setAlignment(Qt::AlignCenter);
    QFont f = today_->font();
    f.setBold(true);
    today_->setFont(f);
    QPalette tp = today_->palette();
    tp.setColor(QPalette::WindowText, Qt::black);
    today_->setPalette(tp);

    auto* layout = new QVBoxLayout(frame_);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(cal_, 1);
    layout->addWidget(today_, 0);

    frame_->setFocusProxy(cal_);
    setWidget(frame_);
}

void MonthView::Jour_Clique(const QDate& Jour)
{
    raiseUser(DateClick, "DateClick", rt::Variant::fromDate(Jour));
}

void MonthView::registerKind()
{
    static const bool done = [] {
        registerControlKind(QStringLiteral("MonthView"), [] { return std::make_unique<MonthView>(); });
        return true;
    }();
    (void)done;
}

// ---------------------------------------------------------------------------
// The month-view picker
// ---------------------------------------------------------------------------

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
    MonthView::registerKind();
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

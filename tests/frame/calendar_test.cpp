// The date pickers: choice by the settings value, target, placement beside
// the target at the screen's edges, initial date, Enter, Escape, a click on
// a day, and the month view taking over when the calendar cannot be shown.
#include "frame/Appel_Calendrier.h"
#include "frame/DECLARE.h"
#include "frame/F_CALENDAR.h"
#include "frame/F_CALENDAR2.h"
#include "pickers_fixture.h"

#include "platform/forms/forms.h"
#include "support/error_capture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QMouseEvent>
#include <QTableView>

using namespace forms;
namespace ft = forms::testing;
using pickerstest::PickersTest;
using pickerstest::Today;

namespace {

// A window with a date box on the form and another one inside a frame.
const FormDef EssaiDesign = {
    QStringLiteral("FESSAI"),
    QStringLiteral("Essai"),
    1500, 900, 6000, 4500,
    {{QStringLiteral("BorderStyle"), vbFixedSingle}},
    {
        {QStringLiteral("TextBox"), QStringLiteral("CTX_DATE"), -1, QString(), QString(), 1200, 600, 1215, 315, 0},
        {QStringLiteral("Frame"), QStringLiteral("FRM_CADRE"), -1, QString(), QStringLiteral("Cadre"), 300, 1500, 4000, 1500, -1},
        {QStringLiteral("TextBox"), QStringLiteral("CTX_CADRE"), -1, QStringLiteral("FRM_CADRE"), QString(), 200, 400, 1215, 315, 1},
    }};

class FESSAI : public Form {
public:
    FESSAI() : Form(EssaiDesign) {}
    Ctl<TextBox> CTX_DATE {this, "CTX_DATE"};
    Ctl<TextBox> CTX_CADRE {this, "CTX_CADRE"};
};

// The same box in an MDI child of a main window.
const FormDef CadreDesign = {QStringLiteral("FCADRE"), QStringLiteral("Cadre"), 0, 0, 12000, 9000, {}, {}};
class FCADRE : public MDIForm {
public:
    FCADRE() : MDIForm(CadreDesign) {}
};
const FormDef EnfantDesign = {
    QStringLiteral("FENFANT"),
    QStringLiteral("Enfant"),
    600, 450, 7000, 5000,
    {{QStringLiteral("MDIChild"), true}},
    {{QStringLiteral("TextBox"), QStringLiteral("CTX_DATE"), -1, QString(), QString(), 1200, 600, 1215, 315, 0}}};
class FENFANT : public Form {
public:
    FENFANT() : Form(EnfantDesign) {}
    Ctl<TextBox> CTX_DATE {this, "CTX_DATE"};
};

// Outer sizes of the pickers in twips.
constexpr int CalendarWidth = 4035 + 2 * 45;        // client area and fixed single border
constexpr int CalendarHeight = 3555 + 300 + 2 * 45; // client area, caption and border
constexpr int MonthViewWidth = 3795 + 10;
constexpr int MonthViewHeight = 2820 + 10;

QString dmy(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

QDate valueOf(Form& f)
{
    return f.control(QStringLiteral("CAL"))->defaultValue().toDate();
}

QCalendarWidget* calendarOf(Form& f)
{
    auto* c = dynamic_cast<CalendarControl*>(f.control(QStringLiteral("CAL")));
    return c ? c->calendarWidget() : nullptr;
}

// A mouse click on a day of the month shown (a day between 13 and 22 stands
// once in the grid).
void clickDay(Form& f, int day)
{
    QCalendarWidget* cal = calendarOf(f);
    ASSERT_NE(cal, nullptr);
    auto* view = cal->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    for (int r = 1; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex i = model->index(r, c);
            if (i.data(Qt::DisplayRole).toInt() != day)
                continue;
            const QPoint p = view->visualRect(i).center();
            QWidget* vp = view->viewport();
            const QPoint g = vp->mapToGlobal(p);
            QMouseEvent press(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(vp, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(vp, &release);
            ft::processEvents();
            return;
        }
    FAIL() << "day " << day << " not in the grid";
}

class DatePickers : public PickersTest {
protected:
    // The test window shown, its box `name` holding `text` and the focus.
    FESSAI& openBox(const char* name, const QString& text)
    {
        FESSAI& f = instance<FESSAI>();
        f.Show();
        TextBox* box = static_cast<TextBox*>(f.control(QString::fromLatin1(name)));
        box->setText(text);
        ft::focus(box);
        EXPECT_EQ(Screen.ActiveControl(), box);
        return f;
    }

    // Calls the service; `steps` run inside the picker, which must close.
    // Returns the name of the picker that was shown ("" when none).
    QString callPicker(std::function<void(Form&)> steps)
    {
        QString shown;
        ft::whenModalShows([&shown, steps](Form& f) {
            shown = f.Name();
            steps(f);
        });
        Appel_Calendrier();
        EXPECT_EQ(ft::pendingModalSteps(), 0) << "no picker was shown";
        ft::forgetPendingSteps();
        if (!shown.isEmpty()) {
            EXPECT_FALSE(Forms.byName(shown)) << "the picker stays loaded";
        }
        return shown;
    }
};

// ---------------------------------------------------------------------------

TEST_F(DatePickers, SettingChoosesThePicker)
{
    for (int setting : {0, 1, 2, -1}) {
        SCOPED_TRACE(setting);
        Type_Calendrier = int16_t(setting);
        openBox("CTX_DATE", QString());
        const QString shown = callPicker([](Form& f) { ft::pressKey(f.control(QStringLiteral("CAL")), vbKeyEscape); });
        EXPECT_EQ(shown, setting == 0 ? QStringLiteral("F_CALENDAR") : QStringLiteral("F_CALENDAR2"));
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(DatePickers, CalendarShowsTodayAndEnterWritesIt)
{
    FESSAI& f = openBox("CTX_DATE", QStringLiteral("02/07/2024"));
    QDate shownDate;
    callPicker([&](Form& p) {
        shownDate = valueOf(p);
        // The look of the picker: fixed border, no caption, no minimise or
        // maximise button, key preview on.
        EXPECT_EQ(p.BorderStyle(), vbFixedSingle);
        EXPECT_EQ(p.Caption(), QString());
        EXPECT_FALSE(p.MinButton());
        EXPECT_FALSE(p.MaxButton());
        EXPECT_TRUE(p.KeyPreview());
        // The calendar has the focus: the user's keys go to it.
        EXPECT_EQ(p.ActiveControl(), p.control(QStringLiteral("CAL")));
        ft::pressKey(p.control(QStringLiteral("CAL")), vbKeyReturn);
    });
    // The box's own date is not read: the calendar starts from today.
    EXPECT_EQ(shownDate, Today);
    EXPECT_EQ(f.CTX_DATE->Text(), dmy(Today));
}

TEST_F(DatePickers, CalendarWritesTheDayMovedToOrClicked)
{
    FESSAI& f = openBox("CTX_DATE", QString());
    callPicker([](Form& p) {
        Control* cal = p.control(QStringLiteral("CAL"));
        ft::pressKey(cal, vbKeyRight);
        ft::pressKey(cal, vbKeyDown);
        ft::pressKey(cal, vbKeyReturn);
    });
    EXPECT_EQ(f.CTX_DATE->Text(), dmy(Today.addDays(8)));

    callPicker([](Form& p) { clickDay(p, 20); });
    EXPECT_EQ(f.CTX_DATE->Text(), QStringLiteral("20/03/2025"));
}

TEST_F(DatePickers, EscapeLeavesTheBoxAlone)
{
    for (int setting : {0, 1}) {
        SCOPED_TRACE(setting);
        Type_Calendrier = int16_t(setting);
        FESSAI& f = openBox("CTX_DATE", QStringLiteral("05/05/2023"));
        callPicker([](Form& p) {
            Control* cal = p.control(QStringLiteral("CAL"));
            ft::pressKey(cal, vbKeyRight); // a date moved to, not chosen
            ft::pressKey(cal, vbKeyEscape);
        });
        EXPECT_EQ(f.CTX_DATE->Text(), QStringLiteral("05/05/2023"));
    }
}

TEST_F(DatePickers, MonthViewStartsFromTheBoxDate)
{
    Type_Calendrier = 1;
    struct Case {
        QString text;
        QDate shown;
    };
    const Case cases[] = {
        {QString(), Today},
        {QStringLiteral("02/07/2024"), QDate(2024, 7, 2)},
        {QStringLiteral("2/7/24"), QDate(2024, 7, 2)},
        // A text that is not a date: the month view starts from today.
        {QStringLiteral("pas une date"), Today},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        FESSAI& f = openBox("CTX_DATE", c.text);
        QDate shown;
        callPicker([&](Form& p) {
            shown = valueOf(p);
            EXPECT_EQ(p.BorderStyle(), vbBSNone);
            EXPECT_FALSE(p.KeyPreview());
            EXPECT_EQ(p.ActiveControl(), p.control(QStringLiteral("CAL")));
            ft::pressKey(p.control(QStringLiteral("CAL")), vbKeyReturn);
        });
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(f.CTX_DATE->Text(), dmy(c.shown));
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(DatePickers, MonthViewWritesTheClickedDay)
{
    Type_Calendrier = 1;
    FESSAI& f = openBox("CTX_DATE", QStringLiteral("02/07/2024"));
    callPicker([](Form& p) { clickDay(p, 15); });
    EXPECT_EQ(f.CTX_DATE->Text(), QStringLiteral("15/07/2024"));
}

TEST_F(DatePickers, PlacedBesideTheTargetWithinTheScreen)
{
    // The box on the form: right edge 1200 + 1215 + 1500, top 600 + 900. In
    // the frame: 200 + 1215 + 300 + 1500, and 400 + 1500 + 900.
    const int X = 3915, Y = 1500, XF = 3215, YF = 2800, H = 315, W = 1215;
    struct Case {
        const char* what;
        int setting;
        const char* box;
        int screenW, screenH;
        int left, top;
    };
    const Case cases[] = {
        {"calendar beside the box", 0, "CTX_DATE", 15360, 11520, X, Y},
        {"calendar beside the box in the frame", 0, "CTX_CADRE", 15360, 11520, XF, YF},
        {"calendar just fits on the right", 0, "CTX_DATE", X + CalendarWidth, 11520, X, Y},
        {"calendar passes the right edge", 0, "CTX_DATE", X + CalendarWidth - 1, 11520, X - CalendarWidth - W, Y},
        {"calendar just fits above the bottom", 0, "CTX_DATE", 15360, Y + CalendarHeight, X, Y},
        {"calendar passes the bottom", 0, "CTX_DATE", 15360, Y + CalendarHeight - 1, X, Y - CalendarHeight + H},
        {"month view beside the box in the frame", 1, "CTX_CADRE", 15360, 11520, XF, YF},
        {"month view passes both edges", 1, "CTX_CADRE", XF + MonthViewWidth - 1, YF + MonthViewHeight - 1,
         XF - MonthViewWidth - W, YF - MonthViewHeight + H},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Type_Calendrier = int16_t(c.setting);
        ft::setScreenSize(c.screenW, c.screenH);
        openBox(c.box, QString());
        int left = 0, top = 0, width = 0, height = 0;
        callPicker([&](Form& p) {
            left = p.Left();
            top = p.Top();
            width = p.Width();
            height = p.Height();
            ft::pressKey(p.control(QStringLiteral("CAL")), vbKeyEscape);
        });
        EXPECT_EQ(width, c.setting == 0 ? CalendarWidth : MonthViewWidth);
        EXPECT_EQ(height, c.setting == 0 ? CalendarHeight : MonthViewHeight);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(top, c.top);
    }
}

TEST_F(DatePickers, MonthViewTakesOverWhenTheCalendarCannotBeShown)
{
    ft::session().services().calendarPresent = false;
    FESSAI& f = openBox("CTX_DATE", QStringLiteral("02/07/2024"));
    QDate shownDate;
    int left = 0;
    const QString shown = callPicker([&](Form& p) {
        shownDate = valueOf(p);
        left = p.Left();
        ft::pressKey(p.control(QStringLiteral("CAL")), vbKeyReturn);
    });
    EXPECT_EQ(shown, QStringLiteral("F_CALENDAR2"));
    EXPECT_FALSE(instance<F_CALENDAR>().isLoaded());
    EXPECT_EQ(shownDate, QDate(2024, 7, 2));
    EXPECT_EQ(left, 3915);
    EXPECT_EQ(f.CTX_DATE->Text(), QStringLiteral("02/07/2024"));
    EXPECT_TRUE(boxes().empty());

    // Once the calendar can be created again, it is loaded afresh.
    ft::session().services().calendarPresent = true;
    f.CTX_DATE->setText(QString());
    EXPECT_EQ(callPicker([](Form& p) { ft::pressKey(p.control(QStringLiteral("CAL")), vbKeyReturn); }),
              QStringLiteral("F_CALENDAR"));
    EXPECT_EQ(f.CTX_DATE->Text(), dmy(Today));
}

TEST_F(DatePickers, NoTargetShowsNothing)
{
    // No active form at all, with either setting: nothing is shown and
    // nothing is reported.
    for (int setting : {0, 1}) {
        Type_Calendrier = int16_t(setting);
        Appel_Calendrier();
        EXPECT_FALSE(instance<F_CALENDAR>().isLoaded());
        EXPECT_FALSE(instance<F_CALENDAR2>().isLoaded());
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(DatePickers, TargetInTheActiveChildOfTheMainWindow)
{
    FCADRE& frame = instance<FCADRE>();
    frame.Show();
    FENFANT& child = instance<FENFANT>();
    child.Show();
    ft::focus(child.CTX_DATE);
    ASSERT_EQ(Screen.ActiveForm(), &child);
    int left = 0, top = 0;
    callPicker([&](Form& p) {
        left = p.Left();
        top = p.Top();
        ft::pressKey(p.control(QStringLiteral("CAL")), vbKeyReturn);
    });
    // In the coordinates of the main window's work area, as the child is
    // placed.
    EXPECT_EQ(left, 1200 + 1215 + child.Left());
    EXPECT_EQ(top, 600 + child.Top());
    EXPECT_EQ(child.CTX_DATE->Text(), dmy(Today));
}

} // namespace

// The scenarios: the real program on a fresh demo suite, driven by real input
// as a user drives it, its outcome read from the files it writes (driver.h).
// Each scenario walks a stretch of the main road, or meets one of the faults
// first seen on a real display: a click into a box that did not select its
// text, a reference date typed at once and lost, a right-click on the list
// that did nothing, F8 that gave its message several times, F4 that did not
// open the types-of-works picker, history frames left open on another
// vehicle, a vehicle window wider than its work area, a model choice.
#include "driver.h"

#include "support/document_readers.h"
#include "support/docx_check.h"
#include "support/external_readers.h"
#include "support/printers.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <tuple>

using namespace scenario;
namespace fiche = scenario::place::fiche;
namespace relances = scenario::place::relances;

namespace {

// ---------------------------------------------------------------------------
// What the suite holds, read from its database
// ---------------------------------------------------------------------------

// The registrations in the order the vehicle list shows them: the table's
// own, as its statement reads it (not that of its key's index).
QStringList registrations(const Suite& suite)
{
    return suite.column(QStringLiteral("SELECT TVEH_IMMAT FROM TVEH NOT INDEXED"));
}

// The row of the list, among those shown without scrolling, of the first
// vehicle after `from` whose registration is plain letters, digits,
// blanks and dashes (typed as is).
int plainRow(const Suite& suite, int from)
{
    const QStringList immats = registrations(suite);
    static const QRegularExpression plain(QStringLiteral("^[A-Z0-9 -]+$"));
    for (int row = from; row <= 30 && row <= immats.size(); ++row)
        if (plain.match(immats[row - 1]).hasMatch())
            return row;
    return 0;
}

// Letter case and accents left out: the order of the program's lists.
QString folded(const QString& s)
{
    QString out;
    for (const QChar c : s.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toUpper();
    return out;
}

// A line of the reminders' due list.
struct Due {
    QString immat; // empty for a work whose vehicle was deleted
    QString type;
    QString client;
};

// The due list for a reference date: the works with a period whose next
// visit (the last one plus the period in calendar months, the last day of a
// shorter month) falls before the date, by client, registration and type.
QList<Due> dueList(const Suite& suite, const QDate& reference)
{
    QList<Due> due;
    for (const QString& row :
         suite.rows(QStringLiteral("SELECT v.TVEH_IMMAT, d.TVEH_DETAIL_TypTrav, v.TVEH_CODCLI, d.TVEH_DETAIL_Period, "
                                   "date(d.TVEH_DETAIL_DatVis) "
                                   "FROM TVEH_DETAIL d LEFT JOIN TVEH v ON d.TVEH_DETAIL_Immat = v.TVEH_IMMAT"))) {
        const QStringList f = row.split(QLatin1Char('|'));
        const int period = f[3].toInt();
        const QDate last = QDate::fromString(f[4], Qt::ISODate);
        if (period != 0 && last.isValid() && last.addMonths(period) < reference)
            due << Due{f[0], f[1], f[2]};
    }
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        const auto key = [](const Due& d) { return std::tuple(folded(d.client), folded(d.immat), folded(d.type)); };
        return key(a) < key(b);
    });
    return due;
}

// The first line (from 0) among the first ones shown of two lines in a row
// for one client of the client file: they make one letter.
int twoLinesOfAClient(const Suite& suite, const QList<Due>& due)
{
    for (int i = 0; i + 1 < std::min<int>(due.size(), 18); ++i) {
        if (!due[i].client.isEmpty() && due[i].client == due[i + 1].client
            && suite.value(QStringLiteral("SELECT count(*) FROM TCLI WHERE TCLI_CODE = ?"), {due[i].client}) == u"1")
            return i;
    }
    return -1;
}

// The visit history of a vehicle: one job number for each row, with the date
// the row is selected by (the line's actual exit, else the job's).
QStringList history(const Suite& suite, const QString& immat)
{
    return suite.rows(
        QStringLiteral("SELECT t.TAFF_Numaff, date(coalesce(d.TAFF_DETAIL_DatSortieEff, t.TAFF_DatSortieEff)) "
                       "FROM TAFF t LEFT JOIN TAFF_DETAIL d ON t.TAFF_Numaff = d.TAFF_DETAIL_Numaff "
                       "WHERE d.TAFF_DETAIL_Ident = ?1 OR t.TAFF_Immatr = ?1"),
        {immat});
}

// The job numbers of the history rows selected after a date.
QStringList jobsAfter(const QStringList& rows, const QDate& date)
{
    QStringList jobs;
    for (const QString& row : rows) {
        const QDate d = QDate::fromString(row.section(QLatin1Char('|'), 1), Qt::ISODate);
        if (d.isValid() && d > date)
            jobs << row.section(QLatin1Char('|'), 0, 0);
    }
    jobs.sort();
    return jobs;
}

// ---------------------------------------------------------------------------
// The user's steps
// ---------------------------------------------------------------------------

// The key of a message box's "&Oui" button.
const QString Yes = QStringLiteral("alt+o");

class Scenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(suite.built());
        ASSERT_TRUE(program.start());
    }

    // A scenario that failed leaves a picture of the screen as it ended.
    void TearDown() override
    {
        if (HasFailure()) {
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            const QString name = QString::fromLatin1(test->name()).replace(QLatin1Char('/'), QLatin1Char('_'));
            ADD_FAILURE() << "the screen at the end: "
                          << program.screenshot(QStringLiteral("failed_") + name).toStdString();
        }
    }

    // "&Fiches véhicules": the vehicle window on its list.
    bool openVehicles()
    {
        const QPoint cell = fiche::listCell(1, 1);
        const QColor before = program.pixel(cell);
        program.click(place::menuFiches());
        return program.waitDrawn(cell, before, QStringLiteral("the vehicle list"));
    }

    // A double-click on a row of the list: the detail of its vehicle.
    bool openVehicle(int row)
    {
        const QPoint save = fiche::button(QStringLiteral("Enreg."));
        const QColor before = program.pixel(save);
        program.doubleClick(fiche::listCell(row, 1));
        return program.waitDrawn(save, before, QStringLiteral("the detail tab"));
    }

    void press(const QString& button) { program.click(fiche::button(button)); }

    // Texts typed one after the other, each followed by `key` (Enter moves
    // from box to box, Tab from cell to cell).
    void typeEach(const QStringList& texts, const QString& key)
    {
        for (const QString& text : texts) {
            program.type(text);
            program.key(key);
        }
    }

    // A click into a box of the detail tab, then typing.
    void typeInto(const QString& box, const QString& text)
    {
        program.click(fiche::box(box));
        program.type(text);
    }

    // "&Visites" on the detail tab: the history over it.
    bool openHistory()
    {
        const QPoint row = fiche::histo(1, 2);
        const QColor before = program.pixel(row);
        press(QStringLiteral("Visites"));
        return program.waitDrawn(row, before, QStringLiteral("the visit history"));
    }

    // The history's selection button with the date column active: the date
    // frame, then "Supérieure à" chosen with the keyboard.
    bool openDateSelection()
    {
        program.click(fiche::histo(1, 1));
        const QPoint button = fiche::dateSelect();
        const QColor before = program.pixel(button);
        program.click(fiche::histoTool(0));
        if (!program.waitDrawn(button, before, QStringLiteral("the date selection")))
            return false;
        program.click(fiche::dateOperator());
        program.key(QStringLiteral("Down"));
        return true;
    }

    // The history exported to its workbook ("Histo visites.XLS", in the
    // program's folder) and read back: the job numbers of its rows.
    QStringList exportedJobs()
    {
        const QString file = suite.module() + QStringLiteral("/Histo visites.XLS");
        QFile::remove(file);
        program.click(fiche::histoTool(4));
        if (!program.answerBox(Yes) || !program.answerBox()) // the export confirmed; where it went
            return {QStringLiteral("(no export)")};
        bool available = false;
        const QJsonArray rows
            = testsupport::readWorkbook(file, &available).object().value(QStringLiteral("rows")).toArray();
        EXPECT_TRUE(available) << "openpyxl is needed to read the workbook";
        QStringList jobs;
        for (int i = 1; i < rows.size(); ++i)
            jobs << QString::number(rows[i].toArray()[1].toArray()[1].toInteger());
        jobs.sort();
        return jobs;
    }

    // "&Impr": the sheet of the vehicle shown, confirmed, goes to a PDF file
    // in the program's folder (there is no printer here) and the program
    // says where; the file's text.
    QString printSheet(const QString& immat)
    {
        press(QStringLiteral("Impr"));
        if (!program.answerBox(Yes) || !program.answerBox()) // "Confirmation"; where the sheet went
            return {};
        const QString pdf = suite.module() + QStringLiteral("/IMPVEH ") + immat + QStringLiteral(".pdf");
        EXPECT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        return testsupport::pdfText(pdf);
    }

    // "&Relances": the reminders window, its list empty.
    bool openReminders()
    {
        const QPoint list = relances::gridEmpty();
        const QColor before = program.pixel(list);
        program.click(place::menuRelances());
        return program.waitDrawn(list, before, QStringLiteral("the reminders window"));
    }

    // "E&diter": the model chosen by `choose` in the dialog that lists them.
    bool writeLetters(const std::function<void(const Window& dialog)>& choose)
    {
        program.click(relances::editer());
        Window models;
        if (!program.waitWindow(QStringLiteral("Choix du modèle de document WORD \\(\\.dot\\)"), &models))
            return false;
        choose(models);
        return program.waitClosed(models);
    }

    // The letter of a client for a reference date, once shown (in the data
    // folder, named after the client and the date), as python-docx reads it.
    QString letterText(const QString& client, const QDate& reference)
    {
        const QString letter
            = suite.data() + client + reference.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".RVE");
        if (!program.waitFor([&] { return program.shown().contains(letter); },
                             QStringLiteral("the letter shown: ") + letter)) {
            ADD_FAILURE() << "shown: " << program.shown().join(QStringLiteral(", ")).toStdString();
            return {};
        }
        EXPECT_SOUND(letter);
        return QString::fromUtf8(QJsonDocument(testsupport::readBack(letter)).toJson());
    }

    // Waits until a statement on the database gives `expected` (the first
    // row's columns joined with "|").
    bool databaseShows(const QString& sql, const QStringList& params, const QString& expected, const QString& what)
    {
        QString found;
        program.waitFor([&] { return (found = suite.rows(sql, params).value(0)) == expected; }, what);
        EXPECT_EQ(found, expected) << what.toStdString();
        return found == expected;
    }

    Suite suite;
    Program program{suite};
};

// ---------------------------------------------------------------------------
// The vehicle list
// ---------------------------------------------------------------------------

// A right-click on a column header opens the selection dialog on that
// column; one on a data cell opens the search dialog, at the click. The
// vehicle found opens with Enter, and its sheet goes to a PDF file.
TEST_F(Scenario, ARightClickOnTheListSearchesAndTheVehicleFoundPrints)
{
    ASSERT_TRUE(openVehicles());
    Window dialog;
    program.rightClick(fiche::listHeader(2));
    ASSERT_TRUE(program.waitWindow(QStringLiteral("Sélection sur \\[Marque\\]"), &dialog));
    program.key(QStringLiteral("Escape"));
    ASSERT_TRUE(program.waitClosed(dialog));

    const QPoint cell = fiche::listCell(3, 1);
    const QImage list = program.screen();
    program.rightClick(cell);
    ASSERT_TRUE(program.waitWindow(QStringLiteral("Recherche sur \\[Immatriculation\\]"), &dialog))
        << "a right-click on a data cell opens the search dialog";
    program.waitPainted(dialog, list);
    program.screenshot(QStringLiteral("search_dialog_by_right_click"));
    const QRect r = dialog.geometry;
    const int dx = std::max({r.left() - cell.x(), 0, cell.x() - r.right()});
    const int dy = std::max({r.top() - cell.y(), 0, cell.y() - r.bottom()});
    EXPECT_LE(std::hypot(dx, dy), 100.0) << "the dialog stands at " << r.x() << "," << r.y() << ", the click at "
                                         << cell.x() << "," << cell.y();

    const int row = plainRow(suite, 8);
    ASSERT_GT(row, 0);
    const QString immat = registrations(suite)[row - 1];
    program.type(immat);
    program.key(QStringLiteral("Return space")); // to "Rechercher", which searches
    program.key(QStringLiteral("alt+f")); // "&Fermer"
    ASSERT_TRUE(program.waitClosed(dialog));

    const QPoint save = fiche::button(QStringLiteral("Enreg."));
    const QColor before = program.pixel(save);
    program.key(QStringLiteral("Return")); // in the list, on the vehicle found
    ASSERT_TRUE(program.waitDrawn(save, before, QStringLiteral("the detail tab")));
    EXPECT_TRUE(printSheet(immat).contains(immat)) << "the sheet printed is that of " << immat.toStdString();
}

// ---------------------------------------------------------------------------
// Entry boxes
// ---------------------------------------------------------------------------

// A click into a box that has not the focus selects its whole text, so that
// what is typed replaces it: each kind of box of the vehicle. A second click
// into the box that has the focus places the caret.
TEST_F(Scenario, AClickIntoABoxSelectsItsTextAndTypingReplacesIt)
{
    ASSERT_TRUE(openVehicles());
    ASSERT_TRUE(openVehicle(2));
    const QString immat = registrations(suite)[1];
    const QString client
        = suite.value(QStringLiteral("SELECT TCLI_CODE FROM TCLI WHERE TCLI_CODE <> "
                                     "(SELECT TVEH_CODCLI FROM TVEH WHERE TVEH_IMMAT = ?) ORDER BY TCLI_CODE"),
                      {immat});
    const QList<std::pair<QString, QString>> typed = {
        {QStringLiteral("CTX_MARQUE"), QStringLiteral("Alpine")},
        {QStringLiteral("CTX_ComplIdent"), QStringLiteral("A110 GT")},
        {QStringLiteral("CTX_USER3"), QStringLiteral("Jaune")},
        {QStringLiteral("CTX_Note1"), QStringLiteral("Revoir les freins")},
        {QStringLiteral("CTX_CODCLI"), client}, // last: a code typed wrong is reported when the box is left
    };
    QStringList expected;
    for (const auto& [box, text] : typed) {
        typeInto(box, text);
        expected << text;
    }
    press(QStringLiteral("Enreg."));
    databaseShows(
        QStringLiteral(
            "SELECT TVEH_MARQUE, TVEH_ComplIdent, TVEH_USER3, TVEH_Note1, TVEH_CODCLI FROM TVEH WHERE TVEH_IMMAT = ?"),
        {immat}, expected.join(QLatin1Char('|')), QStringLiteral("the vehicle saved with the texts typed over"));

    // The first click selects, the second puts the caret before the text.
    program.click(fiche::box(QStringLiteral("CTX_MARQUE")));
    program.click(fiche::boxStart(QStringLiteral("CTX_MARQUE")));
    program.type(QStringLiteral("Z"));
    // The registration is a box like the others.
    typeInto(QStringLiteral("CTX_IMMAT"), QStringLiteral("ZZ-321-AB"));
    press(QStringLiteral("Enreg."));
    databaseShows(QStringLiteral("SELECT TVEH_MARQUE FROM TVEH WHERE TVEH_IMMAT = 'ZZ-321-AB'"), {},
                  QStringLiteral("ZAlpine"),
                  QStringLiteral("the make typed before its text, the registration typed over"));
}

// Create, Save, the sheet, then Create and Cancel: a new vehicle typed from
// box to box with Enter, a periodic work typed cell after cell with Tab,
// saved; its sheet printed; a second vehicle begun and cancelled is not
// written, and the first one is shown again.
TEST_F(Scenario, CreateSaveAndCancelAVehicle)
{
    ASSERT_TRUE(openVehicles());
    ASSERT_TRUE(openVehicle(1));
    press(QStringLiteral("Créer"));
    // The last Enter goes into the works, where a first line waits.
    typeEach({QStringLiteral("ZZ-777-AA"), QStringLiteral("Dacia"), QStringLiteral("Sandero Stepway"),
              QStringLiteral("BLANC01")},
             QStringLiteral("Return"));
    typeEach({QStringLiteral("BAT"), QStringLiteral("12"), QStringLiteral("15/03/2026")}, QStringLiteral("Tab"));
    press(QStringLiteral("Enreg."));
    databaseShows(
        QStringLiteral("SELECT TVEH_MARQUE, TVEH_ComplIdent, TVEH_CODCLI FROM TVEH WHERE TVEH_IMMAT = 'ZZ-777-AA'"), {},
        QStringLiteral("Dacia|Sandero Stepway|BLANC01"), QStringLiteral("the vehicle created"));
    databaseShows(
        QStringLiteral("SELECT TVEH_DETAIL_TypTrav, TVEH_DETAIL_Period, date(TVEH_DETAIL_DatVis) FROM TVEH_DETAIL "
                       "WHERE TVEH_DETAIL_Immat = 'ZZ-777-AA'"),
        {}, QStringLiteral("BAT|12|2026-03-15"), QStringLiteral("its periodic work"));
    const QString sheet = printSheet(QStringLiteral("ZZ-777-AA"));
    EXPECT_TRUE(sheet.contains(QStringLiteral("ZZ-777-AA")) && sheet.contains(QStringLiteral("Sandero Stepway")))
        << sheet.toStdString();

    press(QStringLiteral("Créer"));
    program.type(QStringLiteral("ZZ-888-BB"));
    program.key(QStringLiteral("Return"));
    program.type(QStringLiteral("Fiat"));
    press(QStringLiteral("Annul"));
    // The vehicle shown again takes a note, saved.
    typeInto(QStringLiteral("CTX_Note2"), QStringLiteral("Vu apres annulation"));
    press(QStringLiteral("Enreg."));
    databaseShows(QStringLiteral("SELECT TVEH_IMMAT FROM TVEH WHERE TVEH_Note2 = 'Vu apres annulation'"), {},
                  QStringLiteral("ZZ-777-AA"), QStringLiteral("the vehicle shown after Cancel"));
    EXPECT_EQ(suite.value(QStringLiteral("SELECT count(*) FROM TVEH WHERE TVEH_IMMAT = 'ZZ-888-BB'")),
              QStringLiteral("0"))
        << "the vehicle cancelled";
}

// F4 while the active cell of the works grid is in the type column opens the
// types-of-works picker, the cell being edited or not: on a new line while
// its code is typed, after Escape, on line 2 of a vehicle reached with the
// keyboard once the grid edits from cell to cell (a vehicle begun in it and
// cancelled). The code chosen in the picker with the keyboard (its first
// row, two rows down, Enter) is saved with the line.
enum class Cell { NewLineTyping, NewLineAfterEscape, Line2OfAVehicle };

class F4InTheWorks : public Scenario, public ::testing::WithParamInterface<Cell> {};

TEST_P(F4InTheWorks, OpensThePickerWhoseChoiceIsSaved)
{
    const QStringList codes = suite.column(QStringLiteral("SELECT TTYP_CODE FROM TTYP ORDER BY TTYP_CODE"));
    ASSERT_GE(codes.size(), 3);
    const QString chosen = codes[2];
    ASSERT_TRUE(openVehicles());
    ASSERT_TRUE(openVehicle(1));
    QString immat = registrations(suite)[0];
    QStringList expected;
    if (GetParam() == Cell::Line2OfAVehicle) {
        expected = suite.column(
            QStringLiteral("SELECT TVEH_DETAIL_TypTrav FROM TVEH_DETAIL WHERE TVEH_DETAIL_Immat = ?"), {immat});
        ASSERT_GE(expected.size(), 2);
        ASSERT_FALSE(expected.contains(chosen));
        expected[1] = chosen;
        press(QStringLiteral("Créer"));
        program.key(QStringLiteral("Return Return Return Return")); // into the works
        press(QStringLiteral("Annul"));
        // From the client code, Tab into the works, then down a line.
        program.click(fiche::box(QStringLiteral("CTX_CODCLI")));
        program.key(QStringLiteral("Tab Down"));
    } else {
        immat = QStringLiteral("ZZ-444-AA");
        expected = {chosen};
        press(QStringLiteral("Créer"));
        typeEach({immat, QStringLiteral("Fiat")}, QStringLiteral("Return"));
        program.key(QStringLiteral("Return Return")); // into the works: a first line, its type being typed
        program.type(chosen.left(1));
        if (GetParam() == Cell::NewLineAfterEscape)
            program.key(QStringLiteral("Escape"));
    }
    program.key(QStringLiteral("F4"));
    program.key(QStringLiteral("ctrl+Home Down Down Return"));
    press(QStringLiteral("Enreg."));
    expected.sort();
    databaseShows(
        QStringLiteral("SELECT group_concat(TVEH_DETAIL_TypTrav) FROM "
                       "(SELECT TVEH_DETAIL_TypTrav FROM TVEH_DETAIL WHERE TVEH_DETAIL_Immat = ? ORDER BY 1)"),
        {immat}, expected.join(QLatin1Char(',')),
        QStringLiteral("the works saved, the code chosen in the picker among them (did F4 open it?)"));
}

INSTANTIATE_TEST_SUITE_P(Scenario, F4InTheWorks,
                         ::testing::Values(Cell::NewLineTyping, Cell::NewLineAfterEscape, Cell::Line2OfAVehicle),
                         [](const ::testing::TestParamInfo<Cell>& p) {
                             switch (p.param) {
                             case Cell::NewLineTyping:
                                 return "OnANewLineWhileTypingItsCode";
                             case Cell::NewLineAfterEscape:
                                 return "OnANewLineAfterEscape";
                             case Cell::Line2OfAVehicle:
                                 return "OnLine2OfAVehicle";
                             }
                             return "";
                         });

// F8 on the detail tab with an entry pending: the tab stays and its message
// is shown once; the entry is then saved.
TEST_F(Scenario, F8WithAnEntryPendingShowsItsMessageOnce)
{
    ASSERT_TRUE(openVehicles());
    ASSERT_TRUE(openVehicle(1));
    const QString immat = registrations(suite)[0];
    typeInto(QStringLiteral("CTX_Note2"), QStringLiteral("En attente"));
    program.key(QStringLiteral("F8"));
    ASSERT_TRUE(program.answerBox()) << "F8 with an entry pending tells to save or cancel it";
    // Saving now: a further message would stand in the way, and is counted.
    int more = 0;
    const auto saved = [&] {
        return suite.value(QStringLiteral("SELECT TVEH_Note2 FROM TVEH WHERE TVEH_IMMAT = ?"), {immat})
            == u"En attente";
    };
    press(QStringLiteral("Enreg."));
    program.waitFor(
        [&] {
            if (program.boxShown()) {
                ++more;
                program.answerBox();
                press(QStringLiteral("Enreg."));
            }
            return saved();
        },
        QStringLiteral("the entry saved after the message"));
    EXPECT_EQ(more, 0) << "the message came " << 1 + more << " times";
    EXPECT_TRUE(saved());
}

// ---------------------------------------------------------------------------
// The visit history
// ---------------------------------------------------------------------------

// The history of a vehicle with a date selection: "Supérieure à" and a date
// keep the rows selected after it, as the workbook exported shows.
class HistoryScenario : public Scenario {
protected:
    // Among the vehicles shown without scrolling, the one with the longest
    // history; a date in the middle of it.
    void SetUp() override
    {
        Scenario::SetUp();
        const QStringList immats = registrations(suite);
        for (int r = 1; r <= 30 && r <= immats.size(); ++r) {
            const QStringList h = history(suite, immats[r - 1]);
            if (h.size() > rows.size()) {
                row = r;
                rows = h;
            }
        }
        ASSERT_GE(rows.size(), 4) << "the demo suite has vehicles with a history";
        QList<QDate> dates;
        for (const QString& r : rows)
            dates << QDate::fromString(r.section(QLatin1Char('|'), 1), Qt::ISODate);
        std::sort(dates.begin(), dates.end());
        middle = dates[dates.size() / 2];
        ASSERT_FALSE(jobsAfter(rows, middle).isEmpty());
    }
    // The vehicle's history, its date selection open.
    bool openItsDateSelection() { return openVehicles() && openVehicle(row) && openHistory() && openDateSelection(); }

    int row = 0;
    QStringList rows;
    QDate middle;
};

TEST_F(HistoryScenario, ADateSelectionKeepsTheRowsAfterTheDate)
{
    ASSERT_TRUE(openItsDateSelection());
    program.click(fiche::dateBox());
    program.type(middle.toString(QStringLiteral("dd/MM/yyyy")));
    program.click(fiche::dateSelect());
    EXPECT_EQ(exportedJobs(), jobsAfter(rows, middle));
}

// The date box selects its whole text when a click gives it the focus: a
// second date typed after a click into it replaces the first.
TEST_F(HistoryScenario, AClickIntoTheDateBoxSelectsItsText)
{
    ASSERT_TRUE(openItsDateSelection());
    program.click(fiche::dateBox());
    program.type(QStringLiteral("01/01/1990"));
    program.click(fiche::dateOperator()); // the box left: its date checked
    program.click(fiche::dateBox());
    program.type(middle.toString(QStringLiteral("dd/MM/yyyy")));
    program.click(fiche::dateSelect());
    EXPECT_EQ(exportedJobs(), jobsAfter(rows, middle)) << "the rows after the second date typed";
}

// The history and the detail of a job are frames over the detail tab: when
// the vehicle shown changes, both close, so that the boxes under them take
// the clicks again (a note under the history, a user field under the
// detail).
class HistoryClosing : public Scenario, public ::testing::WithParamInterface<const char*> {};

TEST_P(HistoryClosing, WhenTheVehicleShownChanges)
{
    const QString action = QString::fromUtf8(GetParam());
    // A vehicle with a history, not the list's first one (which Refresh shows).
    const QStringList immats = registrations(suite);
    int row = 2;
    while (row <= 30 && history(suite, immats.value(row - 1)).isEmpty())
        ++row;
    ASSERT_LE(row, 30);
    ASSERT_TRUE(openVehicles());
    ASSERT_TRUE(openVehicle(row));
    ASSERT_TRUE(openHistory());
    program.click(fiche::histo(1, 5)); // "Détail": the job's detail
    press(action);
    if (action == u"Suppr.") {
        ASSERT_TRUE(program.answerBox(Yes)) << "the deletion is asked for";
        ASSERT_TRUE(databaseShows(QStringLiteral("SELECT count(*) FROM TVEH WHERE TVEH_IMMAT = ?"), {immats[row - 1]},
                                  QStringLiteral("0"), QStringLiteral("the vehicle deleted")));
    }
    if (action == u"Créer")
        program.type(QStringLiteral("ZZ-555-CC"));
    typeInto(QStringLiteral("CTX_Note1"), QStringLiteral("Sous l'historique"));
    typeInto(QStringLiteral("CTX_USER8"), QStringLiteral("99"));
    press(QStringLiteral("Enreg."));
    const QString note = QStringLiteral("SELECT count(*) FROM TVEH WHERE TVEH_Note1 LIKE '%Sous l''historique%'");
    const QString field = QStringLiteral("SELECT count(*) FROM TVEH WHERE TVEH_USER8 LIKE '%99%'");
    program.waitFor([&] { return suite.value(note) == u"1" && suite.value(field) == u"1"; },
                    QStringLiteral("the note and the user field saved"));
    EXPECT_EQ(suite.value(note), QStringLiteral("1"))
        << "the note under the history took the typing: the history closed";
    EXPECT_EQ(suite.value(field), QStringLiteral("1"))
        << "the user field under the job's detail took the typing: the detail closed";
}

INSTANTIATE_TEST_SUITE_P(Scenario, HistoryClosing, ::testing::Values("Actu.", "Suppr.", "Créer"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             const QString a = QString::fromUtf8(p.param);
                             return a == u"Actu." ? "Refresh" : a == u"Suppr." ? "Delete" : "Create";
                         });

// ---------------------------------------------------------------------------
// The vehicle window's size
// ---------------------------------------------------------------------------

// The vehicle window fits the main window's work area: no scroll bar under
// it (the row where one would stand is all of the work area's colour).
// Pictures of the window and of its history for a look by eye.
TEST_F(Scenario, TheVehicleWindowFitsTheWorkArea)
{
    ASSERT_TRUE(openVehicles());
    program.screenshot(QStringLiteral("vehicle_window"));
    const QImage screen = program.screen();
    const QRect area = fiche::workArea();
    const QColor workspace = screen.pixelColor(area.left() + 20, area.bottom() - 40);
    int other = 0;
    for (int x = area.left() + 20; x < area.right() - 20; ++x)
        other += screen.pixelColor(x, area.bottom() - 7) != workspace;
    EXPECT_EQ(other, 0) << "pixels of a scroll bar at the foot of the work area";
    ASSERT_TRUE(openVehicle(1));
    ASSERT_TRUE(openHistory());
    program.screenshot(QStringLiteral("vehicle_window_history"));
}

// The reminders window opens with the focus in its reference date: a date
// typed at once replaces today's and Enter lists the works due then. A tick
// and an abandon in the list; "E&diter" writes the client's letter, named
// after the date typed, from the standard model, and shows it.
TEST_F(Scenario, TheRemindersTakeADateTypedAtOnceThenATickAnAbandonAndTheLetters)
{
    const QDate reference(QDate::currentDate().year() + 1, 6, 1);
    const QList<Due> due = dueList(suite, reference);
    const int first = twoLinesOfAClient(suite, due);
    ASSERT_GE(first, 0) << "the demo suite has two due lines of one client among the first ones";
    // Abandoned: a line of a work not due today, so that the list of today's
    // date cannot show it.
    const QList<Due> today = dueList(suite, QDate::currentDate());
    int abandoned = -1;
    for (int i = 0; i < std::min<int>(due.size(), 18) && abandoned < 0; ++i) {
        const bool dueToday = std::any_of(
            today.begin(), today.end(), [&](const Due& d) { return d.immat == due[i].immat && d.type == due[i].type; });
        if (!dueToday && !due[i].immat.isEmpty() && i != first && i != first + 1)
            abandoned = i;
    }
    ASSERT_GE(abandoned, 0) << "the demo suite has a work due in June next year and not today among the first lines";

    ASSERT_TRUE(openReminders());
    program.type(reference.toString(QStringLiteral("dd/MM/yyyy")));
    program.key(QStringLiteral("Return"));
    program.click(relances::cell(first + 1, 8)); // "Editer ?"
    program.click(relances::cell(first + 2, 8));
    program.click(relances::cell(abandoned + 1, 9)); // "Suppr"
    ASSERT_TRUE(program.answerBox(Yes)) << "the abandon is asked for";
    databaseShows(QStringLiteral("SELECT date(TVEH_DETAIL_DatVis) FROM TVEH_DETAIL WHERE TVEH_DETAIL_Immat = ? "
                                 "AND TVEH_DETAIL_TypTrav = ?"),
                  {due[abandoned].immat, due[abandoned].type}, QStringLiteral("2100-01-01"),
                  QStringLiteral("the work abandoned on line %1 of the list for %2 (was the date typed taken?)")
                      .arg(abandoned + 1)
                      .arg(reference.toString(Qt::ISODate)));
    program.screenshot(QStringLiteral("reminders_date_typed"));

    // The first model: the standard one.
    ASSERT_TRUE(writeLetters([&](const Window&) { program.key(QStringLiteral("Return")); }));
    const QString text = letterText(due[first].client, reference);
    EXPECT_TRUE(text.contains(due[first].immat) && text.contains(due[first + 1].immat)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("visites périodiques de vos véhicules"))) << "the standard model";
}

// "E&diter" with two models in the data folder asks which one: the model
// chosen (the second row, with the keyboard or by a double-click) is the one
// the letter is made from, whatever the dialog does once hidden.
enum class Choice { Keys, DoubleClick };

class ModelChoice : public Scenario, public ::testing::WithParamInterface<Choice> {};

TEST_P(ModelChoice, TheModelChosenWritesTheLetter)
{
    const QDate today = QDate::currentDate();
    const QList<Due> due = dueList(suite, today);
    const int first = twoLinesOfAClient(suite, due);
    ASSERT_GE(first, 0) << "the demo suite has lines due today among the first ones";
    ASSERT_TRUE(openReminders());
    program.key(QStringLiteral("Return")); // the date the box gives: today's
    program.click(relances::cell(first + 1, 8));
    ASSERT_TRUE(writeLetters([&](const Window& dialog) {
        if (GetParam() == Choice::Keys)
            program.key(QStringLiteral("Down Return"));
        else
            program.doubleClick(place::modelRow(dialog.geometry, 2));
    }));
    const QString text = letterText(due[first].client, today);
    EXPECT_TRUE(text.contains(due[first].immat)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("deuxième relance"))) << "the second model: " << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Scenario, ModelChoice, ::testing::Values(Choice::Keys, Choice::DoubleClick),
                         [](const ::testing::TestParamInfo<Choice>& p) {
                             return p.param == Choice::Keys ? "WithTheKeyboard" : "ByADoubleClick";
                         });

} // namespace

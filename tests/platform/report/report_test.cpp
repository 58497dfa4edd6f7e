// The report engine: report files, their members, the records it reads
// through the database layer, the layout of sections and lists in pages,
// and the PDF it writes.
#include "report_test_util.h"

#include "support/external_readers.h"

#include <QFileInfo>

using namespace reporttest;
using report::detail::layOut;

namespace {

// ------------------------------------------------------------------ files

TEST_F(ReportTest, AMissingFileIsError53NamingIt)
{
    QString text;
    // A file that does not exist is error 53, and the message carries the file's name.
    EXPECT_EQ(errorOf([&] { app.OpenReport(path(QStringLiteral("ABSENT.RPT"))); }, &text), 53);
    EXPECT_TRUE(text.contains(QStringLiteral("ABSENT.RPT"))) << text.toStdString();
}

TEST_F(ReportTest, AFileThatIsNoReportIsError321NamingFileAndLine)
{
    struct Bad {
        const char* text;
        const char* fragment;
    };
    // Each bad file is error 321. The fragment is what the message must point to: the text that is
    // not XML, a root other than report, the unknown element "sectoin" or kind "corps", the value
    // "cinq", the unknown attribute "colour", a field value without braces, a second table not
    // linked to the first, and formula names that differ only in letter case. Numbers that are not
    // finite are named with their attribute.
    const Bad cases[] = {
        {"pas du XML", "XML"},
        {"<?xml version=\"1.0\"?>\n<etat/>", "<report>"},
        {"<report>\n<sectoin kind=\"details\" height=\"5\"/></report>", "sectoin"},
        {"<report>\n<section kind=\"corps\" height=\"5\"/></report>", "corps"},
        {"<report>\n<section kind=\"details\" height=\"cinq\"/></report>", "cinq"},
        {"<report>\n<section kind=\"details\" height=\"5\"><text x=\"0\" y=\"0\" w=\"10\" h=\"5\" colour=\"red\">a</text></section></report>", "colour"},
        {"<report>\n<section kind=\"details\" height=\"5\"><field x=\"0\" y=\"0\" w=\"10\" h=\"5\" value=\"V.IMMAT\"/></section></report>", "V.IMMAT"},
        {"<report>\n<tables><table name=\"V\"/><table name=\"C\"/></tables></report>", "liée"},
        {"<report>\n<formulas><formula name=\"A\"/><formula name=\"a\"/></formulas></report>", "deux fois"},
        // Numbers that are not finite.
        {"<report>\n<section kind=\"details\" height=\"nan\"/></report>", "« nan » n'est pas un nombre (attribut height)"},
        {"<report>\n<font size=\"NaN\"/></report>", "(attribut size)"},
        {"<report>\n<page left=\"inf\"/></report>", "(attribut left)"},
        {"<report>\n<section kind=\"details\" height=\"5\"><text x=\"0\" y=\"-infinity\" w=\"10\" h=\"5\">a</text></section></report>", "(attribut y)"},
    };
    for (const Bad& c : cases) {
        // Every case rewrites the same file, so the message must always name MAUVAIS.RPT.
        write(QStringLiteral("MAUVAIS.RPT"), QString::fromUtf8(c.text));
        QString text;
        EXPECT_EQ(errorOf([&] { app.OpenReport(path(QStringLiteral("MAUVAIS.RPT"))); }, &text), 321) << c.text;
        EXPECT_TRUE(text.contains(QStringLiteral("MAUVAIS.RPT"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.fragment))) << text.toStdString();
        // Besides the file, each message gives the line of the fault.
        EXPECT_TRUE(text.contains(QStringLiteral("ligne"))) << text.toStdString();
    }
}

TEST_F(ReportTest, MembersCountFromOneAndFormulaNamesCarryBracesAndAt)
{
    auto rpt = open(QString::fromUtf8(garageTables)
                    + QStringLiteral("<formulas><formula name=\"LIBUSER3\">'Couleur'</formula></formulas>"
                                     "<selection>{V.IMMAT} = 'X'</selection>"
                                     "<section kind=\"pageHeader\" height=\"10\">"
                                     "<text x=\"0\" y=\"0\" w=\"50\" h=\"8\" font=\"DejaVu Serif\" size=\"14\" bold=\"true\">Titre</text>"
                                     "<line x1=\"0\" y1=\"9\" x2=\"190\" y2=\"9\"/></section>"
                                     "<section kind=\"details\" height=\"5\"><field x=\"0\" y=\"0\" w=\"50\" h=\"5\" value=\"{V.IMMAT}\"/></section>"));
    ASSERT_EQ(rpt->Sections().Count(), 2);
    EXPECT_EQ(rpt->Sections().Item(1).Kind(), report::PageHeader);
    auto& objects = rpt->Sections().Item(1).ReportObjects();
    ASSERT_EQ(objects.Count(), 2);
    ASSERT_EQ(objects.Item(1).Kind(), report::KindText);
    EXPECT_EQ(objects.Item(2).Kind(), report::KindLine);
    EXPECT_EQ(rpt->Sections().Item(2).ReportObjects().Item(1).Kind(), report::KindField);

    auto& title = static_cast<report::TextObject&>(objects.Item(1));
    EXPECT_EQ(title.Text(), QStringLiteral("Titre"));
    // An empty font name keeps the family; size and weight never change.
    title.Font().setName(QString());
    title.Font().setCharset(0);
    EXPECT_EQ(title.Font().Name(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(title.Font().Size(), 14);
    EXPECT_TRUE(title.Font().Bold());
    title.Font().setName(QStringLiteral("DejaVu Sans"));
    // A name that is not empty reaches the QFont the layout draws with.
    EXPECT_EQ(title.Font().qfont().family(), QStringLiteral("DejaVu Sans"));

    ASSERT_EQ(rpt->FormulaFields().Count(), 1);
    // The file declares LIBUSER3; the member's name wraps it as {@LIBUSER3}, the form formulas use
    // to name it.
    EXPECT_EQ(rpt->FormulaFields().Item(1).Name(), QStringLiteral("{@LIBUSER3}"));
    EXPECT_EQ(rpt->FormulaFields().Item(1).Kind(), report::FormulaField);
    EXPECT_EQ(rpt->FormulaFields().Item(1).Text(), QStringLiteral("'Couleur'"));

    // The garage tables declare four tables; the first carries the database file's name as its
    // location, and T is the fourth.
    ASSERT_EQ(rpt->Database().Tables().Count(), 4);
    EXPECT_EQ(rpt->Database().Tables().Item(1).Location(), QStringLiteral("garage.mdb"));
    EXPECT_EQ(rpt->Database().Tables().Item(4).Name(), QStringLiteral("T"));
    EXPECT_EQ(rpt->RecordSelectionFormula(), QStringLiteral("{V.IMMAT} = 'X'"));
    // An index of 5 among four tables and an index of 0 are both error 9, so indexes are checked
    // at both ends.
    EXPECT_EQ(errorOf([&] { rpt->Database().Tables().Item(5); }), 9);
    EXPECT_EQ(errorOf([&] { rpt->Sections().Item(0); }), 9);
}

// ---------------------------------------------------------------- records

class Records : public ReportTest {
protected:
    // Each test starts from the freshly made garage database, closed before any report reads it.
    void SetUp() override { createGarage()->Close(); }

    // One line per vehicle: registration, make, client name.
    report::ReportPtr listing()
    {
        return open(QString::fromUtf8(garageTables)
                    + QStringLiteral("<section kind=\"details\" height=\"5\">"
                                     "<field x=\"0\" y=\"0\" w=\"40\" h=\"5\" value=\"{V.IMMAT}\"/>"
                                     "<field x=\"40\" y=\"0\" w=\"40\" h=\"5\" value=\"{V.MARQUE}\"/>"
                                     "<field x=\"80\" y=\"0\" w=\"60\" h=\"5\" value=\"{C.NOM}\"/>"
                                     "</section>"));
    }

    QStringList shown(const QString& selection)
    {
        auto rpt = listing();
        rpt->setRecordSelectionFormula(selection);
        const auto pages = layOut(*rpt);
        // Every selection here fits on one page, so anything else is a layout fault.
        EXPECT_EQ(pages.size(), 1u);
        return texts(pages.at(0));
    }
};

TEST_F(Records, SelectionOnAFieldOfTheFirstTable)
{
    // Read by key, as the database compares: without letter case, accents
    // count, a quote inside the literal doubled.
    EXPECT_EQ(shown(QStringLiteral("{V.IMMAT} = 'l''éclair 1'")),
              (QStringList {QStringLiteral("L'ÉCLAIR 1"), QStringLiteral("PEUGEOT"), QStringLiteral("Transports Martin")}));
    // The literal may stand left of the field; here it has no accent and so finds the other
    // vehicle.
    EXPECT_EQ(shown(QStringLiteral("'L''ECLAIR 1' = {V.IMMAT}")),
              (QStringList {QStringLiteral("L'ECLAIR 1"), QStringLiteral("CITROEN"), QStringLiteral("Garage Dupont")}));
    // No matching record gives an empty page, not an error.
    EXPECT_EQ(shown(QStringLiteral("{V.IMMAT} = 'ZZ-000-ZZ'")), QStringList());
    // Not a key: every record is tested.
    EXPECT_EQ(shown(QStringLiteral("{V.MARQUE} = 'RENAULT' and {C.NOM} <> ''")),
              (QStringList {QStringLiteral("AB-123-CD"), QStringLiteral("RENAULT"), QStringLiteral("Garage Dupont")}));
    // Six texts are two vehicles of client DUP01 with three fields each; the stored code is upper
    // case while the literal is lower case.
    EXPECT_EQ(shown(QStringLiteral("{C.CODE} = 'dup01'")).size(), 6);
}

TEST_F(Records, AClientCodeMissingFromTheLinkedTablePrintsTheVehicleWithAnEmptyName)
{
    // The vehicle still prints; its client's name is an empty text, not a missing item.
    EXPECT_EQ(shown(QStringLiteral("{V.IMMAT} = 'GH-404-JK'")),
              (QStringList {QStringLiteral("GH-404-JK"), QStringLiteral("RENAULT"), QString()}));
    // Without a selection every vehicle is printed, in the table's order.
    const QStringList all = shown(QString());
    // Twelve texts are four vehicles with three fields each, so index 9 opens the fourth line:
    // GH-404-JK comes last in the table's order.
    ASSERT_EQ(all.size(), 12);
    EXPECT_EQ(all[9], QStringLiteral("GH-404-JK"));
}

TEST_F(Records, ASelectionTheEngineCannotUseIsAnErrorNamingIt)
{
    struct Bad {
        const char* selection;
        int number;
    };
    // The cases are an incomplete comparison (3075), text compared with a number (13), a field
    // alone where a condition is needed (13) and an unknown field (3070).
    for (const Bad& c : {Bad {"{V.IMMAT} = ", 3075}, Bad {"{V.IMMAT} = 12", 13}, Bad {"{V.MARQUE}", 13}, Bad {"{V.PLAQUE} = 'A'", 3070}}) {
        auto rpt = listing();
        rpt->setRecordSelectionFormula(QString::fromUtf8(c.selection));
        QString text;
        EXPECT_EQ(errorOf([&] { layOut(*rpt); }, &text), c.number) << c.selection;
        // Selection errors carry their own prefix instead of a formula name.
        EXPECT_TRUE(text.startsWith(QStringLiteral("Formule de sélection : "))) << text.toStdString();
    }
}

TEST_F(Records, LocationsAreCheckedAndNamed)
{
    auto rpt = listing();
    auto& tables = rpt->Database().Tables();
    QString text;

    // An empty location for the first table is error 3024, named by the table's letter.
    tables.Item(1).setLocation(QString());
    EXPECT_EQ(errorOf([&] { layOut(*rpt); }, &text), 3024);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Table « V » : "))) << text.toStdString();

    tables.Item(1).setLocation(path(QStringLiteral("absente.mdb")));
    // A database file that does not exist is also 3024, and the message gives its name.
    EXPECT_EQ(errorOf([&] { layOut(*rpt); }, &text), 3024);
    EXPECT_TRUE(text.contains(QStringLiteral("absente.mdb"))) << text.toStdString();

    // The linked tables follow the first one, unless they have their own.
    dao::DBEngine().Workspaces(0).CreateDatabase(path(QStringLiteral("vide.mdb")))->Close();
    tables.Item(1).setLocation(path(QStringLiteral("garage.mdb")));
    tables.Item(2).setLocation(path(QStringLiteral("vide.mdb")));
    // vide.mdb was just created empty and holds no table C, so C, pointed at it, fails with 3078,
    // naming both the table and the file.
    EXPECT_EQ(errorOf([&] { layOut(*rpt); }, &text), 3078);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Table « C » : "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("vide.mdb"))) << text.toStdString();

    // A Windows-style relative name is read from the report's folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("donnees")));
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("garage.mdb")), path(QStringLiteral("donnees/base.mdb"))));
    // The backslash separator and the folder relative to the report's directory are both resolved.
    // Clearing C's location on the next line makes it follow V's file again.
    tables.Item(1).setLocation(QStringLiteral("donnees\\base.mdb"));
    tables.Item(2).setLocation(QString());
    rpt->setRecordSelectionFormula(QStringLiteral("{V.IMMAT} = 'AB-123-CD'"));
    // Three texts: the one selected vehicle, read from the copied database.
    EXPECT_EQ(texts(layOut(*rpt).at(0)).size(), 3);
}

TEST_F(Records, ReadingLeavesTheDatabaseFree)
{
    auto rpt = listing();
    rpt->Database().Tables().Item(1).setLocation(path(QStringLiteral("garage.mdb")));
    layOut(*rpt);
    // Nothing stays open: the file can be written at once by another connection.
    dao::DatabasePtr db = dao::DBEngine().Workspaces(0).OpenDatabase(path(QStringLiteral("garage.mdb")), true);
    // This write would be blocked if the earlier layout had left the file open. The next layout
    // reads the data again, so only three vehicles remain: nine texts.
    db->Execute(QStringLiteral("DELETE FROM V WHERE IMMAT = 'GH-404-JK'"));
    db->Close();
    EXPECT_EQ(texts(layOut(*rpt).at(0)).size(), 9);
}

// ----------------------------------------------------------------- layout

class Layout : public ReportTest {
protected:
    // Each layout test starts from the freshly made garage database.
    void SetUp() override { createGarage()->Close(); }
};

TEST_F(Layout, EmptyObjectsMarkedSuppressedLeaveNoGap)
{
    // Four lines, 6 mm apart; the value of the second is empty and both its
    // objects are suppressed when empty; the third line's label is a fixed
    // text, so its line stays though its value is empty.
    auto rpt = open(QString::fromUtf8(garageTables)
                    + QStringLiteral("<selection>{V.IMMAT} = 'L''ÉCLAIR 1'</selection>"
                                     "<section kind=\"details\" height=\"30\">"
                                     "<field x=\"0\" y=\"0\" w=\"40\" h=\"5\" value=\"{V.IMMAT}\"/>"
                                     "<text x=\"0\" y=\"6\" w=\"30\" h=\"5\" suppressIfEmpty=\"true\"></text>"
                                     "<field x=\"40\" y=\"6\" w=\"40\" h=\"5\" value=\"{V.NOTE}\" suppressIfEmpty=\"true\"/>"
                                     "<text x=\"0\" y=\"12\" w=\"30\" h=\"5\">Ville</text>"
                                     "<field x=\"40\" y=\"12\" w=\"40\" h=\"5\" value=\"{C.VILLE}\" suppressIfEmpty=\"true\"/>"
                                     "<field x=\"0\" y=\"18\" w=\"40\" h=\"5\" value=\"{V.MARQUE}\"/>"
                                     "<box x=\"0\" y=\"0\" w=\"100\" h=\"24\"/>"
                                     "<field x=\"0\" y=\"25\" w=\"40\" h=\"5\" value=\"{C.NOM}\"/>"
                                     "</section>"));
    auto pages = layOut(*rpt);
    const auto& page = pages.at(0);
    EXPECT_EQ(texts(page), (QStringList {QStringLiteral("L'ÉCLAIR 1"), QStringLiteral("Ville"), QStringLiteral("PEUGEOT"),
                                         QStringLiteral("Transports Martin")}));
    // Page origin: 10 mm margins.
    EXPECT_DOUBLE_EQ(itemOf(page, QStringLiteral("Ville"))->rect.top(), 10 + 6);
    // PEUGEOT moves from 18 to 12, and Transports Martin from 25 to 19, by the same 6 mm.
    EXPECT_DOUBLE_EQ(itemOf(page, QStringLiteral("PEUGEOT"))->rect.top(), 10 + 12);
    EXPECT_DOUBLE_EQ(itemOf(page, QStringLiteral("Transports Martin"))->rect.top(), 10 + 19);
    // The box around the lines shrinks with them.
    for (const auto& it : page.items) {
        if (it.type == report::detail::Item::Box) {
            // The box, designed 24 mm high, loses the same 6 mm.
            EXPECT_DOUBLE_EQ(it.rect.height(), 18);
        }
    }

    // With a note the line is back and nothing moves.
    rpt->setRecordSelectionFormula(QStringLiteral("{V.IMMAT} = 'AB-123-CD'"));
    pages = layOut(*rpt);
    // AB-123-CD has a note, so its second line is kept: the note sits at 6 and the make at 18,
    // below the 10 mm margin.
    EXPECT_DOUBLE_EQ(itemOf(pages.at(0), QStringLiteral("Pneus hiver"))->rect.top(), 10 + 6);
    EXPECT_DOUBLE_EQ(itemOf(pages.at(0), QStringLiteral("RENAULT"))->rect.top(), 10 + 18);
}

TEST_F(Layout, AListContinuesOnTheNextPageUnderThePageHeader)
{
    {
        dao::DatabasePtr db = dao::DBEngine().Workspaces(0).OpenDatabase(path(QStringLiteral("garage.mdb")));
        for (int i = 0; i < 70; ++i)
            db->Execute(QStringLiteral("INSERT INTO W VALUES ('GH-404-JK', '%1', 6, #01/15/2024#)").arg(i, 3, 10, QLatin1Char('0')));
        db->Close();
    }
    // A fixed clock makes the printDate special show 05/03/2024.
    rt::setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
    auto rpt = open(QString::fromUtf8(garageTables)
                    + QStringLiteral("<formulas><formula name=\"PROCHAINE\">DateAdd('m', {W.PERIOD}, {W.DATVIS})</formula></formulas>"
                                     "<selection>{V.IMMAT} = 'GH-404-JK'</selection>"
                                     "<section kind=\"pageHeader\" height=\"12\"><text x=\"0\" y=\"0\" w=\"60\" h=\"8\">Fiche</text>"
                                     "<field x=\"60\" y=\"0\" w=\"60\" h=\"8\" value=\"{V.IMMAT}\"/></section>"
                                     "<section kind=\"details\" height=\"40\">"
                                     "<field x=\"0\" y=\"0\" w=\"60\" h=\"5\" value=\"{V.MARQUE}\"/>"
                                     "<list x=\"0\" y=\"10\" table=\"W\" headerHeight=\"6\" rowHeight=\"5\">"
                                     "<column header=\"Code\" value=\"{W.CODE}\" width=\"20\"/>"
                                     "<column header=\"Travaux\" value=\"{T.LIB}\" width=\"60\"/>"
                                     "<column header=\"Prochaine\" value=\"{@PROCHAINE}\" width=\"30\"/></list>"
                                     "<text x=\"0\" y=\"30\" w=\"60\" h=\"5\">Fin de fiche</text>"
                                     "</section>"
                                     "<section kind=\"pageFooter\" height=\"8\"><special x=\"0\" y=\"2\" w=\"30\" h=\"5\" value=\"printDate\"/>"
                                     "<special x=\"150\" y=\"2\" w=\"10\" h=\"5\" value=\"pageNumber\"/>"
                                     "<special x=\"170\" y=\"2\" w=\"10\" h=\"5\" value=\"pageCount\"/></section>"));
    // On the first page the list starts 10 mm into the body and has a 6 mm header, leaving 241 mm:
    // at most 48 rows of 5 mm there. The rest continue on the second page.
    const auto pages = layOut(*rpt);
    // Body of a page: 297 - 2 x 10 - 12 (header) - 8 (footer) = 257 mm,
    // 6 mm of list header then 5 mm rows.
    ASSERT_EQ(pages.size(), 2u);
    QStringList codes;
    for (size_t p = 0; p < pages.size(); ++p) {
        // Giving the page number and count lets the pageNumber and pageCount specials resolve.
        const QStringList t = texts(pages[p], int(p) + 1, int(pages.size()));
        // Each page: the page header, then (as the list goes on) its column headers.
        ASSERT_GE(t.size(), 6);
        EXPECT_EQ(t[0], QStringLiteral("Fiche"));
        EXPECT_EQ(t[1], QStringLiteral("GH-404-JK"));
        // The make field precedes the list on the first page only, so there the column headers
        // start one text later.
        const int header = p == 0 ? 3 : 2;
        EXPECT_EQ(t[header], QStringLiteral("Code"));
        // On the first page the list stands 10 mm into the details, below the 10 mm margin and 12
        // mm header. On the next it starts right under the page header.
        EXPECT_DOUBLE_EQ(itemOf(pages[p], QStringLiteral("Code"))->rect.top(), p == 0 ? 10 + 12 + 10 : 10 + 12);
        // The footer: print date, page number and count.
        EXPECT_EQ(t.mid(t.size() - 3), (QStringList {QStringLiteral("05/03/2024"), QString::number(p + 1), QStringLiteral("2")}));
        // After the three column headers each row gives three texts (code, label, date). The loop
        // stops before the three footer texts.
        for (int i = header + 3; i + 2 < t.size() - 3; i += 3) {
            codes << t[i];
            EXPECT_EQ(t[i + 2], QStringLiteral("15/07/2024"));
        }
    }
    // Every row once, in order; the text after the list follows its last row.
    ASSERT_EQ(codes.size(), 70);
    for (int i = 0; i < 70; ++i)
        EXPECT_EQ(codes[i], QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
    const QStringList last = texts(pages[1]);
    // Just before the three footer texts comes the text that follows the list.
    EXPECT_EQ(last[last.size() - 4], QStringLiteral("Fin de fiche"));
    const double lastRowBottom = itemOf(pages[1], QStringLiteral("069"))->rect.bottom();
    // As designed, the list takes 11 mm (a 6 mm header and one 5 mm row) at y=10, and the text
    // sits at y=30. So the text keeps its 20 - 11 = 9 mm below the last real row.
    EXPECT_NEAR(itemOf(pages[1], QStringLiteral("Fin de fiche"))->rect.top(), lastRowBottom + 20 - 11, 1e-9);
}

TEST_F(Layout, ListRowsFollowTheirLinkedTables)
{
    auto rpt = open(QString::fromUtf8(garageTables)
                    + QStringLiteral("<selection>{V.IMMAT} = 'AB-123-CD'</selection>"
                                     "<section kind=\"details\" height=\"20\">"
                                     "<list x=\"0\" y=\"0\" table=\"W\"><column header=\"Code\" value=\"{W.CODE}\" width=\"20\"/>"
                                     "<column header=\"Libellé\" value=\"{T.LIB}\" width=\"60\"/></list>"
                                     "<list name=\"Vide\" x=\"0\" y=\"12\" table=\"W\" suppressIfEmpty=\"true\"><column header=\"Code\" value=\"{W.CODE}\" width=\"20\"/></list>"
                                     "</section>"));
    // The second list, named Vide, has one column; with works present it shows them like the
    // first.
    EXPECT_EQ(texts(layOut(*rpt).at(0)),
              (QStringList {QStringLiteral("Code"), QStringLiteral("Libellé"), QStringLiteral("CT"), QStringLiteral("Contrôle technique"),
                            QStringLiteral("VID"), QStringLiteral("Vidange"), QStringLiteral("Code"), QStringLiteral("CT"), QStringLiteral("VID")}));
    // A vehicle without works: the first list keeps its header, the second
    // one (suppressed when empty) disappears.
    rpt->setRecordSelectionFormula(QStringLiteral("{V.IMMAT} = 'GH-404-JK'"));
    // With no works the first list still prints its two headers, while the suppressed list leaves
    // nothing.
    EXPECT_EQ(texts(layOut(*rpt).at(0)), (QStringList {QStringLiteral("Code"), QStringLiteral("Libellé")}));
}

TEST_F(Layout, AListOnTheFirstTableOrAnUnknownTableIsRefused)
{
    // V is the report's first table and PIECES is not declared; both are refused with 3078 naming
    // the table.
    for (const char* table : {"V", "PIECES"}) {
        auto rpt = open(QString::fromUtf8(garageTables)
                        + QStringLiteral("<section kind=\"details\" height=\"20\"><list x=\"0\" y=\"0\" table=\"%1\">"
                                         "<column header=\"Code\" value=\"{V.IMMAT}\" width=\"20\"/></list></section>")
                              .arg(QString::fromUtf8(table)));
        QString text;
        EXPECT_EQ(errorOf([&] { layOut(*rpt); }, &text), 3078);
        EXPECT_TRUE(text.contains(QString::fromUtf8(table))) << text.toStdString();
    }
}

// -------------------------------------------------------------------- PDF

TEST_F(Layout, ThePdfHoldsTheTextsOfEveryPage)
{
    auto rpt = open(QString::fromUtf8(garageTables)
                    + QStringLiteral("<section kind=\"pageHeader\" height=\"12\"><text x=\"0\" y=\"0\" w=\"100\" h=\"8\" size=\"16\" bold=\"true\">Parc de véhicules</text></section>"
                                     "<section kind=\"details\" height=\"120\">"
                                     "<field x=\"0\" y=\"0\" w=\"60\" h=\"6\" value=\"{V.IMMAT}\"/>"
                                     "<field x=\"60\" y=\"0\" w=\"100\" h=\"6\" value=\"{C.NOM}\"/></section>"));
    const QString pdf = path(QStringLiteral("parc.pdf"));
    rpt->ExportToPdf(pdf);
    const QString text = testsupport::pdfText(pdf);
    // pdfText gives a null string when pdftotext cannot be run, which fails here with a plain
    // reason.
    ASSERT_FALSE(text.isNull()) << "pdftotext is missing";
    // Four vehicles of 120 mm: two in a page body of 265 mm.
    EXPECT_EQ(text.count(QLatin1Char('\f')), 2);
    EXPECT_EQ(text.count(QStringLiteral("Parc de véhicules")), 2);
    for (const char* s : {"AB-123-CD", "Garage Dupont", "L'ÉCLAIR 1", "Transports Martin", "GH-404-JK"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;

    // A folder that does not exist: nothing is written, the error names the file.
    QString error;
    // Error 482 names the file, and nothing is written when its folder is missing.
    EXPECT_EQ(errorOf([&] { rpt->ExportToPdf(path(QStringLiteral("absent/parc.pdf"))); }, &error), 482);
    EXPECT_TRUE(error.contains(QStringLiteral("parc.pdf"))) << error.toStdString();
}

} // namespace

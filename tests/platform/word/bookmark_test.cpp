/*
 * Tests how the engine finds, selects, types over, adds and saves bookmarks, and how the pane's
 * seek view moves between the main story and headers or footers. Each test builds a document from
 * a template spec with addFrom on the Engine fixture. It then drives the selection through the
 * select, sel and selected helpers. Results are checked on the live objects and again after
 * saving, either in a part's raw XML through partOf or in an outside reader's view through
 * readBack. The Views fixture reaches the active pane's view through the current application, so
 * it stays valid when a test swaps that application.
 */
#include "platform/word/errors.h"
#include "platform/word/word_test_util.h"

using namespace wordtest;

namespace {

using Bookmarks = Engine;

TEST_F(Bookmarks, AreFoundInEveryStoryWithoutLetterCase)
{
    // The names below are written in mixed letter case on purpose, so every Exists call here must
    // match a bookmark whatever its case. Between them they cover the header, its text box and the
    // body.
    word::Document& doc = addFrom(letterShapes());
    for (const char* name : {"codcli", "RS", "Adr1", "intro", "IMMAT", "marque", "DATEPREV"})
        EXPECT_TRUE(doc.Bookmarks().Exists(QString::fromLatin1(name))) << name;
    // A missing name gives false from Exists but an error from Item: errorOf runs the lambda and
    // returns the engine error code it raised.
    EXPECT_FALSE(doc.Bookmarks().Exists(QStringLiteral("ADR2")));
    // Seven names were found above, so a name met a second time in the template adds nothing to
    // Count.
    EXPECT_EQ(doc.Bookmarks().Count(), 7); // MARQUE, written twice, counts once
    EXPECT_EQ(errorOf([&] { doc.Bookmarks().Item(QStringLiteral("ADR2")); }), word::ErrNoSuchMember);
}

TEST_F(Bookmarks, SelectingOneMovesTheSelectionAndTheSeekViewIntoItsStory)
{
    word::Document& doc = addFrom(letterShapes());
    // The view is taken once: each select below changes its SeekView, so the same reference is
    // read after every case.
    word::View& view = doc.ActiveWindow().ActivePane().View();
    // One bookmark to select: the text the selection must then hold, and the seek view it must
    // have moved to.
    struct Case {
        const char* name;
        const char* text;
        int seekView;
    } cases[] = {
        {"CODCLI", "CODCLI", word::wdSeekPrimaryHeader},
        {"ADR1", "adresse", word::wdSeekPrimaryHeader}, // a text box of the header
        {"RS", "", word::wdSeekPrimaryHeader},
        {"INTRO", "Premier paragraphe.\rSecond paragraphe.", word::wdSeekMainDocument},
        {"IMMAT", "immat", word::wdSeekMainDocument},
        {"marque", "marque", word::wdSeekMainDocument},
        {"DATEPREV", "date", word::wdSeekMainDocument},
    };
    // The cases alternate between header and body, so every move of the seek view, in both
    // directions, is checked.
    for (const Case& c : cases) {
        select(QString::fromLatin1(c.name));
        // An empty bookmark such as RS gives an empty selection. INTRO's two paragraphs come back
        // joined by one \r, with no \r at the end.
        EXPECT_EQ(selected(), QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(view.SeekView(), c.seekView) << c.name;
    }
    // The view shown, set again, keeps the header; another one leaves it.
    select(QStringLiteral("CODCLI"));
    // wdPrintView is the type already shown, so setting it again must not reset the seek view or
    // the selection.
    doc.ActiveWindow().View().setType(word::wdPrintView);
    EXPECT_EQ(view.SeekView(), word::wdSeekPrimaryHeader);
    EXPECT_EQ(selected(), QStringLiteral("CODCLI"));
    // The normal view shows no header, so the seek view falls back to the main document.
    doc.ActiveWindow().View().setType(word::wdNormalView);
    EXPECT_EQ(view.SeekView(), word::wdSeekMainDocument);
}

TEST_F(Bookmarks, TypingOverOneKeepsItAroundTheNewText)
{
    word::Document& doc = addFrom(letterShapes());
    select(QStringLiteral("CODCLI"));
    // TypeText replaces the selected text, and the bookmark then spans exactly the five typed
    // characters.
    sel().TypeText(QStringLiteral("C0042"));
    EXPECT_EQ(doc.Bookmarks().Item(QStringLiteral("CODCLI")).Range().Text(), QStringLiteral("C0042"));
    // An empty bookmark stays empty before what is typed at it.
    select(QStringLiteral("RS"));
    sel().TypeText(QStringLiteral("Transports Martin"));
    // The typed name still lands in the header: the read-back below shows "Transports Martin" on
    // its own line.
    EXPECT_EQ(doc.Bookmarks().Item(QStringLiteral("RS")).Range().Text(), QString());
    // Typed into the text box: both copies of its content follow.
    select(QStringLiteral("ADR1"));
    sel().TypeText(QStringLiteral("12 rue des Lilas"));
    select(QStringLiteral("INTRO"));
    sel().TypeText(QStringLiteral("Votre véhicule arrive à échéance."));
    // Four bookmarks typed over, none added or lost: the count is still seven.
    EXPECT_EQ(doc.Bookmarks().Count(), 7);

    // saveAs returns the path of the file written, from which partOf reads the raw XML of one
    // part.
    const QString file = saveAs(QStringLiteral("lettre.docx"));
    const QString header = partOf(file, QStringLiteral("word/header1.xml"));
    // Two matches, one for each copy of the text box content in the header part.
    EXPECT_EQ(header.count(QStringLiteral("12 rue des Lilas")), 2) << header.toStdString();
    EXPECT_EQ(header.count(QStringLiteral("w:name=\"ADR1\"")), 1); // the second copy holds no bookmark
    // The new text takes the formatting of the first character typed over:
    // "COD" was plain, so C0042 is not bold.
    EXPECT_TRUE(header.contains(QStringLiteral("<w:r><w:t xml:space=\"preserve\">C0042</w:t></w:r>"))) << header.toStdString();
    // readBack gives the saved file as an outside reader sees it: a JSON object with arrays such
    // as headers and body.
    const QJsonObject back = readBack(file);
    EXPECT_EQ(back.value(QStringLiteral("headers")).toArray().first().toString(),
              QStringLiteral("Garage des Tilleuls\nClient : C0042\nTransports Martin\n"));
    const QJsonArray body = back.value(QStringLiteral("body")).toArray();
    // INTRO's two paragraphs became the one typed line at index 1, so the closing line comes right
    // after it at index 2.
    EXPECT_EQ(body.at(1).toString(), QStringLiteral("Votre véhicule arrive à échéance."));
    EXPECT_EQ(body.at(2).toString(), QStringLiteral("Cordialement."));
}

TEST_F(Bookmarks, ColumnBookmarksCoverTheirColumn)
{
    // Only the body is set, so the other parts of the spec keep their defaults.
    TemplateSpec t;
    t.body = mergedTable();
    word::Document& doc = addFrom(t);
    select(QStringLiteral("COLC"));
    // The index counts grid columns: the cell before COLC spans two, so COLC's column is 3 of the
    // table's 4.
    EXPECT_EQ(sel().Columns(1).Index(), 3); // after a cell that spans two columns
    EXPECT_EQ(sel().Tables(1).Columns().Count(), 4);
    // A whole column is selected: the cell texts are joined by the \r\a end-of-cell mark, first c1
    // and last c2.
    EXPECT_TRUE(selected().startsWith(QStringLiteral("c1\r\a"))) << selected().toStdString();
    EXPECT_TRUE(selected().endsWith(QStringLiteral("\r\ac2"))) << selected().toStdString();
    // Added on a selection, a bookmark is found again after saving.
    sel().HomeKey(word::wdStory);
    doc.Bookmarks().Add(QStringLiteral("Debut"));
    // A name that starts with a digit is refused with ErrBadBookmarkName, and no bookmark is
    // added.
    EXPECT_EQ(errorOf([&] { doc.Bookmarks().Add(QStringLiteral("1er")); }), word::ErrBadBookmarkName);
    const QString file = saveAs(QStringLiteral("colonnes.docx"));
    // A separate Application opens the saved file. Looking up the upper-case DEBUT also checks
    // that letter case is ignored after saving.
    word::Application other;
    EXPECT_TRUE(other.Documents().Open(file).Bookmarks().Exists(QStringLiteral("DEBUT")));
}

// view() goes through app on each call, so it follows the new application made later in the test.
struct Views : Engine {
    word::View& view() { return app->ActiveWindow().ActivePane().View(); }
};

TEST_F(Views, TheCurrentPageHeaderReadsBackAsThePrimaryOrFirstPageOne)
{
    // A section without a different first page: its primary header.
    addFrom(letterShapes());
    // The selection is put on page one, since the current-page header depends on where it lies.
    sel().HomeKey(word::wdStory);
    view().setSeekView(word::wdSeekCurrentPageHeader);
    EXPECT_EQ(view().SeekView(), word::wdSeekPrimaryHeader);
    // Position 0 now means the start of the header story.
    EXPECT_EQ(sel().Range().Start(), 0);
    // This section has no different first page, so its first-page header cannot be sought.
    EXPECT_EQ(errorOf([&] { view().setSeekView(word::wdSeekFirstPageHeader); }), word::ErrNotAvailable);
    view().setSeekView(word::wdSeekMainDocument);
    EXPECT_EQ(view().SeekView(), word::wdSeekMainDocument);

    // With a different first page: the first page's, on the first page.
    TemplateSpec first = letterShapes();
    // Giving the spec a first-page header gives the section a different first page.
    first.firstHeader = "<w:p>" + run("Première page") + "</w:p>";
    // A fresh application replaces the fixture's, and the first document is dropped along with the
    // old one.
    app = std::make_unique<word::Application>();
    addFrom(first, QStringLiteral("premiere.dotx"));
    sel().HomeKey(word::wdStory);
    view().setSeekView(word::wdSeekCurrentPageHeader);
    EXPECT_EQ(view().SeekView(), word::wdSeekFirstPageHeader);
    // Extending to the line end selects the header's first line, which shows which header was
    // entered.
    sel().EndKey(word::wdLine, word::wdExtend);
    EXPECT_EQ(selected(), QStringLiteral("Première page"));
    // From the first-page header, Next goes to the primary one and Previous comes back.
    view().NextHeaderFooter();
    EXPECT_EQ(view().SeekView(), word::wdSeekPrimaryHeader);
    view().PreviousHeaderFooter();
    EXPECT_EQ(view().SeekView(), word::wdSeekFirstPageHeader);
    // Footers likewise; a missing one is made.
    view().setSeekView(word::wdSeekCurrentPageFooter);
    EXPECT_EQ(view().SeekView(), word::wdSeekFirstPageFooter);
    sel().TypeText(QStringLiteral("Pied de la première page"));
    view().setSeekView(word::wdSeekMainDocument);
    // Leaving the footer puts the selection back at the body's start.
    EXPECT_EQ(sel().Range().Start(), 0);
    const QString file = saveAs(QStringLiteral("premiere.docx"));
    EXPECT_TRUE(readBack(file).value(QStringLiteral("firstHeaders")).toArray().first().toString().contains(QStringLiteral("Première page")));
}

TEST_F(Views, ABlankDocumentGetsAHeaderWhenOneIsShown)
{
    // Add with no template gives a blank document, with no header until one is sought.
    app->Documents().Add();
    view().setSeekView(word::wdSeekCurrentPageHeader);
    EXPECT_EQ(view().SeekView(), word::wdSeekPrimaryHeader);
    sel().TypeText(QStringLiteral("En-tête"));
    view().setSeekView(word::wdSeekMainDocument);
    sel().TypeText(QStringLiteral("Corps"));
    // Footnotes are not created on demand as headers are: seeking them in this document is
    // refused.
    EXPECT_EQ(errorOf([&] { view().setSeekView(word::wdSeekFootnotes); }), word::ErrNotAvailable);
    const QString file = saveAs(QStringLiteral("vierge.docx"));
    const QJsonObject back = readBack(file);
    EXPECT_EQ(back.value(QStringLiteral("headers")).toArray().first().toString(), QStringLiteral("En-tête"));
    EXPECT_EQ(back.value(QStringLiteral("body")).toArray().first().toString(), QStringLiteral("Corps"));
}

} // namespace

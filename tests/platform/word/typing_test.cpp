#include "platform/word/word_test_util.h"

using namespace wordtest;

namespace {

using Typing = Engine;

// "Bonjour le monde": "Bon" plain, "jour" bold, " le monde" underlined.
TemplateSpec greeting()
{
    TemplateSpec t;
    t.body = "<w:p>" + run("Bon") + run("jour", "<w:b/>") + run(" le monde", "<w:u w:val=\"single\"/>") + "</w:p><w:p>" + run("Fin") + "</w:p>";
    return t;
}

TEST_F(Typing, RemovesExactlyTheSelectionAndTakesTheFirstCharactersFormatting)
{
    struct Case {
        int start, end;
        const char* typed;
        const char* result;   // the first paragraph afterwards
        int bold;             // of the typed text: -1 bold, 0 not
    } cases[] = {
        {3, 7, "soir", "Bonsoir le monde", -1},     // over the bold run
        {2, 9, "XX", "BoXXe monde", 0},            // across three runs: the first is plain
        {7, 7, "née", "Bonjournée le monde", -1},  // at a point: the character before
        {0, 0, "« ", "« Bonjour le monde", 0},     // at the start: the character after
        {16, 16, " !", "Bonjour le monde !", 0},   // at the end of the paragraph
    };
    for (const Case& c : cases) {
        app = std::make_unique<word::Application>();
        addFrom(greeting());
        sel().set(0, c.start, c.end);
        sel().TypeText(QString::fromUtf8(c.typed));
        const int typedLength = int(QString::fromUtf8(c.typed).size());
        EXPECT_EQ(sel().Range().Start(), c.start + typedLength) << c.result;
        EXPECT_EQ(app->ActiveDocument().Range(0, 100).Text().section(QLatin1Char('\r'), 0, 0), QString::fromUtf8(c.result));
        sel().set(0, c.start, c.start + typedLength);
        EXPECT_EQ(sel().Font().Bold(), c.bold) << c.result;
        EXPECT_EQ(app->ActiveDocument().Range(0, 100).Text().section(QLatin1Char('\r'), 1, 1), QStringLiteral("Fin"));
    }
    saveAs(QStringLiteral("dernier.docx"));
}

TEST_F(Typing, ControlCharactersBecomeTabsParagraphsAndBreaks)
{
    addFrom(greeting());
    sel().set(0, 3, 7);
    sel().TypeText(QStringLiteral("\ta\rb\nc\r\nd\x01" "e  "));
    const QString file = saveAs(QStringLiteral("controles.docx"));
    const QJsonArray body = readBack(file).value(QStringLiteral("body")).toArray();
    ASSERT_EQ(body.size(), 4);
    EXPECT_EQ(body.at(0).toString(), QStringLiteral("Bon\ta"));
    EXPECT_EQ(body.at(1).toString(), QStringLiteral("b\nc"));
    EXPECT_EQ(body.at(2).toString(), QStringLiteral("de   le monde")); // \x01 dropped, blanks kept
    EXPECT_EQ(body.at(3).toString(), QStringLiteral("Fin"));
    // The new paragraphs keep the split paragraph's formatting and the bold
    // of the text typed over.
    const QString xml = partOf(file, QStringLiteral("word/document.xml"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">de  </w:t></w:r>"))) << xml.toStdString();
}

TEST_F(Typing, MovesByCharacterWordLineAndParagraph)
{
    addFrom(greeting());
    word::Selection& s = sel();
    s.HomeKey(word::wdStory);
    EXPECT_EQ(s.MoveRight(word::wdWord, 1), 1);
    EXPECT_EQ(s.Range().Start(), 8); // "Bonjour " is one word with its blank
    s.MoveRight(word::wdCharacter, 2, word::wdExtend);
    EXPECT_EQ(selected(), QStringLiteral("le"));
    s.MoveLeft(word::wdCharacter, 1);
    EXPECT_EQ(s.Range().Start(), 8);
    s.EndKey(word::wdLine);
    EXPECT_EQ(s.Range().Start(), 16);
    s.HomeKey(word::wdLine, word::wdExtend);
    EXPECT_EQ(selected(), QStringLiteral("Bonjour le monde"));
    s.MoveDown(word::wdParagraph, 1);
    EXPECT_EQ(s.Range().Start(), 17);
    s.StartOf(word::wdStory, word::wdMove);
    s.MoveDown(word::wdLine, 1, word::wdExtend);
    EXPECT_EQ(selected(), QStringLiteral("Bonjour le monde\r"));
    s.EndKey(word::wdStory);
    EXPECT_EQ(s.Range().Start(), 20); // before the last paragraph mark
}

TEST_F(Typing, CopyCutPasteAndCharacterFormatting)
{
    word::Document& doc = addFrom(greeting());
    sel().set(0, 0, 3);
    sel().Range().Copy();
    sel().set(0, 17, 20);
    sel().Range().Paste();
    EXPECT_EQ(doc.Range(17, 21).Text(), QStringLiteral("Bon\r"));
    sel().set(0, 8, 11);
    sel().Range().Cut();
    EXPECT_EQ(doc.Range(0, 14).Text(), QStringLiteral("Bonjour monde\r"));

    sel().set(0, 0, 7);
    EXPECT_EQ(sel().Font().Bold(), word::wdUndefined); // "Bon" plain, "jour" bold
    sel().Font().setBold(true);
    sel().Font().setSize(14);
    sel().Font().setName(QStringLiteral("DejaVu Serif"));
    sel().Font().setUnderline(1);
    sel().Font().setHidden(true);
    EXPECT_EQ(sel().Font().Bold(), -1);
    EXPECT_EQ(sel().Font().Size(), 14.0);
    EXPECT_EQ(sel().Font().Name(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(sel().Font().Underline(), 1);
    EXPECT_EQ(sel().Font().Hidden(), -1);
    sel().Font().setHidden(false);
    EXPECT_EQ(sel().Font().Hidden(), 0);
    sel().set(0, 8, 13);
    EXPECT_EQ(sel().Font().Bold(), 0);
    saveAs(QStringLiteral("format.docx")); // the properties in schema order
}

} // namespace

// Models that anyone could put in the shared data folder: each hostile one
// is refused with its own message naming the file, opens nothing and leaves
// the engine working; nesting within the limit is read, filled and saved.
#include "platform/word/errors.h"
#include "platform/word/hostile_models.h"
#include "platform/word/word_test_util.h"

#include <QFile>

using namespace wordtest;

namespace {

using Hostile = Engine;

TEST_F(Hostile, EachModelIsRefusedWithItsMessageNamingTheFileAndTheEngineGoesOn)
{
    for (const HostileModel& m : hostileModels()) {
        SCOPED_TRACE(m.what);
        m.write(path(QStringLiteral("RELVEH.dotx")));
        QString text;
        EXPECT_EQ(errorOf([&] { app->Documents().Add(path(QStringLiteral("RELVEH.dotx"))); }, &text), m.error);
        EXPECT_TRUE(text.contains(QString::fromUtf8(m.fragment))) << text.toStdString();
        EXPECT_TRUE(text.contains(path(QStringLiteral("RELVEH.dotx")))) << text.toStdString();
        EXPECT_EQ(app->Documents().Count(), 0);
    }
    // The same application then fills a sound model.
    addFrom(letterShapes());
    select(QStringLiteral("CODCLI"));
    sel().TypeText(QStringLiteral("C0001"));
    EXPECT_TRUE(partOf(saveAs(QStringLiteral("lettre.docx")), QStringLiteral("word/header1.xml")).contains(QStringLiteral("C0001")));
}

TEST_F(Hostile, AFileLargerThanAnyModelIsNotRead)
{
    // Sparse: the size is there, the bytes are not.
    QFile big(path(QStringLiteral("RELVEH.dotx")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write("PK");
    ASSERT_TRUE(big.resize(word::limits::Package + 1));
    big.close();
    QString text;
    EXPECT_EQ(errorOf([&] { app->Documents().Add(path(QStringLiteral("RELVEH.dotx"))); }, &text), word::ErrTooLarge);
    EXPECT_TRUE(text.contains(QStringLiteral("256 Mo"))) << text.toStdString();
}

TEST_F(Hostile, TablesNestedJustWithinTheLimitAreFilledAndSaved)
{
    // 320 tables one inside another (some 970 levels of elements, far
    // deeper than documents go), a bookmark in the innermost cell: every
    // walk goes down to it.
    TemplateSpec spec = letterShapes();
    spec.body = nested("<w:tbl><w:tblGrid><w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr><w:tc>", "<w:p/></w:tc></w:tr></w:tbl>", 320,
                       "<w:p><w:bookmarkStart w:id=\"90\" w:name=\"FOND\"/><w:bookmarkEnd w:id=\"90\"/></w:p>")
        + "<w:p/>";
    addFrom(spec);
    EXPECT_EQ(app->ActiveDocument().Tables().Count(), 1);
    select(QStringLiteral("FOND"));
    sel().TypeText(QStringLiteral("tout au fond"));
    const QString file = saveAs(QStringLiteral("profond.docx"));
    app->Documents().Open(file);
    select(QStringLiteral("FOND"));
    sel().EndKey(word::wdLine, 1);
    EXPECT_EQ(selected(), QStringLiteral("tout au fond"));
}

} // namespace

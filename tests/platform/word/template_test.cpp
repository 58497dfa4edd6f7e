/*
 * Exercises documents made from templates and how they are saved. A macro template gives a
 * document without its macro parts, only Open XML templates are accepted, calls that need a
 * document fail when none is open, and a save writes a temporary file that is then renamed over
 * the target. Each test builds its template with the shared fixtures in the fixture's temporary
 * directory. It then inspects the result through Package, partOf and readBack, or through the raw
 * zip entries that storedBytes reads. A forked child shows what an interrupted save leaves behind
 * and what a later save removes.
 */
#include "platform/word/errors.h"
#include "platform/word/word_test_util.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <zip.h>

using namespace wordtest;
using word::Package;

namespace {

// The stored (compressed) bytes of a part, as the zip holds them.
QByteArray storedBytes(const QString& file, const char* part)
{
    // Returns an empty array when the file does not open as a zip or has no such part, so a
    // comparison of two results must also check that they are not empty.
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &err);
    if (!za)
        return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(za, part, 0, &st) == 0) {
        // ZIP_FL_COMPRESSED reads the entry without inflating it, and the buffer is sized from
        // comp_size, so two results match only when a part was copied as stored rather than
        // compressed again.
        zip_file_t* f = zip_fopen(za, part, ZIP_FL_COMPRESSED);
        out.resize(qsizetype(st.comp_size));
        zip_fread(f, out.data(), st.comp_size);
        zip_fclose(f);
    }
    zip_close(za);
    return out;
}

using Templates = Engine;

TEST_F(Templates, ANewDocumentIsADocumentWithoutTheMacroProject)
{
    TemplateSpec spec = letterShapes();
    spec.macros = true;
    // The document comes from a .dotm with macros, yet it reports Saved, because nothing has been
    // typed into it yet.
    word::Document& doc = addFrom(spec, QStringLiteral("RELVEH.dotm"));
    EXPECT_TRUE(doc.Saved());
    EXPECT_EQ(app->Documents().Count(), 1);
    const QString file = saveAs(QStringLiteral("lettre.docx"));
    // The macro project, its data part and its relationships must each be gone, while the ordinary
    // parts that templateParts wrote must stay.
    const QStringList parts = Package::fromFile(file).partNames();
    EXPECT_FALSE(parts.contains(QStringLiteral("word/vbaProject.bin")));
    EXPECT_FALSE(parts.contains(QStringLiteral("word/vbaData.xml")));
    EXPECT_FALSE(parts.contains(QStringLiteral("word/_rels/vbaProject.bin.rels")));
    for (const char* kept : {"word/styles.xml", "word/settings.xml", "word/header1.xml"})
        EXPECT_TRUE(parts.contains(QString::fromLatin1(kept))) << kept;
    // The document's relationships must also lose the link to vbaProject, or they would name a
    // part that the package no longer holds.
    EXPECT_FALSE(partOf(file, QStringLiteral("word/_rels/document.xml.rels")).contains(QStringLiteral("vbaProject")));
    // python-docx refuses a template: reading it proves the content type.
    const QJsonObject back = readBack(file);
    EXPECT_FALSE(back.contains(QStringLiteral("error"))) << back.value(QStringLiteral("error")).toString().toStdString();
    // The header paragraphs are joined with newlines: CODCLI, split over two runs, reads as one
    // word, and the last two paragraphs (the empty RS one and the text box one) read as empty.
    EXPECT_EQ(back.value(QStringLiteral("headers")).toArray().first().toString(), QStringLiteral("Garage des Tilleuls\nClient : CODCLI\n\n"));
}

TEST_F(Templates, OnlyOpenXmlTemplatesAreTaken)
{
    // A .dot whose content is Open XML is a template like the others.
    writeTemplate(path(QStringLiteral("RELVEH.dot")), letterShapes());
    // errorOf returns zero here, meaning the call raised nothing.
    EXPECT_EQ(errorOf([&] { app->Documents().Add(path(QStringLiteral("RELVEH.dot"))); }), 0);

    // A binary template of the old format is refused with a French message.
    QFile bin(path(QStringLiteral("ANCIEN.dot")));
    ASSERT_TRUE(bin.open(QIODevice::WriteOnly));
    // RELVEH.dot and ANCIEN.dot share the same extension, so their different outcomes rest on
    // their content alone.
    bin.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(1024, '\0'));
    bin.close();
    QString text;
    EXPECT_EQ(errorOf([&] { app->Documents().Add(path(QStringLiteral("ANCIEN.dot"))); }, &text), word::ErrBadFormat);
    EXPECT_TRUE(text.contains(QStringLiteral("format binaire"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ANCIEN.dot"))) << text.toStdString();

    EXPECT_EQ(errorOf([&] { app->Documents().Add(path(QStringLiteral("absent.dotx"))); }), word::ErrFileNotFound);
    QFile junk(path(QStringLiteral("texte.dotx")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // A file that exists but is not a zip gives ErrBadFormat, not the ErrFileNotFound of a missing
    // path.
    junk.write("PK pas un zip");
    junk.close();
    EXPECT_EQ(errorOf([&] { app->Documents().Add(path(QStringLiteral("texte.dotx"))); }), word::ErrBadFormat);
    // The refused ones opened nothing.
    EXPECT_EQ(app->Documents().Count(), 1);
}

TEST_F(Templates, WithoutADocumentTheCallsThatNeedOneFail)
{
    // With no document open, ActiveDocument, Selection and ActiveWindow each raise ErrNoDocument.
    QString text;
    EXPECT_EQ(errorOf([&] { app->ActiveDocument(); }, &text), word::ErrNoDocument);
    EXPECT_EQ(text, QStringLiteral("Cette commande n'est pas disponible parce qu'aucun document n'est ouvert."));
    EXPECT_EQ(errorOf([&] { app->Selection(); }), word::ErrNoDocument);
    EXPECT_EQ(errorOf([&] { app->ActiveWindow(); }), word::ErrNoDocument);
    // A blank document needs no template.
    word::Document& blank = app->Documents().Add();
    EXPECT_EQ(blank.Name(), QStringLiteral("Document1"));
    app->Selection().TypeText(QStringLiteral("Bonjour"));
    EXPECT_FALSE(blank.Saved());
    // Closing the only document without saving brings back the state where no document is open.
    app->closeDocument(blank, word::wdDoNotSaveChanges);
    EXPECT_EQ(errorOf([&] { app->ActiveDocument(); }), word::ErrNoDocument);
    // After Quit, even Documents fails, and it reports ErrServerGone rather than ErrNoDocument.
    app->Quit();
    EXPECT_EQ(errorOf([&] { app->Documents(); }), word::ErrServerGone);
}

TEST_F(Templates, SavingWritesATemporaryFileRenamedOverTheTarget)
{
    writeTemplate(path(QStringLiteral("RELVEH.dotx")), letterShapes());
    word::Document& doc = app->Documents().Add(path(QStringLiteral("RELVEH.dotx")));
    // A document made from a template has no file of its own yet, so Save before any SaveAs is
    // refused.
    EXPECT_EQ(errorOf([&] { doc.Save(); }), word::ErrNeverSaved);

    const QString file = saveAs(QStringLiteral("C0042.RVE"));
    EXPECT_TRUE(doc.Saved());
    EXPECT_EQ(doc.FullName(), file);
    // Parts nobody changed are copied as they were stored.
    EXPECT_EQ(storedBytes(file, "word/styles.xml"), storedBytes(path(QStringLiteral("RELVEH.dotx")), "word/styles.xml"));
    EXPECT_FALSE(storedBytes(file, "word/styles.xml").isEmpty());

    // Typing into the header bookmark marks the document changed, and Save then writes it again
    // under the name that SaveAs gave it.
    select(QStringLiteral("CODCLI"));
    sel().TypeText(QStringLiteral("C0042"));
    EXPECT_FALSE(doc.Saved());
    doc.Save();
    EXPECT_SOUND(file);
    EXPECT_TRUE(partOf(file, QStringLiteral("word/header1.xml")).contains(QStringLiteral("C0042")));
    // Nothing is left beside the letter.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), (QStringList{QStringLiteral("C0042.RVE"), QStringLiteral("RELVEH.dotx")}));

    // A target that cannot be written: an error, and the letter stays as it was.
    const QByteArray before = [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // A directory with the target's name makes the save fail with ErrCannotSave, and the earlier
    // file must stay identical byte for byte.
    QDir(tmp.path()).mkdir(QStringLiteral("dossier.RVE"));
    QString why;
    EXPECT_EQ(errorOf([&] { doc.SaveAs(path(QStringLiteral("dossier.RVE"))); }, &why), word::ErrCannotSave);
    EXPECT_EQ(why,
              QStringLiteral("Le document n'a pas pu être enregistré sous %1 : c'est le nom d'un dossier.")
                  .arg(QDir::toNativeSeparators(path(QStringLiteral("dossier.RVE")))));
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    // QDir::Hidden is included so that any dot-named temporary file left behind would show up in
    // this list.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("C0042.RVE"), QStringLiteral("RELVEH.dotx")}));
}

TEST_F(Templates, AKilledSaveLeavesAFileNamedAfterItsHostAndProcessThatALaterSaveRemoves)
{
    writeTemplate(path(QStringLiteral("RELVEH.dotx")), letterShapes());
    word::Document& doc = app->Documents().Add(path(QStringLiteral("RELVEH.dotx")));
    // Another process saves the letter and is killed in the middle of
    // writing (by the system, at a file size limit).
    const pid_t saver = fork();
    if (saver == 0) {
        const rlimit limit{2048, 2048};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_DFL);
        rt::ResumeNext([&] { doc.SaveAs(path(QStringLiteral("C0042.RVE"))); });
        _exit(0);
    }
    ASSERT_GT(saver, 0);
    int status = 0;
    ASSERT_EQ(waitpid(saver, &status, 0), saver);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    // The leftover is named ".~", the target, the host name and the child's pid, joined by dots,
    // followed by eight more characters. Its size of 2048 shows the write was cut at the limit.
    const QStringList left = QDir(tmp.path()).entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1);
    const QString start = QStringLiteral(".~C0042.RVE.%1.%2.").arg(QSysInfo::machineHostName()).arg(saver);
    EXPECT_TRUE(left[0].startsWith(start)) << left[0].toStdString();
    EXPECT_EQ(left[0].size(), start.size() + 8);
    EXPECT_EQ(QFileInfo(path(left[0])).size(), 2048);

    // The same file saved by another workstation while this one saves: kept.
    QFile other(path(QStringLiteral(".~C0042.RVE.poste-compta.%1.0badf00d").arg(saver)));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    saveAs(QStringLiteral("C0042.RVE"));
    EXPECT_EQ(QDir(tmp.path()).entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(other).fileName()});
}

TEST_F(Templates, ADocumentOpenedReadOnlyIsNotSavedUnderItsName)
{
    // With isTemplate false, the main part carries the document content type, which Open accepts.
    writeTemplate(path(QStringLiteral("lettre.docx")), [] { TemplateSpec t = letterShapes(); t.isTemplate = false; return t; }());
    word::Document& doc = app->Documents().Open(path(QStringLiteral("lettre.docx")), true);
    EXPECT_TRUE(doc.ReadOnly());
    // Read-only blocks Save under the file's own name, but SaveAs to a new name still succeeds.
    EXPECT_EQ(errorOf([&] { doc.Save(); }), word::ErrReadOnly);
    EXPECT_EQ(errorOf([&] { doc.SaveAs(path(QStringLiteral("copie.docx"))); }), 0);
    EXPECT_SOUND(path(QStringLiteral("copie.docx")));
}

} // namespace

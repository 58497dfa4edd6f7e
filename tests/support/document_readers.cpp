#include "support/document_readers.h"

#include "support/external_readers.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>


namespace testsupport {

QJsonObject readBack(const QString& file)
{
    static const char* script = R"PY(
import json, sys
import docx
try:
    d = docx.Document(sys.argv[1])
except Exception as e:
    print(json.dumps({"error": str(e)})); sys.exit(0)
out = {"body": [p.text for p in d.paragraphs],
       "tables": [[[c.text for c in r.cells] for r in t.rows] for t in d.tables],
       "headers": ["\n".join(p.text for p in s.header.paragraphs) for s in d.sections],
       "firstHeaders": ["\n".join(p.text for p in s.first_page_header.paragraphs) for s in d.sections],
       "footers": ["\n".join(p.text for p in s.footer.paragraphs) for s in d.sections]}
print(json.dumps(out))
)PY";
    int code = -1;
    const QString out = run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), file}, &code);
    if (code != 0 || out.isNull())
        return QJsonObject{{QStringLiteral("error"), QStringLiteral("python-docx could not run (exit %1)").arg(code)}};
    return QJsonDocument::fromJson(out.toUtf8()).object();
}

namespace {

// The time one call of the office suite may take: it converts a letter in
// about 2 s, also on two cores that four other conversions load; the room
// is for a machine that other builds load.
constexpr int kOfficeSeconds = 120;

// The profile folder of the office suite for this test program: made by the
// first call, used by the others, removed when the program ends.
QString profileUrl()
{
    static const QTemporaryDir folder;
    return QUrl::fromLocalFile(folder.path() + QStringLiteral("/profile")).toString();
}

// Runs the office suite without its interface, within its time (killed
// with its processes beyond it, and the test fails saying so). A suite that
// is not installed fails the test too.
void runOffice(const QStringList& args)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (program.isEmpty()) {
        ADD_FAILURE() << "The office suite (soffice) is not installed: scripts/setup.sh installs it.";
        return;
    }
    const Ran r = runWithin(program,
                            QStringList{QStringLiteral("-env:UserInstallation=") + profileUrl(), QStringLiteral("--headless"),
                                        QStringLiteral("--norestore")}
                                + args,
                            kOfficeSeconds);
    if (!r.inTime)
        ADD_FAILURE() << "The office suite: " << r.failure.toStdString() << ", arguments " << args.join(QLatin1Char(' ')).toStdString();
}

} // namespace

QStringList pdfTexts(const QStringList& files, const QString& outFolder)
{
    // The filter is named: a letter's ".RVE" name tells nothing of its content.
    runOffice(QStringList{QStringLiteral("--infilter=MS Word 2007 XML"), QStringLiteral("--convert-to"),
                          QStringLiteral("pdf:writer_pdf_Export"), QStringLiteral("--outdir"), outFolder}
              + files);
    QStringList texts;
    for (const QString& f : files) {
        const QString pdf = QDir(outFolder).filePath(QFileInfo(f).completeBaseName() + QStringLiteral(".pdf"));
        texts << (QFileInfo::exists(pdf) ? pdfText(pdf) : QString());
    }
    return texts;
}

QString convert(const QString& file, const QString& filter, const QString& extension, const QString& outFolder)
{
    runOffice({QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), outFolder, file});
    const QString out = QDir(outFolder).filePath(QFileInfo(file).completeBaseName() + QLatin1Char('.') + extension);
    return QFileInfo::exists(out) ? out : QString();
}

} // namespace testsupport

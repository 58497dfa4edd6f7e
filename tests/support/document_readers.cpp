#include "support/document_readers.h"

#include "support/external_readers.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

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

QString soffice() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }

bool runOffice(const QStringList& args, const QString& profileParent)
{
    const QString program = soffice();
    if (program.isEmpty())
        return false;
    const QString profile = QUrl::fromLocalFile(profileParent + QStringLiteral("/profile")).toString();
    int code = -1;
    run(program, QStringList{QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"), QStringLiteral("--norestore")} + args, &code);
    return true;
}

} // namespace

QStringList pdfTexts(const QStringList& files, const QString& outFolder)
{
    QTemporaryDir profile;
    // The filter is named: a letter's ".RVE" name tells nothing of its content.
    runOffice(QStringList{QStringLiteral("--infilter=MS Word 2007 XML"), QStringLiteral("--convert-to"), QStringLiteral("pdf:writer_pdf_Export"),
                          QStringLiteral("--outdir"), outFolder} + files, profile.path());
    QStringList texts;
    for (const QString& f : files) {
        const QString pdf = QDir(outFolder).filePath(QFileInfo(f).completeBaseName() + QStringLiteral(".pdf"));
        texts << (QFileInfo::exists(pdf) ? pdfText(pdf) : QString());
    }
    return texts;
}

QString convert(const QString& file, const QString& filter, const QString& extension, const QString& outFolder)
{
    QTemporaryDir profile;
    runOffice({QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), outFolder, file}, profile.path());
    const QString out = QDir(outFolder).filePath(QFileInfo(file).completeBaseName() + QLatin1Char('.') + extension);
    return QFileInfo::exists(out) ? out : QString();
}

} // namespace testsupport

#pragma once
// External readers of the files the program writes, for the tests that check
// them: a program's output, the text of a PDF file (pdftotext) and the
// cells of a workbook (openpyxl, with the system's Python).
#include "support/processes.h"

#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace testsupport {

// Runs a program, a minute at most (support/processes.h); its standard
// output, or a null string when it could not start or did not end in time.
inline QString run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    const Ran r = runWithin(program, args, 60);
    if (!r.inTime)
        return QString();
    if (exitCode)
        *exitCode = r.exitCode;
    return QString::fromUtf8(r.out);
}

// The text of a PDF file (pages separated by form feeds), or a null string
// when pdftotext is not installed.
inline QString pdfText(const QString& pdf)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return QString();
    const QString out = run(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    return out.isNull() ? QStringLiteral("") : out;
}

// Reads a workbook with openpyxl (the system's Python): sheet names, and
// for each cell of the first sheet its type and value.
inline QJsonDocument readWorkbook(const QString& file, bool* available)
{
    *available = false;
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        return {};
    int code = -1;
    run(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")}, &code);
    if (code != 0)
        return {};
    *available = true;
    static const char* script = R"PY(
import json, sys, datetime, openpyxl
wb = openpyxl.load_workbook(open(sys.argv[1], "rb"))  # a file object: the ".XLS" name is not looked at
ws = wb[wb.sheetnames[0]]
rows = []
for row in ws.iter_rows():
    out = []
    for c in row:
        v = c.value
        if isinstance(v, bool): out.append(["bool", v])
        elif isinstance(v, datetime.datetime): out.append(["date", v.strftime("%Y-%m-%d"), c.number_format])
        elif isinstance(v, (int, float)): out.append(["number", v, c.number_format])
        elif v is None: out.append(["empty", None])
        else: out.append(["text", str(v)])
    rows.append(out)
print(json.dumps({"sheets": wb.sheetnames, "rows": rows}))
)PY";
    const QString out = run(python, {QStringLiteral("-c"), QString::fromUtf8(script), file}, &code);
    if (code != 0)
        return {};
    return QJsonDocument::fromJson(out.toUtf8());
}

} // namespace testsupport

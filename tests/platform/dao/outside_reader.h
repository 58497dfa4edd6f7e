#pragma once
// Another program on the suite's files: the system's Python and its sqlite3
// module, which registers nothing of ours. A test that needs it fails when
// /usr/bin/python3 is missing.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace daotest {

// Runs the outside program: "check FILE..." queries every table of each
// file (count, a condition on a text field, an order on every field) and
// prints, per file, "FILE INTEGRITY JOURNAL_MODE SCHEMA_NAMES_JETTEXT(0/1)";
// "write FILE SQL..." runs the statements in one transaction; "crash FILE
// SQL..." runs them and dies before the commit, leaving a hot journal (its
// cache of one page spills the changes into the file). Returns its
// standard output; `exitCode` is -1 when it could not run.
inline QString outsideProgram(const QStringList& args, int* exitCode)
{
    static const char* script = R"PY(
import sqlite3, sys
cmd, files = sys.argv[1], sys.argv[2:]
if cmd in ("write", "crash"):
    c = sqlite3.connect(files[0], timeout=30)
    c.execute("pragma cache_size = 1")
    c.execute("begin")
    for sql in files[1:]:
        c.execute(sql)
    if cmd == "crash":
        import os
        os._exit(0)  # as a writer that dies: the journal stays, hot
    c.commit()
    c.close()
    sys.exit(0)
for path in files:
    c = sqlite3.connect("file:" + path + "?mode=ro", uri=True)
    tables = [r[0] for r in c.execute("select name from sqlite_master where type = 'table' and name not like 'sqlite%'")]
    for t in tables:
        cols = [(r[1], (r[2] or "").upper()) for r in c.execute('pragma table_info("%s")' % t)]
        c.execute('select count(*) from "%s"' % t).fetchone()
        text = [n for n, d in cols if "TEXT" in d]
        if text:
            c.execute('select * from "%s" where "%s" = ?' % (t, text[0]), ("x",)).fetchall()
        for n, d in cols:
            c.execute('select * from "%s" order by "%s"' % (t, n)).fetchall()
    jet = c.execute("select count(*) from sqlite_master where sql like '%JETTEXT%'").fetchone()[0]
    print(path, c.execute("pragma integrity_check").fetchone()[0], c.execute("pragma journal_mode").fetchone()[0], 1 if jet else 0)
    c.close()
)PY";
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) {
        *exitCode = -1;
        return QString();
    }
    *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The outside program's verdict on files: one line per file, "FILE ok delete 0"
// when it read every table of a sound file in the rollback journal.
inline QStringList outsideCheck(const QStringList& files)
{
    int code = 0;
    const QString out = outsideProgram(QStringList{QStringLiteral("check")} + files, &code);
    if (code != 0)
        return {QStringLiteral("the outside program failed (%1)").arg(code)};
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The line outsideCheck gives for a sound, shared file.
inline QString soundFile(const QString& file) { return file + QStringLiteral(" ok delete 0"); }

} // namespace daotest

// A second program on the same files, driven line by line by a test: each
// command is answered by one line, "ok" (with a value) or "err NUMBER TEXT".
// While a statement waits for a lock, the wait indicator writes "sablier"
// (at once) and "pointeur" (when the wait is over), before the answer.
//
// Commands (fields separated by tabs):
//   open FILE | wait MS | begin | commit | rollback | exec SQL |
//   edit SQL (a dynaset on SQL, Edit on its first record) | set FIELD TEXT |
//   update | value SQL (first field of the first record) | quit
#include "platform/dao/dao.h"
#include "platform/runtime/errors.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void say(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main()
{
    dao::setWaitIndicator([](bool waiting) { say(waiting ? QStringLiteral("sablier") : QStringLiteral("pointeur")); });
    dao::DatabasePtr db;
    dao::RecordsetPtr rs;
    std::string input;
    while (std::getline(std::cin, input)) {
        const QStringList f = QString::fromUtf8(input.c_str()).split(QLatin1Char('\t'));
        const QString cmd = f.value(0);
        if (cmd == QLatin1String("quit"))
            break;
        try {
            QString value;
            if (cmd == QLatin1String("open"))
                db = dao::DBEngine().Workspaces(0).OpenDatabase(f.value(1));
            else if (cmd == QLatin1String("wait"))
                dao::setLockWait(f.value(1).toInt());
            else if (cmd == QLatin1String("begin"))
                db->BeginTrans();
            else if (cmd == QLatin1String("commit"))
                db->CommitTrans();
            else if (cmd == QLatin1String("rollback"))
                db->Rollback();
            else if (cmd == QLatin1String("exec")) {
                db->Execute(f.value(1));
                value = QString::number(db->RecordsAffected());
            } else if (cmd == QLatin1String("edit")) {
                rs = db->OpenRecordset(f.value(1), dao::dbOpenDynaset);
                rs->Edit();
            } else if (cmd == QLatin1String("set"))
                rs->Fields(f.value(1)).setValue(f.value(2));
            else if (cmd == QLatin1String("update"))
                rs->Update();
            else if (cmd == QLatin1String("value")) {
                auto r = db->OpenRecordset(f.value(1), dao::dbOpenSnapshot);
                value = r->Eof() ? QStringLiteral("(aucun)") : r->Fields(0).Value().text();
            } else
                rt::Raise(5, QStringLiteral("commande inconnue : ") + cmd);
            say(value.isEmpty() ? QStringLiteral("ok") : QStringLiteral("ok ") + value);
        } catch (const rt::RuntimeError& e) {
            say(QStringLiteral("err %1 %2").arg(e.Number()).arg(e.Description()));
        }
    }
    return 0;
}

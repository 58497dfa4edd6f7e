// Helper process of the concurrency tests: inserts rows into TLOG of a
// database, each in its own transaction. Arguments: file, who, count.
// Exit code 0 when every row was written.
#include "platform/dao/dao.h"
#include "platform/runtime/strings.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString who = QString::fromLocal8Bit(argv[2]);
    const int n = std::atoi(argv[3]);
    // Writers that take turns for long: the tests count what they wrote.
    dao::setLockWait(60000);
    try {
        auto db = dao::DBEngine().Workspaces(0).OpenDatabase(file);
        auto rs = db->OpenRecordset(QStringLiteral("TLOG"), dao::dbOpenTable);
        for (int i = 0; i < n; ++i) {
            db->BeginTrans();
            if (i % 2 == 0) {
                rs->AddNew();
                rs->Fields(QStringLiteral("L_WHO")).setValue(who);
                rs->Fields(QStringLiteral("L_N")).setValue(i);
                rs->Update();
            } else {
                db->Execute(QStringLiteral("INSERT INTO TLOG (L_WHO, L_N) VALUES (%1, %2)").arg(rt::SqlText(who)).arg(i));
            }
            db->CommitTrans();
            // A write outside any transaction as well.
            db->Execute(QStringLiteral("UPDATE TLOG SET L_N = L_N WHERE L_ID = 1"));
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(who), e.what());
        return 1;
    }
}

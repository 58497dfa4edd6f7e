// Two programs on a demo installation: one holds the due-visit list open,
// part-read, with a message box shown; the other saves a vehicle and works
// meanwhile, at once; the first then reads on and finds the rows as the
// other left them.
#include "dao_test_util.h"
#include "due_statement.h"
#include "session.h"

#include "demo/demo_suite.h"
#include "platform/runtime/strings.h"

#include <QMessageBox>
#include <QTimer>

using namespace dao;
using daotest::errorOf;
using rt::Variant;

namespace {

struct Work {
    QString immat, type;
    QString where() const
    {
        return QStringLiteral("WHERE TVEH_DETAIL_Immat = %1 AND TVEH_DETAIL_TypTrav = %2").arg(rt::SqlText(immat), rt::SqlText(type));
    }
};

} // namespace

TEST(TwoPrograms, AListOpenBehindAMessageBoxLetsTheOtherSaveAtOnceAndShowsWhatItSaved)
{
    QTemporaryDir dir;
    const demo::SuiteInfo info = demo::buildSuite(dir.filePath(QStringLiteral("suite")));
    auto db = DBEngine().Workspaces(0).OpenDatabase(info.mainFile);
    const QString statement = daotest::dueStatement(info.reference);

    // The works at the places the other program will change, read aside.
    std::vector<Work> works;
    {
        auto aside = db->OpenRecordset(statement, dbOpenSnapshot);
        for (; !aside->Eof(); aside->MoveNext())
            works.push_back({aside->Fields(QStringLiteral("TVEH_IMMAT")).Value().text(),
                             aside->Fields(QStringLiteral("TVEH_DETAIL_TypTrav")).Value().text()});
    }
    ASSERT_GT(works.size(), 12u);
    const long due = long(works.size());

    // The list, part-read: its first three records.
    auto list = db->OpenRecordset(statement);
    for (int i = 0; i < 3; ++i) {
        for (int f = 0; f < list->FieldsCollection().Count(); ++f)
            list->Fields(f).Value();
        list->MoveNext();
    }

    // The message box is shown; the other program saves meanwhile, without
    // waiting for any lock.
    daotest::Session other(info.mainFile);
    ASSERT_EQ(other.opened, QStringLiteral("ok"));
    QStringList answers;
    QMessageBox box(QMessageBox::Information, QStringLiteral("TOLVARK"), QStringLiteral("Liste des relances ouverte"));
    QTimer::singleShot(0, &box, [&] {
        const QStringList commands = {
            QStringLiteral("wait\t0"),
            QStringLiteral("edit\tSELECT * FROM TVEH WHERE TVEH_IMMAT = %1").arg(rt::SqlText(works[3].immat)),
            QStringLiteral("set\tTVEH_MARQUE\tMarque changée"),
            QStringLiteral("update"),
            QStringLiteral("exec\tUPDATE TVEH_DETAIL SET TVEH_DETAIL_DatVis = #01/15/2001# ") + works[4].where(),
            QStringLiteral("exec\tDELETE FROM TVEH_DETAIL ") + works[6].where(),
            QStringLiteral("exec\tUPDATE TVEH_DETAIL SET TVEH_DETAIL_Period = 0 ") + works[8].where(),
            QStringLiteral("exec\tINSERT INTO TVEH_DETAIL VALUES (%1, 'ZZZ', 12, #01/01/2000#)").arg(rt::SqlText(works[3].immat)),
        };
        for (const QString& c : commands)
            answers << other.send(c);
        box.accept();
    });
    box.exec();
    EXPECT_EQ(answers, (QStringList{"ok", "ok", "ok", "ok", "ok 1", "ok 1", "ok 1", "ok 1"}));
    EXPECT_TRUE(other.waits.isEmpty());

    // Reading on.
    ASSERT_EQ(list->AbsolutePosition(), 3);
    EXPECT_EQ(list->Fields(QStringLiteral("TVEH_MARQUE")).Value(), Variant(QStringLiteral("Marque changée")));
    list->MoveNext();
    EXPECT_EQ(list->Fields(QStringLiteral("TVEH_DETAIL_DATVIS")).Value(), daotest::date(2001, 1, 15));
    const Variant period = list->Fields(QStringLiteral("TVEH_DETAIL_PERIOD")).Value();
    EXPECT_EQ(list->Fields(QStringLiteral("DatePrev")).Value(),
              Variant::fromDate(QDate(2001, 1, 15).addMonths(period.toLong())));
    list->MoveNext();
    list->MoveNext();
    EXPECT_EQ(errorOf([&] { list->Fields(QStringLiteral("TVEH_IMMAT")).Value(); }), 3167);
    list->MoveNext();
    list->MoveNext();
    EXPECT_EQ(list->Fields(QStringLiteral("TVEH_DETAIL_PERIOD")).Value(), Variant(int16_t(0)));
    list->MoveLast();
    EXPECT_EQ(list->RecordCount(), due);

    list->Requery();
    list->MoveLast();
    EXPECT_EQ(list->RecordCount(), due - 2 + 1);
    list->FindFirst(QStringLiteral("TVEH_DETAIL_TypTrav = 'ZZZ'"));
    EXPECT_FALSE(list->NoMatch());
}

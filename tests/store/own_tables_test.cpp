// The table of the program's own in the ledger file (KeptPostings) as the
// start-up finds it: one the program cannot use (a column missing, one that
// must not be empty, a key, a trigger, a view in its place) is told as a
// delivered table missing a column is, the file left as it was, with what to
// do; one that an earlier version made, without the columns added since, is
// used with them.

#include "store/Db.h"
#include "store/Store.h"

#include <QDir>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ost;

namespace {

const QString kDropTable = QStringLiteral(
    "这个数据表是本程序自己的，记录每次下注是怎样下的：请用数据库软件删除它，然后重新启动程序，程序会重新建立它"
    "（此前的投注修改金额时从投注记录中读出）。");

TEST(OwnTables, ADamagedTableOfKeptPostingsIsToldAtTheStart)
{
    const QString ours = QStringLiteral("idx INTEGER, Name TEXT, Time TEXT, Posting TEXT, Rows TEXT");
    const struct {
        const char* what;
        QStringList made; // after the table is dropped
        QString told;     // after "数据文件 … 的数据表 KeptPostings "
    } cases[] = {
        {"a column missing",
         {"CREATE TABLE KeptPostings (idx INTEGER, Name TEXT, Time TEXT, Rows TEXT)"},
         "缺少字段 Posting。" + kDropTable},
        {"a column that must not be empty",
         {"CREATE TABLE KeptPostings (" + ours + ", Shop TEXT NOT NULL)"},
         "的字段 Shop 不能为空，本程序写入的行不一定有它。" + kDropTable},
        {"one of ours that must not be empty",
         {"CREATE TABLE KeptPostings (idx INTEGER NOT NULL, Name TEXT, Time TEXT, Posting TEXT, Rows TEXT)"},
         "的字段 idx 不能为空，本程序写入的行不一定有它。" + kDropTable},
        {"a key", {"CREATE TABLE KeptPostings (idx INTEGER PRIMARY KEY, Name TEXT, Time TEXT, Posting TEXT, Rows TEXT)"},
         "的字段 idx 是主键，本程序写入的行可能与已有的行重复。" + kDropTable},
        {"a unique constraint", {"CREATE TABLE KeptPostings (" + ours + ", UNIQUE (Name, Time))"},
         "带有唯一索引 sqlite_autoindex_KeptPostings_1，本程序写入的行可能被它拒绝。" + kDropTable},
        {"a unique index",
         {"CREATE TABLE KeptPostings (" + ours + ")", "CREATE UNIQUE INDEX OnePerSecond ON KeptPostings (Time)"},
         "带有唯一索引 OnePerSecond，本程序写入的行可能被它拒绝。请用数据库软件删除这个索引（它不是本程序建立的），"
         "然后重新启动程序。"},
        {"a trigger",
         {"CREATE TABLE KeptPostings (" + ours + ")",
          "CREATE TRIGGER NoMore BEFORE INSERT ON KeptPostings BEGIN SELECT RAISE(ABORT, 'no'); END"},
         "带有触发器 NoMore，本程序写入的行可能被它改动或拒绝。请用数据库软件删除这个触发器（它不是本程序建立的），"
         "然后重新启动程序。"},
        {"a view in its place", {"CREATE VIEW KeptPostings AS SELECT idx, Name, Time, Bet AS Posting, NULL AS Rows FROM XiaZu"},
         "是一个视图，不是数据表。" + kDropTable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        QString schema;
        {
            Store store(dir.path());
            ASSERT_TRUE(store.open());
            ASSERT_TRUE(exec(store.main(), "DROP TABLE KeptPostings"));
            for (const QString& sql : c.made)
                ASSERT_TRUE(exec(store.main(), sql)) << sql.toStdString();
            schema = scalar(store.main(), "SELECT group_concat(sql, ';') FROM sqlite_master").toString();
        }
        Store store(dir.path());
        EXPECT_FALSE(store.open());
        EXPECT_EQ(store.error().toStdString(),
                  ("数据文件 " + QDir::toNativeSeparators(store.pathOf(Store::mainFileName())) + " 的数据表 KeptPostings "
                   + c.told)
                      .toStdString());
        EXPECT_EQ(scalar(store.main(), "SELECT group_concat(sql, ';') FROM sqlite_master").toString(), schema);
    }
}

// What the program makes beside the table, and what it leaves alone: an index
// of its own, a column it does not write that may stay empty, an index that
// is not unique.
TEST(OwnTables, AKeptPostingsTableTheProgramCanUseIsUsed)
{
    QTemporaryDir dir;
    {
        Store store(dir.path());
        ASSERT_TRUE(store.open());
        ASSERT_TRUE(exec(store.main(), "ALTER TABLE KeptPostings ADD COLUMN Note TEXT NOT NULL DEFAULT ''"));
        ASSERT_TRUE(exec(store.main(), "CREATE INDEX ByName ON KeptPostings (Name)"));
    }
    Store store(dir.path());
    ASSERT_TRUE(store.open()) << store.error().toStdString();
    EXPECT_TRUE(appendRow(store.main(), "KeptPostings", {{"Name", "A"}, {"Time", "t"}, {"Posting", "{}"}}));
}

// The kept postings of an earlier version, made before they were bound to
// their rows, get the column of the rows at start-up, empty, and keep every
// posting as it was.
TEST(OwnTables, KeptPostingsOfAnEarlierVersionGetTheColumnOfTheirRows)
{
    QTemporaryDir dir;
    {
        Store store(dir.path());
        ASSERT_TRUE(store.open());
        ASSERT_TRUE(exec(store.main(), "DROP TABLE KeptPostings"));
        ASSERT_TRUE(exec(store.main(), "CREATE TABLE KeptPostings (idx INTEGER, Name TEXT, Time TEXT, Posting TEXT)"));
        ASSERT_TRUE(appendRow(store.main(), "KeptPostings", {{"Name", "A"}, {"Time", "t"}, {"Posting", "{}"}}));
    }
    Store store(dir.path());
    ASSERT_TRUE(store.open());
    EXPECT_EQ(store.main().record("KeptPostings").count(), 5);
    EXPECT_EQ(scalar(store.main(), "SELECT Name || Time || Posting || ifnull(Rows, '-') FROM KeptPostings").toString(),
              "At{}-");
}

} // namespace

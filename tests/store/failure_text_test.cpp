// Why the store failed, as the operator is told: SQLite's common reasons in a
// Chinese sentence with SQLite's own words after it, whichever way they come.

#include "store/Db.h"
#include "store/Store.h"
#include "HeldFile.h"

#include <QSqlError>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ost;

TEST(FailureText, CommonReasonsAreSaidInChineseWithSQLitesWordsAfter)
{
    const struct {
        const char* reason;
        const char* told;
    } cases[] = {
        {"database is locked", "数据文件正被另一个程序使用，暂时无法读写，请稍后重试。（database is locked）"},
        {"database table is locked", "数据表正被另一个操作使用，暂时无法读写，请稍后重试。（database table is locked）"},
        {"database disk image is malformed", "数据文件已损坏，无法读写。（database disk image is malformed）"},
        {"file is not a database", "该文件不是数据文件，或已损坏。（file is not a database）"},
        {"database or disk is full", "磁盘已满，数据无法写入。（database or disk is full）"},
        {"attempt to write a readonly database",
         "数据文件是只读的，无法写入。（attempt to write a readonly database）"},
        {"unable to open database file", "无法打开数据文件。（unable to open database file）"},
        {"disk I/O error", "读写磁盘时出错。（disk I/O error）"},
        {" database is locked Unable to fetch row ",
         "数据文件正被另一个程序使用，暂时无法读写，请稍后重试。（database is locked Unable to fetch row）"},
        // Any other reason is passed on as it came.
        {"refused", "refused"},
        {"UNIQUE constraint failed: Custom.Name", "UNIQUE constraint failed: Custom.Name"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const QString told = failureText(QString::fromUtf8(c.reason));
        EXPECT_EQ(told, QString::fromUtf8(c.told));
        EXPECT_EQ(failureText(told), told); // told once only
    }
    // SQLite's words, without what the driver adds, when there are any.
    EXPECT_EQ(failureText(QSqlError("Unable to fetch row", "database is locked", QSqlError::StatementError)),
              "数据文件正被另一个程序使用，暂时无法读写，请稍后重试。（database is locked）");
}

// A file another program holds is told so by every kind of statement.
TEST(FailureText, AHeldFileIsToldSoByEveryKindOfStatement)
{
    const QString locked = QStringLiteral("数据文件正被另一个程序使用，暂时无法读写，请稍后重试。（database is locked）");
    QTemporaryDir dir;
    Store store(dir.path());
    ASSERT_TRUE(store.open());
    test::HeldFile held(store.main());
    ASSERT_TRUE(held.held());
    QString error;
    EXPECT_FALSE(exec(store.main(), "UPDATE Custom SET Name = Name", {}, &error));
    EXPECT_EQ(error, locked);
    EXPECT_FALSE(appendRow(store.main(), "Custom", {{"Name", "Ann"}}, &error));
    EXPECT_EQ(error, locked);
    EXPECT_FALSE(select(store.main(), "SELECT Name FROM Custom", {}, &error));
    EXPECT_EQ(error, locked);
    Transaction tx(store.main());
    EXPECT_FALSE(tx.ok());
    EXPECT_EQ(tx.error(), locked);
}

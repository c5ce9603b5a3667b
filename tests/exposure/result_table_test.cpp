// The result table: each number's row takes its number's result, written only
// where a result changed, whatever the table's layout.

#include "ExposureFixture.h"
#include "store/Sqlite.h"

#include <QSqlQuery>
#include <sqlite3.h>

using namespace ost;
using ost::test::ExposureTest;

// Each run leaves the result table holding every number's result as an
// integer; a row that already holds its result is not written again, so a run
// whose results did not change writes no row.
TEST_F(ExposureTest, TheResultTableIsWrittenWhereAResultChanged)
{
    sqlite3* handle = sqliteHandle(store->main());
    auto rowsWritten = [&](auto&& runIt) {
        const int before = sqlite3_total_changes(handle);
        runIt();
        return sqlite3_total_changes(handle) - before;
    };
    auto stored = [&] {
        std::vector<QString> rows;
        auto q = select(store->main(), QStringLiteral("SELECT NUM, typeof(intPeiFu), intPeiFu FROM PeiFu ORDER BY NUM"));
        while (q && q->next())
            rows.push_back(q->value(0).toString() + u' ' + q->value(1).toString() + u' ' + q->value(2).toString());
        return rows;
    };
    auto expected = [&] {
        std::vector<QString> rows;
        for (int n = 1; n <= 49; ++n)
            rows.push_back(QStringLiteral("%1 integer %2").arg(n).arg(e().PeiFuNum[std::size_t(n)]));
        return rows;
    };
    postTema(QStringLiteral("甲"), 0, {{7, 20}, {2, -8}}, 4000, 0);
    EXPECT_EQ(rowsWritten([&] { run(); }), 49);
    EXPECT_EQ(stored(), expected());
    EXPECT_EQ(rowsWritten([&] { run(); }), 0);
    EXPECT_EQ(stored(), expected());

    // Only the numbers whose result moved: a stake on 7 alone moves the stake
    // taken, so every number; rows holding text or a fraction are rewritten.
    ASSERT_TRUE(exec(store->main(), QStringLiteral("UPDATE PeiFu SET intPeiFu = 'x' WHERE NUM = 5")));
    ASSERT_TRUE(exec(store->main(), QStringLiteral("UPDATE PeiFu SET intPeiFu = 2.5 WHERE NUM = 6")));
    EXPECT_EQ(rowsWritten([&] { run(); }), 2);
    EXPECT_EQ(stored(), expected());
    postTema(QStringLiteral("甲"), 0, {{7, 5}}, 4000, 0);
    EXPECT_EQ(rowsWritten([&] { run(); }), 49);
    EXPECT_EQ(stored(), expected());
}

// Whatever rows the result table holds, a run writes into each row whose NUM
// equals a number (as the table compares it) that number's result and leaves
// every other row as it was: as an UPDATE by NUM for each number would.
TEST_F(ExposureTest, EachRowOfTheResultTableTakesTheResultOfItsNumber)
{
    postTema(QStringLiteral("甲"), 0, {{7, 20}, {2, -8}}, 4000, 0);
    QSqlDatabase& db = store->main();
    const auto execAll = [&](const QString& statements) {
        for (const QString& statement : statements.split(u';'))
            ASSERT_TRUE(exec(db, statement.trimmed())) << statement.toStdString();
    };
    const auto contents = [&](const QString& table) {
        std::vector<QString> rows;
        auto q = select(db, QStringLiteral("SELECT rowid, quote(NUM), quote(intPeiFu) FROM %1 ORDER BY rowid").arg(table));
        while (q && q->next())
            rows.push_back(q->value(0).toString() + u' ' + q->value(1).toString() + u' ' + q->value(2).toString());
        return rows;
    };
    const std::vector<std::pair<const char*, const char*>> layouts = {
        {"as delivered", "SELECT 1"},
        {"rows in another order", "DELETE FROM PeiFu; INSERT INTO PeiFu(NUM) SELECT 50 - NUM FROM temp.ost_kept"},
        {"a number twice", "INSERT INTO PeiFu(NUM, intPeiFu) VALUES (7, 1), (7, 'x')"},
        {"a number missing", "DELETE FROM PeiFu WHERE NUM = 12"},
        {"numbers as reals, text and bytes",
         "UPDATE PeiFu SET NUM = 3.0 WHERE NUM = 3; UPDATE PeiFu SET NUM = 4.5 WHERE NUM = 4; "
         "UPDATE PeiFu SET NUM = 'x5' WHERE NUM = 5; UPDATE PeiFu SET NUM = CAST('6' AS BLOB) WHERE NUM = 6; "
         "UPDATE PeiFu SET NUM = ' 8 ' WHERE NUM = 8"},
        {"rows of no number",
         "INSERT INTO PeiFu(NUM, intPeiFu) VALUES (0, 9), (50, 9), (NULL, 9), (-7, 9), (49.000001, 9), (9e18, 9)"},
    };
    execAll(QStringLiteral("CREATE TEMP TABLE ost_kept AS SELECT * FROM PeiFu"));
    for (const auto& [name, change] : layouts) {
        SCOPED_TRACE(name);
        execAll(QStringLiteral("DELETE FROM PeiFu; INSERT INTO PeiFu SELECT * FROM temp.ost_kept"));
        execAll(QString::fromUtf8(change));
        execAll(QStringLiteral("DROP TABLE IF EXISTS temp.ost_expected; "
                               "CREATE TEMP TABLE ost_expected(NUM INT, intPeiFu INT); "
                               "INSERT INTO temp.ost_expected(rowid, NUM, intPeiFu) SELECT rowid, NUM, intPeiFu FROM PeiFu"));
        run();
        for (int n = 1; n <= 49; ++n)
            ASSERT_TRUE(exec(db, QStringLiteral("UPDATE temp.ost_expected SET intPeiFu = ? WHERE NUM = ?"),
                             {qint64(e().PeiFuNum[std::size_t(n)]), n}));
        EXPECT_EQ(contents(QStringLiteral("PeiFu")), contents(QStringLiteral("temp.ost_expected")));
    }
}

// What a look at a table tells of the rows edited since the look before: the
// edit mark, the lowest rowid edited, how low the largest rowid fell, and the
// log of the rows that left or entered the rowids watched.

#include "store/Db.h"
#include "store/Sqlite.h"
#include "store/Store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace ost;

namespace {

// A journal of fresh files, looked at as the posting list looks at it.
struct Journal {
    QTemporaryDir dir;
    Store store{dir.path()};
    bool opened = store.open();
    QSqlDatabase& db = store.main();

    // Empties the journal and stores rows idx 1… of customer "A" in rowids 1….
    void fill(int rows)
    {
        Transaction tx(db);
        ASSERT_TRUE(exec(db, "DELETE FROM XiaZu"));
        for (int i = 1; i <= rows; ++i)
            ASSERT_TRUE(appendRow(db, "XiaZu", {{"idx", i}, {"Name", "A"}}));
        ASSERT_TRUE(tx.commit());
    }
    LowestEdit look()
    {
        LowestEdit lowest;
        EXPECT_TRUE(editMark(db, "XiaZu", scalar(db, "SELECT coalesce(max(rowid), 0) FROM XiaZu").toLongLong(),
                             &lowest));
        return lowest;
    }
    // The entries of a look's period that hold a condition, "rowid sign Name"
    // each, in the order they were logged.
    QStringList entries(qint64 look, const QString& condition = "1", const Binds& binds = {})
    {
        QStringList out;
        Binds all{look};
        all.insert(all.end(), binds.begin(), binds.end());
        auto q = select(db, "SELECT ost_rowid, ost_sign, Name FROM " + editLogTable("XiaZu")
                                + " WHERE ost_look = ? AND " + condition + " ORDER BY rowid", all);
        while (q && q->next())
            out << q->value(0).toString() + u' ' + q->value(1).toString() + u' ' + q->value(2).toString();
        return out;
    }
};

} // namespace

// A look at a table vouches for its rows only where they stay as it saw them: a
// look made inside a transaction saw rows that a rollback takes back without
// any edit being counted, so the marks after it never vouch for them.
TEST(Store, AnEditMarkNeverVouchesForRowsARollbackTookBack)
{
    QTemporaryDir dir;
    Store store(dir.path());
    ASSERT_TRUE(store.open());
    QSqlDatabase& db = store.main();
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(appendRow(db, "XiaZu", {{"idx", i}, {"Name", "A"}}));
    ASSERT_TRUE(editMark(db, "XiaZu", 3).has_value());
    const struct {
        const char* sql;
        qint64 touched; // the row the rollback takes back
    } cases[] = {{"INSERT INTO XiaZu (idx, Name) VALUES (4, 'B')", 4}, {"DELETE FROM XiaZu WHERE rowid = 2", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        std::optional<EditMark> inside;
        {
            Transaction tx(db);
            ASSERT_TRUE(exec(db, c.sql));
            inside = editMark(db, "XiaZu", scalar(db, "SELECT max(rowid) FROM XiaZu").toLongLong());
        } // rolled back
        LowestEdit lowest;
        const auto after = editMark(db, "XiaZu", 3, &lowest);
        ASSERT_TRUE(after.has_value());
        ASSERT_EQ(rowCount(db, "XiaZu"), 3);
        if (!inside)
            continue; // it vouched for nothing
        // Equal marks vouch for every row the look inside saw; marks that differ
        // only in their edits, for the rows below the lowest edit.
        const bool vouches = *after == *inside
                             || (after->dataVersion == inside->dataVersion
                                 && after->schemaVersion == inside->schemaVersion
                                 && lowest.fromEdits <= inside->edits && lowest.rowid > c.touched);
        EXPECT_FALSE(vouches);
    }
}

// Rows deleted from the end give their rowids to the next rows stored: a look
// tells how low the largest rowid fell since the look before, so that no count
// up to a rowid above it is trusted.
TEST(Store, AnEditMarkTellsHowLowTheLargestRowidFell)
{
    QTemporaryDir dir;
    Store store(dir.path());
    ASSERT_TRUE(store.open());
    QSqlDatabase& db = store.main();
    const auto fill = [&](int rows) {
        for (int i = 0; i < rows; ++i)
            ASSERT_TRUE(appendRow(db, "XiaZu", {{"idx", i}, {"Name", "A"}}));
    };
    const auto look = [&] {
        LowestEdit lowest;
        EXPECT_TRUE(editMark(db, "XiaZu", scalar(db, "SELECT coalesce(max(rowid), 0) FROM XiaZu").toLongLong(),
                             &lowest));
        return lowest.floor;
    };
    const struct {
        const char* what;
        const char* sql;
        int storedAfter; // rows stored again before the next look
        qint64 floor;
    } cases[] = {
        {"nothing deleted", "SELECT 1", 0, 5},
        {"the last two rows deleted and two stored again", "DELETE FROM XiaZu WHERE rowid > 3", 2, 3},
        {"the journal emptied and a row stored again", "DELETE FROM XiaZu", 1, 0},
        {"a row in the middle deleted", "DELETE FROM XiaZu WHERE rowid = 2", 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(exec(db, "DELETE FROM XiaZu"));
        fill(5);
        look(); // from here on
        ASSERT_TRUE(exec(db, c.sql));
        fill(c.storedAfter);
        EXPECT_EQ(look(), c.floor);
    }
}


// Each row that left the rowids watched since the look before, deleted or as
// it was before a change, is logged with -1, and each that entered them, as it
// became or stored in a rowid given up, with +1; rows beyond those watched and
// edits undone are not.
TEST(Store, TheEditLogHoldsEachRowThatLeftOrEnteredTheRowsWatched)
{
    Journal j;
    ASSERT_TRUE(j.opened);
    const struct {
        const char* what;
        std::vector<const char*> edits;
        QStringList entries;
    } cases[] = {
        {"a row deleted", {"DELETE FROM XiaZu WHERE rowid = 2"}, {"2 -1 A"}},
        {"a row changed", {"UPDATE XiaZu SET Name = 'b' WHERE rowid = 3"}, {"3 -1 A", "3 1 b"}},
        {"the last row deleted and another stored in its rowid",
         {"DELETE FROM XiaZu WHERE rowid = 5", "INSERT INTO XiaZu (idx, Name) VALUES (9, 'C')"},
         {"5 -1 A", "5 1 C"}},
        {"a row stored after those watched, changed and deleted",
         {"INSERT INTO XiaZu (idx, Name) VALUES (6, 'D')", "UPDATE XiaZu SET Name = 'E' WHERE rowid = 6",
          "DELETE FROM XiaZu WHERE rowid = 6"},
         {}},
        {"a delete undone", {"BEGIN", "DELETE FROM XiaZu WHERE rowid = 4", "ROLLBACK"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        j.fill(5);
        j.look(); // from here on
        for (const char* sql : c.edits)
            ASSERT_TRUE(exec(j.db, sql));
        const LowestEdit lowest = j.look();
        EXPECT_TRUE(lowest.logged);
        EXPECT_EQ(j.entries(lowest.look), c.entries);
    }
}

// The log's cells compare as the table's: a customer's name without regard to
// case, and each column with the table's type.
TEST(Store, TheEditLogComparesAsTheTableDoes)
{
    Journal j;
    ASSERT_TRUE(j.opened);
    j.fill(3);
    j.look();
    ASSERT_TRUE(exec(j.db, "UPDATE XiaZu SET Name = 'aNN', bolTm = '1' WHERE rowid = 2"));
    const LowestEdit lowest = j.look();
    EXPECT_EQ(j.entries(lowest.look, "Name = ?", {"Ann"}), QStringList{"2 1 aNN"});
    EXPECT_EQ(j.entries(lowest.look, "bolTm = 1"), QStringList{"2 1 aNN"});
    sqlite3* const handle = sqliteHandle(j.db);
    auto q = select(j.db, "SELECT name FROM pragma_table_info('XiaZu')");
    while (q && q->next()) {
        const QByteArray column = q->value(0).toString().toUtf8();
        SCOPED_TRACE(column.constData());
        const char *type = nullptr, *collation = nullptr, *loggedType = nullptr, *loggedCollation = nullptr;
        ASSERT_EQ(sqlite3_table_column_metadata(handle, "main", "XiaZu", column.constData(), &type, &collation,
                                                nullptr, nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_table_column_metadata(handle, "temp", "ost_log_XiaZu", column.constData(), &loggedType,
                                                &loggedCollation, nullptr, nullptr, nullptr),
                  SQLITE_OK);
        EXPECT_STREQ(loggedType, type);
        EXPECT_STREQ(loggedCollation, collation);
    }
}

// A look period logs no more rows than the log takes, and says so when there
// were more; the next look drops the period before it.
TEST(Store, TheEditLogIsBounded)
{
    Journal j;
    ASSERT_TRUE(j.opened);
    const struct {
        qint64 deleted;
        bool logged;
    } cases[] = {{kEditLogRows, true}, {kEditLogRows + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted);
        j.fill(int(kEditLogRows) + 10);
        j.look();
        ASSERT_TRUE(exec(j.db, "DELETE FROM XiaZu WHERE rowid <= ?", {c.deleted}));
        const LowestEdit full = j.look();
        EXPECT_EQ(full.logged, c.logged);
        EXPECT_LE(j.entries(full.look).size(), kEditLogRows);
        ASSERT_TRUE(exec(j.db, "DELETE FROM XiaZu WHERE rowid = ?", {c.deleted + 1}));
        const LowestEdit next = j.look();
        EXPECT_TRUE(next.logged);
        EXPECT_EQ(j.entries(next.look).size(), 1);
        EXPECT_EQ(scalar(j.db, "SELECT count(*) FROM " + editLogTable("XiaZu") + " WHERE ost_look < ?", {next.look})
                      .toLongLong(),
                  0);
    }
}

// The statements kept for a registered connection: taken again for the same
// text, given back reset and without bindings, bounded, prepared again after a
// change of the schema, and finalized as the store's files close.

#include "store/Db.h"
#include "store/Sqlite.h"
#include "store/Store.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>
#include <vector>

using namespace ost;

namespace {

// The texts of the statements a connection holds, kept or alive.
QStringList statementsOf(sqlite3* db)
{
    QStringList out;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
        out << QString::fromUtf8(sqlite3_sql(st));
    return out;
}

// How often the statement of a text held by the connection has run.
int runsOf(sqlite3* db, const QString& sql)
{
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
        if (QString::fromUtf8(sqlite3_sql(st)) == sql)
            return sqlite3_stmt_status(st, SQLITE_STMTSTATUS_RUN, 0);
    return 0;
}

// The names of the files under a folder that the process holds open.
QStringList openFilesUnder(const QTemporaryDir& dir)
{
    QStringList out;
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget().startsWith(QFileInfo(dir.path()).canonicalFilePath()))
            out << QFileInfo(fd.symLinkTarget()).fileName();
    out.sort();
    return out;
}

// A connection on a file of its own; registered unless told otherwise.
struct Connection {
    explicit Connection(const QString& file, bool kept = true)
    {
        sqlite3_open(QFile::encodeName(file).constData(), &db);
        if (kept)
            keepStatements(db);
    }
    ~Connection()
    {
        forgetStatements(db);
        EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
    }
    void run(const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    // The first cell of a statement's rows, each as text.
    QStringList column(const QString& sql, const Binds& binds = {})
    {
        Statement st(db, sql, binds);
        QStringList out;
        while (st.next())
            out << st.value(0).toString();
        EXPECT_TRUE(st.ok() && !st.failed()) << sql.toStdString();
        return out;
    }
    sqlite3* db = nullptr;
};

struct KeptStatements : ::testing::Test {
    QTemporaryDir dir;
    Connection c{dir.filePath("t.db")};
    void SetUp() override { c.run("CREATE TABLE t (a, b); INSERT INTO t VALUES (1, 'one'), (2, 'two'), (3, 'three')"); }
};

} // namespace

// The same text run again with other values (or none) reads as a fresh
// statement would, through one kept statement; a connection not registered
// keeps none.
TEST_F(KeptStatements, ATextRunAgainReadsItsOwnValues)
{
    const QString sql = "SELECT quote(?1) || ':' || (SELECT coalesce(group_concat(b), '') FROM t WHERE a >= ?1)";
    const struct {
        Binds binds;
        QString row;
    } cases[] = {
        {{2}, "2:two,three"},
        {{3}, "3:three"},
        {{}, "NULL:"}, // an unbound parameter is NULL, not the value bound before
        {{"x"}, "'x':"},
        {{1}, "1:one,two,three"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(c.column(sql, k.binds), QStringList{k.row}) << k.row.toStdString();
    EXPECT_EQ(statementsOf(c.db), QStringList{sql});
    EXPECT_EQ(runsOf(c.db, sql), int(std::size(cases)));

    Connection plain(dir.filePath("t.db"), false);
    EXPECT_EQ(plain.column(sql, {1}), QStringList{"1:one,two,three"});
    EXPECT_TRUE(statementsOf(plain.db).isEmpty());
}

// Two Statements of one text alive at once each step their own rows, and one
// of them is kept when both are done.
TEST_F(KeptStatements, TwoLiveStatementsOfOneTextStepApart)
{
    const QString sql = "SELECT a FROM t ORDER BY a";
    EXPECT_EQ(c.column(sql), (QStringList{"1", "2", "3"}));
    {
        Statement first(c.db, sql), second(c.db, sql);
        ASSERT_TRUE(first.next() && second.next() && second.next());
        EXPECT_EQ(first.integer(0), 1);
        EXPECT_EQ(second.integer(0), 2);
        ASSERT_TRUE(first.next());
        EXPECT_EQ(first.integer(0), 2);
        EXPECT_EQ(c.column(sql), (QStringList{"1", "2", "3"})); // a third, prepared beside them
        EXPECT_EQ(statementsOf(c.db).size(), 3);
    }
    EXPECT_EQ(statementsOf(c.db), QStringList{sql});
}

// A statement given back holds no lock and no read transaction, even when it
// failed or stopped before its end, and its next use runs as a fresh one.
TEST_F(KeptStatements, AGivenBackStatementHoldsNothing)
{
    c.run("CREATE TABLE u (a UNIQUE)");
    const QString insert = "INSERT INTO u VALUES (?)";
    EXPECT_TRUE(Statement(c.db, insert).rerun({1}));
    {
        Statement again(c.db, insert);
        EXPECT_FALSE(again.rerun({1}));
        EXPECT_TRUE(again.failed());
        EXPECT_TRUE(again.error().contains("UNIQUE")) << again.error().toStdString();
    }
    EXPECT_TRUE(Statement(c.db, insert).rerun({2}));
    {
        Statement halfRead(c.db, "SELECT a FROM t");
        ASSERT_TRUE(halfRead.next());
    }
    EXPECT_EQ(sqlite3_get_autocommit(c.db), 1);
    // Another connection can take the file whole: nothing here still reads it.
    Connection other(dir.filePath("t.db"), false);
    EXPECT_EQ(sqlite3_exec(other.db, "BEGIN EXCLUSIVE; DELETE FROM u WHERE a = 2; COMMIT", nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(other.db);
    EXPECT_EQ(c.column("SELECT a FROM u"), QStringList{"1"});
    EXPECT_EQ(runsOf(c.db, insert), 3);
}

// A kept statement over a table dropped and made again reads the new table;
// over a table gone it fails as its step is taken; a temporary trigger made
// since fires for a kept statement.
TEST_F(KeptStatements, ASchemaChangedSinceIsPreparedAgain)
{
    const QString all = "SELECT * FROM t ORDER BY rowid";
    EXPECT_EQ(c.column(all), (QStringList{"1", "2", "3"}));
    c.run("DROP TABLE t; CREATE TABLE t (x, y, z); INSERT INTO t VALUES ('p', 'q', 'r')");
    {
        Statement st(c.db, all);
        ASSERT_TRUE(st.next());
        EXPECT_EQ(st.value(2).toString(), "r");
        EXPECT_FALSE(st.next());
        EXPECT_FALSE(st.failed());
    }
    c.run("DROP TABLE t");
    ASSERT_TRUE(statementsOf(c.db).contains(all));
    {
        Statement st(c.db, all);
        EXPECT_FALSE(st.next());
        EXPECT_TRUE(st.failed());
        EXPECT_TRUE(st.error().contains("no such table")) << st.error().toStdString();
    }
    c.run("CREATE TABLE t (a); CREATE TEMP TABLE log (a)");
    const QString insert = "INSERT INTO t VALUES (?)";
    EXPECT_TRUE(Statement(c.db, insert).rerun({1}));
    c.run("CREATE TEMP TRIGGER logged AFTER INSERT ON t BEGIN INSERT INTO log VALUES (new.a); END");
    EXPECT_TRUE(Statement(c.db, insert).rerun({2}));
    EXPECT_EQ(c.column("SELECT a FROM log"), QStringList{"2"});
}

// At most kKeptStatements are kept, the least recently given back finalized
// first.
TEST_F(KeptStatements, TheLeastRecentlyUsedAreFinalizedPastTheBound)
{
    const auto text = [](int i) { return QStringLiteral("SELECT %1").arg(i); };
    const int texts = kKeptStatements + 10;
    for (int i = 0; i < texts; ++i) {
        EXPECT_EQ(c.column(text(i)), QStringList{QString::number(i)});
        EXPECT_EQ(c.column(text(0)), QStringList{"0"}); // used again each time
    }
    QStringList expected{text(0)};
    for (int i = texts - kKeptStatements + 1; i < texts; ++i)
        expected << text(i);
    QStringList held = statementsOf(c.db);
    std::sort(held.begin(), held.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(held, expected);
}

// Connections used on threads at once each keep their own statements.
TEST_F(KeptStatements, ThreadsKeepTheirOwn)
{
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            Connection own(dir.filePath("t.db"), t % 2 == 0);
            for (int i = 0; i < 400; ++i) {
                Statement st(own.db, QStringLiteral("SELECT ? + %1").arg(i % 80), {t});
                wrong[t] += !st.next() || st.integer(0) != t + i % 80;
            }
            wrong[t] += int(statementsOf(own.db).size()) != (t % 2 == 0 ? kKeptStatements : 0);
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// The store keeps the statements of its connections and finalizes them before
// it closes its files: none of them is open once it is gone.
TEST(Store, ItsFilesAreClosedWithItsKeptStatements)
{
    QTemporaryDir dir;
    const auto openFiles = [&] { return openFilesUnder(dir); };
    {
        Store store(dir.path());
        ASSERT_TRUE(store.open());
        for (QSqlDatabase* db : {&store.main(), &store.proc(), &store.ureg()}) {
            Statement st(sqliteHandle(*db), "SELECT count(*) FROM sqlite_master");
            EXPECT_TRUE(st.next());
        }
        EXPECT_TRUE(statementsOf(sqliteHandle(store.main())).contains("SELECT count(*) FROM sqlite_master"));
        EXPECT_EQ(openFiles(), (QStringList{"Galdorn.db", "Ureg", "dbProc.db"}));
    }
    EXPECT_EQ(openFiles(), QStringList{});
}

// A store's connection closed or dropped behind the store, through Qt Sql,
// finalizes the statements kept for it and lets go of its file; opened again,
// it runs statements afresh.
TEST(Store, AConnectionClosedBehindItLetsGoOfItsFile)
{
    QTemporaryDir dir;
    Store store(dir.path());
    ASSERT_TRUE(store.open());
    const QString sql = "SELECT count(*) FROM sqlite_master";
    for (QSqlDatabase* db : {&store.main(), &store.proc()}) {
        EXPECT_TRUE(Statement(sqliteHandle(*db), sql).next());
        ASSERT_TRUE(statementsOf(sqliteHandle(*db)).contains(sql));
    }
    ASSERT_EQ(openFilesUnder(dir), (QStringList{"Galdorn.db", "Ureg", "dbProc.db"}));

    store.main().close();
    EXPECT_EQ(openFilesUnder(dir), (QStringList{"Ureg", "dbProc.db"}));
    ASSERT_TRUE(store.main().open());
    EXPECT_TRUE(Statement(sqliteHandle(store.main()), sql).next());
    EXPECT_TRUE(statementsOf(sqliteHandle(store.main())).isEmpty());

    const QString name = store.proc().connectionName();
    store.proc() = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    EXPECT_EQ(openFilesUnder(dir), (QStringList{"Galdorn.db", "Ureg"}));
}

namespace {
// A statement run through Qt Sql itself: whether it ran, why not, and the
// first cell of its first row (none when it has no row).
struct QtRun {
    bool ran = false;
    QString why;
    QVariant cell;
};
QtRun viaQtSql(QSqlDatabase& db, const QString& sql, const Binds& binds)
{
    QSqlQuery q(db);
    QtRun out;
    out.ran = q.prepare(sql);
    for (int i = 0; i < int(binds.size()); ++i)
        q.bindValue(i, binds[i]);
    out.ran = out.ran && q.exec();
    if (!out.ran)
        out.why = failureText(q);
    else if (q.next())
        out.cell = q.value(0);
    return out;
}

// Two cells alike: of one type, both null or neither, and equal.
::testing::AssertionResult sameCell(const QVariant& a, const QVariant& b)
{
    if (a.metaType() == b.metaType() && a.isNull() == b.isNull() && a == b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.metaType().name() << ' ' << a.toString().toStdString() << " vs "
                                         << b.metaType().name() << ' ' << b.toString().toStdString();
}

struct StoreStatements : ::testing::Test {
    QTemporaryDir dir;
    Store store{dir.path()};
    QSqlDatabase& db = store.main();
    void SetUp() override
    {
        ASSERT_TRUE(store.open());
        ASSERT_TRUE(exec(db, "CREATE TABLE v (i INTEGER, r REAL, t TEXT, b BLOB, d DATETIME, n NUMERIC, u UNIQUE NOT NULL)"));
        ASSERT_TRUE(exec(db, "INSERT INTO v VALUES (3, 2, '4', x'00ff', '2024-01-02 03:04:05', '5', 1)"));
    }
    // What scalar() would give through Qt Sql.
    QVariant qtScalar(const QString& sql, const Binds& binds, const QVariant& def)
    {
        const QVariant cell = viaQtSql(db, sql, binds).cell;
        return cell.isValid() ? cell : def;
    }
};
} // namespace

// scalar() gives each kind of cell, for each kind of value bound, as Qt Sql
// does, and keeps its statement on the store's connections.
TEST_F(StoreStatements, ScalarGivesWhatQtSqlGives)
{
    const QString cells[] = {"42", "-9223372036854775808", "1.5", "1e308", "-0.0", "'text'", "'中文'", "''",
                             "x'00ff'", "x''", "NULL", "i FROM v", "r FROM v", "t FROM v", "b FROM v", "d FROM v",
                             "n FROM v", "i FROM v WHERE 0", "nothing"};
    for (const QString& cell : cells) {
        const QString sql = "SELECT " + cell;
        EXPECT_TRUE(sameCell(scalar(db, sql, {}, "none"), qtScalar(sql, {}, "none"))) << sql.toStdString();
    }
    const QVariant values[] = {QString("a"), QString(""), QString(), 7, true, qlonglong(1) << 40, 2.5, 7u,
                               QVariant(), QVariant(QMetaType::fromType<QString>()), QByteArray("x"),
                               QByteArray(), QDate(2024, 1, 2), qulonglong(9)};
    const QString typed = "SELECT typeof(?) || '/' || quote(?)";
    for (const QVariant& v : values)
        EXPECT_TRUE(sameCell(scalar(db, typed, {v, v}), qtScalar(typed, {v, v}, {}))) << v.metaType().name();
    // No row, a text that does not prepare, values not as many as the
    // parameters, more than one statement, parameters that Qt Sql counts
    // otherwise than SQLite, a "?" that is not a parameter.
    const std::pair<QString, Binds> refused[] = {
        {"SELECT i FROM v WHERE i = ?", {9}}, {"SELECT nothing", {}}, {"SELECT ?", {}}, {"SELECT ?", {1, 2}},
        {"SELECT 1; SELECT 2", {}}, {"SELECT ?1 + ?1", {1}}, {"SELECT ?1", {1}}, {"SELECT ?2 - ?1", {10, 11}}, {"SELECT :a", {}},
        {"SELECT @a", {1}}, {"SELECT '?', ?", {1}}, {"SELECT ? -- ?", {1}}, {"SELECT ? /* ? */", {1}}, {"SELECT [?], ?", {1}}};
    for (const auto& [sql, binds] : refused)
        EXPECT_TRUE(sameCell(scalar(db, sql, binds, -1), qtScalar(sql, binds, -1))) << sql.toStdString();
    for (const QString& sql : {typed, QStringLiteral("SELECT i FROM v WHERE i = ?")})
        EXPECT_TRUE(statementsOf(sqliteHandle(db)).contains(sql)) << sql.toStdString();
}

// A Statement binds each value it binds as Qt Sql does: a null text as NULL,
// an empty one as empty text.
TEST_F(StoreStatements, AStatementBindsEachValueAsQtSql)
{
    const QVariant values[] = {QString("a"), QString(""), QString(), QVariant(QMetaType::fromType<QString>()),
                               7, true, qlonglong(1) << 40, 2.5, 7u, QVariant()};
    const QString typed = "SELECT typeof(?) || '/' || quote(?)";
    for (const QVariant& v : values) {
        Statement st(sqliteHandle(db), typed, {v, v});
        ASSERT_TRUE(st.ok() && st.next()) << v.metaType().name();
        EXPECT_TRUE(sameCell(st.value(0), qtScalar(typed, {v, v}, {}))) << v.metaType().name();
    }
}

// exec() has the effect Qt Sql has and fails where it fails, telling the
// same reason, and keeps its statement on the store's connections.
TEST_F(StoreStatements, ExecDoesWhatQtSqlDoes)
{
    const std::pair<QString, Binds> cases[] = {
        {"INSERT INTO v (u) VALUES (?)", {2}},
        {"INSERT INTO v (u) VALUES (?)", {1}}, // UNIQUE
        {"INSERT INTO v (u) VALUES (?)", {QString()}}, // NOT NULL: Qt Sql binds a null text as NULL
        {"INSERT INTO v (u, t) VALUES (?, ?)", {5, QString()}},
        {"INSERT INTO v (u, t) VALUES (?, ?)", {6, QByteArray("z")}},
        {"INSERT INTO v (u) VALUES (?)", {}},
        {"INSERT INTO v (u) VALUES (?)", {7, 8}},
        {"INSERT INTO v (u) VALUES (7); INSERT INTO v (u) VALUES (8)", {}},
        {"INSERT INTO v (u) VALUES (9), (10) RETURNING u", {}},
        {"UPDATE v SET t = ? WHERE u = 1", {"x"}},
        {"DELETE FROM v WHERE u = ? RETURNING u", {1}},
        {"DELETE FROM nothing", {}},
        {"DELETE FROM", {}},
        {"PRAGMA user_version = 3", {}},
    };
    const QString rows = "SELECT group_concat(quote(u) || quote(t), ',') FROM v";
    for (const auto& [sql, binds] : cases) {
        Transaction tx(db); // rolled back
        QString why;
        const bool ran = exec(db, sql, binds, &why);
        const QVariant after = scalar(db, rows);
        const QVariant version = scalar(db, "PRAGMA user_version");
        ASSERT_TRUE(exec(db, "ROLLBACK") && exec(db, "BEGIN"));
        const QtRun qt = viaQtSql(db, sql, binds);
        EXPECT_EQ(ran, qt.ran) << sql.toStdString();
        EXPECT_EQ(why, qt.why) << sql.toStdString();
        EXPECT_TRUE(sameCell(after, scalar(db, rows))) << sql.toStdString();
        EXPECT_TRUE(sameCell(version, scalar(db, "PRAGMA user_version"))) << sql.toStdString();
    }
    EXPECT_TRUE(statementsOf(sqliteHandle(db)).contains("INSERT INTO v (u) VALUES (?)"));
}

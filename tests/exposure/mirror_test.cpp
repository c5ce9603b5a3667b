// The stake rows in memory: what postings append equals what a fresh load of
// the tables gives, row for row and in every figure of the computation.

#include "ExposureFixture.h"
#include "WorkCounter.h"

#include <algorithm>

#include "store/Schema.h"

#include <random>

using namespace ost;
using ost::test::ExposureTest;
using ost::test::WorkCounter;

namespace {

// A row of random content for a table: names in two letter cases, numbers with
// fractions, sells, zeros, empties, numbers as text and text that is no number.
Row randomRow(const QString& table, std::mt19937& rng)
{
    static const QStringList names = {QStringLiteral("甲"), QStringLiteral("ABC"),
                                      QStringLiteral("abc"), QStringLiteral("甲\"乙")};
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto value = [&]() -> QVariant {
        switch (pick(8)) {
        case 0: return QVariant();
        case 1: return 0;
        case 2: return -double(pick(500)) / 10;
        case 3: return QStringLiteral("12.5");
        case 4: return QStringLiteral("abc");
        case 5: return true;
        default: return double(pick(100000)) / 100;
        }
    };
    Row row = {{QStringLiteral("Name"), names[pick(names.size())]},
                   {QStringLiteral("Time"), QStringLiteral("2024-01-01 10:00:00")}};
    const TableDef* def = findTable(mainTables(), table);
    for (const ColumnDef& col : def->columns) {
        if (col.name == QLatin1String("Name") || col.name == QLatin1String("Time") || pick(3) == 0)
            continue; // left out: empty, or the column's default
        if (col.name == QLatin1String("Type"))
            row.push_back({col.name, pick(10)});
        else if (col.name == QLatin1String("Meima") || col.name == QLatin1String("Sanlie"))
            row.push_back({col.name, pick(2) == 0});
        else
            row.push_back({col.name, value()});
    }
    return row;
}

void expectSameRows(const StakeMirror& a, const StakeMirror& b)
{
    for (int t = 0; t < kStakeTables; ++t) {
        const auto table = StakeTable(t);
        ASSERT_EQ(a.rowCount(table), b.rowCount(table)) << t;
        for (std::size_t i = 0; i < a.rowCount(table); ++i) {
            const auto ra = a.row(table, i), rb = b.row(table, i);
            ASSERT_EQ(ra.nameId() < 0, rb.nameId() < 0);
            if (ra.nameId() >= 0)
                EXPECT_EQ(a.names()[ra.nameId()], b.names()[rb.nameId()]);
            ASSERT_EQ(ra.size(), rb.size()) << t << " row " << i;
            for (std::size_t k = 0; k < ra.size(); ++k) {
                EXPECT_EQ(ra.col(k), rb.col(k));
                EXPECT_EQ(ra.val(k), rb.val(k));
            }
        }
        // The staked total of every column, summed in another order.
        for (int col = 0; col < 80; ++col) {
            const double x = a.stakeTotal(table, col), y = b.stakeTotal(table, col);
            EXPECT_NEAR(x, y, 1e-9 * std::max(1.0, std::fabs(x))) << t << " column " << col;
        }
    }
}

} // namespace

TEST_F(ExposureTest, AppendedRowsEqualAFreshLoad)
{
    std::mt19937 rng(20240101);
    Transaction tx(store->main());
    for (int i = 0; i < 300; ++i) {
        const QString table = stakeTableNames()[int(rng() % unsigned(kStakeTables))];
        post(table, randomRow(table, rng));
    }
    for (int i = 0; i < 100; ++i) // enough special-number rows to touch every figure
        post(QStringLiteral("Tema"), randomRow(QStringLiteral("Tema"), rng));
    ASSERT_TRUE(tx.commit());

    StakeMirror fresh;
    ASSERT_TRUE(fresh.load(store->main()));
    expectSameRows(mirror, fresh);

    for (const QString& cus : {QStringLiteral("abc"), QStringLiteral("甲\"乙")}) {
        st.CusName = cus;
        for (bool custom : {false, true}) {
            SCOPED_TRACE(custom);
            run(custom);
            const Exposure appended = e();
            ost::Jisuan(st, fresh, *settings, store->main());
            if (custom)
                ost::JisuanCustom(st, fresh, *settings, store->main());
            EXPECT_EQ(e().TmXiazhu, appended.TmXiazhu);
            EXPECT_EQ(e().TmJiangjin, appended.TmJiangjin);
            EXPECT_EQ(e().TmTypeHuishui, appended.TmTypeHuishui);
            EXPECT_EQ(e().XiazhuSum, appended.XiazhuSum);
            EXPECT_EQ(e().HuishuiSum, appended.HuishuiSum);
            EXPECT_EQ(e().PeiFuNum, appended.PeiFuNum);
            EXPECT_EQ(e().ChaoXian, appended.ChaoXian);
            EXPECT_EQ(e().MaiJinE, appended.MaiJinE);
            EXPECT_EQ(e().MaiJinEPer, appended.MaiJinEPer);
            EXPECT_NE(appended.XiazhuSum, 0);
        }
    }
}

// Cells of every kind SQLite stores in the number columns, and names that are
// empty or missing: the load reads them as the posting's own row is read, and
// reading straight through SQLite gives what reading through Qt Sql gives.
TEST_F(ExposureTest, LoadReadsOddCellsAsTheirAppendedRows)
{
    const std::vector<QVariant> cells = {
        QVariant(), QVariant(QMetaType::fromType<QString>()), QStringLiteral(""), QStringLiteral("abc"),
        QStringLiteral("  7  "), QStringLiteral("1e3"), QStringLiteral("0x10"),
        QStringLiteral("12,5"), QStringLiteral("NaN"), QStringLiteral("inf"), QStringLiteral("-0"),
        0, -3, qlonglong(9007199254740993LL), 2.5, -0.125, 1e300, true,
        QByteArray("42"), QByteArray("x\xff")};
    const std::vector<QVariant> names = {QVariant(), QStringLiteral(""), QStringLiteral("甲"),
                                         QStringLiteral("ABC"), QStringLiteral("abc")};
    Transaction tx(store->main());
    for (std::size_t i = 0; i < cells.size(); ++i)
        for (const char* col : {"num7", "Huishui", "Type", "Peilv"}) {
            const QVariant& name = names[i % names.size()];
            post(QStringLiteral("Tema"), {{QStringLiteral("Name"), name}, {QString::fromLatin1(col), cells[i]}});
            post(QStringLiteral("Daxiao"), {{QStringLiteral("Name"), name}, {QStringLiteral("Dx1"), cells[i]}});
        }
    ASSERT_TRUE(tx.commit());

    StakeMirror fresh, throughQt;
    ASSERT_TRUE(fresh.load(store->main()));
    ASSERT_TRUE(throughQt.load(store->main(), StakeMirror::Reader::QtSql));
    expectSameRows(mirror, fresh);
    expectSameRows(throughQt, fresh);
    // Spot checks of the conversions themselves: only rows whose number cell
    // reads as a number are kept, in stored order.
    const int num7 = StakeMirror::column(StakeTable::Tema, QStringLiteral("num7"));
    std::vector<double> kept;
    std::vector<std::int32_t> keptNames;
    for (std::size_t r = 0; r < fresh.rowCount(StakeTable::Tema); ++r) {
        const auto v = fresh.row(StakeTable::Tema, r).value(num7);
        ASSERT_TRUE(v.has_value());
        kept.push_back(*v);
        keptNames.push_back(fresh.row(StakeTable::Tema, r).nameId());
    }
    ASSERT_GE(kept.size(), 4u);
    EXPECT_EQ(kept[0], 7.0); // a number with spaces round it comes first: NULL, "" and "abc" are no stake
    EXPECT_EQ(kept[1], 1000.0);
    EXPECT_NE(std::find(kept.begin(), kept.end(), 9007199254740992.0), kept.end());
    EXPECT_NE(std::find(kept.begin(), kept.end(), 2.5), kept.end());
    EXPECT_NE(std::find(keptNames.begin(), keptNames.end(), -1), keptNames.end()); // no name
    EXPECT_TRUE(std::any_of(keptNames.begin(), keptNames.end(),
                            [&](std::int32_t id) { return id >= 0 && fresh.names()[std::size_t(id)].isEmpty(); }));
}

TEST_F(ExposureTest, MirrorReloadsAfterRowsAreDeleted)
{
    postTema(QStringLiteral("甲"), 0, {{1, 10}});
    postTema(QStringLiteral("乙"), 0, {{2, 20}});
    exec(store->main(), QStringLiteral("DELETE FROM Tema WHERE Name = ?"), {QStringLiteral("甲")});
    ASSERT_TRUE(mirror.load(store->main()));
    EXPECT_EQ(mirror.rowCount(StakeTable::Tema), 1u);
    run();
    EXPECT_EQ(e().XiazhuSum, 20);

    mirror.append(QStringLiteral("NoSuchTable"), {{QStringLiteral("num1"), 5}});
    mirror.clear();
    EXPECT_EQ(mirror.rowCount(StakeTable::Tema), 0u);
}

TEST_F(ExposureTest, RowsWithTheSameCellsShareThemAndRowsWithoutStakeAreLeftOut)
{
    {
        Transaction tx(store->main());
        for (int i = 0; i < 200; ++i) {
            const QString name = i % 2 ? QStringLiteral("甲") : QStringLiteral("乙");
            postEmptyRows(name);
            post(QStringLiteral("Daxiao"), {{QStringLiteral("Name"), name},
                                            {QStringLiteral("Peilv"), 180},
                                            {QStringLiteral("Huishui"), 3},
                                            {QStringLiteral("Dx1"), 10}});
        }
        ASSERT_TRUE(tx.commit());
    }
    StakeMirror fresh;
    ASSERT_TRUE(fresh.load(store->main()));
    for (StakeMirror* m : {&mirror, &fresh}) {
        // The rows that stake nothing add nothing to any figure: not kept.
        EXPECT_EQ(m->rowCount(StakeTable::Bose), 0u);
        EXPECT_EQ(m->rowCount(StakeTable::Shengxiao), 0u);
        EXPECT_EQ(m->rowCount(StakeTable::Daxiao), 200u);
        EXPECT_EQ(m->cellSetCount(StakeTable::Daxiao), 1u);
        const auto r = m->row(StakeTable::Daxiao, 0);
        EXPECT_EQ(r.value(StakeMirror::column(StakeTable::Daxiao, QStringLiteral("Peilv"))), 180);
        EXPECT_EQ(r.value(StakeMirror::column(StakeTable::Daxiao, QStringLiteral("Dx1"))), 10);
        EXPECT_EQ(r.value(StakeMirror::column(StakeTable::Daxiao, QStringLiteral("Dx2"))), std::nullopt);
    }
}

// The staked total of a column counts every stored row's stake by its size,
// sells too, whoever posted it; a column that holds no stake has none.
TEST_F(ExposureTest, AColumnsStakedTotalCountsEveryRowByItsSize)
{
    {
        Transaction tx(store->main());
        postTema(QStringLiteral("甲"), 0, {{7, 100}});
        postTema(QStringLiteral("乙"), 1, {{7, -50.5}, {8, 3}});
        post(QStringLiteral("PtShengxiao"), {{QStringLiteral("Name"), QStringLiteral("甲")},
                                             {QStringLiteral("Peilv"), 206},
                                             {QStringLiteral("Sx5"), 200}});
        ASSERT_TRUE(tx.commit());
    }
    StakeMirror fresh;
    ASSERT_TRUE(fresh.load(store->main()));
    for (const StakeMirror* m : {&mirror, &fresh}) {
        EXPECT_EQ(m->stakeTotal(StakeTable::Tema, StakeMirror::column(StakeTable::Tema, "num7")), 150.5);
        EXPECT_EQ(m->stakeTotal(StakeTable::Tema, StakeMirror::column(StakeTable::Tema, "num8")), 3);
        EXPECT_EQ(m->stakeTotal(StakeTable::Tema, StakeMirror::column(StakeTable::Tema, "num9")), 0);
        EXPECT_EQ(m->stakeTotal(StakeTable::PtShengxiao, StakeMirror::column(StakeTable::PtShengxiao, "Sx5")), 200);
        EXPECT_EQ(m->stakeTotal(StakeTable::PtShengxiao, StakeMirror::column(StakeTable::PtShengxiao, "Peilv")), 0);
    }
    mirror.clear();
    EXPECT_EQ(mirror.stakeTotal(StakeTable::Tema, StakeMirror::column(StakeTable::Tema, "num7")), 0);
}

// Read in stretches on connections of their own, the rows are those one
// connection reads, in the same order, with the same names and cell sets, even
// where deleted rows leave gaps in the rowids and a stretch holds no row.
TEST_F(ExposureTest, ASplitLoadEqualsALoadOnOneConnection)
{
    std::mt19937 rng(77);
    {
        Transaction tx(store->main());
        for (int i = 0; i < 400; ++i) {
            const QString table = stakeTableNames()[int(rng() % unsigned(kStakeTables))];
            post(table, randomRow(table, rng));
            postEmptyRows(i % 3 ? QStringLiteral("甲") : QStringLiteral("乙"));
        }
        ASSERT_TRUE(tx.commit());
    }
    exec(store->main(), QStringLiteral("DELETE FROM Tema WHERE rowid % 7 = 3 OR rowid BETWEEN 20 AND 60"));
    StakeMirror one;
    ASSERT_TRUE(one.load(store->main(), StakeMirror::Reader::OneConnection));
    ASSERT_GT(one.rowCount(StakeTable::Tema), 0u);

    struct Case {
        int readers;
        std::int64_t stretch;
    };
    for (const Case c : {Case{1, 1}, Case{3, 2}, Case{4, 5}, Case{8, 1000}}) {
        SCOPED_TRACE(::testing::Message() << c.readers << " readers, stretch " << c.stretch);
        StakeMirror split;
        ASSERT_TRUE(split.loadSplit(store->main(), {c.readers, c.stretch, 0}));
        expectSameRows(one, split);
        EXPECT_EQ(split.names(), one.names());
        for (int t = 0; t < kStakeTables; ++t)
            EXPECT_EQ(split.cellSetCount(StakeTable(t)), one.cellSetCount(StakeTable(t))) << t;
    }
}

// The reason of a failed load is the last load's: a load that reads every
// table, on one connection or in stretches, leaves none.
TEST_F(ExposureTest, ALoadThatSucceedsLeavesNoReasonOfFailure)
{
    ASSERT_TRUE(exec(store->main(), QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                                   "FROM n WHERE i < 20000) INSERT INTO Tema (Name, Type, num1) "
                                                   "SELECT '甲', 0, 10 FROM n")));
    for (const auto reader : {StakeMirror::Reader::Fastest, StakeMirror::Reader::OneConnection}) {
        SCOPED_TRACE(int(reader));
        ASSERT_TRUE(exec(store->main(), QStringLiteral("ALTER TABLE Daxiao RENAME TO Daxiao_away")));
        StakeMirror m;
        EXPECT_FALSE(m.load(store->main(), reader));
        EXPECT_FALSE(m.loadError().isEmpty());
        ASSERT_TRUE(exec(store->main(), QStringLiteral("ALTER TABLE Daxiao_away RENAME TO Daxiao")));
        ASSERT_TRUE(m.load(store->main(), reader));
        EXPECT_EQ(m.loadError(), QString());
        EXPECT_EQ(m.rowCount(StakeTable::Tema), 20000u);
    }
}

// Rows not yet committed are seen only by their own connection: inside an open
// transaction the load reads on that connection, and another program's open
// write leaves the committed rows to read.
TEST_F(ExposureTest, ASplitLoadReadsWhatItsConnectionSees)
{
    postTema(QStringLiteral("甲"), 0, {{1, 10}});
    {
        Transaction tx(store->main());
        postTema(QStringLiteral("乙"), 0, {{2, 20}});
        EXPECT_FALSE(mirror.loadSplit(store->main(), {2, 1, 0}));
        ASSERT_TRUE(mirror.load(store->main()));
        EXPECT_EQ(mirror.rowCount(StakeTable::Tema), 2u);
    } // rolled back

    Store other(dir.filePath(QStringLiteral("data")));
    ASSERT_TRUE(other.open());
    Transaction writing(other.main());
    ASSERT_TRUE(writing.ok());
    ASSERT_TRUE(appendRow(other.main(), QStringLiteral("Tema"), temaRow(QStringLiteral("丙"), 0, {{3, 30}})));
    ASSERT_TRUE(mirror.loadSplit(store->main(), {2, 1, 0}));
    EXPECT_EQ(mirror.rowCount(StakeTable::Tema), 1u);
    EXPECT_EQ(mirror.names(), std::vector<QString>{QStringLiteral("甲")});
}

// Rows deleted or changed in the tables are taken out of the mirror or read
// again in place, rows appended since the load included, and the mirror then
// equals a fresh load under a new generation.
TEST_F(ExposureTest, RowsDeletedOrChangedInPlaceEqualAFreshLoad)
{
    std::mt19937 rng(20240607);
    const auto postRandom = [&](int rows) {
        Transaction tx(store->main());
        for (int i = 0; i < rows; ++i) {
            const QString table = stakeTableNames()[int(rng() % unsigned(kStakeTables))];
            post(table, randomRow(table, rng));
        }
        ASSERT_TRUE(tx.commit());
    };
    postRandom(200);
    ASSERT_TRUE(mirror.load(store->main()));
    postRandom(100); // appended: known by rowid only once learned
    ASSERT_TRUE(mirror.learnRowIds(store->main()));

    // Every third row of each table goes, the stored ones without a stake too.
    StakeMirror::RowIds gone;
    for (int t = 0; t < kStakeTables; ++t) {
        auto q = select(store->main(), QStringLiteral("SELECT rowid FROM %1").arg(stakeTableNames()[t]));
        ASSERT_TRUE(q);
        for (int i = 0; q->next(); ++i)
            if (i % 3 == 1)
                gone[std::size_t(t)].push_back(q->value(0).toLongLong());
        for (const qint64 id : gone[std::size_t(t)])
            ASSERT_TRUE(exec(store->main(), QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(stakeTableNames()[t]),
                                 {id}));
    }
    quint64 generation = mirror.generation();
    ASSERT_TRUE(mirror.removeRows(gone));
    EXPECT_NE(mirror.generation(), generation);
    StakeMirror fresh;
    ASSERT_TRUE(fresh.load(store->main()));
    expectSameRows(mirror, fresh);

    // Rows rewritten: new cells, a row emptied of its stakes, an empty row given one.
    StakeMirror::RowIds changed;
    const std::vector<std::pair<QString, QString>> updates = {
        {"Tema", "num7 = 25.5, Peilv = 4100"},  {"Tema", "num1 = NULL, num2 = NULL"},
        {"Shengxiao", "Sx3 = 'abc'"},            {"Bose", "Bs1 = 300, Bs2 = NULL, Bs3 = NULL"},
        {"PtlShengxiao", "Sx2 = 0, S1 = 13"},   {"Daxiao", "Dx1 = NULL, Dx2 = NULL"},
    };
    for (const auto& [table, sets] : updates) {
        const int t = int(*stakeTableOf(table));
        auto q = select(store->main(), QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(table));
        ASSERT_TRUE(q);
        for (int i = 0; q->next(); ++i)
            if (i % 4 == 0)
                changed[std::size_t(t)].push_back(q->value(0).toLongLong());
        for (const qint64 id : changed[std::size_t(t)])
            ASSERT_TRUE(exec(store->main(), QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, sets), {id}));
    }
    ASSERT_TRUE(exec(store->main(), "UPDATE Tema SET num49 = 3 WHERE rowid = (SELECT max(rowid) FROM Tema)"));
    changed[std::size_t(StakeTable::Tema)].push_back(
        scalar(store->main(), "SELECT max(rowid) FROM Tema").toLongLong());
    generation = mirror.generation();
    ASSERT_TRUE(mirror.refreshRows(store->main(), changed));
    EXPECT_NE(mirror.generation(), generation);
    ASSERT_TRUE(fresh.load(store->main()));
    expectSameRows(mirror, fresh);
}

// Rows appended to the mirror that the tables do not hold past its last known
// row cannot be placed by rowid: the caller reads every row again.
TEST_F(ExposureTest, AppendedRowsTheTablesDoNotHoldAreNotLearned)
{
    postTema(QStringLiteral("甲"), 0, {{1, 10}});
    ASSERT_TRUE(mirror.load(store->main()));
    postTema(QStringLiteral("甲"), 0, {{2, 10}});
    mirror.append(QStringLiteral("Tema"), {{QStringLiteral("Name"), QStringLiteral("甲")}, {QStringLiteral("num3"), 5}});
    EXPECT_FALSE(mirror.learnRowIds(store->main()));
    EXPECT_FALSE(mirror.removeRows({}));

    ASSERT_TRUE(mirror.load(store->main()));
    postTema(QStringLiteral("甲"), 0, {{2, 10}});
    ASSERT_TRUE(exec(store->main(), "UPDATE Tema SET num2 = 11 WHERE rowid = (SELECT max(rowid) FROM Tema)"));
    EXPECT_FALSE(mirror.learnRowIds(store->main())); // the stored row is not the one appended
}

namespace {

// Deletes the rows of every stake table that match `where` and takes them
// out of the mirror by their rowids.
void deleteWhere(StakeMirror& mirror, QSqlDatabase& db, const QString& where)
{
    StakeMirror::RowIds gone;
    for (int t = 0; t < kStakeTables; ++t) {
        const QString table = stakeTableNames()[t];
        auto q = select(db, QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(table, where));
        ASSERT_TRUE(q);
        while (q->next())
            gone[std::size_t(t)].push_back(q->value(0).toLongLong());
        ASSERT_TRUE(exec(db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where)));
    }
    ASSERT_TRUE(mirror.removeRows(gone));
}

} // namespace

// Deleting the last posting reads again only the rows stored since the rows
// were last learned, however many rows without a stake earlier postings left
// behind; a rowid given again below those is still found, and the rows equal a
// fresh load throughout.
TEST_F(ExposureTest, DeletingTheLastPostingReadsOnlyTheRowsStoredSince)
{
    const QString name = QStringLiteral("甲");
    // A posting of another kind: every table a row without a stake.
    const auto postOthers = [&](int postings) {
        Transaction tx(store->main());
        for (int i = 0; i < postings; ++i) {
            postTema(name, 0, {});
            postEmptyRows(name);
        }
        ASSERT_TRUE(tx.commit());
    };
    const auto postLast = [&] {
        postTema(name, 0, {{7, 10}});
        postEmptyRows(name);
    };
    // The rows of the last posting deleted, as the delete command does; the
    // work of learning the rowids comes back.
    const auto deleteLast = [&](std::int64_t& work) {
        {
            WorkCounter counter(store->main(), 1);
            ASSERT_TRUE(mirror.learnRowIds(store->main()));
            work = counter.steps();
        }
        StakeMirror::RowIds gone;
        for (int t = 0; t < kStakeTables; ++t) {
            const QString table = stakeTableNames()[t];
            const QVariant last = scalar(store->main(), QStringLiteral("SELECT max(rowid) FROM %1").arg(table));
            if (last.isNull())
                continue;
            gone[std::size_t(t)].push_back(last.toLongLong());
            ASSERT_TRUE(exec(store->main(), QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table), {last}));
        }
        ASSERT_TRUE(mirror.removeRows(gone));
    };
    const auto expectFresh = [&] {
        StakeMirror fresh;
        ASSERT_TRUE(fresh.load(store->main()));
        expectSameRows(mirror, fresh);
    };

    postTema(name, 0, {{1, 10}});
    postOthers(10);
    ASSERT_TRUE(mirror.load(store->main(), StakeMirror::Reader::OneConnection));
    std::int64_t few = 0, many = 0, unused = 0;
    postLast();
    deleteLast(unused);
    postLast();
    deleteLast(few);
    postOthers(1000);
    postLast();
    deleteLast(unused); // reads the rows of the other postings once
    postLast();
    deleteLast(many);
    EXPECT_LT(many, few + 200) << few << " steps after 10 other postings";
    expectFresh();

    // A posting in the middle goes, then the last ones: the rowids after the
    // rows left are given again, below those read the last time.
    ASSERT_TRUE(mirror.learnRowIds(store->main()));
    deleteWhere(mirror, store->main(), QStringLiteral("rowid BETWEEN 400 AND 409"));
    ASSERT_TRUE(mirror.learnRowIds(store->main()));
    deleteWhere(mirror, store->main(), QStringLiteral("rowid >= 410"));
    postLast();
    EXPECT_EQ(scalar(store->main(), "SELECT max(rowid) FROM Tema").toLongLong(), 400);
    ASSERT_TRUE(mirror.learnRowIds(store->main()));
    expectFresh();
    deleteLast(unused);
    expectFresh();
}

#pragma once
// Stake rows written, deleted and changed in place under a computation, and
// the sums each kind box governs, for the tests of how a run takes up from the
// last count.

#include "ExposureFixture.h"

#include "model/Odds.h"

#include <functional>
#include <vector>

namespace ost::test {


using Cells = std::initializer_list<std::pair<const char*, QVariant>>;

// The sums a kind box governs, one after another.
inline std::vector<double> sumsOf(const ExposureSums& e, bool ComputationState::*box)
{
    std::vector<double> out;
    auto add = [&](const auto&... parts) {
        auto one = [&](const auto& p) {
            if constexpr (requires { p.begin(); })
                for (auto v : p)
                    out.push_back(double(v));
            else
                out.push_back(double(p));
        };
        (one(parts), ...);
    };
    if (box == &ComputationState::bolChkTm)
        add(e.TmXiazhu[0], e.TmJiangjin[0], e.TmTypeXiazhu[0], e.TmTypeHuishui[0]);
    else if (box == &ComputationState::bolChkSx)
        add(e.TmXiazhu[1], e.TmJiangjin[1], e.TmTypeXiazhu[1], e.TmTypeHuishui[1], e.XiazhuSx, e.XiazhuSxSum,
            e.HuishuiSx, e.JiangjinNumSx, e.XiazhuNumSx);
    else if (box == &ComputationState::bolChkBs)
        add(e.XiazhuBs, e.XiazhuBsSum, e.HuishuiBs, e.JiangjinNumBs);
    else if (box == &ComputationState::bolChkBsds)
        add(e.XiazhuBsds, e.XiazhuBsdsSum, e.HuishuiBsds, e.JiangjinNumBsds);
    else if (box == &ComputationState::bolChkBsDx)
        add(e.XiazhuBsdx, e.XiazhuBsdxSum, e.HuishuiBsdx, e.JiangjinNumBsdx);
    else if (box == &ComputationState::bolChkDx)
        add(e.XiazhuDx, e.XiazhuDxSum, e.HuishuiDx, e.JiangjinNumDx);
    else if (box == &ComputationState::bolChkDs)
        add(e.XiazhuDs, e.XiazhuDsSum, e.HuishuiDs, e.JiangjinNumDs);
    else if (box == &ComputationState::bolChkHeds)
        add(e.XiazhuHeds, e.XiazhuHedsSum, e.HuishuiHeds, e.JiangjinNumHeds);
    else if (box == &ComputationState::bolChkDxDs)
        add(e.XiazhuDxds, e.XiazhuDxdsSum, e.HuishuiDxds, e.JiangjinNumDxds);
    else if (box == &ComputationState::bolChkDuoXiao)
        add(e.XiazhuDuoXiao, e.XiazhuDuoXiaoSum, e.HuishuiDuoXiao, e.JiangjinNumDuoXiao);
    else if (box == &ComputationState::bolChkPtx)
        add(e.XiazhuPtx, e.XiazhuPtxSum, e.HuishuiPtx);
    else if (box == &ComputationState::bolChkPtlx)
        add(e.XiazhuPtlx, e.XiazhuPtlxSum, e.HuishuiPtlx);
    return out;
}

inline const std::vector<bool ComputationState::*> kBoxes = {
    &ComputationState::bolChkTm,   &ComputationState::bolChkSx,   &ComputationState::bolChkBs,   &ComputationState::bolChkBsds,
    &ComputationState::bolChkBsDx, &ComputationState::bolChkDx,   &ComputationState::bolChkDs,   &ComputationState::bolChkHeds,
    &ComputationState::bolChkDxDs, &ComputationState::bolChkDuoXiao, &ComputationState::bolChkPtx, &ComputationState::bolChkPtlx,
};

class PassTallyTest : public ExposureTest {
protected:
    void row(const char* table, const QString& name, Cells cells)
    {
        Row r = {{QStringLiteral("Name"), name}, {QStringLiteral("Time"), QStringLiteral("2024-01-01 10:00:00")}};
        for (const auto& [col, v] : cells)
            r.push_back({QString::fromLatin1(col), v});
        post(QString::fromLatin1(table), r);
    }

    // One posting of every kind for a customer; the stakes and odds leave
    // halves that round by the running total.
    void postEveryKind(const QString& name)
    {
        const int i = posted++;
        const double half = 0.5 + i % 3;
        const int n = 1 + i % 48; // every number but 7, which the second stake takes
        postTema(name, i % 2 ? 0 : 1, {{n < 7 ? n : n + 1, half}, {7, 12.5 + i}}, 4100, 3);
        const int m = 2 + i % 47; // every number but 30, which the second stake takes
        postTema(name, 3 + i % 6, {{m == 30 ? 31 : m, 1.5}, {30, half}}, 198, 3);
        const Cells item = {{"Meima", false}, {"Sanlie", false}, {"Peilv", 197}, {"Huishui", 3}};
        auto itemRow = [&](const char* table, std::initializer_list<const char*> cols) {
            Row r = {{QStringLiteral("Name"), name}, {QStringLiteral("Time"), QStringLiteral("t")}};
            for (const auto& [col, v] : item)
                r.push_back({QString::fromLatin1(col), v});
            for (const char* c : cols)
                r.push_back({QString::fromLatin1(c), half + 10});
            post(QString::fromLatin1(table), r);
        };
        itemRow("Bose", {i % 2 ? "Bs1" : "Bs3"});
        itemRow("BoseDs", {"Bs2", "Bs5"});
        itemRow("BoseDx", {i % 2 ? "Bs6" : "Bs1"});
        itemRow("Daxiao", {i % 2 ? "Dx1" : "Dx2"});
        itemRow("Danshuang", {"Ds1", "Ds2"});
        itemRow("Hedanshuang", {i % 2 ? "Heds1" : "Heds2"});
        itemRow("DxDs", {i % 2 ? "Dxds1" : "Dxds4"});
        row("Shengxiao", name, {{"DuoXiao", 0}, {"Meima", i % 3 != 0}, {"Peilv", 1000}, {"Huishui", 5},
                                {i % 2 ? "Sx1" : "Sx5", half * 3}});
        row("Shengxiao", name, {{"DuoXiao", 4 + i % 3}, {"Peilv", 250}, {"Huishui", 3}, {"Sx2", half},
                                {"Sx3", half}, {"Sx4", half}, {"Sx9", half}});
        row("PtShengxiao", name, {{"Peilv", 206}, {"Huishui", 2}, {"DuoXiao", 0},
                                  {i % 2 ? "Sx4" : "Sx11", 1000 + half}});
        row("PtlShengxiao", name, {{"Peilv", 400}, {"Huishui", 3}, {"DuoXiao", 0}, {"S1", 12}, {"S2", 1},
                                   {"Sx2", 2000 + half}});
        postEmptyRows(name);
    }

    void postSome()
    {
        Transaction tx(store->main());
        for (const char* name : {"甲", "abc", "乙"})
            postEveryKind(QString::fromUtf8(name));
        ASSERT_TRUE(tx.commit());
    }

    // The figures of a run that counts every row again, on a copy of the state
    // (with every kind box ticked when asked).
    Exposure countedAgain(bool custom, bool everyBox = false)
    {
        ComputationState fresh = st;
        if (everyBox)
            for (bool ComputationState::*box : kBoxes)
                fresh.*box = true;
        fresh.exp.tallies = PassTallies{};
        if (custom)
            ost::JisuanCustom(fresh, mirror, *settings, store->main());
        else
            ost::Jisuan(fresh, mirror, *settings, store->main());
        return fresh.exp;
    }

    // The run's figures are those of a run that counts every row again.
    void expectCountedAgain(bool custom)
    {
        const Exposure again = countedAgain(custom);
        EXPECT_TRUE(static_cast<const ExposureSums&>(e()) == static_cast<const ExposureSums&>(again));
        EXPECT_EQ(e().PeiFuNum, again.PeiFuNum);
        EXPECT_EQ(e().MaiJinE, again.MaiJinE);
        EXPECT_EQ(e().MaiPtx, again.MaiPtx);
        EXPECT_EQ(e().MaiPtlx, again.MaiPtlx);
        EXPECT_EQ(e().MaiPtlxSum, again.MaiPtlxSum);
        EXPECT_EQ(e().fig.lblHeji, again.fig.lblHeji);
        EXPECT_EQ(e().fig.lblHeshui, again.fig.lblHeshui);
    }

    int posted = 0;

    // The largest rowid of each stake table now (0 for an empty one).
    std::array<qint64, kStakeTables> lastRowids()
    {
        std::array<qint64, kStakeTables> last{};
        for (int t = 0; t < kStakeTables; ++t)
            last[std::size_t(t)] =
                scalar(store->main(), QStringLiteral("SELECT coalesce(max(rowid), 0) FROM %1").arg(stakeTableNames()[t]))
                    .toLongLong();
        return last;
    }

    // The rowids of the rows of each table after `after` and up to `upTo`.
    StakeMirror::RowIds rowidsBetween(const std::array<qint64, kStakeTables>& after,
                                      const std::array<qint64, kStakeTables>& upTo)
    {
        StakeMirror::RowIds ids;
        for (int t = 0; t < kStakeTables; ++t) {
            auto q = select(store->main(), QStringLiteral("SELECT rowid FROM %1 WHERE rowid > ? AND rowid <= ?")
                                                   .arg(stakeTableNames()[t]),
                                {after[std::size_t(t)], upTo[std::size_t(t)]});
            EXPECT_TRUE(q);
            while (q && q->next())
                ids[std::size_t(t)].push_back(q->value(0).toLongLong());
        }
        return ids;
    }

    // The rows of batch i of those posted after each mark (the last up to now).
    using Marks = std::vector<std::array<qint64, kStakeTables>>;
    StakeMirror::RowIds batchOf(const Marks& marks, std::size_t i)
    {
        return rowidsBetween(marks.at(i), i + 1 < marks.size() ? marks[i + 1] : lastRowids());
    }
    // The stake rows the mirror holds, in every table.
    std::size_t stakeRows() const
    {
        std::size_t all = 0;
        for (int t = 0; t < kStakeTables; ++t)
            all += mirror.rowCount(StakeTable(t));
        return all;
    }
    // Deletes the rows with these rowids and takes them out of the mirror in place.
    void deleteInPlace(const StakeMirror::RowIds& ids)
    {
        ASSERT_TRUE(mirror.learnRowIds(store->main()));
        for (int t = 0; t < kStakeTables; ++t)
            for (const qint64 id : ids[std::size_t(t)])
                ASSERT_TRUE(exec(store->main(), QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(stakeTableNames()[t]),
                                     {id}));
        ASSERT_TRUE(mirror.removeRows(ids));
    }

    // Changes the amounts of the rows with these rowids and reads them again in place.
    void changeInPlace(const StakeMirror::RowIds& ids)
    {
        ASSERT_TRUE(mirror.learnRowIds(store->main()));
        const std::pair<StakeTable, const char*> sets[] = {
            {StakeTable::Tema, "num7 = num7 * 2"},      {StakeTable::Danshuang, "Ds1 = Ds1 + 2.5"},
            {StakeTable::PtShengxiao, "Sx4 = 20.5"},     {StakeTable::Shengxiao, "Sx2 = Sx2 * 3"},
            {StakeTable::PtlShengxiao, "Sx2 = Sx2 + 1"}, {StakeTable::Bose, "Bs1 = Bs1 * 2, Bs3 = Bs3 + 1"},
        };
        for (const auto& [t, set] : sets)
            for (const qint64 id : ids[std::size_t(t)])
                ASSERT_TRUE(exec(store->main(),
                                     QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                         .arg(stakeTableNames()[int(t)], QString::fromLatin1(set)),
                                     {id}));
        ASSERT_TRUE(mirror.refreshRows(store->main(), ids));
    }

    // Sets columns of one row of table t and reads it again in place.
    void updateInPlace(StakeTable t, qint64 id, const char* set)
    {
        ASSERT_TRUE(mirror.learnRowIds(store->main()));
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?");
        ASSERT_TRUE(exec(store->main(), sql.arg(stakeTableNames()[int(t)], QString::fromLatin1(set)), {id}));
        StakeMirror::RowIds ids;
        ids[std::size_t(t)] = {id};
        ASSERT_TRUE(mirror.refreshRows(store->main(), ids));
    }
};

} // namespace ost::test

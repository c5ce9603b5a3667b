// The passes take up where the last run left off: over appends, deletes and
// changes, box and view switches, the switches and odds they read, a run's
// figures are those of counting every row of every table in order.

#include "ExposureFixture.h"

#include "model/Odds.h"

#include <functional>

using namespace ost;
using ost::test::ExposureTest;

namespace {

using Cells = std::initializer_list<std::pair<const char*, QVariant>>;

// The sums a kind box governs, one after another.
std::vector<double> sumsOf(const ExposureSums& e, bool ComputationState::*box)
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
    else if (box == &ComputationState::bolChkBsDs)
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

const std::vector<bool ComputationState::*> kBoxes = {
    &ComputationState::bolChkTm,   &ComputationState::bolChkSx,   &ComputationState::bolChkBs,   &ComputationState::bolChkBsDs,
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

TEST_F(PassTallyTest, ARunEqualsCountingEveryRowAgain)
{
    st.XianE = 2000;
    st.PtXianE = 100;
    st.PtlXianE = 100;
    struct Step {
        const char* what;
        std::function<void()> change;
        bool custom;
    };
    auto reload = [&] { ASSERT_TRUE(mirror.load(store->main())); };
    const Step steps[] = {
        {"appended", [&] { postSome(); }, false},
        {"appended again", [&] { postSome(); }, false},
        {"波色 and 平特肖 unticked", [&] { st.bolChkBs = st.bolChkPtx = false; postSome(); }, false},
        {"ticked again", [&] { st.bolChkBs = st.bolChkPtx = true; }, false},
        {"特码, 生肖 and 平特连肖 unticked", [&] { st.bolChkTm = st.bolChkSx = st.bolChkPtlx = false; postSome(); }, false},
        {"every box ticked again", [&] { tickAll(true); postSome(); }, false},
        {"customer's view", [&] { st.CusName = QStringLiteral("甲"); postSome(); }, true},
        {"overall again", [&] { postSome(); }, false},
        {"customer's view again", [&] { postSome(); }, true},
        {"another customer", [&] { st.CusName = QStringLiteral("ABC"); }, true},
        {"zodiacs at their own odds", [&] { st.bolSxRHm = false; postSome(); }, false},
        {"a customer's zodiac odds changed", [&] {
             OddsSet o = OddsSet::defaults();
             o.peilv[RowSx] = 1170;
             o.huishui[RowSx5] = 9;
             writeOdds(*settings, QStringLiteral("甲"), o);
         }, false},
        {"another program changed a customer's zodiac odds", [&] {
             SettingsStore other(settings->folder());
             OddsSet o = OddsSet::defaults();
             o.peilv[RowSx5] = 777;
             writeOdds(other, QStringLiteral("乙"), o);
             postSome();
         }, false},
        {"49 counts", [&] { st.bolIgn49 = false; postSome(); }, false},
        {"rows deleted and reloaded", [&] {
             for (const char* t : {"Tema", "Bose", "Shengxiao", "PtlShengxiao", "DxDs"})
                 exec(store->main(), QStringLiteral("DELETE FROM %1 WHERE rowid % 3 = 1").arg(QString::fromLatin1(t)));
             reload();
         }, false},
        {"appended after the reload", [&] { postSome(); }, false},
        {"amounts changed and reloaded", [&] {
             exec(store->main(), QStringLiteral("UPDATE Tema SET num7 = num7 * 2 WHERE rowid % 2 = 0"));
             exec(store->main(), QStringLiteral("UPDATE Danshuang SET Ds1 = 3.5 WHERE rowid % 2 = 0"));
             exec(store->main(), QStringLiteral("UPDATE PtShengxiao SET Sx4 = 20.5"));
             reload();
         }, false},
        {"customer's view after the change", [&] { postSome(); }, true},
        {"another copy of the rows", [&] { mirror = StakeMirror(mirror); postSome(); }, false},
        {"emptied", [&] { mirror.clear(); postSome(); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        run(s.custom);
        expectCountedAgain(s.custom);
        // A ticked kind has the sums it has with every box ticked, an unticked one none.
        const Exposure everyBox = countedAgain(s.custom, true);
        for (bool ComputationState::*box : kBoxes) {
            const std::vector<double> sums = sumsOf(e(), box);
            if (st.*box)
                EXPECT_EQ(sums, sumsOf(everyBox, box));
            else
                EXPECT_EQ(sums, std::vector<double>(sums.size(), 0.0));
        }
    }
    // The rows stake something in every kind and view.
    EXPECT_NE(e().XiazhuDsSum, 0);
    EXPECT_NE(e().XiazhuDuoXiaoSum, 0);
    EXPECT_NE(e().MaiPtlxSum[2], 0);
}

// A kind box or the view switched back and forth goes on from the rows counted:
// each view keeps its own count, and no box starts it again.
TEST_F(PassTallyTest, SwitchesGoOnFromTheRowsCounted)
{
    postSome();
    run();
    const PassTally& overall = e().tallies.overall;
    const auto generation = overall.generation;
    EXPECT_EQ(overall.rows[std::size_t(StakeTable::Tema)], mirror.rowCount(StakeTable::Tema));
    for (bool* box : {&st.bolChkTm, &st.bolChkSx, &st.bolChkBs, &st.bolChkPtlx, &st.bolChkDuoXiao}) {
        *box = false;
        run();
        *box = true;
        run();
    }
    run(true);
    const std::size_t countedInView = mirror.rowCount(StakeTable::Shengxiao);
    postSome();
    run();
    EXPECT_EQ(e().tallies.overall.generation, generation);
    EXPECT_EQ(e().tallies.overall.rows[std::size_t(StakeTable::Shengxiao)], mirror.rowCount(StakeTable::Shengxiao));
    EXPECT_EQ(e().tallies.custom.rows[std::size_t(StakeTable::Shengxiao)], countedInView);
    run(true);
    EXPECT_EQ(e().tallies.custom.rows[std::size_t(StakeTable::Shengxiao)], mirror.rowCount(StakeTable::Shengxiao));
    EXPECT_EQ(e().tallies.custom.customer, st.CusName);
}

// How a run after a step counts: nothing touched in place, taken up from the
// count before, or every row counted again.
enum Counting { NoTouch, TakesUp, CountsAll };
struct TouchStep {
    const char* what;
    std::function<void()> change;
    bool custom;
    Counting counting;
};

// Rows deleted or changed in place: a run takes up from the count before the
// last rows counted when every row touched lies beyond it (the last posting
// deleted or its amount changed), else counts every row again; either way its
// figures are those of counting every row in order.
TEST_F(PassTallyTest, RowsTouchedInPlaceBeyondTheCountBeforeTakeUpFromIt)
{
    st.XianE = 2000;
    st.PtXianE = 100;
    st.PtlXianE = 100;
    Marks marks; // the rowids before each batch posted
    const auto postBatch = [&] {
        marks.push_back(lastRowids());
        postSome();
    };
    const auto lastBatch = [&] { return rowidsBetween(marks.back(), lastRowids()); };
    const auto batch = [&](std::size_t i) { return batchOf(marks, i); };
    const auto dropLastBatch = [&] {
        deleteInPlace(lastBatch());
        marks.pop_back();
    };
    const TouchStep steps[] = {
        {"appended", [&] { postBatch(); }, false, NoTouch},
        {"appended again", [&] { postBatch(); }, false, NoTouch},
        {"the last posting deleted", [&] { dropLastBatch(); }, false, TakesUp},
        {"appended after the delete", [&] { postBatch(); }, false, NoTouch},
        {"the last posting's amounts changed", [&] { changeInPlace(lastBatch()); }, false, TakesUp},
        {"changed again", [&] { changeInPlace(lastBatch()); }, false, TakesUp},
        {"the customer's view, first counted", [&] { st.CusName = QStringLiteral("甲"); }, true, CountsAll},
        {"changed in the customer's view", [&] { changeInPlace(lastBatch()); }, true, TakesUp},
        {"the overall view after two changes", [] {}, false, TakesUp},
        {"a kind box off", [&] { st.bolChkBs = false; }, false, NoTouch},
        {"appended with the box off", [&] { postBatch(); }, false, NoTouch},
        {"deleted with the box off", [&] { dropLastBatch(); }, false, TakesUp},
        {"the box on again", [&] { st.bolChkBs = true; }, false, NoTouch},
        {"appended twice and an earlier posting deleted", [&] {
             postBatch();
             postBatch();
             deleteInPlace(batch(1));
         }, false, TakesUp},
        {"the last posting changed after it", [&] { changeInPlace(lastBatch()); }, false, TakesUp},
        {"appended and deleted again before a run", [&] { postBatch(); dropLastBatch(); }, false, TakesUp},
        {"appended and the first one changed", [&] { postBatch(); changeInPlace(batch(0)); }, false, CountsAll},
        {"the customer's view after the earlier change", [] {}, true, CountsAll},
        {"appended, changed, appended, deleted", [&] {
             postBatch();
             changeInPlace(lastBatch());
             postBatch();
             dropLastBatch();
         }, true, CountsAll},
        {"another customer", [&] { st.CusName = QStringLiteral("ABC"); changeInPlace(lastBatch()); }, true, CountsAll},
        {"49 counts", [&] { st.bolIgn49 = false; changeInPlace(lastBatch()); }, false, CountsAll},
        {"reloaded, then the last posting changed", [&] {
             ASSERT_TRUE(mirror.load(store->main()));
             changeInPlace(lastBatch());
         }, false, CountsAll},
        {"changed again after the reload", [&] { changeInPlace(lastBatch()); }, false, TakesUp},
    };
    for (const TouchStep& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        run(s.custom);
        const PassTally& tally = s.custom ? st.exp.tallies.custom : st.exp.tallies.overall;
        const std::size_t rows = stakeRows();
        if (s.counting != NoTouch)
            EXPECT_EQ(tally.rowsCounted < rows, s.counting == TakesUp) << tally.rowsCounted << " of " << rows;
        expectCountedAgain(s.custom);
    }
    EXPECT_NE(e().XiazhuDsSum, 0);
    EXPECT_NE(e().MaiPtlxSum[2], 0);
}

// An edit anywhere among many postings: a run takes up from a count kept
// before it, counting again only the rows of the sums the rows touched fed
// (none when the last postings are deleted one after another), and its
// figures are those of counting every row again.
TEST_F(PassTallyTest, AnEditAnywhereTakesUpFromACountKeptBeforeIt)
{
    st.XianE = 2000;
    st.PtXianE = 100;
    st.PtlXianE = 100;
    st.CusName = QStringLiteral("abc");
    Marks marks;
    for (int i = 0; i < 40; ++i) {
        marks.push_back(lastRowids());
        postSome();
        run(i % 4 == 3);
    }
    const auto batch = [&](std::size_t i) { return batchOf(marks, i); };
    const auto only = [](StakeMirror::RowIds ids, StakeTable kept) {
        for (int t = 0; t < kStakeTables; ++t)
            if (StakeTable(t) != kept)
                ids[std::size_t(t)].clear();
        return ids;
    };
    enum Counts { Some, None };
    struct Edit {
        const char* what;
        std::function<void()> change;
        bool custom;
        Counts counts;
    };
    // The zodiac rows of batch i: per customer a plain one (k 0), then a 多肖 one (k 1).
    const auto zodiacRow = [&](std::size_t i, std::size_t k) {
        return batch(i)[std::size_t(StakeTable::Shengxiao)].at(k);
    };
    const auto dropLast = [&] {
        deleteInPlace(batch(marks.size() - 1));
        marks.pop_back();
    };
    const Edit edits[] = {
        {"a posting in the middle deleted", [&] { deleteInPlace(batch(20)); }, false, Some},
        {"an earlier posting's amounts changed", [&] { changeInPlace(batch(8)); }, false, Some},
        {"the special-number rows of a later posting deleted",
         [&] { deleteInPlace(only(batch(30), StakeTable::Tema)); }, false, Some},
        {"the zodiac rows of a posting deleted", [&] { deleteInPlace(only(batch(12), StakeTable::Shengxiao)); },
         false, Some},
        {"the chain rows of a posting changed", [&] { changeInPlace(only(batch(25), StakeTable::PtlShengxiao)); },
         false, Some},
        {"a plain zodiac row changed",
         [&] { updateInPlace(StakeTable::Shengxiao, zodiacRow(14, 0), "Sx1 = 7, Sx5 = 9"); }, false, Some},
        {"a 多肖 row changed", [&] { updateInPlace(StakeTable::Shengxiao, zodiacRow(16, 3), "Sx9 = -3"); }, false,
         Some},
        {"a plain zodiac row made a 多肖 row",
         [&] { updateInPlace(StakeTable::Shengxiao, zodiacRow(18, 2), "DuoXiao = 5"); }, false, Some},
        {"a 多肖 row deleted", [&] {
             StakeMirror::RowIds ids;
             ids[std::size_t(StakeTable::Shengxiao)] = {zodiacRow(22, 1)};
             deleteInPlace(ids);
         }, false, Some},
        {"the customer's view, counted on", [] {}, true, Some},
        {"a posting deleted in the customer's view", [&] { deleteInPlace(batch(33)); }, true, Some},
        {"the overall view after it", [] {}, false, Some},
        {"a posting deleted and another made before a run", [&] {
             deleteInPlace(batch(36));
             marks.erase(marks.begin() + 36);
             marks.push_back(lastRowids());
             postSome();
         }, false, Some},
        {"five postings made", [&] {
             for (int i = 0; i < 5; ++i) {
                 marks.push_back(lastRowids());
                 postSome();
                 run();
             }
         }, false, Some},
        {"the last posting deleted", dropLast, false, None},
        {"and the one before it", dropLast, false, None},
        {"and the one before it", dropLast, false, None},
        {"and the one before it", dropLast, false, None},
        {"and the one before it", dropLast, false, None},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        edit.change();
        run(edit.custom);
        const PassTally& tally = edit.custom ? st.exp.tallies.custom : st.exp.tallies.overall;
        if (edit.counts == None)
            EXPECT_EQ(tally.rowsCounted, 0u);
        else
            EXPECT_LT(tally.rowsCounted, stakeRows());
        expectCountedAgain(edit.custom);
    }
}

// A count from none over many rows is made in legs, each kept: an edit in
// the middle then counts again from the leg before it, not from the start.
TEST_F(PassTallyTest, ACountFromNoneIsKeptInLegs)
{
    Marks marks;
    while (stakeRows() < 5000) {
        marks.push_back(lastRowids());
        postSome();
    }
    const std::size_t rows = stakeRows();
    run();
    EXPECT_GE(st.exp.tallies.overall.kept.size(), 16u);
    expectCountedAgain(false);
    deleteInPlace(rowidsBetween(marks[marks.size() / 2], marks[marks.size() / 2 + 1]));
    run();
    EXPECT_LT(st.exp.tallies.overall.rowsCounted, rows * 2 / 3);
    expectCountedAgain(false);
}

} // namespace

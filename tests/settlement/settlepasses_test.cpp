// The settlement of the range, zodiac, 平特肖 and 平特连肖 bets, read back from
// the result list as "Name|Xiazhu|Jiangjin|Huishui|Yingfu|Shuying".

#include "settlement/SettlementFixture.h"

#include "exposure/Exposure.h"
#include "model/Amount.h"
#include "model/Numbers.h"

#include <set>

using namespace ost;
using ost::test::SettlementFixture;

namespace {

QString figures(const StoredRow& r)
{
    QStringList parts;
    for (std::size_t c = 2; c < r.size(); ++c)
        parts << cellText(r[c]);
    return parts.join(u'|');
}

std::vector<QString> customerFigures(const std::vector<StoredRow>& rows)
{
    std::vector<QString> out;
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) // the total row left out
        out.push_back(figures(rows[i]));
    return out;
}

DrawEntry drawOf(std::array<QString, 7> hm) { return DrawEntry{hm, "2006018"}; }

} // namespace

struct SettlementPasses : SettlementFixture {
    QString firstRow() { return figures(tableRows("Duijiang").at(0)); }
};

// One item bet of 100 at 198 % with 3 % rebate on each range item, settled at
// a special number that it wins, loses, or that returns it (49 under Ign49).
TEST_F(SettlementPasses, RangeItemBets)
{
    enum Outcome { Win, Lose, Void };
    struct Case {
        const char* table;
        const char* prefix;
        int column;
        bool ign49;
        const char* special;
        Outcome outcome;
    };
    const Case cases[] = {
        {"Danshuang", "Ds", 1, true, "7", Win},     {"Danshuang", "Ds", 1, true, "8", Lose},
        {"Danshuang", "Ds", 2, true, "46", Win},    {"Danshuang", "Ds", 1, true, "49", Void},
        {"Danshuang", "Ds", 1, false, "49", Win},   {"Danshuang", "Ds", 2, false, "49", Lose},
        {"Daxiao", "Dx", 1, true, "25", Win},       {"Daxiao", "Dx", 1, true, "24", Lose},
        {"Daxiao", "Dx", 2, true, "24", Win},       {"Daxiao", "Dx", 2, true, "49", Void},
        {"Daxiao", "Dx", 1, false, "49", Win},      {"Daxiao", "Dx", 2, false, "49", Lose},
        {"DxDs", "Dxds", 1, true, "25", Win},       {"DxDs", "Dxds", 1, true, "24", Lose},
        {"DxDs", "Dxds", 2, true, "26", Win},       {"DxDs", "Dxds", 3, true, "21", Win},
        {"DxDs", "Dxds", 4, true, "24", Win},       {"DxDs", "Dxds", 4, true, "26", Lose},
        {"DxDs", "Dxds", 1, true, "49", Void},      {"DxDs", "Dxds", 1, false, "49", Win},
        {"DxDs", "Dxds", 2, false, "49", Lose},     {"Hedanshuang", "Heds", 1, true, "10", Win},
        {"Hedanshuang", "Heds", 1, true, "19", Lose}, {"Hedanshuang", "Heds", 2, true, "19", Win},
        {"Hedanshuang", "Heds", 1, true, "29", Win},  {"Hedanshuang", "Heds", 1, true, "49", Void},
        {"Hedanshuang", "Heds", 1, false, "49", Win}, {"Hedanshuang", "Heds", 2, false, "49", Lose},
    };
    // Stake 100, rebate 3; a win pays 198, 49 under Ign49 hands back 100 − 3.
    const QString rows[] = {"张三|100|198|3|201|-101", "张三|100|0|3|3|97", "张三|100|0|3|3|0"};
    addCustomer("张三");
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1%2 ign49 %3 at %4")
                         .arg(c.prefix)
                         .arg(c.column)
                         .arg(c.ign49)
                         .arg(c.special)
                         .toStdString());
        exec(db(), QStringLiteral("DELETE FROM %1").arg(c.table));
        itemRow(c.table, c.prefix, "张三", 198, 3, {{c.column, 100}});
        f.state.bolIgn49 = c.ign49;
        const SettlementResult r = settle(c.special);
        EXPECT_EQ(firstRow(), rows[c.outcome]);
        EXPECT_EQ(r.last.Xiazhu49, c.ign49 ? 100 : 0); // whatever is drawn
        exec(db(), QStringLiteral("DELETE FROM %1").arg(c.table));
    }
}

TEST_F(SettlementPasses, RangeItemArithmeticAndSkippedRows)
{
    addCustomer("张三");
    itemRow("Daxiao", "Dx", "张三", 250, 0, {{1, 1}});
    itemRow("Daxiao", "Dx", "张三", 250, 0, {{1, 1}});
    itemRow("Danshuang", "Ds", "张三", 198, 0, {{1, 2.5}});
    itemRow("Danshuang", "Ds", "张三", 198, 0, {{1, 2.5}});
    itemRow("Hedanshuang", "Heds", "张三", 198, 3, {{1, 10}, {2, 20}});
    itemRow("Hedanshuang", "Heds", "张三", 198, 3, {{1, 1000}}, /*meima*/ true);
    itemRow("DxDs", "Dxds", "张三", 340, 3, {{1, 1000}}, false, /*sanlie*/ true);
    itemRow("DxDs", "Dxds", "张三", 340, 3, {{1, -2.5}});
    f.state.bolIgn49 = false;
    const SettlementWork w = settle("1").last;

    // Each addition rounds: 2.5 → 2, then 4.5 → 4.
    for (int n : {25, 48, 49})
        EXPECT_EQ(w.JiangjinNumDx[std::size_t(n)], 4) << n;
    EXPECT_EQ(w.JiangjinNumDx[24], 0);
    EXPECT_EQ(w.XiazhuDsSum, 4);
    // Both 和单双 items of one row; the 每码 row is left out.
    EXPECT_EQ(w.XiazhuHedsSum, 30);
    EXPECT_FLOAT_EQ(w.HuishuiHeds, 0.9f);
    EXPECT_EQ(w.JiangjinNumHeds[10], 20);
    EXPECT_EQ(w.JiangjinNumHeds[11], 40);
    // A sold 大单: −8.5 rounds to −8; the 集合散列 row is left out.
    EXPECT_EQ(w.XiazhuDxdsSum, -2);
    EXPECT_EQ(w.JiangjinNumDxds[25], -8);
    EXPECT_EQ(w.JiangjinNumDxds[49], -8);

    f.state.bolChkDx = false;
    EXPECT_EQ(settle("1").last.XiazhuDxSum, 0);
}

// Plain zodiac bets of three customers, 100 on position 1 and 50 on position 5,
// each priced at his own zodiac odds: 甲 at the defaults, 乙 at his own, 丙's
// stored values do not convert and take the defaults.
TEST_F(SettlementPasses, PlainZodiacAtEachCustomersOdds)
{
    for (const char* name : {"甲", "乙", "丙"}) {
        addCustomer(name);
        zodiacRow(name, 0, /*not used*/ 1, 1, {{1, 100}, {5, 50}});
    }
    f.setSetting("Tumvec", "乙", "SxPeilv", "1100");
    f.setSetting("Tumvec", "乙", "SxHuishui", "4");
    f.setSetting("Tumvec", "乙", "SxPeilv5", "900");
    f.setSetting("Tumvec", "乙", "SxHuishui5", "3");
    f.setSetting("Tumvec", "丙", "SxPeilv", "abc");
    f.setSetting("Tumvec", "丙", "SxHuishui", "");
    f.setSetting("Tumvec", "丙", "SxPeilv5", "1e9");
    f.setSetting("Tumvec", "丙", "SxHuishui5", "70000");

    struct Case {
        bool sxrhm;
        const char* special;
        std::vector<QString> rows;
    };
    // Rebates: 甲 5 + 2.5 = 7.5 → 8, 乙 3 + 2 = 5.
    const Case cases[] = {
        {false, "13", {"甲|150|800|8|808|-658", "乙|150|900|5|905|-755", "丙|150|800|8|808|-658"}},
        // 49 is in position 1 whatever Ign49 says, and the stake is not returned.
        {false, "49", {"甲|150|800|8|808|-658", "乙|150|900|5|905|-755", "丙|150|800|8|808|-658"}},
        {false, "17", {"甲|150|500|8|508|-358", "乙|150|550|5|555|-405", "丙|150|500|8|508|-358"}},
        {false, "2", {"甲|150|0|8|8|142", "乙|150|0|5|5|145", "丙|150|0|8|8|142"}},
        // Booked on numbers instead: the zodiac rows count nowhere.
        {true, "13", {"甲|0|0|0|0|0", "乙|0|0|0|0|0", "丙|0|0|0|0|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.special) + (c.sxrhm ? " SXRHM" : ""));
        f.state.bolSxRHm = c.sxrhm;
        settle(c.special);
        EXPECT_EQ(customerFigures(tableRows("Duijiang")), c.rows);
    }
}

TEST_F(SettlementPasses, SoldZodiacLowersThePayout)
{
    addCustomer("张三");
    zodiacRow("张三", 0, 1000, 5, {{7, -100}});
    f.state.bolSxRHm = false;
    struct Case {
        bool kcHuishui;
        QString row;
    };
    const Case cases[] = {
        {false, "张三|-100|-1000|-5|-1005|900"},
        {true, "张三|-100|-1000|-5|-1005|905"},
    };
    for (const Case& c : cases) {
        f.state.bolKcHuishui = c.kcHuishui;
        settle("7");
        EXPECT_EQ(firstRow(), c.row) << c.kcHuishui;
    }
}

TEST_F(SettlementPasses, PlainZodiacArithmetic)
{
    addCustomer("张三");
    f.setSetting("Tumvec", "张三", "SxPeilv", "1050");
    zodiacRow("张三", 0, 0, 0, {{3, 1}});
    zodiacRow("张三", 0, 0, 0, {{3, 1}});
    zodiacRow("张三", 0, 0, 0, {{4, 12.5}});
    zodiacRow("张三", QVariant(), 0, 0, {{5, 100}}); // neither plain nor 多肖
    f.state.bolSxRHm = false;
    const SettlementWork w = settle("3").last;
    // 10.5 → 10, then 20.5 → 20.
    for (int n : {3, 15, 27, 39})
        EXPECT_EQ(w.JiangjinNumSx[std::size_t(n)], 20) << n;
    EXPECT_EQ(w.JiangjinNumSx[49], 0);
    EXPECT_EQ(w.JiangjinNumSx[5], 0);
    // 1 + 1 + 12 (12.5 → 12 before it is added); prize and rebate use 12.5.
    EXPECT_EQ(w.XiazhuSxSum, 14);
    EXPECT_EQ(w.JiangjinNumSx[4], 131); // 131.25
    EXPECT_FLOAT_EQ(w.HuishuiSx, 0.725f);
}

// 多肖: 100 bought on positions 1 5 7 9 at 250 %, 50 sold on positions 1..5 at
// 200 %, both with 3 % rebate: stake 50, rebate 3 − 1.5 = 1.5 → 2.
TEST_F(SettlementPasses, DuoXiaoBets)
{
    addCustomer("张三");
    zodiacRow("张三", 4, 250, 3, {{1, 100}, {5, 100}, {7, 100}, {9, 100}});
    zodiacRow("张三", 5, 200, 3, {{1, -50}, {2, -50}, {3, -50}, {4, -50}, {5, -50}});
    zodiacRow("张三", 0, 200, 3, {{6, 1000}}); // a plain zodiac row
    struct Case {
        bool ign49;
        const char* special;
        QString row;
    };
    const Case cases[] = {
        {true, "1", "张三|50|150|2|152|-102"},
        {true, "2", "张三|50|-100|2|-98|148"},
        {true, "7", "张三|50|250|2|252|-202"},
        {true, "6", "张三|50|0|2|2|48"},
        // 49 pays no 多肖 bet; under Ign49 the stakes come back without rebate.
        {true, "49", "张三|50|0|2|2|0"},
        {false, "49", "张三|50|0|2|2|48"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.special) + (c.ign49 ? " Ign49" : ""));
        f.state.bolIgn49 = c.ign49;
        const SettlementResult r = settle(c.special);
        EXPECT_EQ(firstRow(), c.row);
        EXPECT_EQ(r.last.JiangjinNumDuoXiao[49], 0);
        EXPECT_EQ(r.last.JiangjinNumDuoXiao[37], 150);
    }
    f.state.bolChkDuoXiao = false;
    settle("1");
    EXPECT_EQ(firstRow(), "张三|0|0|0|0|0");
}

// 平特肖 at 206 % with 2 % rebate, against all seven drawn numbers.
TEST_F(SettlementPasses, AnyPositionZodiacs)
{
    struct Case {
        const char* what;
        std::array<QString, 7> draw;
        QString row;
    };
    const Case cases[] = {
        // Position 5 drawn three times (17, 5 and 29): paid once.
        {"position 5 drawn", {"17", "5", "12", "23", "34", "29", "48"}, "张三|100|206|2|208|-108"},
        {"only among the ordinary numbers", {"1", "5", "12", "23", "34", "41", "48"},
         "张三|100|206|2|208|-108"},
        {"only among the ordinary numbers, typed in full width", {"１", "５", "１２", "２３", "３４", "４１", "４８"},
         "张三|100|206|2|208|-108"},
        {"not drawn", {"7", "1", "2", "3", "4", "6", "8"}, "张三|100|0|2|2|98"},
    };
    addCustomer("张三");
    ptxRow("张三", 206, 2, {{5, 100}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SettlementResult r = settle(drawOf(c.draw));
        EXPECT_EQ(firstRow(), c.row);
        // The prize stands at every drawn number and nowhere else.
        std::set<int> drawn;
        for (const QString& n : c.draw)
            drawn.insert(halfWidth(n).toInt());
        const bool hit = c.row.contains("|206|");
        for (int n = 1; n <= 49; ++n)
            EXPECT_EQ(r.last.JiangjinNumPtx[std::size_t(n)], hit && drawn.count(n) ? 206 : 0) << n;
    }
    // The special number typed twice is no draw: nothing is settled.
    exec(db(), "DELETE FROM Duijiang");
    EXPECT_EQ(settlePeriod(f.ledger, drawOf({"17", "17", "12", "23", "34", "41", "48"})), SettleOutcome::Refused);
    EXPECT_TRUE(tableRows("Duijiang").empty());
}

TEST_F(SettlementPasses, AnyPositionRowsCountOneColumn)
{
    addCustomer("张三");
    ptxRow("张三", 206, 2, {{3, 30}, {10, 40}}); // 34 is drawn: the 40 counts
    ptxRow("张三", 206, 2, {{3, 30}, {4, 20}});  // a miss: the 30 counts
    ptxRow("张三", 206, 2, {{1, 100}});          // 49 is in position 1
    struct Case {
        bool ign49, ptx;
        QString row;
    };
    // Stake 170, rebate 0.8 + 0.6 + 2 = 3.4 → 3; prize 82.4 + 206 → 288, not
    // returned at 49.
    const Case cases[] = {
        {true, true, "张三|170|288|3|291|-121"},
        {false, true, "张三|170|288|3|291|-121"},
        {true, false, "张三|0|0|0|0|0"},
    };
    for (const Case& c : cases) {
        f.state.bolIgn49 = c.ign49;
        f.state.bolChkPtx = c.ptx;
        const SettlementResult r = settle(drawOf({"49", "5", "12", "23", "34", "41", "48"}));
        EXPECT_EQ(firstRow(), c.row) << c.ign49 << c.ptx;
        EXPECT_EQ(r.last.XiazhuPtxSum, c.ptx ? 170 : 0);
    }
}

// 平特连肖 beside a 特码 bet of 10 on 3 (4000 %, 10 % rebate). The draw's ordinary
// numbers 5 12 23 34 41 48 mark positions 5, 10, 11 and 12.
TEST_F(SettlementPasses, LinkedZodiacs)
{
    struct Chain {
        std::vector<int> positions;
        double amount;
        int peilv, huishui;
    };
    struct Case {
        const char* what;
        const char* special;
        std::vector<Chain> chains;
        bool ptlx;
        QString row;
    };
    const Case cases[] = {
        {"no chain", "3", {}, true, "张三|10|400|1|401|-391"},
        // Xiazhu and Shuying gain the 100, Jiangjin does not change; the chain's
        // rebate shows in Huishui only.
        {"a chain that does not come out", "3", {{{1, 2}, 100, 400, 1}}, true,
         "张三|110|400|2|402|-291"},
        {"a chain of three that comes out", "3", {{{10, 11, 12}, 50, 1200, 0}}, true,
         "张三|60|1000|1|1001|-941"},
        {"12 → 1 with 13 drawn", "13", {{{12, 1}, 50, 400, 0}}, true, "张三|60|200|1|201|-141"},
        {"12 → 1 without 1", "3", {{{12, 1}, 50, 400, 0}}, true, "张三|60|400|1|401|-341"},
        {"a chain of four", "9", {{{9, 10, 11, 12}, 10, 3200, 0}}, true, "张三|20|320|1|321|-301"},
        {"a sold chain that comes out", "3", {{{11, 12}, -50, 400, 0}}, true,
         "张三|-40|200|1|201|-241"},
        {"a zero stake", "3", {{{10, 11, 12}, 0, 1200, 0}}, true, "张三|10|400|1|401|-391"},
        {"the first misses, the second comes out", "3",
         {{{1, 2}, 100, 400, 0}, {{10, 11, 12}, 10, 1200, 0}}, true, "张三|120|520|1|521|-401"},
        {"box unticked", "3", {{{10, 11, 12}, 50, 1200, 0}}, false, "张三|10|400|1|401|-391"},
    };
    addCustomer("张三");
    temaRow("张三", 0, 4000, 10, {{3, 10}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec(db(), "DELETE FROM PtlShengxiao");
        for (const Chain& ch : c.chains)
            ptlxRow("张三", ch.positions, ch.amount, ch.peilv, ch.huishui);
        f.state.bolChkPtlx = c.ptlx;
        settle(c.special);
        EXPECT_EQ(firstRow(), c.row);
    }
}

// A chain position reads by its remainder by 12, as a drawn number does; an
// empty position, or one that is not a number, does not make the chain lose.
TEST_F(SettlementPasses, ChainPositionsReadByTheirRemainder)
{
    struct Case {
        const char* what;
        QVariant s1, s2;
        std::array<QString, 7> draw;
        int jiangjin;
    };
    // 15 44 45 46 6 47 48 marks the remainders 3, 8, 9, 10, 6, 11, 0;
    // 36 44 49 45 4 46 47 marks 0, 8, 1, 9, 4, 10, 11.
    const std::array<QString, 7> a{"15", "44", "45", "46", "6", "47", "48"};
    const std::array<QString, 7> b{"36", "44", "49", "45", "4", "46", "47"};
    const Case cases[] = {
        {"an empty first position", QVariant(), 6, a, 1333},
        {"a first position of text", QStringLiteral("鼠"), 6, a, 1333},
        {"24 reads as 12", 4, 24, b, 1333},
        {"13 reads as 1", 13, 4, b, 1333},
        {"-1 reads as 11", 4, -1, b, 1333},
        {"0 reads as 12", 0, 9, b, 1333},
        {"a position not drawn", 4, 5, b, 0},
        {"13 when 1 is not drawn", 13, 10, a, 0},
    };
    addCustomer("张三");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec(db(), "DELETE FROM PtlShengxiao");
        ASSERT_TRUE(appendRow(db(), "PtlShengxiao",
                                  {{"Name", "张三"}, {"S1", c.s1}, {"S2", c.s2}, {"Sx2", 33.33},
                                   {"Peilv", 4000}, {"Huishui", 3}}));
        const SettlementResult r = settle(drawOf(c.draw));
        EXPECT_EQ(r.last.XiazhuPtlx[2], 33);
        EXPECT_EQ(r.last.JiangjinPtlx[2], c.jiangjin);
        EXPECT_EQ(tableRows("Duijiang").at(0)[7].toInt(), 33 - c.jiangjin);
    }
}

// The computation and the settlement read every stored cell the same way: a
// fractional Type rounds halves to even (2.5 is kind 2, 1.5 kind 2, 0.5 kind 0)
// and a stake cell that holds text counts as empty in both; a colour row is an
// item bet in both only when its flags read as 0 (not "True", 0.4 or text).
TEST_F(SettlementPasses, ComputationAndSettlementReadStoredCellsAlike)
{
    addCustomer("张三");
    temaRow("张三", 2.5, 4000, 10, {{5, 100}});
    temaRow("张三", 0.5, 4000, 10, {{6, 40}});
    temaRow("张三", 1.5, 4000, 10, {{7, 20}});
    ASSERT_TRUE(appendRow(db(), "Tema",
                              {{"Name", "张三"}, {"Type", 0}, {"Peilv", 4000}, {"Huishui", 10},
                               {"num8", "abc"}, {"num9", 10}}));
    ASSERT_TRUE(appendRow(db(), "Bose",
                              {{"Name", "张三"}, {"Peilv", 198}, {"Huishui", 3}, {"Meima", 0},
                               {"Sanlie", 0}, {"Bs1", "x"}, {"Bs2", 30}}));
    for (const QVariant& flag : {QVariant("True"), QVariant(0.4), QVariant("abc")})
        ASSERT_TRUE(appendRow(db(), "Bose",
                                  {{"Name", "张三"}, {"Peilv", 198}, {"Huishui", 3}, {"Meima", flag},
                                   {"Sanlie", 0}, {"Bs1", 70}}));
    ASSERT_TRUE(appendRow(db(), "PtShengxiao",
                              {{"Name", "张三"}, {"Peilv", 206}, {"Huishui", 2}, {"Sx3", "abc"},
                               {"Sx4", 25}}));
    ASSERT_TRUE(appendRow(db(), "PtlShengxiao",
                              {{"Name", "张三"}, {"Peilv", 400}, {"Huishui", 0}, {"S1", "鼠"},
                               {"S2", 10}, {"Sx2", "abc"}, {"Sx3", 50}, {"S3", 11}}));

    ASSERT_TRUE(f.ledger.mirror().load(db()));
    f.ledger.recompute();
    const Exposure e = f.state.exp;
    const SettlementResult r = settle("3");

    EXPECT_EQ(r.last.Tm[TypeBs].typeXiazhu, 120);
    EXPECT_EQ(r.last.Tm[TypeTm].typeXiazhu, 50);
    for (int k = 0; k <= 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(e.TmTypeXiazhu[std::size_t(k)], r.last.Tm[std::size_t(k)].typeXiazhu);
        EXPECT_EQ(e.TmXiazhu[std::size_t(k)], r.last.Tm[std::size_t(k)].xiazhu);
    }
    EXPECT_EQ(r.last.XiazhuBsSum, 30);
    EXPECT_EQ(e.XiazhuBsSum, r.last.XiazhuBsSum);
    EXPECT_EQ(r.last.XiazhuPtxSum, 25);
    EXPECT_EQ(e.XiazhuPtxSum, r.last.XiazhuPtxSum);
    EXPECT_EQ(r.last.XiazhuPtlxSum, 50);
    EXPECT_EQ(e.XiazhuPtlxSum, r.last.XiazhuPtlxSum);
}

#include "settlement/SettlementPasses.h"

#include "model/Amount.h"
#include "model/Numbers.h"
#include "shell/AppState.h"

#include <QVariant>
#include <cmath>
#include <functional>
#include <limits>

namespace ost {

std::int32_t addRounded(std::int32_t entry, double add)
{
    const double v = roundHalfEven(double(entry) + add);
    if (std::isnan(v))
        return entry;
    // An entry that would leave 32 bits stays at the nearest limit.
    if (v >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (v <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::optional<double> amountAt(const QSqlRecord& row, const QString& column)
{
    const int i = row.indexOf(column);
    if (i < 0)
        return std::nullopt;
    const QVariant v = row.value(i);
    if (v.isNull())
        return std::nullopt;
    if (v.typeId() == QMetaType::QString)
        return parseNumber(v.toString());
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

namespace {

const QString kPeilv = QStringLiteral("Peilv");
const QString kHuishui = QStringLiteral("Huishui");

QString col(const char* prefix, int i) { return QString::fromLatin1(prefix) + QString::number(i); }

// A row's own odds and rebate; nullopt where the row has none.
struct Pair {
    std::optional<double> peilv, huishui;
};
Pair pairOf(const QSqlRecord& row) { return {amountAt(row, kPeilv), amountAt(row, kHuishui)}; }

void addPrize(std::int32_t& entry, double stake, const Pair& p)
{
    if (p.peilv)
        entry = addRounded(entry, stake * *p.peilv / 100.0);
}

void addRebate(float& total, double stake, const Pair& p)
{
    if (p.huishui)
        total = float(double(total) + stake * *p.huishui / 100.0);
}

// An item row holds the item itself: neither 每码 nor 集合散列 (an empty flag
// does not count as False).
bool isItemRow(const QSqlRecord& row)
{
    for (const char* flag : {"Meima", "Sanlie"}) {
        const QVariant v = row.value(QString::fromLatin1(flag));
        if (v.isNull() || v.toInt() != 0)
            return false;
    }
    return true;
}

// The colour passes: each non-empty item column adds its stake and rebate once
// and its prize at every number it wins.
struct ColourKind {
    int columns;
    std::function<bool(int column, int n)> wins;
};

void colourPass(const StakeRows& rows, const ColourKind& kind, SettlementWork::PerNumber& prize,
                std::int32_t& stakeSum, float& rebate)
{
    for (const QSqlRecord& row : rows) {
        if (!isItemRow(row))
            continue;
        const Pair p = pairOf(row);
        for (int c = 1; c <= kind.columns; ++c) {
            const auto s = amountAt(row, col("Bs", c));
            if (!s)
                continue;
            stakeSum = addRounded(stakeSum, *s);
            for (int n = 1; n <= kNumbers; ++n)
                if (kind.wins(c, n))
                    addPrize(prize[n], *s, p);
            addRebate(rebate, *s, p);
        }
    }
}

// Which number-row Types count: colour and range Types always (the fold decides
// whether they enter the result), 特码 and 生肖 by their boxes.
bool typeCounts(int type, const AppState& st)
{
    if (type == TypeTm)
        return st.bolChkTm;
    if (type == TypeSx)
        return st.bolChkSx;
    return type >= 2 && type <= 8;
}

} // namespace

void passTema(SettlementWork& w, const StakeRows& rows, const PassContext& ctx)
{
    static const auto numCols = [] {
        std::array<QString, 50> c;
        for (int n = 1; n <= kNumbers; ++n)
            c[n] = col("num", n);
        return c;
    }();
    for (const QSqlRecord& row : rows) {
        const QVariant tv = row.value(QStringLiteral("Type"));
        bool ok = false;
        const int t = tv.toInt(&ok);
        if (tv.isNull() || !ok || !typeCounts(t, ctx.st))
            continue;
        const Pair p = pairOf(row);
        for (int n = 1; n <= kNumbers; ++n) {
            const auto s = amountAt(row, numCols[n]);
            if (!s)
                continue;
            w.TmXiazhu[t][n] += *s;
            w.TmTypeXiazhu[t] += *s;
            addPrize(w.TmJiangjin[t][n], *s, p);
            addRebate(w.TmTypeHuishui[t], *s, p);
        }
    }
}

void passBose(SettlementWork& w, const StakeRows& rows, const PassContext& ctx)
{
    if (!ctx.st.bolChkBs)
        return;
    // 红波, 蓝波, 绿波 win on every member of their wave, 49 (green) included.
    const ColourKind kind{3, [](int c, int n) { return colourOf(n) == c - 1; }};
    colourPass(rows, kind, w.JiangjinNumBs, w.XiazhuBsSum, w.HuishuiBs);
}

void passPtShengxiao(SettlementWork&, const StakeRows&, const PassContext&)
{
    // 平特肖 (while its box is ticked): per row, the first drawn number (special
    // number first) whose zodiac column is filled is the hit; its stake goes to
    // XiazhuPtxSum and HuishuiPtx, and its prize stands at every drawn number in
    // JiangjinNumPtx; a row without a hit counts the stake of its first filled
    // column, without a prize. Not counted yet.
}

void passPtlShengxiao(SettlementWork& w, const StakeRows&, const PassContext& ctx)
{
    // The drawn zodiac marks and the chain stake total are prepared for every
    // customer, whatever the box says.
    w.drawnZodiac.fill(false);
    w.XiazhuPtlxSum = 0;
    for (const QString& text : ctx.KaijiangHm) {
        const auto v = parseNumber(text);
        if (!v)
            continue;
        const auto n = toInt32(*v);
        if (n && *n >= 1)
            w.drawnZodiac[std::size_t(*n % 12)] = true;
    }
    // 平特连肖 (while its box is ticked): each chain of size 2..4 adds its stake to
    // XiazhuPtlx(k) and XiazhuPtlxSum and its rebate to HuishuiPtlx; a chain whose
    // positions are all marked above adds its prize to JiangjinPtlx(k). Not
    // counted yet.
}

void passBoseDs(SettlementWork& w, const StakeRows& rows, const PassContext& ctx)
{
    if (!ctx.st.bolChkBsDs)
        return;
    // Odd columns are 单, even columns 双, over 1..49.
    const ColourKind kind{6, [](int c, int n) {
                              return colourOf(n) == (c - 1) / 2 && n % 2 == c % 2;
                          }};
    colourPass(rows, kind, w.JiangjinNumBsds, w.XiazhuBsdsSum, w.HuishuiBsds);
}

void passBoseDx(SettlementWork& w, const StakeRows& rows, const PassContext& ctx)
{
    if (!ctx.st.bolChkBsDx)
        return;
    // Odd columns are 小, even columns 大, over 1..48: 49 never wins.
    const ColourKind kind{6, [](int c, int n) {
                              return n <= 48 && colourOf(n) == (c - 1) / 2
                                  && (n >= 25) == (c % 2 == 0);
                          }};
    colourPass(rows, kind, w.JiangjinNumBsdx, w.XiazhuBsdxSum, w.HuishuiBsdx);
}

void passShengxiao(SettlementWork&, const StakeRows&, const PassContext&)
{
    // Plain zodiac bets (生肖 ticked, SXRHM off), rows with DuoXiao 0: priced with
    // the zodiac odds and rebates stored for the row's customer (SxPeilv,
    // SxHuishui, SxPeilv5, SxHuishui5), into XiazhuSxSum, HuishuiSx and
    // JiangjinNumSx at the numbers of each staked position. Not counted yet.
}

void passDuoXiao(SettlementWork&, const StakeRows&, const PassContext&)
{
    // 多肖 bets (多肖 ticked), rows with DuoXiao above 0: the stake once per row
    // into XiazhuDuoXiaoSum and HuishuiDuoXiao, prizes at the numbers 1..48 of
    // the chosen positions into JiangjinNumDuoXiao. Not counted yet.
}

void passDanshuang(SettlementWork&, const StakeRows&, const PassContext&)
{
    // 单双 item rows (单双 ticked): XiazhuDsSum, HuishuiDs, JiangjinNumDs; 49 wins
    // 单 only while Ign49 is off. Not counted yet.
}

void passDaxiao(SettlementWork&, const StakeRows&, const PassContext&)
{
    // 大小 item rows (大小 ticked): XiazhuDxSum, HuishuiDx, JiangjinNumDx; 49 wins
    // 大 only while Ign49 is off. Not counted yet.
}

void passDxDs(SettlementWork&, const StakeRows&, const PassContext&)
{
    // 大小单双 item rows (大小单双 ticked): XiazhuDxdsSum, HuishuiDxds,
    // JiangjinNumDxds; 49 wins 大单 only while Ign49 is off. Not counted yet.
}

void passHedanshuang(SettlementWork&, const StakeRows&, const PassContext&)
{
    // 和单双 item rows (和单双 ticked): XiazhuHedsSum, HuishuiHeds,
    // JiangjinNumHeds; 49 wins 和单 only while Ign49 is off. Not counted yet.
}

void foldResults(SettlementWork& w, const AppState& st, std::array<std::int32_t, 50>& chaoXian)
{
    const auto addRebateWhole = [](std::int32_t& total, float rebate) {
        total = addRounded(total, double(rebate));
    };

    // Kind totals.
    w.XiazhuSum = 0;
    w.HuishuiSum = 0;
    if (st.bolChkTm) {
        w.XiazhuSum = w.TmTypeXiazhu[TypeTm];
        w.HuishuiSum = addRounded(0, double(w.TmTypeHuishui[TypeTm]));
    }

    // Stakes returned when 49 is drawn under Ign49: the number rows spread from
    // zodiac and range bets, the range item bets and the 多肖 bets.
    w.Xiazhu49 = 0;
    w.Huishui49 = 0;
    if (st.bolIgn49) {
        const auto add49 = [&](bool ticked, double stake, float rebate) {
            if (!ticked)
                return;
            w.Xiazhu49 += stake;
            addRebateWhole(w.Huishui49, rebate);
        };
        add49(st.bolChkSx, w.TmTypeXiazhu[TypeSx], w.TmTypeHuishui[TypeSx]);
        add49(st.bolChkDx, w.TmTypeXiazhu[TypeDx], w.TmTypeHuishui[TypeDx]);
        add49(st.bolChkDxDs, w.TmTypeXiazhu[TypeDxds], w.TmTypeHuishui[TypeDxds]);
        add49(st.bolChkDs, w.TmTypeXiazhu[TypeDs], w.TmTypeHuishui[TypeDs]);
        add49(st.bolChkHeds, w.TmTypeXiazhu[TypeHeds], w.TmTypeHuishui[TypeHeds]);
        add49(st.bolChkDx, w.XiazhuDxSum, w.HuishuiDx);
        add49(st.bolChkDxDs, w.XiazhuDxdsSum, w.HuishuiDxds);
        add49(st.bolChkDs, w.XiazhuDsSum, w.HuishuiDs);
        add49(st.bolChkHeds, w.XiazhuHedsSum, w.HuishuiHeds);
        add49(st.bolChkDuoXiao, w.XiazhuDuoXiaoSum, w.HuishuiDuoXiao);
    }

    const auto addTotal = [&](bool ticked, double stake, float rebate) {
        if (!ticked)
            return;
        w.XiazhuSum += stake;
        addRebateWhole(w.HuishuiSum, rebate);
    };
    addTotal(st.bolChkSx, w.TmTypeXiazhu[TypeSx], w.TmTypeHuishui[TypeSx]);
    addTotal(st.bolChkBs, w.TmTypeXiazhu[TypeBs], w.TmTypeHuishui[TypeBs]);
    addTotal(st.bolChkBsDs, w.TmTypeXiazhu[TypeBsds], w.TmTypeHuishui[TypeBsds]);
    addTotal(st.bolChkBsDx, w.TmTypeXiazhu[TypeBsdx], w.TmTypeHuishui[TypeBsdx]);
    addTotal(st.bolChkDx, w.TmTypeXiazhu[TypeDx], w.TmTypeHuishui[TypeDx]);
    addTotal(st.bolChkDxDs, w.TmTypeXiazhu[TypeDxds], w.TmTypeHuishui[TypeDxds]);
    addTotal(st.bolChkDs, w.TmTypeXiazhu[TypeDs], w.TmTypeHuishui[TypeDs]);
    addTotal(st.bolChkHeds, w.TmTypeXiazhu[TypeHeds], w.TmTypeHuishui[TypeHeds]);
    addTotal(st.bolChkBs, w.XiazhuBsSum, w.HuishuiBs);
    addTotal(st.bolChkBsDs, w.XiazhuBsdsSum, w.HuishuiBsds);
    addTotal(st.bolChkBsDx, w.XiazhuBsdxSum, w.HuishuiBsdx);
    addTotal(st.bolChkSx && !st.bolSxRHm, w.XiazhuSxSum, w.HuishuiSx);
    addTotal(st.bolChkPtx, w.XiazhuPtxSum, w.HuishuiPtx);
    addTotal(st.bolChkDx, w.XiazhuDxSum, w.HuishuiDx);
    addTotal(st.bolChkDxDs, w.XiazhuDxdsSum, w.HuishuiDxds);
    addTotal(st.bolChkDs, w.XiazhuDsSum, w.HuishuiDs);
    addTotal(st.bolChkHeds, w.XiazhuHedsSum, w.HuishuiHeds);
    addTotal(st.bolChkDuoXiao, w.XiazhuDuoXiaoSum, w.HuishuiDuoXiao);

    // The result per number.
    struct Fold {
        int type;
        bool ticked;
        bool voidAt49; // returned, not paid, when 49 is drawn under Ign49
    };
    const Fold folds[] = {
        {TypeTm, st.bolChkTm, false},     {TypeSx, st.bolChkSx, true},
        {TypeBs, st.bolChkBs, false},     {TypeBsds, st.bolChkBsDs, false},
        {TypeBsdx, st.bolChkBsDx, false}, {TypeDx, st.bolChkDx, true},
        {TypeDxds, st.bolChkDxDs, true},  {TypeDs, st.bolChkDs, true},
        {TypeHeds, st.bolChkHeds, true},
    };
    const struct {
        const SettlementWork::PerNumber& prize;
        bool ticked;
    } items[] = {
        {w.JiangjinNumDx, st.bolChkDx},     {w.JiangjinNumDs, st.bolChkDs},
        {w.JiangjinNumHeds, st.bolChkHeds}, {w.JiangjinNumDuoXiao, st.bolChkDuoXiao},
        {w.JiangjinNumDxds, st.bolChkDxDs}, {w.JiangjinNumBs, st.bolChkBs},
        {w.JiangjinNumBsds, st.bolChkBsDs}, {w.JiangjinNumBsdx, st.bolChkBsDx},
    };
    const double h = st.bolKcHuishui ? double(w.HuishuiSum) : 0.0;
    for (int n = 1; n <= kNumbers; ++n) {
        const bool void49 = n == 49 && st.bolIgn49;
        for (const Fold& f : folds)
            if (f.ticked && !(void49 && f.voidAt49))
                w.JiangjinNum[n] = addRounded(w.JiangjinNum[n], w.TmJiangjin[f.type][n]);
        if (!void49)
            for (const auto& item : items)
                if (item.ticked)
                    w.JiangjinNum[n] = addRounded(w.JiangjinNum[n], item.prize[n]);
        const double v = void49 ? w.Xiazhu49 - (st.bolKcHuishui ? double(w.Huishui49) : 0.0) : 0.0;
        const double z = st.bolSxRHm ? 0.0 : double(w.JiangjinNumSx[n]);
        w.PeiFuNum[n] = addRounded(0, w.XiazhuSum - h - v - double(w.JiangjinNum[n])
                                          - double(w.JiangjinNumPtx[n]) - z);
        const double b = w.XiazhuSum - h - double(w.JiangjinNum[n]) - z + double(st.XianE);
        if (b < 0)
            chaoXian[n] = addRounded(0, b);
    }

    // Linked zodiacs count in the customer's stake and rebate, never in PeiFuNum.
    if (st.bolChkPtlx) {
        for (int k = 2; k <= 4; ++k)
            w.XiazhuSum += w.XiazhuPtlx[k];
        addRebateWhole(w.HuishuiSum, w.HuishuiPtlx);
    }
}

} // namespace ost

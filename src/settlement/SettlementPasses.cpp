#include "settlement/SettlementPasses.h"

#include "model/Amount.h"
#include "model/Items.h"
#include "model/Numbers.h"
#include "model/Odds.h"
#include "model/Rounding.h"
#include "ledger/AppState.h"

#include <QVariant>
#include <cmath>
#include <limits>

namespace ost {

StakeColumns::StakeColumns(const QStringList& read, const char* itemPrefix)
{
    num.fill(-1);
    sx.fill(-1);
    s.fill(-1);
    item.fill(-1);
    const auto position = [&read](const QString& name) {
        for (int c = 0; c < int(read.size()); ++c)
            if (read[c].compare(name, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    };
    type = position(QStringLiteral("Type"));
    peilv = position(QStringLiteral("Peilv"));
    huishui = position(QStringLiteral("Huishui"));
    meima = position(QStringLiteral("Meima"));
    sanlie = position(QStringLiteral("Sanlie"));
    duoXiao = position(QStringLiteral("DuoXiao"));
    for (int n = 1; n <= kNumbers; ++n)
        num[std::size_t(n)] = position(QStringLiteral("num%1").arg(n));
    for (int z = 1; z <= kZodiacs; ++z)
        sx[std::size_t(z)] = position(QStringLiteral("Sx%1").arg(z));
    for (int j = 1; j <= 4; ++j)
        s[std::size_t(j)] = position(QStringLiteral("S%1").arg(j));
    if (itemPrefix)
        for (int c = 1; c <= 6; ++c)
            item[std::size_t(c)] = position(QString::fromLatin1(itemPrefix) + QString::number(c));
}

std::optional<double> StakeRow::at(int column) const
{
    // As the computation reads the same cell.
    if (column < 0)
        return std::nullopt;
    return numberOf(st_, column);
}

namespace {

// A row's own odds and rebate; nullopt where the row has none.
struct Pair {
    std::optional<double> peilv, huishui;
};
Pair pairOf(const StakeRow& row) { return {row.at(row.columns().peilv), row.at(row.columns().huishui)}; }

void addPrize(std::int64_t& entry, double stake, const Pair& p)
{
    if (p.peilv)
        addRoundedOrClamp(entry, stake * *p.peilv / 100.0);
}

void addRebate(float& total, double stake, const Pair& p)
{
    if (p.huishui)
        total = float(double(total) + stake * *p.huishui / 100.0);
}

// An item row holds the item itself: neither 每码 nor 集合散列.
bool isItemRow(const StakeRow& row)
{
    return isItemBet(row.at(row.columns().meima), row.at(row.columns().sanlie));
}

// The item passes (colour and range kinds): each non-empty item column adds its
// stake and rebate once and its prize at every number it pays at.
void itemPass(const StakeRow& row, ItemKind kind, bool ign49, SettlementWork::PerNumber& prize,
              std::int64_t& stakeSum, float& rebate)
{
    if (!isItemRow(row))
        return;
    const Pair p = pairOf(row);
    for (int c = 1; c <= itemKindInfo(kind).items; ++c) {
        const auto s = row.at(row.columns().item[std::size_t(c)]);
        if (!s)
            continue;
        addRoundedOrClamp(stakeSum, *s);
        for (int n = 1; n <= kNumbers; ++n)
            if (covers(kind, c, n, ItemUse::Pay, ign49))
                addPrize(prize[n], *s, p);
        addRebate(rebate, *s, p);
    }
}

// The seven drawn numbers, special number first, as whole numbers; nullopt where
// a box does not hold a number.
std::array<std::optional<int>, 7> drawnNumbers(const std::array<QString, 7>& KaijiangHm)
{
    std::array<std::optional<int>, 7> out;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (const auto v = typedNumber(KaijiangHm[i]))
            if (const auto n = toInt32(*v))
                out[i] = *n;
    return out;
}

// The plain zodiac odds and rebates of a customer, read from his settings; a key
// that is missing or does not convert takes its default.
ZodiacPrices zodiacPricesOf(const SettingsStore& settings, const QString& name)
{
    const OddsSet o = readOdds(settings, name);
    return {double(o.peilv[RowSx]), double(o.huishui[RowSx]), double(o.peilv[RowSx5]),
            double(o.huishui[RowSx5])};
}

// A zodiac row's DuoXiao: nullopt when empty or not a number.
std::optional<double> duoXiaoOf(const StakeRow& row)
{
    return row.at(row.columns().duoXiao);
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

PassContext::PassContext(const AppState& state, SettingsStore& s, const std::array<QString, 7>& hm)
    : st(state), settings(s), KaijiangHm(hm), drawn(drawnNumbers(hm))
{
    for (const auto& n : drawn)
        if (n && *n >= 1)
            drawnZodiac[std::size_t(*zodiacRemainderOf(*n))] = true;
}

void startWork(SettlementWork& w, const PassContext& ctx)
{
    w = SettlementWork{};
    // The drawn zodiac marks are prepared for every customer, whatever the
    // linked-zodiac box says.
    w.drawnZodiac = ctx.drawnZodiac;
}

void passTema(SettlementWork& w, const StakeRow& row, const PassContext& ctx)
{
    const StakeColumns& c = row.columns();
    const auto kind = temaKindOf(row.at(c.type));
    if (!kind || !typeCounts(*kind, ctx.st))
        return;
    const int t = *kind;
    const Pair p = pairOf(row);
    for (int n = 1; n <= kNumbers; ++n) {
        const auto s = row.at(c.num[std::size_t(n)]);
        if (!s)
            continue;
        SettlementWork::TemaFigures& tm = w.Tm[std::size_t(t)];
        tm.xiazhu[n] += *s;
        tm.typeXiazhu += *s;
        addPrize(tm.jiangjin[n], *s, p);
        addRebate(tm.typeHuishui, *s, p);
    }
}

void passBose(SettlementWork& w, const StakeRow& row, const PassContext& ctx)
{
    if (!ctx.st.bolChkBs)
        return;
    itemPass(row, ItemKind::Bose, ctx.st.bolIgn49, w.JiangjinNumBs, w.XiazhuBsSum, w.HuishuiBs);
}

void passPtShengxiao(SettlementWork& w, const StakeRow& row, const PassContext& ctx)
{
    if (!ctx.st.bolChkPtx)
        return;
    std::array<std::optional<double>, 13> stake;
    for (int z = 1; z <= kZodiacs; ++z)
        stake[std::size_t(z)] = row.at(row.columns().sx[std::size_t(z)]);
    // The hit: the first drawn number, special number first, whose zodiac
    // column is filled. Only one column of a row counts, hit or miss.
    std::optional<double> a;
    for (const auto& n : ctx.drawn) {
        if (n && *n >= 1)
            a = stake[std::size_t(zodiacPosition(*n))];
        if (a)
            break;
    }
    const bool hit = a.has_value();
    // Without a hit, the first filled column counts, without a prize.
    for (int z = 1; z <= kZodiacs && !a; ++z)
        a = stake[std::size_t(z)];
    if (!a)
        return;
    const Pair p = pairOf(row);
    addRoundedOrClamp(w.XiazhuPtxSum, *a);
    addRebate(w.HuishuiPtx, *a, p);
    if (!hit)
        return;
    // The prize stands once at each drawn number: a number typed twice in
    // the draw does not pay the row twice.
    std::array<bool, 50> entered{};
    for (const auto& n : ctx.drawn) {
        if (!n || *n < 1 || *n > kNumbers || entered[std::size_t(*n)])
            continue;
        entered[std::size_t(*n)] = true;
        addPrize(w.JiangjinNumPtx[std::size_t(*n)], *a, p);
    }
}

void passPtlShengxiao(SettlementWork& w, const StakeRow& row, const PassContext& ctx)
{
    if (!ctx.st.bolChkPtlx)
        return;
    const StakeColumns& c = row.columns();
    const Pair p = pairOf(row);
    for (int k = 2; k <= 4; ++k) {
        const auto a = row.at(c.sx[std::size_t(k)]);
        if (!a || *a == 0)
            continue;
        addRoundedOrClamp(w.XiazhuPtlx[std::size_t(k)], *a);
        addRoundedOrClamp(w.XiazhuPtlxSum, *a);
        addRebate(w.HuishuiPtlx, *a, p);
        // The chain wins when each of its first k positions is drawn, a
        // position read by its remainder by 12; an empty position (or one
        // that is not a number) does not make it lose.
        bool wins = true;
        for (int j = 1; j <= k && wins; ++j)
            if (const auto z = zodiacRemainderOf(row.at(c.s[std::size_t(j)])))
                wins = w.drawnZodiac[std::size_t(*z)];
        if (wins)
            addPrize(w.JiangjinPtlx[std::size_t(k)], *a, p);
    }
}

void passBoseDs(SettlementWork& w, const StakeRow& row, const PassContext& ctx)
{
    if (!ctx.st.bolChkBsDs)
        return;
    itemPass(row, ItemKind::BoseDs, ctx.st.bolIgn49, w.JiangjinNumBsds, w.XiazhuBsdsSum, w.HuishuiBsds);
}

void passBoseDx(SettlementWork& w, const StakeRow& row, const PassContext& ctx)
{
    if (!ctx.st.bolChkBsDx)
        return;
    itemPass(row, ItemKind::BoseDx, ctx.st.bolIgn49, w.JiangjinNumBsdx, w.XiazhuBsdxSum, w.HuishuiBsdx);
}

void passShengxiao(SettlementWork& w, const StakeRow& row, const PassContext& ctx)
{
    if (!ctx.st.bolChkSx || ctx.st.bolSxRHm)
        return;
    const auto duoXiao = duoXiaoOf(row);
    if (!duoXiao || *duoXiao != 0)
        return;
    // Priced at the zodiac odds of the row's customer as they stand now, not at
    // the pair copied into the row.
    auto it = ctx.zodiacPrices.constFind(row.name());
    if (it == ctx.zodiacPrices.constEnd())
        it = ctx.zodiacPrices.insert(row.name(), zodiacPricesOf(ctx.settings, row.name()));
    const ZodiacPrices& z = *it;
    for (int pos = 1; pos <= kZodiacs; ++pos) {
        const auto a = row.at(row.columns().sx[std::size_t(pos)]);
        if (!a)
            continue;
        const Pair p = pos == 1 ? Pair{z.peilv5, z.huishui5} : Pair{z.peilv, z.huishui};
        addRoundedOrClamp(w.XiazhuSxSum, roundHalfEven(*a));
        for (int n = pos; n <= kNumbers; n += kZodiacs)
            addPrize(w.JiangjinNumSx[std::size_t(n)], *a, p);
        addRebate(w.HuishuiSx, *a, p);
    }
}

void passDuoXiao(SettlementWork& w, const StakeRow& row, const PassContext& ctx)
{
    if (!ctx.st.bolChkDuoXiao)
        return;
    const auto duoXiao = duoXiaoOf(row);
    if (!duoXiao || !(*duoXiao > 0))
        return;
    const DuoXiaoChoice chosen =
        duoXiaoChoice([&row](int z) { return row.at(row.columns().sx[std::size_t(z)]); });
    if (!chosen.first)
        return;
    const auto& amount = chosen.amount;
    const Pair p = pairOf(row);
    const double a = amount[std::size_t(chosen.first)];
    addRoundedOrClamp(w.XiazhuDuoXiaoSum, a);
    addRebate(w.HuishuiDuoXiao, a, p);
    // No 多肖 bet wins on 49, whatever Ign49 says.
    for (int n = 1; n <= 48; ++n)
        if (const double v = amount[std::size_t(zodiacPosition(n))]; v != 0)
            addPrize(w.JiangjinNumDuoXiao[std::size_t(n)], v, p);
}

void passDanshuang(SettlementWork& w, const StakeRow& row, const PassContext& ctx)
{
    if (!ctx.st.bolChkDs)
        return;
    itemPass(row, ItemKind::Danshuang, ctx.st.bolIgn49, w.JiangjinNumDs, w.XiazhuDsSum, w.HuishuiDs);
}

void passDaxiao(SettlementWork& w, const StakeRow& row, const PassContext& ctx)
{
    if (!ctx.st.bolChkDx)
        return;
    itemPass(row, ItemKind::Daxiao, ctx.st.bolIgn49, w.JiangjinNumDx, w.XiazhuDxSum, w.HuishuiDx);
}

void passDxDs(SettlementWork& w, const StakeRow& row, const PassContext& ctx)
{
    if (!ctx.st.bolChkDxDs)
        return;
    itemPass(row, ItemKind::DxDs, ctx.st.bolIgn49, w.JiangjinNumDxds, w.XiazhuDxdsSum, w.HuishuiDxds);
}

void passHedanshuang(SettlementWork& w, const StakeRow& row, const PassContext& ctx)
{
    if (!ctx.st.bolChkHeds)
        return;
    itemPass(row, ItemKind::Hedanshuang, ctx.st.bolIgn49, w.JiangjinNumHeds, w.XiazhuHedsSum, w.HuishuiHeds);
}

} // namespace ost

#include "settlement/SettlementPasses.h"

#include "model/Amount.h"
#include "model/Numbers.h"
#include "model/Odds.h"
#include "ledger/AppState.h"
#include "store/Db.h"

#include <QHash>
#include <QVariant>
#include <cmath>
#include <functional>
#include <limits>

namespace ost {

std::int64_t addRounded(std::int64_t entry, double add)
{
    const double v = roundHalfEven(double(entry) + add);
    if (std::isnan(v))
        return entry;
    // Beyond 64 bits (odds no book holds) an entry stays at the nearest limit.
    if (const auto whole = toInt64(v))
        return *whole;
    return v > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::optional<double> amountAt(const QSqlRecord& row, const QString& column)
{
    const int i = row.indexOf(column);
    if (i < 0)
        return std::nullopt;
    return numberOf(row.value(i));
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

void addPrize(std::int64_t& entry, double stake, const Pair& p)
{
    if (p.peilv)
        entry = addRounded(entry, stake * *p.peilv / 100.0);
}

void addRebate(float& total, double stake, const Pair& p)
{
    if (p.huishui)
        total = float(double(total) + stake * *p.huishui / 100.0);
}

// An item row holds the item itself: neither 每码 nor 集合散列.
bool isItemRow(const QSqlRecord& row)
{
    return isItemBet(amountAt(row, QStringLiteral("Meima")), amountAt(row, QStringLiteral("Sanlie")));
}

// The item passes (colour and range kinds): each non-empty item column adds its
// stake and rebate once and its prize at every number it wins.
struct ItemKind {
    const char* prefix; // the item columns are prefix1, prefix2, …
    int columns;
    std::function<bool(int column, int n)> wins;
};

void itemPass(const StakeRows& rows, const ItemKind& kind, SettlementWork::PerNumber& prize,
              std::int64_t& stakeSum, float& rebate)
{
    for (const QSqlRecord& row : rows) {
        if (!isItemRow(row))
            continue;
        const Pair p = pairOf(row);
        for (int c = 1; c <= kind.columns; ++c) {
            const auto s = amountAt(row, col(kind.prefix, c));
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

// The seven drawn numbers, special number first, as whole numbers; nullopt where
// a box does not hold a number.
std::array<std::optional<int>, 7> drawnNumbers(const PassContext& ctx)
{
    std::array<std::optional<int>, 7> out;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (const auto v = parseNumber(ctx.KaijiangHm[i]))
            if (const auto n = toInt32(*v))
                out[i] = *n;
    return out;
}

// The plain zodiac odds and rebates of a customer, read from his settings; a key
// that is missing or does not convert takes its default.
struct ZodiacPrices {
    double peilv, huishui;   // positions 2..12
    double peilv5, huishui5; // position 1, which owns five numbers
};

ZodiacPrices zodiacPrices(const SettingsStore& settings, const QString& name)
{
    const OddsSet o = readOdds(settings, name);
    return {double(o.peilv[RowSx]), double(o.huishui[RowSx]), double(o.peilv[RowSx5]),
            double(o.huishui[RowSx5])};
}

// A zodiac row's DuoXiao: nullopt when empty or not a number.
std::optional<double> duoXiaoOf(const QSqlRecord& row)
{
    return amountAt(row, QStringLiteral("DuoXiao"));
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
        const auto kind = temaKindOf(amountAt(row, QStringLiteral("Type")));
        if (!kind || !typeCounts(*kind, ctx.st))
            continue;
        const int t = *kind;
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
    const ItemKind kind{"Bs", 3, [](int c, int n) { return colourOf(n) == c - 1; }};
    itemPass(rows, kind, w.JiangjinNumBs, w.XiazhuBsSum, w.HuishuiBs);
}

void passPtShengxiao(SettlementWork& w, const StakeRows& rows, const PassContext& ctx)
{
    if (!ctx.st.bolChkPtx)
        return;
    const auto drawn = drawnNumbers(ctx);
    for (const QSqlRecord& row : rows) {
        std::array<std::optional<double>, 13> stake;
        for (int z = 1; z <= kZodiacs; ++z)
            stake[std::size_t(z)] = amountAt(row, col("Sx", z));
        // The hit: the first drawn number, special number first, whose zodiac
        // column is filled. Only one column of a row counts, hit or miss.
        std::optional<double> a;
        for (const auto& n : drawn) {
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
            continue;
        const Pair p = pairOf(row);
        w.XiazhuPtxSum = addRounded(w.XiazhuPtxSum, *a);
        addRebate(w.HuishuiPtx, *a, p);
        if (!hit)
            continue;
        // The prize stands once at each drawn number: a number typed twice in
        // the draw does not pay the row twice.
        std::array<bool, 50> entered{};
        for (const auto& n : drawn) {
            if (!n || *n < 1 || *n > kNumbers || entered[std::size_t(*n)])
                continue;
            entered[std::size_t(*n)] = true;
            addPrize(w.JiangjinNumPtx[std::size_t(*n)], *a, p);
        }
    }
}

void passPtlShengxiao(SettlementWork& w, const StakeRows& rows, const PassContext& ctx)
{
    // The drawn zodiac marks and the chain stake total are prepared for every
    // customer, whatever the box says.
    w.drawnZodiac.fill(false);
    w.XiazhuPtlxSum = 0;
    for (const auto& n : drawnNumbers(ctx))
        if (n && *n >= 1)
            w.drawnZodiac[std::size_t(*zodiacRemainderOf(*n))] = true;
    if (!ctx.st.bolChkPtlx)
        return;
    for (const QSqlRecord& row : rows) {
        const Pair p = pairOf(row);
        for (int k = 2; k <= 4; ++k) {
            const auto a = amountAt(row, col("Sx", k));
            if (!a || *a == 0)
                continue;
            w.XiazhuPtlx[std::size_t(k)] = addRounded(w.XiazhuPtlx[std::size_t(k)], *a);
            w.XiazhuPtlxSum = addRounded(w.XiazhuPtlxSum, *a);
            addRebate(w.HuishuiPtlx, *a, p);
            // The chain wins when each of its first k positions is drawn, a
            // position read by its remainder by 12; an empty position (or one
            // that is not a number) does not make it lose.
            bool wins = true;
            for (int j = 1; j <= k && wins; ++j)
                if (const auto z = zodiacRemainderOf(amountAt(row, col("S", j))))
                    wins = w.drawnZodiac[std::size_t(*z)];
            if (wins)
                addPrize(w.JiangjinPtlx[std::size_t(k)], *a, p);
        }
    }
}

void passBoseDs(SettlementWork& w, const StakeRows& rows, const PassContext& ctx)
{
    if (!ctx.st.bolChkBsDs)
        return;
    // Odd columns are 单, even columns 双, over 1..49.
    const ItemKind kind{"Bs", 6, [](int c, int n) {
                            return colourOf(n) == (c - 1) / 2 && n % 2 == c % 2;
                        }};
    itemPass(rows, kind, w.JiangjinNumBsds, w.XiazhuBsdsSum, w.HuishuiBsds);
}

void passBoseDx(SettlementWork& w, const StakeRows& rows, const PassContext& ctx)
{
    if (!ctx.st.bolChkBsDx)
        return;
    // Odd columns are 小, even columns 大, over 1..48: 49 never wins.
    const ItemKind kind{"Bs", 6, [](int c, int n) {
                            return n <= 48 && colourOf(n) == (c - 1) / 2
                                && (n >= 25) == (c % 2 == 0);
                        }};
    itemPass(rows, kind, w.JiangjinNumBsdx, w.XiazhuBsdxSum, w.HuishuiBsdx);
}

void passShengxiao(SettlementWork& w, const StakeRows& rows, const PassContext& ctx)
{
    if (!ctx.st.bolChkSx || ctx.st.bolSxRHm)
        return;
    // Priced at the zodiac odds of the row's customer as they stand now, not at
    // the pair copied into the row.
    QHash<QString, ZodiacPrices> prices;
    for (const QSqlRecord& row : rows) {
        const auto duoXiao = duoXiaoOf(row);
        if (!duoXiao || *duoXiao != 0)
            continue;
        const QString name = row.value(QStringLiteral("Name")).toString();
        auto it = prices.constFind(name);
        if (it == prices.constEnd())
            it = prices.insert(name, zodiacPrices(ctx.settings, name));
        const ZodiacPrices& z = *it;
        for (int pos = 1; pos <= kZodiacs; ++pos) {
            const auto a = amountAt(row, col("Sx", pos));
            if (!a)
                continue;
            const Pair p = pos == 1 ? Pair{z.peilv5, z.huishui5} : Pair{z.peilv, z.huishui};
            w.XiazhuSxSum = addRounded(w.XiazhuSxSum, roundHalfEven(*a));
            for (int n = pos; n <= kNumbers; n += kZodiacs)
                addPrize(w.JiangjinNumSx[std::size_t(n)], *a, p);
            addRebate(w.HuishuiSx, *a, p);
        }
    }
}

void passDuoXiao(SettlementWork& w, const StakeRows& rows, const PassContext& ctx)
{
    if (!ctx.st.bolChkDuoXiao)
        return;
    for (const QSqlRecord& row : rows) {
        const auto duoXiao = duoXiaoOf(row);
        if (!duoXiao || !(*duoXiao > 0))
            continue;
        // A zodiac is chosen where its column holds an amount other than zero,
        // so a sold bet counts with its sign.
        std::array<double, 13> amount{};
        int first = 0;
        for (int z = 1; z <= kZodiacs; ++z) {
            const auto v = amountAt(row, col("Sx", z));
            if (v && *v != 0) {
                amount[std::size_t(z)] = *v;
                if (!first)
                    first = z;
            }
        }
        if (!first)
            continue;
        const Pair p = pairOf(row);
        const double a = amount[std::size_t(first)];
        w.XiazhuDuoXiaoSum = addRounded(w.XiazhuDuoXiaoSum, a);
        addRebate(w.HuishuiDuoXiao, a, p);
        // No 多肖 bet wins on 49, whatever Ign49 says.
        for (int n = 1; n <= 48; ++n)
            if (const double v = amount[std::size_t(zodiacPosition(n))]; v != 0)
                addPrize(w.JiangjinNumDuoXiao[std::size_t(n)], v, p);
    }
}

void passDanshuang(SettlementWork& w, const StakeRows& rows, const PassContext& ctx)
{
    if (!ctx.st.bolChkDs)
        return;
    const bool ign49 = ctx.st.bolIgn49;
    const ItemKind kind{"Ds", 2, [ign49](int c, int n) {
                            return c == 1 ? isOdd(n, ign49) : isEven(n, ign49);
                        }};
    itemPass(rows, kind, w.JiangjinNumDs, w.XiazhuDsSum, w.HuishuiDs);
}

void passDaxiao(SettlementWork& w, const StakeRows& rows, const PassContext& ctx)
{
    if (!ctx.st.bolChkDx)
        return;
    const bool ign49 = ctx.st.bolIgn49;
    const ItemKind kind{"Dx", 2, [ign49](int c, int n) {
                            return c == 1 ? isBig(n, ign49) : isSmall(n, ign49);
                        }};
    itemPass(rows, kind, w.JiangjinNumDx, w.XiazhuDxSum, w.HuishuiDx);
}

void passDxDs(SettlementWork& w, const StakeRows& rows, const PassContext& ctx)
{
    if (!ctx.st.bolChkDxDs)
        return;
    // 大单, 大双, 小单, 小双.
    const bool ign49 = ctx.st.bolIgn49;
    const ItemKind kind{"Dxds", 4, [ign49](int c, int n) {
                            const bool size = c <= 2 ? isBig(n, ign49) : isSmall(n, ign49);
                            return size && (c % 2 == 1 ? isOdd(n, ign49) : isEven(n, ign49));
                        }};
    itemPass(rows, kind, w.JiangjinNumDxds, w.XiazhuDxdsSum, w.HuishuiDxds);
}

void passHedanshuang(SettlementWork& w, const StakeRows& rows, const PassContext& ctx)
{
    if (!ctx.st.bolChkHeds)
        return;
    const bool ign49 = ctx.st.bolIgn49;
    const ItemKind kind{"Heds", 2, [ign49](int c, int n) {
                            return c == 1 ? isHeDan(n, ign49) : isHeShuang(n, ign49);
                        }};
    itemPass(rows, kind, w.JiangjinNumHeds, w.XiazhuHedsSum, w.HuishuiHeds);
}

void foldResults(SettlementWork& w, const AppState& st, std::array<std::int64_t, 50>& chaoXian)
{
    const auto addRebateWhole = [](std::int64_t& total, float rebate) {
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

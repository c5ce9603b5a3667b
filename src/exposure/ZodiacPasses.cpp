// The passes over the zodiac tables. Each is one function over its table,
// called in the run's order whatever the kind boxes say: each kind adds only to
// sums of its own, which a run leaves out while its box is unticked.

#include "exposure/Run.h"
#include "model/Numbers.h"

#include <bit>

namespace ost {

namespace {

// The cells of a zodiac row the passes read, each in a slot of its own: the
// stake of zodiac position z in slot z, then the row's size, its entry flag,
// odds and rebate.
enum Slot : std::uint8_t { kOther = 0, kDuoXiao = 13, kMeima, kPeilv, kHuishui, kSlots };

// Per column of the table, its slot (kOther for a column no pass reads).
struct SxSlots {
    std::array<std::uint8_t, 256> of{};
    explicit SxSlots(StakeTable t)
    {
        const auto put = [&](const QString& name, std::uint8_t slot) {
            if (const int col = StakeMirror::column(t, name); col >= 0)
                of[std::size_t(col)] = slot;
        };
        for (int z = 1; z <= 12; ++z)
            put(QStringLiteral("Sx%1").arg(z), std::uint8_t(z));
        put(QStringLiteral("DuoXiao"), kDuoXiao);
        put(QStringLiteral("Meima"), kMeima);
        put(QStringLiteral("Peilv"), kPeilv);
        put(QStringLiteral("Huishui"), kHuishui);
    }
};

// One row's cells by slot, read in one walk over its cells with no branch on
// which of them it holds: the zodiacs a row stakes differ from row to row.
struct SxCells {
    std::array<double, kSlots> value{}; // 0 in a slot the row leaves empty
    std::uint32_t held = 0;             // bit s: slot s holds a value
    std::uint32_t nonZero = 0;          // bit s: slot s holds a value other than 0
    SxCells(const StakeMirror::RowView& r, const SxSlots& cols)
    {
        // Gathered apart from the members, so that no cell waits for the
        // previous one's bits to be stored.
        std::uint32_t h = 0, nz = 0;
        for (std::size_t i = 0; i < r.size(); ++i) {
            const unsigned s = cols.of[r.col(i)];
            const double v = r.val(i);
            value[s] = v;
            h |= 1u << s;
            nz |= unsigned(v != 0) << s;
        }
        held = h;
        nonZero = nz;
    }
    bool has(Slot s) const { return (held >> s) & 1u; }
    std::optional<double> at(Slot s) const { return has(s) ? std::optional<double>(value[s]) : std::nullopt; }
    // The zodiac positions among the bits, lowest first.
    static constexpr std::uint32_t kZodiacBits = 0x1ffe;
    template <typename F>
    static void forZodiacs(std::uint32_t bits, F&& f)
    {
        for (bits &= kZodiacBits; bits != 0; bits &= bits - 1)
            f(std::countr_zero(bits));
    }
};

const SxSlots& shengxiaoSlots()
{
    static const SxSlots s(StakeTable::Shengxiao);
    return s;
}

// Plain zodiac rows (DuoXiao 0): stake per position, and with SXRHM off the
// prize per number, stake and rebate at each row's customer's zodiac odds
// (looked up once per customer and pass in `odds`, by name id + 1).
void countPlainZodiacs(Run& run, const SxCells& cells, std::int32_t nameId,
                       std::vector<std::optional<ZodiacOdds>>& odds)
{
    ExposureSums& e = run.sums;
    const bool ownOdds = !run.st.bolSxRHm;
    // Priced through their numbers, rows count on the board only when they
    // say how they were entered.
    if (!ownOdds && !cells.has(kMeima))
        return;
    SxCells::forZodiacs(cells.held, [&](int z) {
        addRoundedOrKeep(e.XiazhuSx[std::size_t(z)], cells.value[std::size_t(z)]);
    });
    if (!ownOdds)
        return;
    std::optional<ZodiacOdds>& own = odds[std::size_t(nameId + 1)];
    if (!own)
        own = run.zodiacOdds(nameId);
    SxCells::forZodiacs(cells.held, [&](int z) {
        const double s = cells.value[std::size_t(z)];
        if (const auto whole = toInt64(s)) {
            e.XiazhuNumSx[std::size_t(z)] = *whole;
            addWholeOrKeep(e.XiazhuSxSum, *whole);
        }
        const RowPrice price =
            z == 1 ? RowPrice{own->SxPeilv5, own->SxHuishui5} : RowPrice{own->SxPeilv, own->SxHuishui};
        forNumbersOfZodiac(z, kNumbers,
                           [&](int n) { addPrize<OutOfRange::Keep>(e.JiangjinNumSx[std::size_t(n)], s, price); });
        addRebate(e.HuishuiSx, s, price);
    });
}

// 多肖 rows (DuoXiao 4..6): stake per kind, stake and rebate total, prize per
// number of the chosen zodiacs. A zodiac is chosen where its column holds an
// amount other than zero, so a sold bet lowers every figure; the row's stake
// is the amount of the first one chosen.
void countDuoXiao(Run& run, const SxCells& cells)
{
    ExposureSums& e = run.sums;
    const std::uint32_t chosen = cells.nonZero & SxCells::kZodiacBits;
    if (!chosen)
        return;
    const double a = cells.value[std::size_t(std::countr_zero(chosen))];
    const double k = roundHalfEven(cells.value[kDuoXiao]);
    if (k >= 4 && k <= 6)
        addRoundedOrKeep(e.XiazhuDuoXiao[std::size_t(k)], a);
    addRoundedOrKeep(e.XiazhuDuoXiaoSum, a);
    const RowPrice price{cells.at(kPeilv), cells.at(kHuishui)};
    addRebate(e.HuishuiDuoXiao, a, price);
    if (!price.peilv)
        return;
    // Each zodiac chosen pays its prize on each of its numbers; 49 is paid by
    // no 多肖 bet.
    SxCells::forZodiacs(chosen, [&](int z) {
        const double stake = cells.value[std::size_t(z)];
        forNumbersOfZodiac(z, kNumbers - 1, [&](int n) {
            addPrize<OutOfRange::Keep>(e.JiangjinNumDuoXiao[std::size_t(n)], stake, price);
        });
    });
}

} // namespace

void takeZodiac(ExposureSums& to, const ExposureSums& from)
{
    static_cast<ZodiacSums&>(to) = from;
}

void takeDuoXiao(ExposureSums& to, const ExposureSums& from)
{
    static_cast<DuoXiaoSums&>(to) = from;
}

// The rows of the zodiac table, each read once: plain zodiac rows (DuoXiao 0)
// and 多肖 rows (DuoXiao above 0) add to sums of their own.
void zodiacPasses(Run& run)
{
    const SxSlots& cols = shengxiaoSlots();
    std::vector<std::optional<ZodiacOdds>> odds(run.mirror.names().size() + 1);
    // After an edit, only the kind whose sums its rows fed is counted again.
    const bool plain = run.behind(StakeMirror::tableSums(StakeTable::Shengxiao));
    const bool duoXiao = run.behind(StakeMirror::kDuoXiaoSums);
    run.rows(StakeTable::Shengxiao, [&](const StakeMirror::RowView& r) {
        const SxCells cells(r, cols);
        if (!cells.has(kDuoXiao))
            return;
        switch (zodiacRowOf(cells.value[kDuoXiao])) {
        case ZodiacRow::Plain:
            if (plain)
                countPlainZodiacs(run, cells, r.nameId(), odds);
            break;
        case ZodiacRow::DuoXiao:
            if (duoXiao)
                countDuoXiao(run, cells);
            break;
        case ZodiacRow::Neither: break;
        }
    });
}

} // namespace ost

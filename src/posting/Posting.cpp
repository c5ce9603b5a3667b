/*
 * Makes a posting value from the shared state and remakes a kept posting at a new stake. postingOf
 * copies the path's settings, the stake and the year, and takes the selection through chosenItems
 * so that only chosen items are kept. countedDivisors gives the per-kind counts the keypad divides
 * by. atNewAmount copies a posting and changes only the parts that hold the old amount.
 */
#include "posting/Posting.h"

#include "ledger/AppState.h"
#include "model/Amount.h"

namespace ost {

namespace {

// The flags of indexes from..size-1 (the others, index 0 among them, stay unset).
template <std::size_t N>
void copyFlags(std::array<bool, N>& to, const std::array<bool, N>& from, std::size_t first = 1)
{
    // Indexes below first keep the defaults of a fresh Selection.
    for (std::size_t i = first; i < N; ++i)
        to[i] = from[i];
}

template <std::size_t N>
std::int16_t countChosen(const std::array<bool, N>& flags, std::size_t from = 1)
{
    std::int16_t n = 0;
    for (std::size_t i = from; i < N; ++i)
        n += flags[i] ? 1 : 0;
    return n;
}

} // namespace

Selection chosenItems(const Selection& sel)
{
    Selection out;
    copyFlags(out.bolSltNum, sel.bolSltNum);
    out.nSltNum = sel.nSltNum;
    copyFlags(out.bolSltSx, sel.bolSltSx);
    copyFlags(out.bolSltBs, sel.bolSltBs);
    copyFlags(out.bolSltBsds, sel.bolSltBsds);
    copyFlags(out.bolSltBsdx, sel.bolSltBsdx);
    copyFlags(out.bolSltDxds, sel.bolSltDxds);
    copyFlags(out.bolSltDx, sel.bolSltDx);
    copyFlags(out.bolSltDs, sel.bolSltDs);
    copyFlags(out.bolSltHeds, sel.bolSltHeds);
    // 多肖 sizes run 4..6 and chains 2..4, so lower flags are not copied.
    copyFlags(out.bolSltDuoXiao, sel.bolSltDuoXiao, 4);
    copyFlags(out.bolSltPtlx, sel.bolSltPtlx, 2);
    out.bolSltPtx = sel.bolSltPtx;
    // Without 平特肖 the index is 0, so two postings without it never differ by a leftover index
    // under the defaulted ==.
    out.PtxIdx = sel.bolSltPtx ? sel.PtxIdx : std::int16_t(0);
    // A pick's zodiacs and note count only where its size is chosen, and
    // only its first `size` places.
    for (std::size_t s = 4; s <= 6; ++s)
        if (sel.bolSltDuoXiao[s]) {
            for (std::size_t j = 1; j <= s; ++j)
                out.DuoXiaoSx[s][j] = sel.DuoXiaoSx[s][j];
            out.DuoXiaoBeiZhu[s] = sel.DuoXiaoBeiZhu[s].isNull() ? QStringLiteral("") : sel.DuoXiaoBeiZhu[s];
        }
    for (std::size_t s = 2; s <= 4; ++s)
        if (sel.bolSltPtlx[s]) {
            for (std::size_t j = 1; j <= s; ++j)
                out.PtlSx[s][j] = sel.PtlSx[s][j];
            out.PtlBeiZhu[s] = sel.PtlBeiZhu[s].isNull() ? QStringLiteral("") : sel.PtlBeiZhu[s];
        }
    return out;
}

ItemDivisors countedDivisors(const Selection& s, bool meixiang)
{
    // Without 每项 every divisor keeps ItemDivisors' default.
    if (!meixiang)
        return {};
    // Each count starts at index 1; for 多肖 it starts at size 4, so two chosen sizes give 2.
    return {countChosen(s.bolSltBs), countChosen(s.bolSltBsds), countChosen(s.bolSltBsdx),
            countChosen(s.bolSltSx), countChosen(s.bolSltDxds), countChosen(s.bolSltDx),
            countChosen(s.bolSltDs), countChosen(s.bolSltHeds), countChosen(s.bolSltDuoXiao, 4)};
}

Posting postingOf(const AppState& st, EntryPath path)
{
    const StakeEntry& e = st.entry;
    Posting p;
    p.how.path = path;
    p.how.meima = st.bolMeima;
    p.how.sanlie = st.bolSanlie;
    p.how.meixiang = e.bolMeixiang;
    p.how.ign49 = st.bolIgn49;
    p.how.sxrhm = st.bolSxRHm;
    p.how.szty = st.bolSzty;
    p.how.decimals = std::int16_t(patternDecimals(st.JqFormat));
    p.how.divisors = e.divisors;
    p.amount = e.Jine;
    p.items = chosenItems(st.sel);
    p.year = st.Year;
    return p;
}

std::optional<Posting> atNewAmount(const Posting& p, std::int64_t oldAmount, std::int32_t newAmount)
{
    Posting out = p;
    bool held = false;
    // A lay-off has no stake of its own, so only its lines are matched.
    if (p.how.path != EntryPath::LayOff) {
        held = p.amount == oldAmount;
        out.amount = newAmount;
    }
    for (LayOffSale& line : out.layOff)
        if (line.amount == oldAmount && (line.shown || line.kind != LayOffSale::Kind::Number)) {
            line.amount = newAmount;
            held = true;
        }
    if (!held)
        return std::nullopt;
    return out;
}

} // namespace ost

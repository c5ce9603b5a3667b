/*
 * Every draw goes through below on one mt19937, so each bet follows from the seed and the order of
 * calls. Adding, removing or reordering a draw anywhere changes every later bet for that seed.
 * nextKind picks a group by percent, then a kind within it evenly. prepare draws the entry
 * settings and stake first, then ticks the kind's items on the Selection, then sets the divisors.
 */
#include "MixedBets.h"

#include "entry/Keypad.h"
#include "entry/zodiac/ZodiacPicker.h"
#include "ledger/AppState.h"

namespace ost::test {

namespace {

// Kinds by group, and the share of postings of each group in percent.
struct Group {
    int percent;
    std::array<BetKind, 4> kinds;
    // Only the first count entries of kinds are ever drawn; the unused slots stay at Tema.
    int count;
};
// The percents add to 100, so a roll always falls in some group before the fallback after the
// loop.
constexpr std::array<Group, 5> kGroups{{
    {55, {BetKind::Tema}, 1},
    {15, {BetKind::Shengxiao, BetKind::DuoXiao}, 2},
    {10, {BetKind::Bose, BetKind::BoseDs, BetKind::BoseDx}, 3},
    {10, {BetKind::Daxiao, BetKind::Danshuang, BetKind::Hedanshuang, BetKind::DxDs}, 4},
    {10, {BetKind::Ptx, BetKind::Ptlx}, 2},
}};

} // namespace

QString betKindName(BetKind kind)
{
    // Indexed by the enum's value, so the order must follow BetKind.
    static const std::array<QString, kBetKinds> names{
        QStringLiteral("特码"),   QStringLiteral("生肖"),   QStringLiteral("多肖"),   QStringLiteral("波色"),
        QStringLiteral("波色单双"), QStringLiteral("波色大小"), QStringLiteral("大小"),   QStringLiteral("单双"),
        QStringLiteral("和单双"),  QStringLiteral("大小单双"), QStringLiteral("平特肖"), QStringLiteral("平特连肖")};
    return names[std::size_t(kind)];
}

int MixedBets::below(int n) { return int(rng_() % std::uint32_t(n)); }

BetKind MixedBets::nextKind()
{
    // Example: a roll of 75 passes Tema (75−55=20) and the zodiacs (20−15=5), then lands in the
    // colours, since 5 < 10.
    int roll = below(100);
    for (const Group& g : kGroups) {
        if (roll < g.percent)
            return g.kinds[std::size_t(below(g.count))];
        roll -= g.percent;
    }
    return BetKind::Tema;
}

BetKind MixedBets::prepareNext(AppState& st)
{
    const BetKind kind = nextKind();
    prepare(st, kind);
    return kind;
}

// "每码" as the option for most postings, its box ticked for most of those
// ("每项" unticks it); "集合散列" now and then; a sale now and then.
void MixedBets::chooseSettings(AppState& st)
{
    StakeEntry& e = st.entry;
    // "每项" is chosen 30 % of the time. The "每码" box is ticked for 70 % of the rest, "集合散列" 20 %
    // and a sale 10 %.
    e.bolMeixiang = below(10) < 3;
    e.chkMeima = !e.bolMeixiang && below(10) < 7;
    e.chkSanlie = below(10) < 2;
    e.bolTuma = below(10) == 0;
    // The stake is 10 to 500 in steps of 10. A sale negates Jine, while Text2 keeps the positive
    // text.
    const int amount = 10 * (1 + below(50));
    e.Text2 = QString::number(amount);
    e.Jine = e.bolTuma ? -amount : amount;
    st.bolMeima = e.chkMeima;
    st.bolSanlie = e.chkSanlie;
}

// One to `most` items of a board kind (index 1 .. N-1).
template <std::size_t N>
void MixedBets::chooseItems(std::array<bool, N>& flags, int most)
{
    // The loop repeats until wanted distinct items are ticked, never index 0. most must not exceed
    // the unticked slots, or the loop does not end.
    const int wanted = 1 + below(most);
    for (int chosen = 0; chosen < wanted;) {
        const std::size_t i = 1 + std::size_t(below(int(N) - 1));
        if (!flags[i]) {
            flags[i] = true;
            ++chosen;
        }
    }
}

void MixedBets::chooseZodiacs(AppState& st) { chooseItems(st.sel.bolSltSx, 3); }

// A pick of four, five or six zodiacs as the picker's confirm leaves it: the
// positions ascending, the remark their names.
void MixedBets::chooseDuoXiao(AppState& st)
{
    Selection& s = st.sel;
    const int n = 4 + below(3);
    std::array<bool, 13> ticks{};
    // This ticks exactly one position from 1 to 12, which is why count starts at 1.
    chooseItems(ticks, 1);
    for (int count = 1; count < n;) {
        const std::size_t p = 1 + std::size_t(below(12));
        if (!ticks[p]) {
            ticks[p] = true;
            ++count;
        }
    }
    QString remark;
    int j = 0;
    for (int p = 1; p <= 12; ++p)
        if (ticks[std::size_t(p)]) {
            // Positions go from slot 1 upward in ascending order, into the row for a pick of n.
            s.DuoXiaoSx[std::size_t(n)][std::size_t(++j)] = std::int16_t(p);
            remark += st.SxName[std::size_t(p)];
        }
    s.DuoXiaoBeiZhu[std::size_t(n)] = remark;
    s.bolSltDuoXiao[std::size_t(n)] = true;
}

// Two, three or four zodiacs that follow one another, in the picker's order.
void MixedBets::choosePtl(AppState& st)
{
    Selection& s = st.sel;
    const int n = 2 + below(3);
    // The run wraps past 12. For example, first 10 with n 4 ticks positions 11, 12, 1 and 2.
    const int first = below(12);
    std::array<bool, 13> ticks{};
    for (int k = 0; k < n; ++k)
        ticks[std::size_t((first + k) % 12 + 1)] = true;
    const LinkedOrder order = linkedOrder(ticks, n);
    QString remark;
    for (std::size_t j = 1; j <= std::size_t(n); ++j) {
        s.PtlSx[std::size_t(n)][j] = std::int16_t(order.pos[j]);
        remark += st.SxName[std::size_t(order.pos[j])];
    }
    s.PtlBeiZhu[std::size_t(n)] = remark;
    s.bolSltPtlx[std::size_t(n)] = true;
}

void MixedBets::prepare(AppState& st, BetKind kind)
{
    chooseSettings(st);
    Selection& s = st.sel;
    switch (kind) {
    case BetKind::Tema:
        chooseItems(s.bolSltNum, 6);
        // This adds to the existing nSltNum, so the count is right only when the selection starts
        // empty.
        for (std::size_t n = 1; n <= 49; ++n)
            s.nSltNum = std::int16_t(s.nSltNum + (s.bolSltNum[n] ? 1 : 0));
        break;
    case BetKind::Shengxiao: chooseZodiacs(st); break;
    case BetKind::DuoXiao: chooseDuoXiao(st); break;
    case BetKind::Bose: chooseItems(s.bolSltBs, 2); break;
    case BetKind::BoseDs: chooseItems(s.bolSltBsds, 3); break;
    case BetKind::BoseDx: chooseItems(s.bolSltBsdx, 3); break;
    case BetKind::Daxiao: chooseItems(s.bolSltDx, 1); break;
    case BetKind::Danshuang: chooseItems(s.bolSltDs, 1); break;
    case BetKind::Hedanshuang: chooseItems(s.bolSltHeds, 1); break;
    case BetKind::DxDs: chooseItems(s.bolSltDxds, 2); break;
    case BetKind::Ptx:
        s.bolSltPtx = true;
        s.PtxIdx = std::int16_t(1 + below(12));
        break;
    case BetKind::Ptlx: choosePtl(st); break;
    }
    // This runs after every kind, as the keypad's confirm does.
    setDivisors(st);
}

} // namespace ost::test

/*
 * Defines the combination picker's filter boxes, the number set each box stands for, and how
 * ZuhePicker folds box clicks into its picked set p_. In "or" mode, ticking a box adds its numbers
 * to p_ and unticking removes them. In "and" mode, each tick intersects the box with o_, the
 * result of the previous step, and o_ follows p_. Command8Click takes a confirmed set and adds
 * each number to the board through NumSelectZuhe.
 */
#include "entry/zuhe/Zuhe.h"

#include "entry/Board.h"
#include "model/Numbers.h"
#include "ledger/AppState.h"
#include "ledger/LedgerContext.h"

#include <algorithm>

namespace ost {

namespace {

NumberSet numbersWhere(const std::function<bool(int)>& pred)
{
    // Index 0 stays false; only 1..kNumbers are tested.
    NumberSet s{};
    for (int n = 1; n <= kNumbers; ++n)
        s[std::size_t(n)] = pred(n);
    return s;
}

std::size_t boxSlot(const ZuheBox& box)
{
    const auto& all = zuheBoxes();
    // A box that is not in the list gives the list's size, which callers treat as not found.
    return std::size_t(std::find(all.begin(), all.end(), box) - all.begin());
}

} // namespace

const std::vector<ZuheBox>& zuheBoxes()
{
    // Built once on first use in a fixed order: zodiacs in slots 0..11, tails in 12..21, heads in
    // 22..26, the other nine in 27..35. ticked_ is indexed by these slots.
    static const std::vector<ZuheBox> all = [] {
        std::vector<ZuheBox> out;
        for (int k = 1; k <= 12; ++k)
            out.push_back({ZuheGroup::Zodiac, k});
        for (int d = 0; d <= 9; ++d)
            out.push_back({ZuheGroup::Tail, d});
        for (int h = 0; h <= 4; ++h)
            out.push_back({ZuheGroup::Head, h});
        for (ZuheGroup g : {ZuheGroup::Big, ZuheGroup::Small, ZuheGroup::Odd, ZuheGroup::Even,
                            ZuheGroup::HeDan, ZuheGroup::HeShuang, ZuheGroup::Red, ZuheGroup::Blue,
                            ZuheGroup::Green})
            out.push_back({g, 0});
        return out;
    }();
    return all;
}

QString zuheCaption(const ZuheBox& box, const std::array<QString, 13>& sxNames)
{
    switch (box.group) {
    // A zodiac index outside 1..12 gets an empty caption.
    case ZuheGroup::Zodiac: return box.index >= 1 && box.index <= 12 ? sxNames[std::size_t(box.index)] : QString();
    case ZuheGroup::Tail: return QString::number(box.index) + QStringLiteral("尾");
    case ZuheGroup::Head: return QString::number(box.index) + QStringLiteral("头");
    case ZuheGroup::Big: return QStringLiteral("大");
    case ZuheGroup::Small: return QStringLiteral("小");
    case ZuheGroup::Odd: return QStringLiteral("单");
    case ZuheGroup::Even: return QStringLiteral("双");
    case ZuheGroup::HeDan: return QStringLiteral("和单");
    case ZuheGroup::HeShuang: return QStringLiteral("和双");
    case ZuheGroup::Red: return QStringLiteral("红波");
    case ZuheGroup::Blue: return QStringLiteral("蓝波");
    case ZuheGroup::Green: return QStringLiteral("绿波");
    }
    return QString();
}

NumberSet zuheSet(const ZuheBox& box, bool ign49)
{
    const int k = box.index;
    switch (box.group) {
    case ZuheGroup::Zodiac: return numbersWhere([k](int n) { return zodiacPosition(n) == k; });
    // Tail is the last digit and head is the tens digit, so 49 falls in 9尾 and 4头.
    case ZuheGroup::Tail: return numbersWhere([k](int n) { return n % 10 == k; });
    case ZuheGroup::Head: return numbersWhere([k](int n) { return n / 10 == k; });
    // Only 大 and 单 depend on ign49; 小 (n ≤ 24) and 双 do not.
    case ZuheGroup::Big: return numbersWhere([ign49](int n) { return isBig(n, ign49); });
    case ZuheGroup::Small: return numbersWhere([](int n) { return n <= 24; });
    case ZuheGroup::Odd: return numbersWhere([ign49](int n) { return isOdd(n, ign49); });
    case ZuheGroup::Even: return numbersWhere([](int n) { return n % 2 == 0; });
    // The test is on the parity of the digit sum: 23 gives 5, so it is 和单; 7 gives 0+7, which is
    // odd.
    case ZuheGroup::HeDan: return numbersWhere([](int n) { return (n / 10 + n % 10) % 2 == 1; });
    case ZuheGroup::HeShuang: return numbersWhere([](int n) { return (n / 10 + n % 10) % 2 == 0; });
    case ZuheGroup::Red: return numbersWhere([](int n) { return colourOf(n) == 0; });
    case ZuheGroup::Blue: return numbersWhere([](int n) { return colourOf(n) == 1; });
    case ZuheGroup::Green: return numbersWhere([](int n) { return colourOf(n) == 2; });
    }
    return {};
}

// One tick flag for each box in zuheBoxes(), all starting false.
ZuhePicker::ZuhePicker(bool ign49) : ign49_(ign49), ticked_(zuheBoxes().size(), false)
{
    clearAll();
}

void ZuhePicker::clearAll()
{
    std::fill(ticked_.begin(), ticked_.end(), false);
    p_.fill(false);
    // o_ starts as every number, so the first "and" tick gives the box's own numbers.
    o_ = numbersWhere([](int) { return true; });
}

bool ZuhePicker::isTicked(const ZuheBox& box) const
{
    const std::size_t slot = boxSlot(box);
    return slot < ticked_.size() && ticked_[slot];
}

void ZuhePicker::click(const ZuheBox& box, bool ticked)
{
    const std::size_t slot = boxSlot(box);
    if (slot >= ticked_.size())
        return;
    ticked_[slot] = ticked;
    const NumberSet s = zuheSet(box, ign49_);
    // In "or" mode, unticking clears every number of the box from p_, whatever other boxes are
    // still ticked.
    if (!andMode_) {
        for (int n = 1; n <= kNumbers; ++n)
            if (s[std::size_t(n)])
                p_[std::size_t(n)] = ticked;
        return;
    }
    // In "and" mode a tick gives o_ ∩ box, and an untick leaves p_ empty. For example, ticking 红波
    // and then 单 leaves the odd red numbers.
    p_.fill(false);
    if (ticked)
        for (int n = 1; n <= kNumbers; ++n)
            p_[std::size_t(n)] = o_[std::size_t(n)] && s[std::size_t(n)];
    o_ = p_;
}

void NumSelectZuhe(LedgerContext& ledger, int n)
{
    AppState& st = ledger.state();
    // Does nothing without a current customer or for n outside 1..kNumbers.
    if (st.CusName.isEmpty() || n < 1 || n > kNumbers)
        return;
    Selection& sel = st.sel;
    // The count rises only for a number not yet chosen, so a number picked again is not counted
    // twice; its mark is set either way.
    if (!sel.bolSltNum[std::size_t(n)]) {
        sel.bolSltNum[std::size_t(n)] = true;
        ++sel.nSltNum;
    }
    sel.marks.chkNum[std::size_t(n)] = true;
    XuanzheStr(ledger);
}

void Command8Click(LedgerContext& ledger, const std::function<std::optional<NumberSet>()>& pick)
{
    // The confirm guard is cleared first, even when the pick is later cancelled.
    ledger.state().entry.bolQueren = false;
    // A missing pick function counts as a cancel.
    const auto picked = pick ? pick() : std::nullopt;
    if (!picked)
        return;
    // Numbers are added in increasing order, from 1 up.
    for (int n = 1; n <= kNumbers; ++n)
        if ((*picked)[std::size_t(n)])
            NumSelectZuhe(ledger, n);
}

} // namespace ost

#pragma once
// The combination picker without its window: a set of special numbers picked
// by their properties (zodiac, last digit, first digit, big or small, odd or
// even, odd or even digit sum, colour wave), combined with "逻辑或" or "逻辑和".
// The picker posts nothing; a confirmed pick is added to the board's selection.

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace ost {

class LedgerContext;

using NumberSet = std::array<bool, 50>; // numbers 1..49 (index 0 unused)

// The filter boxes of the picker.
enum class ZuheGroup {
    Zodiac, // Check1(1..12)
    Tail,   // Check2(0..9), "0尾" .. "9尾"
    Head,   // Check3(0..4), "0头" .. "4头"
    Big,    // chkBig "大"
    Small,  // chkSml "小"
    Odd,    // chkDan "单"
    Even,   // chkShg "双"
    HeDan,  // chkHd "和单"
    HeShuang, // chkHs "和双"
    Red,    // chkHb "红波"
    Blue,   // chkLb "蓝波"
    Green,  // chkVb "绿波"
};

struct ZuheBox {
    ZuheGroup group;
    int index = 0; // zodiac position 1..12, tail 0..9, head 0..4; 0 for the others

    friend bool operator==(const ZuheBox&, const ZuheBox&) = default;
};

// Every filter box: 12 zodiacs, 10 tails, 5 heads and the 9 others.
const std::vector<ZuheBox>& zuheBoxes();

// The caption of a box (zodiac boxes take the names of the positions).
QString zuheCaption(const ZuheBox& box, const std::array<QString, 13>& sxNames);

// The numbers of a box. Zodiac position 1, 4头 and 9尾 hold 49 whatever Ign49
// says; 大 and 单 leave it out under Ign49.
NumberSet zuheSet(const ZuheBox& box, bool ign49);

class ZuhePicker {
public:
    // As the window loads: nothing ticked, "逻辑或", P empty and O every number.
    explicit ZuhePicker(bool ign49);

    // A filter box was clicked and is now ticked (or unticked).
    void click(const ZuheBox& box, bool ticked);
    // "逻辑或" (false) or "逻辑和" (true); the sets stay as they are.
    void setAndMode(bool andMode) { andMode_ = andMode; }
    bool andMode() const { return andMode_; }
    // "全部清除": every box unticked, P empty, O every number.
    void clearAll();

    const NumberSet& picked() const { return p_; }
    // Whether the picker holds a box as ticked. For the tests only: the window
    // shows the ticks of its own boxes.
    bool isTicked(const ZuheBox& box) const;

private:
    bool ign49_;
    bool andMode_ = false;
    NumberSet p_{}; // the picked set
    NumberSet o_{}; // the base set of the next "and" step
    std::vector<bool> ticked_; // read by isTicked() alone
};

// Adds number n to the board's selection (nothing without a current customer).
void NumSelectZuhe(LedgerContext& ledger, int n);

// "组合特码下注(&P)": clears the confirm guard, lets the operator pick (pick
// returns the picked set when confirmed, nothing when cancelled) and adds every
// picked number to the selection in increasing order.
void Command8Click(LedgerContext& ledger, const std::function<std::optional<NumberSet>()>& pick);

} // namespace ost

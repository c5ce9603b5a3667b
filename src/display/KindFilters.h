#pragma once
// The kind boxes of the main window and the boxes beside them, without the
// window: each box keeps a shared flag equal to its state, a change of a kind
// box or of "扣除回水" refreshes by view, and the button "清空" and the three
// presets set the boxes in a fixed order. The window sets its boxes in the
// order given here and calls the click of each box whose state changed.

#include "model/Kinds.h"

#include <array>

namespace ost {

class LedgerContext;
struct AppState;


// The flag a kind box keeps.
bool& kindFlag(AppState& st, KindBox box);

// A kind box's click: its flag follows the box, then the refresh by view.
void kindBoxClick(LedgerContext& ledger, KindBox box, bool ticked);

// "扣除回水": rebates are deducted while ticked; then the refresh by view.
void check2Click(LedgerContext& ledger, bool ticked);

// The order in which "清空" unticks the kind boxes.
const std::array<KindBox, kKindBoxes>& Command1Order();

// The presets "全选" (0), "特码" (1) and "特肖波" (2).
struct PresetStep {
    KindBox box;
    bool ticked;
};
// The boxes of a preset in the order they are set, with their states; an index
// outside 0..2 gives "全选".
std::array<PresetStep, kKindBoxes> presetSteps(int preset);

// After the boxes are set: the flags of every kind but 平特肖 and 平特连肖 take
// the preset's states directly.
void presetFlags(AppState& st, int preset);

} // namespace ost

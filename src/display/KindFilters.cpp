/*
 * Keeps each kind box's shared flag in step with the window. A click writes the flag, then
 * refreshes by view. Clearing and the presets supply the order and the states in which the window
 * sets its boxes, and presetFlags writes the preset's states straight into the flags.
 */
#include "display/KindFilters.h"

#include "ledger/AppState.h"
#include "ledger/LedgerContext.h"

namespace ost {

bool& kindFlag(AppState& st, KindBox box) { return st.flag(box); }

void kindBoxClick(LedgerContext& ledger, KindBox box, bool ticked)
{
    // The flag is written before the refresh so that the refresh reads the box's new state.
    kindFlag(ledger.state(), box) = ticked;
    ledger.refreshByView();
}

void check2Click(LedgerContext& ledger, bool ticked)
{
    ledger.state().bolKcHuishui = ticked;
    ledger.refreshByView();
}

const std::array<KindBox, kKindBoxes>& Command1Order()
{
    using K = KindBox;
    static const std::array<KindBox, kKindBoxes> order = {
        K::Tm, K::Sx, K::Bs, K::Bsds, K::BsDx, K::Dx, K::Ds, K::Heds, K::DuoXiao, K::DxDs, K::Ptx, K::Ptlx};
    return order;
}

std::array<PresetStep, kKindBoxes> presetSteps(int preset)
{
    using K = KindBox;
    // Any preset other than 1 or 2 acts as 全选. For example, preset 2 gives all false and
    // zodiacWave true, so 特码 and the next six boxes are ticked and the last five are unticked.
    const bool all = preset != 1 && preset != 2;
    const bool zodiacWave = all || preset == 2; // "特肖波" keeps the zodiac and colour kinds
    if (preset == 1) // "特码" sets 波色大小 before 波色单双
        return {{{K::Tm, true}, {K::Sx, false}, {K::DuoXiao, false}, {K::Bs, false}, {K::BsDx, false},
                 {K::Bsds, false}, {K::DxDs, false}, {K::Dx, false}, {K::Ds, false}, {K::Heds, false},
                 {K::Ptx, false}, {K::Ptlx, false}}};
    return {{{K::Tm, true}, {K::Sx, zodiacWave}, {K::DuoXiao, zodiacWave}, {K::Bs, zodiacWave},
             {K::Bsds, zodiacWave}, {K::BsDx, zodiacWave}, {K::DxDs, zodiacWave}, {K::Dx, all},
             {K::Ds, all}, {K::Heds, all}, {K::Ptx, all}, {K::Ptlx, all}}};
}

void presetFlags(AppState& st, int preset)
{
    for (const PresetStep& s : presetSteps(preset))
        if (s.box != KindBox::Ptx && s.box != KindBox::Ptlx)
            kindFlag(st, s.box) = s.ticked;
}

} // namespace ost

#pragma once
// The fold of one customer's settlement: once the passes have added every row
// of his to his work area, his entries become his totals and his result per
// number. The settlement run folds each name in the register in turn.

#include "settlement/SettlementWork.h"

#include <array>
#include <cstdint>

namespace ost {

struct AppState;

// Kind totals, the void-49 sums, the result per number (breaches into
// chaoXian where found) and the linked-zodiac totals.
void foldResults(SettlementWork& w, const AppState& st, std::array<std::int64_t, 50>& chaoXian);

} // namespace ost

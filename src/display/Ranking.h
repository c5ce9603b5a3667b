#pragma once
// A click on the ranking grid: the order flips between best first and worst
// first, and the numbers are listed again from the per-number results in memory,
// through the result table.

#include "exposure/Exposure.h"

#include <optional>
#include <vector>

namespace ost {

class LedgerContext;

// Flips bolPeiFuDesc (false at start: the first click lists the best first),
// stores PeiFuNum in the result table and returns its rows in the new order;
// nullopt when the table cannot be read (the grid then stays as it is).
std::optional<std::vector<RankRow>> MSFlexGrid2Click(LedgerContext& ledger, bool& bolPeiFuDesc);

} // namespace ost

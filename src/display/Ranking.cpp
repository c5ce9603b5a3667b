/*
 * Toggles the ranking grid's order on each click and returns the main store's per-number rows in
 * that new order, or nullopt.
 */
#include "display/Ranking.h"

#include "exposure/Computation.h"
#include "ledger/LedgerContext.h"
#include "store/Store.h"

namespace ost {

std::optional<std::vector<RankRow>> MSFlexGrid2Click(LedgerContext& ledger, bool& bolPeiFuDesc)
{
    bolPeiFuDesc = !bolPeiFuDesc;
    const RankOrder order = bolPeiFuDesc ? RankOrder::BestFirst : RankOrder::WorstFirst;
    return storeResults(ledger.store().main(), ledger.state().exp.PeiFuNum, order);
}

} // namespace ost

// The passes over the colour and range item tables. Each is one function over
// its table, called in the run's order only while its kind box is ticked.

#include "exposure/Run.h"

namespace ost::exposure {

// 波色, 波色单双 and 波色大小 item rows (Bose, BoseDs, BoseDx): stake per item,
// stake and rebate of the kind, prize per member number of each item.
void colourPass(Run&, StakeTable) {}

// 单双, 大小 and 和单双 item rows (Danshuang, Daxiao, Hedanshuang): stake per item,
// stake and rebate of the kind, prize per number of each item.
void rangePass(Run&, StakeTable) {}

// 大小单双 item rows (DxDs): stake per item, stake and rebate of the kind, prize
// per number of each item.
void dxdsPass(Run&) {}

} // namespace ost::exposure

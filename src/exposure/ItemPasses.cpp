// The passes over the item tables. Each is one function over its table, called
// in the run's order only while its kind box is ticked.

#include "exposure/Run.h"

namespace ost::exposure {

// 波色, 波色单双 and 波色大小 item rows (Bose, BoseDs, BoseDx): stake per item,
// stake and rebate of the kind, prize per member number of each item.
void colourPass(Run&, StakeTable) {}

// 平特肖 rows: stake per zodiac position, stake and rebate of the kind, and the
// lay-off per position against PtXianE.
void ptxPass(Run&) {}

// 平特连肖 rows: stake per chain length, stake and rebate of the kind, and the
// lay-off per chain of consecutive positions against PtlXianE.
void ptlxPass(Run&) {}

// Plain zodiac rows (Shengxiao, DuoXiao 0): stake per position, and with SXRHM
// off the prize per number, stake and rebate at each row's customer's zodiac odds.
void zodiacPass(Run&) {}

// 多肖 rows (Shengxiao, DuoXiao 4..6): stake per kind, stake and rebate total,
// prize per number of the chosen zodiacs.
void duoXiaoPass(Run&) {}

// 单双, 大小 and 和单双 item rows (Danshuang, Daxiao, Hedanshuang): stake per item,
// stake and rebate of the kind, prize per number of each item.
void rangePass(Run&, StakeTable) {}

// 大小单双 item rows (DxDs): stake per item, stake and rebate of the kind, prize
// per number of each item.
void dxdsPass(Run&) {}

} // namespace ost::exposure

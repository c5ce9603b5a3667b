// The passes over the zodiac tables. Each is one function over its table,
// called in the run's order only while its kind box is ticked.

#include "exposure/Run.h"

namespace ost::exposure {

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

} // namespace ost::exposure

#pragma once
// The amount menu "下注": choosing one of its 33 amounts posts the whole
// selection at once for the current customer. Every chosen item is staked the
// whole amount (a 波色单双 or 波色大小 item the share that the last keypad or
// sheet confirmation's item count gives), written as whole amounts, as one
// posting in one transaction. Nothing is asked and nothing is checked first;
// a posting that cannot be stored is reported and keeps the selection.

#include <QDateTime>
#include <array>
#include <cstdint>

namespace ost {

class LedgerContext;
struct JournalTail;
struct PostingDraft;

inline constexpr int kQuickAmountCount = 33;

// The amount of menu entry index 0..32 (1, 2, 3, 4, 5, 10 … 10000, as the
// entries are captioned); 0 for any other index.
std::int32_t quickAmount(int index);

// The 33 amounts in menu order.
const std::array<std::int32_t, kQuickAmountCount>& quickAmounts();

// Every row of a posting of the selection from the menu, at the stake the
// state holds, built onto the draft after the journal's tail in the order they
// are stored. mnuXiazhuClick stores these.
void quickRows(PostingDraft& d, const JournalTail& tail);

// Posts the selection with the amount of entry index (negated in sell mode),
// then shows the staked totals, clears the selection and refreshes by view.
// True when the posting was stored.
bool mnuXiazhuClick(LedgerContext& ledger, int index);
// The same with the time string of the given moment.
bool mnuXiazhuClick(LedgerContext& ledger, int index, const QDateTime& when);

} // namespace ost

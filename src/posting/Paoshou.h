#pragma once
// Posting the recommended lay-off as sell bets of the current customer: one
// click, one posting, one transaction.

namespace ost {

class LedgerContext;

// The lay-off against the payout limits: numbers in breach of XianE, 平特肖
// zodiacs over PtXianE and linked-zodiac chains over PtlXianE. True when stored.
bool Paoshou(LedgerContext& ledger);

// The lay-off against the stake limit per number, XianEPer. True when stored.
bool PaoshouPer(LedgerContext& ledger);

} // namespace ost

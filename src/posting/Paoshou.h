#pragma once
// Posting the recommended lay-off as sell bets of the current customer: one
// click, one posting, one transaction.

#include <QDateTime>

namespace ost {

class LedgerContext;
struct JournalTail;
struct PostingDraft;

// The lay-off against the payout limits: numbers in breach of XianE, 平特肖
// zodiacs over PtXianE and linked-zodiac chains over PtlXianE. True when stored.
bool Paoshou(LedgerContext& ledger);
// The same with the time string of the given moment.
bool Paoshou(LedgerContext& ledger, const QDateTime& when);

// The lay-off against the stake limit per number, XianEPer. True when stored.
bool PaoshouPer(LedgerContext& ledger);

// The rows of a lay-off posting, built onto the draft after the journal's tail:
// each number sold (its journal row where it is shown, its Tema row), then
// against the loss limit the 平特肖 zodiacs' and the chains' journal rows, the
// 平特肖 row and a row per chain.
void layOffRows(PostingDraft& d, const JournalTail& tail);

} // namespace ost

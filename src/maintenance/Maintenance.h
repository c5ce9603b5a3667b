#pragma once
// Deleting postings from the journal and the eleven stake tables.

namespace ost {

class Ledger;

// "删除客户下注(&E)": asks, and on OK deletes the current customer's postings.
// Leaves the current customer and the register alone whatever the answer.
void Command10Click(Ledger& ledger);

// Deletes every journal and stake row of the current customer (by his exact
// name), as one transaction, then reloads the stake rows and recomputes and
// redisplays by view. With no current customer nothing is deleted.
void DelCusBet(Ledger& ledger);

} // namespace ost

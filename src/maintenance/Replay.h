#pragma once
// A posting made again, and the postings no kept value describes read back
// from their stored rows, for the change of amount (maintenance/AmountChange).
//
// A posting kept with its rows (posting/KeptPostings) is made again as its
// entry path makes it (postingRows). A customer's rows of a time string that no
// kept posting claims (a ledger from before postings were kept, another
// ledger's workbook) are read back by making them again: the items of a
// posting from its journal rows, then, for each way it may have been staked
// (the entry path, the boxes, the option, the switches, the precision and the
// divisors), the rows that way stores, compared with the stored ones cell by
// cell (the odds aside). Postings made within the same second by one customer
// follow each other in his rows and are read one after the other. The first
// reading of all his rows is taken; for the postings of one amount, every other
// way that stores the same rows is listed beside the one taken, so that the
// change can tell whether they all store the same rows at the new amount.

#include "ledger/Selection.h"
#include "posting/Posting.h"
#include "posting/PostingDraft.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace ost {

struct AppState;
struct CustomerRows;
struct TimeRows;

// The rows a posting stores for the customer under the time string, in the
// order its path stores them (the odds those of the state).
std::vector<PostingDraft::StoredRow> postingRows(const AppState& st, const Posting& p, const QString& name,
                                                 const QString& time);

// A stored row among the TimeRows: the journal's (table -1) or a stake table's
// (its StakeTable), and its place there.
struct RowRef {
    int table = -1;
    std::size_t row = 0;
    bool operator==(const RowRef&) const = default;
};

// One posting read back: the way taken, and where asked, every way that stores
// the same rows.
struct ReplayedPosting {
    Posting posting;
    std::optional<std::int32_t> amount; // the amount of its journal rows (none without any)
    std::vector<RowRef> rows;           // its rows, in the order the posting stores them
    std::vector<Posting> ways;          // the ways that store them (the one taken among them)
};

// The customer's postings among the rows (own: the rows to read, name: his
// name), in the order they were stored; nullopt when they are not the rows of
// keypad and amount-menu postings. The postings whose journal rows hold
// `waysOf` list their ways.
std::optional<std::vector<ReplayedPosting>> replayPostings(const AppState& st, const TimeRows& rows,
                                                           const CustomerRows& own, const QString& name,
                                                           std::optional<std::int64_t> waysOf = std::nullopt);

} // namespace ost

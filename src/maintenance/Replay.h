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
// cell (the odds aside), and a zodiac's bet under the names of the year its
// text shows. Postings made within the same second by one customer follow each
// other in his rows and are read one after the other, without recursion: a
// place in his rows that no reading goes on from is not tried twice, the ways
// of one selection, amount and record are made once for the postings that
// share them, and a bounded number of postings is made again before the rows
// are given up. The first reading of all his rows is taken; a posting of the
// old amount of a change is changed only where every way that stores its rows
// (whatever order it stores them in) stores the same amounts at the new one.

#include "ledger/Selection.h"
#include "posting/Posting.h"
#include "posting/PostingDraft.h"

#include <QString>
#include <cstdint>
#include <memory>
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

// One posting read back: the way taken (the first that stores its rows) and
// its rows; where a change of amount was asked and it holds the old amount,
// what it stores at the new one.
struct ReplayedPosting {
    Posting posting;
    std::optional<std::int32_t> amount; // the amount of its journal rows (none without any)
    std::vector<RowRef> rows;           // its rows, in the order the way taken stores them
    // The rows the way taken stores at the new amount, where every way that
    // stores its rows stores the same amounts there; none where two differ.
    std::shared_ptr<const std::vector<PostingDraft::StoredRow>> atNew;
};

// A change of amount that the postings read back are made again for.
struct ReplayChange {
    std::int64_t oldAmount = 0;
    std::int32_t newAmount = 0;
};

// The customer's postings among the rows (own: the rows to read, name: his
// name), in the order they were stored; nullopt when they are not the rows of
// keypad and amount-menu postings, or when reading them would take more than
// a bounded number of postings made again. Then stuck, when given, is the
// place in his journal rows past which no reading got. The postings of the
// change's old amount come with their rows at its new one.
std::optional<std::vector<ReplayedPosting>> replayPostings(const AppState& st, const TimeRows& rows,
                                                           const CustomerRows& own, const QString& name,
                                                           std::optional<ReplayChange> change = std::nullopt,
                                                           std::size_t* stuck = nullptr);

} // namespace ost

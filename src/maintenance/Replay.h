#pragma once
// How a customer's postings under one time string were made, read back from
// their stored rows, so that a change of amount stores what the same posting
// made at the new amount stores (maintenance/AmountChange).
//
// A posting is read back by making it again: its items from its journal rows,
// then, for each way it may have been staked (the entry path, the boxes, the
// option, the switches, the precision and the divisors), the rows that path
// stores, compared with the stored ones cell by cell (the odds aside). The
// first way that stores the very same rows is taken; the ways are tried with
// the values the rows record first (the journal's "每码", "集合散列" and "合分",
// the amount's decimals) and the settings as they stand now next, so where two
// ways store the same rows at the posting's amount, those settings decide.
//
// The keypad's confirm, the Enter key and the fill-in sheet post alike (the
// sheet with divisors of 1); the amount menu posts rows of its own. Postings
// made within the same second by one customer follow each other in his rows
// and are read one after the other. The lay-off's rows, each with its own
// amount, are not read back here.

#include "ledger/Selection.h"
#include "posting/PostingDraft.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace ost {

struct AppState;
struct CustomerRows;
struct TimeRows;

enum class EntryPath { Keypad, AmountMenu };

// How a posting was staked: its entry path and what the path read as it posted.
struct Staking {
    EntryPath path = EntryPath::Keypad;
    bool meima = true;      // the box "每码"
    bool sanlie = false;    // the box "集合散列"
    bool meixiang = false;  // the option "每项"
    bool ign49 = true;      // the switches
    bool sxrhm = true;
    bool szty = true;
    int decimals = 0;       // the keypad's amount precision (TzJq)
    bool itemCounts = true; // the keypad's divisors under "每项": each kind's chosen items (false: 1, the fill-in sheet's)
    std::int16_t nBsds = 1; // the amount menu's divisors of 波色单双 and 波色大小
    std::int16_t nBsdx = 1;
};

// A stored row among the TimeRows: the journal's (table -1) or a stake table's
// (its StakeTable), and its place there.
struct RowRef {
    int table = -1;
    std::size_t row = 0;
};

// One posting read back.
struct ReplayedPosting {
    Staking staking;
    Selection sel;
    std::optional<std::int32_t> amount; // the amount of its journal rows (none without any)
    std::vector<RowRef> rows;           // its rows, in the order the posting stores them
};

// The customer's postings among the rows (own: his rows, name: his name), in
// the order they were stored; nullopt when his rows are not those of keypad
// and amount-menu postings.
std::optional<std::vector<ReplayedPosting>> replayPostings(const AppState& st, const TimeRows& rows,
                                                           const CustomerRows& own, const QString& name);

// The rows the posting stores at another amount, in the order of its rows.
std::vector<PostingDraft::StoredRow> rebuiltRows(const AppState& st, const ReplayedPosting& posting,
                                                 const QString& name, std::int32_t amount);

} // namespace ost

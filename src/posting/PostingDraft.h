#pragma once
// One posting as it is being built: the posting it stores (posting/Posting),
// every row it will store, in the order they are stored, and the staked totals
// of the run as they will be once it is stored. Nothing reaches the tables or
// the shown totals until the whole posting is stored in one transaction. The
// row builders read the posting from here, and the shared state only for the
// customer's odds.

#include "ledger/RunTotals.h"
#include "posting/Posting.h"
#include "store/Db.h"

#include <QString>
#include <array>
#include <vector>

namespace ost {

struct AppState;

struct PostingDraft {
    struct StoredRow {
        QString table;
        Row row;
        bool stake = true; // a stake row (the journal's rows are not)
    };

    const AppState& st;  // the current customer's odds
    Posting p;           // what is posted
    QString name;        // the customer of every row
    QString betTime;     // the time string of every row
    QString pattern;     // the amount pattern of the posting's precision ("0", "0.0", "0.00")
    std::array<QString, 13> sxName; // the zodiac names of the posting's year, by position
    int nMax = 49;       // highest number the range kinds spread onto
    RunTotals totals;    // the staked totals including this posting
    std::vector<StoredRow> rows;
    bool ptxPosted = false;

    enum class RowKind { Stake, Journal };
    void append(const QString& table, Row row, RowKind kind = RowKind::Stake)
    {
        rows.push_back({table, std::move(row), kind == RowKind::Stake});
    }
};

// "num1" .. "num49".
QString numColumn(int n);

} // namespace ost

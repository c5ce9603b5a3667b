#pragma once
// One posting as it is being built: every row it will store, in the order they
// are stored, and the staked totals of the run as they will be once it is
// stored. Nothing reaches the tables or the shown totals until the whole
// posting is stored in one transaction.

#include "ledger/RunTotals.h"
#include "store/Db.h"

#include <QString>
#include <vector>

namespace ost {

struct AppState;

struct PostingDraft {
    struct StoredRow {
        QString table;
        Row row;
        bool stake = true; // a stake row (the journal's rows are not)
    };

    const AppState& st;
    QString betTime;     // the time string of every row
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

// The share of a stake: the quotient in double precision put into the amount
// pattern (halves away from zero); its value is what is written and added.
double share(double stake, int divisor, const QString& pattern);

// "num1" .. "num49".
QString numColumn(int n);

} // namespace ost

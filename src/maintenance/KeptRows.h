#pragma once
// Each kept posting of a time string bound to its very rows, for the change of
// amount (maintenance/AmountChange) and the exchange workbook (exchange/).
//
// A posting is bound once: to the rows it stored, when it is stored
// (posting/Addict); to the rows of the workbook it writes, when an exchange
// import brings it; and, kept by an earlier version without a binding, to the
// customer's rows of its time string that it writes, when it is first read
// here. Its binding holds while each row it names is still one of the
// customer's rows of that time string, claimed by no other kept posting, and
// holds what the posting writes at its amount, the journal's amount as the
// text written (StoredTable::rowKey); whatever order the rows stand in. A kept
// posting whose binding does not hold, or that binds no rows, is stale: it no
// longer says how its rows were made, and its rows are read back as rows with
// nothing kept.

#include "maintenance/Replay.h"
#include "maintenance/TimeRows.h"
#include "posting/KeptPostings.h"

#include <QString>
#include <vector>

namespace ost {

struct AppState;

// A kept posting and its rows among the TimeRows, in the order it writes them.
struct BoundPosting {
    const KeptPosting* kept = nullptr;
    std::vector<RowRef> refs;
    bool newlyBound = false; // bound here: its binding is to be stored
};

// One customer's kept postings of a time string, bound.
struct CustomerBinding {
    std::vector<BoundPosting> bound; // in the order they were kept
    std::vector<qint64> stale;       // the kept postings (their rowids) that bind no rows
    CustomerRows rest;               // his rows that no kept posting is bound to
};

// Binds the customer's postings among `kept` to his rows of the time string:
// those with a binding where it holds, then those without one, each to rows
// that it writes and that no posting bound before it claims.
CustomerBinding bindKept(const AppState& st, const TimeRows& rows, const QString& name, const QString& time,
                         const std::vector<KeptPosting>& kept);

// The binding as stored of the rows refs names among the TimeRows.
RowBinding bindingOf(const TimeRows& rows, const std::vector<RowRef>& refs);

} // namespace ost

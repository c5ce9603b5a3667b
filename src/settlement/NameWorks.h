#pragma once
// The settlement's read of the stake rows: each stake table read once, in
// stored order, every row handed to the passes with the work area of its name.
// Names are told apart as the tables tell them apart (letter case A-Z aside).
// The settlement run and the list of stakes outside the register both start
// from what this leaves.

#include "settlement/SettlementWork.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace ost {

struct PassContext;

struct NameWorks {
    // One work area per name met in the rows (not yet folded), and one for the
    // rows without a name (none or empty).
    std::vector<SettlementWork> works;
    std::vector<QString> names;          // each work's name as first met ("" for no name)
    QHash<QString, int> byName;          // a name told apart as the tables do -> its work
    int blank = -1;                      // the work of the rows without a name, -1 when none
    SettlementWork empty;                // the work of a name without rows

    // The unfolded work of a customer of the register: his rows, or none.
    const SettlementWork& of(const QString& name) const;
};

// The stake tables in the order the settlement reads them.
const QStringList& settledTables();

// Reads every stake table once and runs its rows that hold a stake through the
// passes into the works of their names; nullopt when a table could not be
// read. The names of the register (Custom) are looked up by the run; names
// outside it take works of their own as they are met.
std::optional<NameWorks> readNameWorks(QSqlDatabase& db, const PassContext& ctx);

} // namespace ost

#pragma once
// The customers that an appended workbook brings: the names of the rows it
// appended that the register lacks are added to the register, inside the
// import's own transaction, and the running ledger takes them as customers,
// with the odds the settings hold for them or else the defaults. Used by the
// exchange import.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace ost {

class LedgerContext;

// The last row of each table before an import appends to it.
using TableMarks = std::vector<std::pair<QString, qint64>>;

// The last rowid of each table (0 for an empty one); nullopt, and why in why,
// when one cannot be read.
std::optional<TableMarks> markTables(QSqlDatabase& db, const QStringList& tables, QString* why = nullptr);

// Adds to the register every name of the rows appended after the marks that it
// lacks (names compared as the tables compare them, letter case aside; a row
// without a name adds none), in the order the rows were appended. The added
// names; nullopt when a name can never be a customer's: the total row's name,
// or one that differs from a registered customer's or from another added name
// only in letter case the tables do not fold (refused then says why, a fault
// of the workbook's); nullopt too when a statement failed (failed then says
// why, a fault of the ledger's file).
std::optional<QStringList> registerAppendedNames(QSqlDatabase& db, const TableMarks& marks,
                                                 QString* refused = nullptr, QString* failed = nullptr);

// Makes the added names customers of the running ledger: a name the settings
// hold odds for keeps them, any other takes the default odds; the operator is
// told which names kept their own odds and which took the defaults. Nothing is
// shown when none was added.
void takeAddedCustomers(LedgerContext& ledger, const QStringList& names);

} // namespace ost

#pragma once
// The customers that an appended workbook brings: each row's name checked as
// the row is read, so that a refusal names the row; the names of the rows it
// appended that the register lacks added to the register, inside the
// import's own transaction; and the running ledger takes them as customers,
// with the odds the settings hold for them or else the defaults. Used by the
// exchange import.

#include <QHash>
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

// The names of a workbook's rows, checked row by row before each row is
// stored. A name that can never be a customer's (unfitImportedName: the total
// row's name, blanks at either end, a hidden character, too long …) is
// refused, and so is one that differs from a registered customer's, or from
// a name an earlier row brought, only in letter case the tables do not fold:
// it would share his odds and settle under neither. A row's name is the
// earlier row's most often, and is then not looked at again.
class ImportedNameCheck {
public:
    // Reads the register; false, and why, when it cannot be read: an
    // unreadable register is no empty one.
    bool readRegister(QSqlDatabase& db, QString& why);
    // Why the name of the row at where ("第1张工作表（下注记录）第3行") can never be
    // a customer's, with what to do; "" when it can be.
    QString fault(const QString& name, const QString& where);

private:
    QHash<QString, QString> registered_; // folded name -> as registered
    struct Brought {
        QString name;
        QString where;
    };
    QHash<QString, Brought> brought_; // folded name -> as first brought, and where
    QString last_;                    // the name checked last, which passed
};

// Adds to the register every name of the rows appended after the marks that it
// lacks (names compared as the tables compare them, letter case aside; a row
// without a name adds none), in the order the rows were appended; each was
// checked (ImportedNameCheck) as its row was read. The added names; nullopt
// when a statement failed (failed then says why, a fault of the ledger's file).
std::optional<QStringList> registerAppendedNames(QSqlDatabase& db, const TableMarks& marks, QString* failed = nullptr);

// Makes the added names customers of the running ledger: a name the settings
// hold odds for keeps them, any other takes the default odds; the operator is
// told which names kept their own odds and which took the defaults. Nothing is
// shown when none was added.
void takeAddedCustomers(LedgerContext& ledger, const QStringList& names);

} // namespace ost

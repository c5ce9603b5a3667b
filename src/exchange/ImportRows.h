#pragma once
// The rows of one table's sheet as the exchange import reads them: each row
// checked against its table and appended inside the import's transaction,
// and what the closing message says of them counted. ExchangeImport.cpp
// hands every table's sheet to one of these, in the order the tables are
// read.
//
// A sheet's rows run from row 1 (from row 2 under a row of the table's column
// names, as earlier versions wrote) to the last row with data, with no blank
// row among them: rows below a blank row refuse the workbook, which would
// otherwise come in part, and be imported again whole. A row is refused, with
// its sheet, its row and what to do, where its data stands right of its
// columns (blank columns inserted before it), is wider than its table, has no
// Time or no customer's name, a name that can never be a customer's
// (ImportedNameCheck), or a cell its column cannot take (fieldFault), or
// where a stake would take its column's total past the bound a posting keeps.

#include "exchange/ExchangeImport.h"
#include "exchange/ImportSheets.h"
#include "exchange/ImportedNames.h"

#include "store/Db.h"

#include <memory>
#include <optional>
#include <vector>

namespace ost {

class Statement;

class SheetAppender {
public:
    // Table tableNo's (from 1) sheet, as messages name it (label). stored holds
    // the stake rows stored before the import; names checks every row's name;
    // the journal's rows, as the posting list shows them, go into listed.
    SheetAppender(QSqlDatabase& db, int tableNo, QString label, const StakeMirror& stored, ImportedNameCheck& names,
                  ListedRows& listed, AppendResult& result);
    ~SheetAppender();

    // One row of the sheet (from 0) as it is read; false on a fault (the
    // result's error says why).
    bool row(int r, const SheetRow& cells);
    // After the sheet's last row: false when rows with data stand below a
    // blank row (the result's error says where, and what to do); else the
    // rows whose Time is not the ledger's own are told to the result.
    bool finish();

private:
    std::optional<bool> postingJournaled(QString& why);
    bool isHeader(const SheetRow& cells) const;
    QString insertStatement() const;
    QString fields(const SheetRow& cells, int r);
    QString shiftFault(const SheetRow& cells) const;
    QString nameFault(const QVariant& cell, int r);
    QString stake(std::size_t c, const QVariant& v);
    void countTime(int r, const QVariant& cell);
    bool fault(int r, const QString& what, const QString& detail = QString());
    // The rows the table holds before the first appended row, into count_.
    bool countRows();
    // A read or a write of the data file that failed: the ledger's fault, not
    // the row's.
    bool ledgerFault(const QString& why);

    QSqlDatabase& db_;
    const TableDef& table_;
    int k_;
    QString label_;
    const StakeMirror& stored_;
    ImportedNameCheck& names_;
    ListedRows& listed_;
    std::optional<StakeTable> stakeTable_; // none for the journal
    AppendResult& result_;
    int moneyColumn_ = -1; // the journal's amount, a text column that must read as an amount
    int betColumn_ = -1;   // the journal's bet
    int postingColumn_ = -1; // the kept postings' text, which must read as a posting
    qint64 count_ = -1;    // rows of the table, taken before the first appended row
    std::unique_ptr<Statement> insert_;
    std::unique_ptr<Statement> seek_;     // a posting's journal row
    std::vector<FieldKind> kinds_;        // of the table's columns
    std::vector<const ValueRule*> rules_; // of the table's columns, what a posting writes there
    std::vector<int> stakeColumns_; // of the table's columns, the stake rows' column of each stake; -1 elsewhere
    std::vector<double> appended_;  // the size of the stakes appended, by column
    Binds values_;                  // of the row being stored
    bool staked_ = false;           // the row being stored holds a stake
    QVariant askedName_, askedTime_; // the posting whose journal row was sought last
    bool journaled_ = false;         // and whether it has one
    int nextRow_ = 0;  // the row (from 0) the next one is to be; once ended, the blank row
    bool ended_ = false;
    int below_ = 0;    // rows with data below the blank row
    int lastData_ = 0; // the last of them (from 0)
    OddTimes oddTimes_; // rows appended whose Time is not the ledger's own
};

} // namespace ost

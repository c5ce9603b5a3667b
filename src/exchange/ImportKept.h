#pragma once
// The kept postings an exchange import brings (the sheet 下注方式), each bound
// to the rows of the workbook it writes, after every table's sheet is
// appended and inside the import's transaction (ExchangeImport.cpp).
//
// Each kept posting must write, at its own amount and with the journal's
// amount as the text written, rows of its customer and time string that the
// same workbook brought, each row bound to one posting at the most, whatever
// order the rows stand in (maintenance/KeptRows); it is then bound to them in
// the ledger. One that binds no rows so (a text edited, a row of its posting
// deleted, or the text repeated) refuses the workbook, named by its sheet and
// row, with what to do: put the text back, or delete its row, and its posting
// will be read back from its rows when changed. So no kept posting comes in
// without its rows, and none steers a change of rows it did not write.

#include "maintenance/TimeRows.h"

#include <QSqlDatabase>
#include <QString>
#include <vector>

namespace ost {

struct AppState;

// Where the import's rows start: the largest rowid of each posting table and
// of the kept postings before the first row is appended.
struct ImportFloors {
    RowFloors tables{};
    qint64 kept = 0;
};

// The floors as the tables stand; false (why in *error) when one cannot be read.
bool readImportFloors(QSqlDatabase& db, ImportFloors& out, QString* error);

// How binding the kept postings came out: all bound (refusal and ledgerError
// empty), refused for the workbook (refusal), or failed in the ledger.
struct KeptBinding {
    QString refusal;
    QString ledgerError;
};

// Binds every kept posting appended above the floors to the rows appended
// above them. keptRows holds the sheet row (from 0) of each kept posting
// appended, in the order appended; label names the kept postings' sheet.
KeptBinding bindImportedKept(QSqlDatabase& db, const AppState& st, const ImportFloors& floors,
                             const std::vector<int>& keptRows, const QString& label);

} // namespace ost

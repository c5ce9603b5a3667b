#pragma once
// The exchange workbook of the period's postings: sheets 1 to 11 hold every row
// of the journal and of ten stake tables (not the linked-zodiac table), one row
// per record from row 1 down, with no header row, the columns in the tables'
// own order; sheet 12 holds the posting list as the main window shows it. Sheets
// 1 to 11 are named after their tables, which a reader going by position may
// ignore. Export writes it as "<name>.xlsx" in the data folder; import appends
// the rows of the eleven table sheets to the tables, renumbering each row's
// running number, all in one transaction.
//
// Sheet order: XiaZu, Bose, BoseDs, BoseDx, Tema, Shengxiao, Daxiao,
// Hedanshuang, Danshuang, DxDs, PtShengxiao. Column 2 of every table sheet is
// Name, column 3 Time; a reader takes the first row whose cells are all blank as
// the sheet's end (rows of postings made without a current customer have a
// blank Name and are read like the others, and counted in the closing message).
// After the columns that every reader expects, the sheets also carry Sanlie of
// BoseDs, BoseDx, Daxiao, Hedanshuang, Danshuang and DxDs and Huishui5/peilv5 of
// Shengxiao in the tables' last columns, so that rows come back as they left.
//
// The import (ExchangeImport.h) takes each table's sheet by its name where the
// workbook names one so, else by its position; a row 1 holding the table's
// column names (as earlier versions wrote) is passed over.

#include "display/print/Opener.h"
#include "workbook/Workbook.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>

namespace ost {

class LedgerContext;
class PostingListModel;

inline constexpr int kExchangeTables = 11;

// The tables of sheets 1 to 11, in sheet order.
const std::array<QString, kExchangeTables>& exchangeSheetTables();
// The order in which the import reads the sheets (sheet numbers from 1).
const std::array<int, kExchangeTables>& exchangeReadOrder();

// Writes the exchange workbook at path: the eleven tables read straight from the
// database and written row by row as they are read, then the posting list as shown; the memory it takes does not grow with
// the book. The old file at path is replaced only by a whole new one. A table
// of more rows than a sheet holds is not written at all (fullSheet, when
// given, gets its sheet number); a disk too full for the file is told apart
// from any other reason the file cannot be written.
enum class ExchangeExport { Written, TablesUnreadable, TooManyRows, FileUnwritable, DiskFull };
ExchangeExport writeExchangeWorkbook(QSqlDatabase& db, const PostingListModel& list, const QString& path,
                                     int* fullSheet = nullptr);

// "下注数据导出到EXCEL(&E)": asks the name (offered "jilu"; an empty answer is
// refused and asked again, Cancel ends the command without writing anything),
// writes "<name>.xlsx" in the data folder and opens it. Nothing stored changes.
// False when cancelled, or (the operator told) when the workbook could not be
// written, an earlier file of that name then kept, or when nothing opened it.
bool mnuExpClick(LedgerContext& ledger, const PostingListModel& list, const Opener& open);

// A table's column names in its order: the row 1 that earlier versions wrote.
SheetRow exchangeHeader(const QString& table);

} // namespace ost

#pragma once
// The exchange workbook of the period's postings: sheets 1 to 11 hold every row
// of the journal and of ten stake tables, one row per record from row 1 down,
// with no header row, the columns in the tables' own order; sheet 12 holds the
// posting list as the main window shows it; sheet 13 holds, laid out alike,
// every row of the linked-zodiac table (平特连肖), which a workbook of twelve
// sheets leaves out, and sheet 14 how each posting was made (KeptPostings,
// posting/KeptPostings), so that a posting brought back is changed as the
// ledger's own are. Every table sheet is named after its table; a reader going
// by position may ignore the names: sheets 1 to 11 stand where it looks for
// them, and it reads no later sheet. Export writes it as "<name>.xlsx" in the
// data folder; import appends the rows of the table sheets to the tables,
// renumbering each row's running number, all in one transaction.
//
// Sheet order: XiaZu, Bose, BoseDs, BoseDx, Tema, Shengxiao, Daxiao,
// Hedanshuang, Danshuang, DxDs, PtShengxiao, the posting list, PtlShengxiao,
// KeptPostings.
// Column 2 of every table sheet is Name, column 3 Time; a sheet's rows end at
// its last row with data, with no blank row among them (the import refuses
// rows below a blank row, and a row without a Name). After the columns that
// every reader expects, the sheets also carry Sanlie of BoseDs, BoseDx, Daxiao, Hedanshuang,
// Danshuang and DxDs and Huishui5/peilv5 of Shengxiao in the tables' last
// columns, so that rows come back as they left.
//
// The import (ExchangeImport.h) takes each table's sheet by its name (the
// table's, or the one its messages give the sheet: 下注记录, 波色 …) where the
// workbook names one so, else sheets 1 to 11 by their position (the
// linked-zodiac sheet and the kept postings' only by their names: a workbook
// without them brings no linked-zodiac rows, and its postings are read back
// from their rows when their amounts change), and refuses a workbook with any other sheet that holds
// data but the posting list's, or one whose tables' sheets are named and one
// of them missing (ImportSheets.h); a row 1 holding the table's column names
// (as earlier versions wrote) is passed over. The posting list's copy is
// never imported, only held against the journal rows.

#include "display/print/Opener.h"
#include "workbook/Workbook.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>

namespace ost {

struct AppState;
class LedgerContext;
class PostingListModel;

// The tables the workbook carries, numbered from 1 in the order of their
// sheets: tables 1 to 11 (kPlacedTables) on sheets 1 to 11, where a reader
// that goes by position finds them, and after the posting list's sheet the
// linked-zodiac table, table 12, and the kept postings, table 13, each found
// by its name alone.
inline constexpr int kExchangeTables = 13;
inline constexpr int kPlacedTables = 11;
inline constexpr int kPtlTable = 12;  // the linked-zodiac table
inline constexpr int kKeptSheetTable = 13; // how each posting was made

// The posting list's sheet: its position (from 1), after the tables of sheets
// 1 to 11, and the name the export gives it ("Sheet12"), by which the import
// knows it.
inline constexpr int kListSheet = kPlacedTables + 1;
const QString& exchangeListSheetName();

// The tables, in the order of their sheets.
const std::array<QString, kExchangeTables>& exchangeSheetTables();
// The sheet (from 1) that holds table tableNo (from 1).
int exchangeSheetOf(int tableNo);
// The order in which the import reads the tables (table numbers from 1): the
// journal first.
const std::array<int, kExchangeTables>& exchangeReadOrder();

// Writes the exchange workbook at path: the tables read straight from the
// database and written row by row as they are read, and the posting list as
// shown; the memory it takes does not grow with the book. The old file at path
// is replaced only by a whole new one. A table of more rows than a sheet holds
// is not written at all (failure->fullSheet, when given, gets its table's
// number, by which exchangeSheetLabel names its sheet); a disk too full for the
// file is told apart from any other reason the file cannot be written, and
// failure->error gets the system's error number the file failed on. The kept
// postings that no longer say how their rows were made are left out
// (ExportKept.h); st gives the odds with which their rows are made for that.
enum class ExchangeExport { Written, TablesUnreadable, TooManyRows, FileUnwritable, DiskFull };
struct ExportFailure {
    int fullSheet = 0; // TooManyRows: the table, from 1
    int error = 0;     // FileUnwritable, DiskFull: the system's error number
};
ExchangeExport writeExchangeWorkbook(QSqlDatabase& db, const AppState& st, const PostingListModel& list,
                                     const QString& path, ExportFailure* failure = nullptr);

// "下注数据导出到EXCEL(&E)": asks the name (offered "jilu"; an empty answer is
// refused and asked again, Cancel ends the command without writing anything),
// writes "<name>.xlsx" in the data folder and opens it. Nothing stored changes.
// False when cancelled, or (the operator told) when the workbook could not be
// written, an earlier file of that name then kept, or when nothing opened it.
// A workbook not written is told by its cause (WriteFailure.h): the folder may
// not be written, a folder holds the name, the disk is full …; a name with a
// folder in it is refused as such.
bool mnuExpClick(LedgerContext& ledger, const PostingListModel& list, const Opener& open);

// A table's column names in its order: the row 1 that earlier versions wrote.
SheetRow exchangeHeader(const QString& table);

} // namespace ost

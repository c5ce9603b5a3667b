#pragma once
// The exchange import: the rows of an exchange workbook's table sheets
// appended to their tables in one transaction, each row checked before it is
// stored; any fault refuses the whole workbook ("导入错误") with its reason and
// nothing is appended. The main window's menu, its progress dialog, the tests
// and the benchmarks call it.
//
// Where each check lives:
// - the file (what a file that is no workbook is, its zip, XML and parts, the
//   limits below, every cell's value: a number cell that holds no number, a
//   date cell that holds no date, a formula without its stored value, an
//   error value, a cell whose reference names another row, a text too long;
//   which number cells are dates and what they show): the workbook reader,
//   src/workbook/ (WorkbookReader.cpp opens the file, ForeignFiles.cpp names
//   one that is no workbook, DateCells.cpp reads its styles, SheetScan.cpp
//   reads the cells);
// - the unzipped bytes the file declares for the parts read, before they are
//   read, against kImportBytes: appendExchangeWorkbook, in the words of
//   ImportTexts.cpp, which holds the closing message's texts and the
//   refusals of the file as a whole (a row's faults are worded where it is
//   checked, a sheet's in ImportSheets.cpp);
// - which sheet holds which table, a table's sheet missing, the posting
//   list's copy, and the sheets that hold data and are neither (they refuse
//   the workbook): ImportSheets.cpp;
// - a row (a blank row above rows with data, its width, its Time, its name,
//   each cell against its column, each stake column's total against the
//   bound a posting keeps): SheetAppender in ImportRows.cpp;
// - a date cell as its column takes it (dateCell), a cell as its column's
//   kind, every number of a row as a number (one out of range told apart from
//   what is no number), and the values a posting writes in a column (whole
//   numbers, the odds' and rebates' range, the row kinds, the zodiac
//   positions, the Type never blank): ImportFields.cpp;
// - the stake rows that have no journal row of their posting and the rows
//   whose Time is not the ledger's own, counted for the closing message:
//   SheetAppender; the rows of the posting list's copy that show no journal
//   row: ImportSheets.cpp;
// - the names the rows bring: ImportedNames.cpp, through the one check of a
//   name in src/customers (unfitImportedName);
// - what the ledger's file itself refuses (a read, the insert, the commit),
//   told as the ledger's failure, not the workbook's (ledgerFailed).
// Messages name a sheet by its position and what it holds ("第5张工作表（特码）第12行…").

#include "exchange/ExchangeTables.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace ost {

struct AppState;
class LedgerContext;
class StakeMirror;

// What one import may take: characters of a cell of any column but the kept
// postings' text (which takes as many as the table keeps, kMaxKeptText:
// sheetColumnTexts), rows of one sheet and bytes of the whole workbook,
// unzipped.
inline constexpr int kImportTextLength = 500;
inline constexpr int kImportRowsPerSheet = kSheetRows; // as many as any sheet holds
inline constexpr qint64 kImportBytes = qint64(1) << 30;

// How a long import tells how far it has come and hears that the operator
// cancelled it. The main window answers with a progress dialog.
class ImportProgress {
public:
    virtual ~ImportProgress() = default;
    // done of total (units of the import's own); false when cancelled.
    virtual bool progress(qint64 done, qint64 total) = 0;
    // The import has ended, before its closing message.
    virtual void finished() {}
};

// The rows of a table's sheet whose Time, read, is not the ledger's own time
// text ("yyyy-MM-dd HH:mm:ss", isBetTimeText): appended all the same, and
// told in the closing message, for the rows of a posting are tied by that
// text alone.
struct OddTimes {
    QString sheet;    // as messages name it ("第1张工作表（下注记录）")
    int rows = 0;
    int firstRow = 0; // from 1
    QString first;    // the first one's Time
};

// What the closing message says of the posting list's copy, which is never
// imported (ImportSheets.h): its rows that show no journal row the workbook
// brought (an edit made there, or data put on a sheet of its name), or why it
// could not be read.
struct ListCopy {
    QString sheet;      // as messages name it by its name ("第12张工作表“Sheet12”")
    int rows = 0;       // rows with data that show no journal row
    int firstRow = 0;   // the first of them (from 1)
    QString unreadable; // why it could not be read to its end
};

// A table read by its position from a sheet that bears no table's name, in a
// workbook that names other tables' sheets (ImportSheets.h): told in the
// closing message with the rows it brought, so that a sheet read in the place
// of a table's, an empty one too, is seen.
struct PlacedSheet {
    QString sheet; // as messages name it by its name ("第1张工作表“汇总”")
    int tableNo = 0; // from 1
    int rows = 0;
};

// Rows appended per table, in table order, and what the closing message says
// of them.
struct AppendResult {
    bool ok = false;
    bool cancelled = false;
    QString error; // why nothing was appended
    // The error is the ledger's, not the workbook's: a read or a write of the
    // data file failed (error names the file or folder and why).
    bool ledgerFailed = false;
    std::array<int, kExchangeTables> rows{};
    QStringList addedCustomers; // names the register lacked, added to it
    bool ptlSheet = false;      // the workbook has the 平特连肖 table's sheet
    int ptlJournal = 0;         // 平特连肖 journal rows appended
    int unjournaled = 0;        // stake rows appended holding a stake, whose posting has no journal row
    std::vector<OddTimes> oddTimes; // per sheet read, its rows whose Time is not the ledger's own
    std::vector<PlacedSheet> placed; // tables read by position from sheets named otherwise
    ListCopy listCopy;               // the posting list's copy, where its rows are not the journal's
    std::vector<int> keptRows;       // the sheet row (from 0) of each kept posting appended, in order
};

// Reads a workbook file and appends the rows of its table sheets to the tables
// in one transaction, row by row as it is read: each row's running number
// (idx, idl for Tema) is its column-1 value plus the table's row count before
// the row. Each table's sheet is the one named after it, else for the tables
// of sheets 1 to 11 the one at its position (ImportSheets.h). A workbook
// without the 平特连肖 sheet appends no 平特连肖 stake row. Nothing is appended
// when the workbook lacks one of the eleven tables of sheets 1 to 11, holds
// data on a sheet that is neither a table's nor the posting list's copy, has
// rows with data below a blank row of a table's sheet, or any row fails its
// checks or cannot be stored; stored holds the stake rows stored before,
// whose totals per stake column (StakeMirror::stakeTotal) the appended stakes
// may not take past kMaxStakeTotal. A workbook whose parts say they unzip to
// more than kImportBytes is refused before any sheet is read. The names of
// the appended rows that the register lacks are added to it in the same
// transaction. Each kept posting appended is bound to the appended rows it
// writes, or refuses the workbook (ImportKept.h); st gives the odds with which
// a posting's rows are made for that. The posting list's copy is read last, and held against the
// journal rows the workbook brought. progress (may be null) hears how far it
// has come and may cancel.
AppendResult appendExchangeWorkbook(QSqlDatabase& db, const AppState& st, const QString& path,
                                    const StakeMirror& stored, ImportProgress* progress);

// Reads a workbook and appends it; on success the in-memory stake rows are
// reloaded, the names added to the register become customers (with the odds
// the settings hold for them, else the defaults), and the operator is told how
// many rows came in (how many stake rows holding a stake have no journal row
// of their posting, in the workbook or in the ledger, so that the posting
// list does not show them, from a workbook without the 平特连肖 sheet how many
// 平特连肖 journal rows came without their stakes, which tables were read by
// position from sheets named otherwise and how many rows each brought, per
// sheet how many rows have a Time that is not the ledger's own time text, and
// the rows of the posting list's copy that show no journal row) and which
// names were added, with whose odds. A workbook refused is told with why
// ("导入错误": "所选文件无法导入：…"); a read or a write of the data file that
// failed is told as the ledger's, never as the workbook's ("导入失败": "导入未能
// 完成，没有导入任何数据。" with the file or folder that refused, and why, under
// it). Either way the tables stay as they were; a cancelled import leaves them
// so too.
bool importExchangeWorkbook(LedgerContext& ledger, const QString& path, ImportProgress* progress = nullptr);

// "下注数据从EXCEL导入(&I)": chooses a workbook (chooseFile gets the data folder
// and gives the chosen path, "" when cancelled), appends it, then shows the
// staked totals and refreshes by view, also when nothing was chosen.
void mnuImpClick(LedgerContext& ledger, const std::function<QString(const QString& folder)>& chooseFile,
                 ImportProgress* progress = nullptr);

// The import's own checks of a cell (ImportFields.cpp), for SheetAppender.

// What a cell of each column of table tableNo's sheet may hold, and what the
// refusal of a longer one says to do: the kept postings' text as many
// characters as the table keeps (kMaxKeptText), every other column, and a
// column right of the table's, kImportTextLength. The workbook reader holds
// every cell of the sheet to them (WorkbookReader::boundColumns).
struct SheetColumnTexts {
    std::vector<ColumnText> columns;
    ColumnText others;
};
SheetColumnTexts sheetColumnTexts(int tableNo);
// What a cell of a sheet read for no table may hold: kImportTextLength.
ColumnText otherSheetText();

// What a posting writes in a column beyond its kind, by the table and the
// column: the running number and the row's kind are whole, odds and rebates
// whole from 0 to 32767, a special-number row's Type from 0 to 8, a zodiac
// row's DuoXiao 0, 4, 5 or 6, a linked-zodiac row's 0, 2, 3 or 4 and its
// positions from 1 to 12, any other whole-number column (the 平特肖 and 平特连肖
// stakes) whole; the Type of every special-number row is never blank.
struct ValueRule {
    const char* table;  // the table it holds in; nullptr: every table
    const char* column;
    const char* what;   // how messages name the column's value
    const char* within; // how messages name what it may be
    bool (*fits)(double number);
    bool needed; // a blank cell is refused
    const char* orElse = nullptr; // what else a refusal offers to do beside typing one that fits
};
// The rule of a table's column; nullptr where any value of its kind fits.
const ValueRule* valueRuleOf(const QString& table, const ColumnDef& column);

// Why a non-empty cell cannot be the field of its column (column from 1, as
// messages count them), or "" when it can. A yes/no column takes yes/no, a
// word true/false, 1 or -1 (the yes of older ledgers) or 0; a number column
// a number (a number cell, or a text written as one number, blanks around it
// allowed), never a yes/no; the journal's amount (money), a text column, a
// cell that reads so; any other text column anything. A number is then held
// to what a posting writes in the column (rule, nullptr for none), and to the
// bound a posting keeps its totals to (kMaxStakeTotal): beyond it, a number
// too large for a double among them, it is out of range, and the message says
// the range. Each reason says what to type in the cell (and where the column
// may be blank, that it may be cleared). Every number of a row is read here.
QString fieldFault(const QVariant& cell, FieldKind kind, const ValueRule* rule, bool money, int column);

// A date cell (WorkbookDate: a number the spreadsheet shows as a date, or a
// date cell) as its column takes it: in the journal's amount (money) and in
// every number or yes/no column its number, as the number cell it is; in a
// text column what the spreadsheet shows, in the layout of the ledger's
// times. A date and a time of day of the calendar come in as the ledger's own
// time text ("yyyy-MM-dd HH:mm:ss", as a posting writes its Time); a date
// alone as "2026-03-01", a time of day alone as "12:30:00" (a number of 1 or
// more in a time format as the time it shows), an elapsed time as its hours,
// minutes and seconds ("1105977:00:14"), a negative one with a minus, and the
// 1900 date system's day 0 and day 60 as "1900-01-00 …" and "1900-02-29 …".
// None of those is a time of the ledger's (showsLedgerTime), so each is
// counted with the Times not of its form. fieldFault and fieldOf then take it
// as any other cell.
QVariant dateCell(const WorkbookDate& date, FieldKind kind, bool money);

// Whether a date shows what a posting's Time holds: a date and a time of day,
// on a day of the calendar.
bool showsLedgerTime(const WorkbookDate& date);

// A cell that fieldFault took, as the table takes it: a yes/no as 1 or 0, a
// whole-number column's number rounded (halves to even), an amount as it
// reads, a text column's text (a number as its shortest text, a yes/no as
// True or False).
QVariant fieldOf(const QVariant& cell, FieldKind kind);

} // namespace ost

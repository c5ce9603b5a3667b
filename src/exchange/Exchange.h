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
// The import takes each table's sheet by its name where the workbook names one
// so, else by its position; a row 1 holding the table's column names (as
// earlier versions wrote) is passed over. It takes nothing on trust: any fault
// of the file (see WorkbookReader), a row without a Time, a row with more cells
// than its table has columns, a number or yes/no column holding anything else,
// a stake that takes its column's total past the bound a posting keeps it to,
// or more data than the import's limits refuses the whole workbook ("导入错误"),
// and nothing is appended. Messages name a sheet by its position and what it
// holds ("第5张工作表（特码）第12行…").

#include "display/print/Opener.h"
#include "workbook/Workbook.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace ost {

class LedgerContext;
class PostingListModel;
class StakeMirror;

inline constexpr int kExchangeTables = 11;

// The tables of sheets 1 to 11, in sheet order.
const std::array<QString, kExchangeTables>& exchangeSheetTables();
// The order in which the import reads the sheets (sheet numbers from 1).
const std::array<int, kExchangeTables>& exchangeReadOrder();

// Writes the exchange workbook at path: the eleven tables read straight from the
// database and written row by row as they are read, then the posting list as shown; the memory it takes does not grow with
// the book. The old file at path is replaced only by a whole new one. A table
// of more rows than a sheet holds is not written at all (fullSheet, when
// given, gets its sheet number).
enum class ExchangeExport { Written, TablesUnreadable, TooManyRows, FileUnwritable };
ExchangeExport writeExchangeWorkbook(QSqlDatabase& db, const PostingListModel& list, const QString& path,
                                     int* fullSheet = nullptr);

// "下注数据导出到EXCEL(&E)": asks the name (offered "jilu"; an empty answer is
// refused and asked again, Cancel ends the command without writing anything),
// writes "<name>.xlsx" in the data folder and opens it. Nothing stored changes.
// False when cancelled, or (the operator told) when the workbook could not be
// written, an earlier file of that name then kept, or when nothing opened it.
bool mnuExpClick(LedgerContext& ledger, const PostingListModel& list, const Opener& open);

// What one import may take: characters of any text field, rows of one sheet
// and bytes of the whole workbook, unzipped.
inline constexpr int kImportTextLength = 500;
inline constexpr int kImportRowsPerSheet = kSheetRows; // as many as any sheet holds
inline constexpr qint64 kImportBytes = qint64(1) << 30;

// A table's column names in its order: the row 1 that earlier versions wrote.
SheetRow exchangeHeader(const QString& table);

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

// Rows appended per table, in sheet order.
struct AppendResult {
    bool ok = false;
    bool cancelled = false;
    QString error; // why nothing was appended
    std::array<int, kExchangeTables> rows{};
    int unnamed = 0;            // rows appended with an empty Name
    QStringList addedCustomers; // names the register lacked, added to it
};

// Reads a workbook file and appends the rows of its eleven table sheets to the
// tables in one transaction, row by row as it is read: each row's running
// number (idx, idl for Tema) is its column-1 value plus the table's row count
// before the row. Nothing is appended when the workbook has fewer than eleven
// table sheets or any row fails its checks or cannot be stored; stored holds the
// stake rows stored before, whose totals per stake column
// (StakeMirror::stakeTotal) the appended stakes may not take past
// kMaxStakeTotal. The names of the appended rows that the register lacks are
// added to it in the same transaction. progress (may be null) hears how far it
// has come and may cancel.
AppendResult appendExchangeWorkbook(QSqlDatabase& db, const QString& path, const StakeMirror& stored,
                                    ImportProgress* progress);

// Reads a workbook and appends it; on success the in-memory stake rows are
// reloaded, the names added to the register become customers (with the odds
// the settings hold for them, else the defaults), and the operator is told how
// many rows came in (and how many of them have no customer) and which names
// were added, with whose odds. On failure the operator is told
// why ("导入错误") and the tables stay as they were; a cancelled import leaves
// them so too.
bool importExchangeWorkbook(LedgerContext& ledger, const QString& path, ImportProgress* progress = nullptr);

// "下注数据从EXCEL导入(&I)": chooses a workbook (chooseFile gets the data folder
// and gives the chosen path, "" when cancelled), appends it, then shows the
// staked totals and refreshes by view, also when nothing was chosen.
void mnuImpClick(LedgerContext& ledger, const std::function<QString(const QString& folder)>& chooseFile,
                 ImportProgress* progress = nullptr);

} // namespace ost

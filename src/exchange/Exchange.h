#pragma once
// The exchange workbook of the period's postings: sheets 1 to 11 hold every row
// of the journal and of ten stake tables (not the linked-zodiac table), one row
// per record with no header, the columns in the tables' own order; sheet 12 holds
// the posting list as the main window shows it. Export writes it as
// "<name>.xlsx" in the data folder; import appends the rows of sheets 1 to 11 to
// the tables, renumbering each row's running number, all in one transaction.
//
// Sheet order: XiaZu, Bose, BoseDs, BoseDx, Tema, Shengxiao, Daxiao,
// Hedanshuang, Danshuang, DxDs, PtShengxiao. Column 2 of every table sheet is
// Name; a reader takes the first row whose Name and other columns are all blank
// as the sheet's end (rows of postings made without a current customer have a
// blank Name and are read like the others).
// Beyond the columns that every reader expects, the sheets also carry Sanlie of
// BoseDs, BoseDx, Daxiao, Hedanshuang, Danshuang and DxDs and Huishui5/peilv5 of
// Shengxiao in the tables' last columns, so that rows come back as they left;
// a workbook without those columns leaves the fields as a new row has them.

#include "display/print/Opener.h"
#include "display/print/Workbook.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace ost {

class Ledger;
class PostingListModel;

inline constexpr int kExchangeTables = 11;

// The tables of sheets 1 to 11, in sheet order.
const std::array<QString, kExchangeTables>& exchangeSheetTables();
// The order in which the import reads the sheets (sheet numbers from 1).
const std::array<int, kExchangeTables>& exchangeReadOrder();

// The workbook's sheets: the eleven tables, then the posting list sheet.
// nullopt when a table could not be read.
std::optional<std::vector<Sheet>> exchangeSheets(QSqlDatabase& db, const Sheet& postingList);

// "下注数据导出到EXCEL(&E)": asks the name (offered "jilu"; an empty answer or
// Cancel is refused and asked again), writes "<name>.xlsx" in the data folder and
// opens it. Nothing stored changes. False (the operator told) when the workbook
// could not be written or opened; an earlier file of that name is then kept.
bool mnuExpClick(Ledger& ledger, const PostingListModel& list, const Opener& open);

// Rows appended per table, in sheet order.
struct AppendResult {
    bool ok = false;
    QString error; // why nothing was appended
    std::array<int, kExchangeTables> rows{};
    QStringList addedCustomers; // names the register lacked, added to it
};

// Appends the rows of sheets 1 to 11 to the tables in one transaction: each
// row's running number (idx, idl for Tema) is its column-1 value plus the
// table's row count before the row. Nothing is appended when the workbook has
// fewer than eleven sheets or a row cannot be stored. The names of the appended
// rows that the register lacks are added to it in the same transaction.
AppendResult appendExchangeSheets(QSqlDatabase& db, const std::vector<Sheet>& sheets);

// Reads a workbook and appends it; on success the in-memory stake rows are
// reloaded and the names added to the register become customers with the
// default odds, the operator told which. On failure the operator is told and
// the tables stay as they were.
bool importExchangeWorkbook(Ledger& ledger, const QString& path);

// "下注数据从EXCEL导入(&I)": chooses a workbook (chooseFile gets the data folder
// and gives the chosen path, "" when cancelled), appends it, then shows the
// staked totals and refreshes by view, also when nothing was chosen.
void mnuImpClick(Ledger& ledger, const std::function<QString(const QString& folder)>& chooseFile);

} // namespace ost

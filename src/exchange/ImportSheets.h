#pragma once
// Which sheets of a workbook the exchange import reads, and for which table;
// used by ExchangeImport.cpp before any row is read. And the posting list's
// copy, read after the tables and held against the journal rows that
// ImportRows.cpp gathers as it appends them.
//
// A sheet whose name, blanks around it and letter case aside, is a table's own
// (XiaZu, Bose …) or the name messages give that table's sheet (下注记录, 波色 …,
// sheetContents) holds that table, wherever it stands. A table of sheets 1 to
// 11 that no sheet names so is read from the sheet at its position: in a
// workbook whose sheets bear no table's name, whatever that sheet is; in one
// that names its tables' sheets only a sheet renamed in the table's place,
// which bears no table's name and is not the posting list's copy. Where that
// position holds another table's sheet or the list's copy, or none, the
// table's sheet was deleted (the sheets after it moved up) and the workbook
// is refused, naming the sheet that is missing. The posting list's copy is
// the sheet the export names so (exchangeListSheetName), or the one at its
// position whose row 1 holds the posting list's headings, when neither is
// read for a table. Any other sheet that holds data refuses the workbook: its
// rows would be passed over in silence. Only those other sheets are looked
// into before the tables are read.
//
// The posting list's copy is not imported: the list is made again from the
// journal. It is read after the tables, and each of its rows that shows no
// journal row the workbook brought (an edit made there, data put on a sheet
// of that name) is counted for the closing message (ListedRows).

#include "exchange/ExchangeImport.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

namespace ost {

class WorkbookReader;

// Each table's sheet in a workbook, found by the sheets' names alone.
struct SheetPlan {
    std::array<int, kExchangeTables> sheetOf{}; // from 0; -1: the workbook has none
    // Read by its position from a sheet that bears no table's name, in a
    // workbook that names another table's sheet: the closing message names
    // it, with the rows it brought. A workbook whose sheets bear no table's
    // name is laid out by position alone, and nothing is said of it.
    std::array<bool, kExchangeTables> placed{};
    int listSheet = -1; // the posting list's copy (from 0); -1: none
};

// Each table's sheet, from the sheets' names (in sheet order), and the
// posting list's copy where the export's name names it. nullopt, and why,
// when two sheets bear one table's names, when a workbook that names its
// tables' sheets lacks one of the tables of sheets 1 to 11, or when a workbook
// that names none has too few sheets for them; each says what to do.
std::optional<SheetPlan> planTableSheets(const QStringList& names, QString& why);

// Why the workbook is refused for the sheets that the plan reads for no
// table: each that holds data and is not the posting list's copy is named,
// with the rows of data it holds, in one reason ("" when there are none). A
// sheet that cannot be read for that is the reason (the reader's error). The
// posting list's copy found by its headings goes into the plan.
QString unplannedSheetsFault(WorkbookReader& reader, SheetPlan& plan);

// The journal rows a workbook brings, as the posting list shows them (its
// columns: idx, Name, Time, Bet, Money, Meima, Sanlie, hefen, BeiZhu, each
// cell as a text column takes it), kept as one hash each (eight bytes a row),
// and the rows of the list's copy held against them.
class ListedRows {
public:
    // A journal row's cells, in the journal's columns, as its sheet holds them.
    void addJournalRow(const SheetRow& cells);
    // Whether a row of the list's copy (cells in the list's columns) shows one
    // of the journal rows added.
    bool showsJournalRow(const SheetRow& cells);

private:
    std::vector<std::size_t> keys_;
    bool sorted_ = false;
};

// Reads the posting list's copy (sheet, from 0) to its end, its headings
// passed over, and counts into copy the rows that show no journal row
// added to journal; false when progress stopped the read.
bool checkListCopy(WorkbookReader& reader, int sheet, ListedRows& journal, const WorkbookReader::ProgressSink& progress,
                   ListCopy& copy);

// Whether a cell is blank (empty, or an empty text), and whether a row holds
// data: a cell that is not blank. Sheets end, and rows with data are counted,
// by these.
bool isBlankCell(const QVariant& cell);
bool holdsData(const SheetRow& cells);

} // namespace ost

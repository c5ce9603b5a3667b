#pragma once
// Which sheets of a workbook the exchange import reads, and for which table;
// used by ExchangeImport.cpp before any row is read.
//
// A sheet whose name, blanks around it and letter case aside, is a table's own
// (XiaZu, Bose …) or the name messages give that table's sheet (下注记录, 波色 …,
// sheetContents) holds that table, wherever it stands; a table of sheets 1 to
// 11 that no sheet names so is read from the sheet at its position. The
// posting list's copy is the sheet the export names so (exchangeListSheetName),
// or the one at its position whose row 1 holds the posting list's headings,
// when neither is read for a table. Any other sheet that holds data refuses
// the workbook: its rows would be passed over in silence. Only those other
// sheets are looked into, and the posting list's copy only as far as its
// headings.

#include "exchange/ExchangeTables.h"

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
};

// Each table's sheet, from the sheets' names (in sheet order). nullopt, and
// why, when two sheets bear one table's names, when the sheet in the position
// of a table that no sheet names bears another table's name, or when the
// workbook has too few sheets for one of the tables of sheets 1 to 11.
std::optional<SheetPlan> planTableSheets(const QStringList& names, QString& why);

// Why the workbook is refused for the sheets that the plan reads for no
// table: each that holds data and is not the posting list's copy is named,
// with the rows of data it holds, in one reason ("" when there are none). A
// sheet that cannot be read for that is the reason (the reader's error).
QString unplannedSheetsFault(WorkbookReader& reader, const SheetPlan& plan);

// Whether a cell is blank (empty, or an empty text), and whether a row holds
// data: a cell that is not blank. Sheets end, and rows with data are counted,
// by these.
bool isBlankCell(const QVariant& cell);
bool holdsData(const SheetRow& cells);

} // namespace ost

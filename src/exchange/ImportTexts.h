#pragma once
// Some of the import's words to the operator: the frame of a refusal
// ("所选文件无法导入：…"), the refusals of the file as a whole (too large, sheets
// read for no table), and what an import that appended its rows brought.
// ExchangeImport.cpp shows them. The other refusals are worded where each is
// found: a row's in ExchangeImport.cpp (SheetAppender) and ImportFields.cpp, a
// sheet's in ImportSheets.cpp, a name's in ImportedNames.cpp, a kept posting's
// that writes no rows of the workbook in ImportKept.cpp; the ledger's own
// failure, which is no refusal of the workbook ("导入未能完成…" with the store's
// reason), in ExchangeImport.cpp.

#include "exchange/ExchangeImport.h"

#include <QString>
#include <vector>

namespace ost {

// "所选文件无法导入：<why>。" and that nothing was imported; the reason's
// sentence ends in one full stop, whether or not it brings its own.
QString refusedText(const QString& why);

// Why a workbook whose parts, unzipped, take more bytes than the import reads
// (kImportBytes) is refused: its size and the bound, and that a spreadsheet's
// own save makes a workbook larger than the export does, so that such a
// workbook reaches the bound with fewer postings.
QString tooLargeText(qint64 bytes);

// A sheet that holds data and is read for no table (ImportSheets.h): as
// messages name it ("第1张工作表“汇总”"), and its rows with data.
struct StraySheet {
    QString sheet;
    int rows = 0;
};
// Why a workbook with such sheets is refused: each named with its rows, and
// what to do: give it the name of the table it holds (the names messages give
// the tables' sheets, listed), or delete it.
QString straySheetsText(const std::vector<StraySheet>& sheets);

// What to do with a kept postings' text that the import cannot take: put it
// back as exported, or delete its row, and the posting is then read back
// from its rows when its amount changes.
QString keptTextToDo();

// The closing text of an import that appended its rows.
QString appendedText(const AppendResult& result);

} // namespace ost

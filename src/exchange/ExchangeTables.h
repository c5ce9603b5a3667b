#pragma once
// What the exchange export and import share besides their public names: how a
// table's column type reads (yes/no, whole number, amount, text), each table's
// columns, and how messages name the workbook's sheets.

#include "exchange/Exchange.h"
#include "store/Schema.h"

#include <QString>

namespace ost {

enum class FieldKind { Bool, Int, Real, Text };

// The kind of value a column holds, from its declared type.
FieldKind kindOf(const ColumnDef& col);

// The columns of one of the main tables as its sheet carries them, found by
// its name: every column, but the kept postings' rows they are bound to.
const TableDef& tableDef(const QString& name);

// What each table's sheet holds, in the operator's words, in table order: the
// names messages give the tables' sheets, by which the import also knows them
// besides the tables' own names (ImportSheets.h).
const std::array<QString, kExchangeTables>& sheetContents();

// A workbook's sheet at a position (from 1) that holds table tableNo's rows, as
// messages name it: "第5张工作表（特码）".
QString sheetLabel(int position, int tableNo);

// Table tableNo's own sheet as messages name it ("第13张工作表（平特连肖）").
QString exchangeSheetLabel(int tableNo);

// A workbook's sheet at a position (from 1) as messages name it by its name:
// "第1张工作表“汇总”".
QString sheetNameLabel(int position, const QString& name);

} // namespace ost

#pragma once
// What a spreadsheet program writes where it holds numbers as dates, for the
// tests and the benchmarks of workbooks saved so: a styles part whose cell
// format 1 shows numbers in a given format, put in a workbook's parts with its
// date system, the number of a date and time as such a program writes it, and
// an exchange workbook's cells rewritten as such a program saves them.

#include "ZipParts.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

namespace ost::test {

// A styles part whose cell format 0 is the general one and 1 shows numbers in
// the given format: one of the workbook's own (code), else the built-in one of
// that id.
QByteArray datedStyles(const char* code, int builtIn);

// The parts of a workbook written by the program with these styles in place of
// its own, and the 1904 date system where asked; false when they lack either
// place.
bool useStyles(ZipParts& parts, const QByteArray& styles, bool date1904);

// A time text "yyyy-MM-dd HH:mm:ss" as a spreadsheet program of the 1900
// date system writes it as a number: days from 30 December 1899, in 15
// significant digits ("46082.375162037" for 2026-03-01 09:00:14).
QByteArray serialOf(const QString& time);

// The position (from 0) of the exchange workbook's sheet of table k (from 0),
// and the part that holds it.
std::size_t sheetAt(int k);
QString sheetPart(int k);

// The cells of an exchange workbook's table sheets rewritten, as a spreadsheet
// program saves them: restyled(k, column, cell) gets table sheet k's cells
// (column "C" …, the cell's whole XML) and gives the XML to put in its place,
// or nothing to keep it; the styles and the date system as given.
bool saveCellsAs(const QString& path, const QByteArray& styles, bool date1904,
                 const std::function<QString(int k, QStringView column, const QString& cell)>& restyled);

// A Time cell (column C) of a workbook the program wrote, holding a time text
// of the ledger's: its reference ("C2") and its text; nothing for any other
// cell (the header's among them).
std::optional<std::pair<QString, QString>> timeCell(QStringView column, const QString& cell);

} // namespace ost::test

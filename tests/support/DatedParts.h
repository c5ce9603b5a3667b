#pragma once
// What a spreadsheet program writes where it holds numbers as dates, for the
// tests of workbooks saved so: a styles part whose cell format 1 shows numbers
// in a given format, put in a workbook's parts with its date system, and the
// number of a date and time as such a program writes it.

#include "ZipParts.h"

#include <QByteArray>
#include <QString>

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

} // namespace ost::test

#pragma once
// Which kept postings the exchange export leaves out (ExchangeExport.cpp):
// those that no longer say how their rows were made. A kept posting goes into
// the workbook only where its text reads as a posting and it is bound to its
// rows as the change of amount binds it (maintenance/KeptRows), so that the
// import, which binds every kept posting to the rows of the workbook it
// writes, takes the program's own export whole. One left out is read back
// from its rows when the workbook's postings are changed.

#include <QtGlobal>
#include <optional>
#include <vector>

struct sqlite3;

namespace ost {

struct AppState;

// The rowids of the kept postings to leave out, in rowid order; nullopt when
// the tables cannot be read. Read in one read transaction of its own where the
// connection is in none (each table's lock taken once), and on any thread:
// the state is only read.
std::optional<std::vector<qint64>> keptLeftOut(sqlite3* handle, const AppState& st);

} // namespace ost

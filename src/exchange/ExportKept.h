#pragma once
// Which kept postings the exchange export leaves out (ExchangeExport.cpp):
// those that no longer say how their rows were made. A kept posting goes into
// the workbook only where its text reads as a posting and it is bound to its
// rows as the change of amount binds it (maintenance/KeptRows), so that the
// import, which binds every kept posting to the rows of the workbook it
// writes, takes the program's own export whole. One left out is read back
// from its rows when the workbook's postings are changed.

#include <QSqlDatabase>
#include <optional>
#include <vector>

namespace ost {

struct AppState;

// The rowids of the kept postings to leave out, in rowid order; nullopt when
// the tables cannot be read.
std::optional<std::vector<qint64>> keptLeftOut(QSqlDatabase& db, const AppState& st);

} // namespace ost

#pragma once
// How each posting was made, kept with it: the table KeptPostings holds, for
// every posting an entry path stores, its time string, its customer and the
// posting (posting/Posting) as a text, stored in the posting's own
// transaction. The change of amount reads them (maintenance/AmountChange), the
// deletes take them with the rows they describe (maintenance/Maintenance), and
// the exchange workbook carries them in a sheet of its own (exchange/).
//
// The text is a JSON object (postingText); reading one back (postingFromText)
// checks every field against what a posting can hold, so a text edited in a
// workbook, or written by a later program, is refused whole rather than taken
// in part.

#include "posting/Posting.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

struct sqlite3;

namespace ost {

// The characters a kept text may hold at the most, well above any posting's
// (a lay-off of every number, every 平特肖 zodiac and every chain writes about
// 6 000, a keypad posting of every board item about 800): what the table
// keeps, and what the exchange workbook's import reads of its column.
inline constexpr qsizetype kMaxKeptText = 16384;

// The posting as the text kept with it.
QString postingText(const Posting& p);

// The posting a kept text holds, or nullopt when the text is no such posting
// (a field missing, of another type or out of its bounds, or one unknown).
std::optional<Posting> postingFromText(QStringView text);

// One of the rows a kept posting is bound to: its table and its rowid there.
struct BoundRow {
    QString table;
    qint64 rowid = 0;
    bool operator==(const BoundRow&) const = default;
};
// The rows a posting stores, in the order it writes them.
using RowBinding = std::vector<BoundRow>;

// The binding as the column Rows keeps it ("XiaZu:12 Tema:40"), and back:
// nullopt for a text that names a table no posting writes, or no rowid.
QString bindingText(const RowBinding& rows);
std::optional<RowBinding> bindingFromText(QStringView text);

// A posting kept in the table: its row there, its customer, the posting and
// the rows it is bound to (none where it is bound to none yet, or the column
// holds no binding).
struct KeptPosting {
    qint64 rowid = 0;
    QString name;
    Posting posting;
    std::optional<RowBinding> rows;
};

// Keeps a posting of the customer under the time string, bound to the rows it
// stored (why in *error when it cannot be stored).
bool keepPosting(QSqlDatabase& db, const QString& time, const QString& name, const Posting& p, const RowBinding& rows,
                 QString* error = nullptr);

// The postings kept under the time string, in the order they were stored; a
// row whose text is no posting is left out, and so is its binding. nullopt (why in *error) when the
// table cannot be read.
std::optional<std::vector<KeptPosting>> keptPostingsAt(QSqlDatabase& db, const QString& time,
                                                       QString* error = nullptr);
// The same on a connection of SQLite's own (a reading thread's); the rowids
// of the rows left out go to *unread where given.
std::optional<std::vector<KeptPosting>> keptPostingsAt(sqlite3* handle, const QString& time,
                                                       QString* error = nullptr,
                                                       std::vector<qint64>* unread = nullptr);

// Replaces what is kept of one posting and the rows it is bound to (why in
// *error when it cannot be).
bool rewriteKeptPosting(QSqlDatabase& db, qint64 rowid, const Posting& p, const RowBinding& rows,
                        QString* error = nullptr);
// Binds a kept posting to its rows, the posting as it stands.
bool bindKeptPosting(QSqlDatabase& db, qint64 rowid, const RowBinding& rows, QString* error = nullptr);
// Drops what is kept of a posting whose rows no longer hold it: its rows are
// then read back as a posting with nothing kept.
bool dropKeptPosting(QSqlDatabase& db, qint64 rowid, QString* error = nullptr);

} // namespace ost

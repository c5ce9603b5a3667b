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

// A posting kept in the table: its row there, its customer and the posting.
struct KeptPosting {
    qint64 rowid = 0;
    QString name;
    Posting posting;
};

// Keeps a posting of the customer under the time string (why in *error when
// it cannot be stored).
bool keepPosting(QSqlDatabase& db, const QString& time, const QString& name, const Posting& p,
                 QString* error = nullptr);

// The postings kept under the time string, in the order they were stored; a
// row whose text is no posting is left out. nullopt (why in *error) when the
// table cannot be read.
std::optional<std::vector<KeptPosting>> keptPostingsAt(QSqlDatabase& db, const QString& time,
                                                       QString* error = nullptr);

// Replaces what is kept of one posting (why in *error when it cannot be).
bool rewriteKeptPosting(QSqlDatabase& db, qint64 rowid, const Posting& p, QString* error = nullptr);

} // namespace ost

#pragma once
// Writes many postings to a data file quickly, each with exactly the rows the
// posting routine stores for the bet on the board, and the posting kept with
// them: the routine's own build step makes the rows, and they are inserted
// straight through SQLite with one
// prepared insert per table. No computation runs and nothing else is stored
// (no result table); the caller groups the postings into transactions. The
// benchmark books are written this way, and a test holds the rows to those a
// real posting stores.

#include "posting/Journal.h"

#include <QSqlDatabase>
#include <QString>
#include <map>
#include <memory>

namespace ost {
struct AppState;
}

namespace ost::test {

class PostingWriter {
public:
    // Continues after the journal's last row.
    explicit PostingWriter(QSqlDatabase& db);
    ~PostingWriter();
    PostingWriter(const PostingWriter&) = delete;
    PostingWriter& operator=(const PostingWriter&) = delete;

    // Writes the posting of the bet on the board by the current customer under
    // the time string, adds it to the staked totals and clears the selection,
    // as a posting does. Throws std::runtime_error when a row cannot be stored.
    void write(AppState& st, const QString& betTime);

private:
    class RowWriter;
    std::unique_ptr<RowWriter> rows_;
    JournalTail tail_;
};

} // namespace ost::test

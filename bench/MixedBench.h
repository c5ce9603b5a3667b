#pragma once
// What the benchmarks over the mixed books share: the sizes they run on, the
// open copies they post into, the time strings of new postings, and the bare
// reads and writes through SQLite's C interface that stand as their floors.

#include "BenchBook.h"
#include "MixedBets.h"

#include <QDateTime>
#include <QStringList>
#include <cstdint>

struct sqlite3;

namespace ost::bench {

// The sizes of mixed book: 10 000 and 100 000 postings, and 1 000 000 when
// OSTREVAN_BENCH_MILLION is set.
std::vector<std::int64_t> mixedBookSizes();

// Keys of kept objects over mixed books: the size with a flag of its own, so
// that they never share a key with those of the special-number books.
inline constexpr int kMixedKey = 1 << 29;

// The next postings of the mix on a mixed book: each bet put on the board
// with a customer drawn with it, and time strings later than every posting of
// the book, one second apart.
class MixedFeed {
public:
    // Puts the next bet of the mix (or of the given kind) on the board.
    test::BetKind nextBet(AppState& st);
    void nextBet(AppState& st, test::BetKind kind);
    QDateTime nextTime();

private:
    test::MixedBets bets_{11};
    QDateTime next_{QDate(2025, 1, 1), QTime(9, 0)}; // a year after the book's first, past its last
};

// A copy of a mixed book with a started ledger and the list view, into which
// the benchmarks post, delete and change. One per size, shared.
struct MixedCopy {
    ListView view;
    OpenBook book;
    MixedFeed feed;
    explicit MixedCopy(int key);
};
MixedCopy& mixedCopy(int postings);

// A started ledger over empty folders of its own, to import into.
struct EmptyLedger {
    QTemporaryDir data, settingsDir;
    Store store{data.path()};
    SettingsStore settings{settingsDir.path()};
    AppState st;
    test::FakePrompter prompter;
    Ledger ledger{st, store, settings, prompter};
    EmptyLedger(); // throws std::runtime_error when it cannot start
};

// Runs sql (one statement or several); false with the reason in error.
bool execute(sqlite3* db, const char* sql, std::string& error);

// Steps through every row of the tables reading every cell as its storage class
// gives it; the number of rows read, or -1 when a table could not be read.
std::int64_t readEveryCell(sqlite3* db, const QStringList& tables);

// The data file of a book folder.
QString dataFile(const QString& bookFolder);

} // namespace ost::bench

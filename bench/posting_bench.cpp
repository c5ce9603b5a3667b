// One posting as the operator makes it on a book of 1 000 to 1 000 000
// postings: the posting routine stores the selection, then the overall
// computation runs and the posting list is brought up to date. The list refresh
// and a whole refill are measured alone too, to tell the costs apart.

#include "BenchBook.h"

#include "posting/Addict.h"
#include "store/Db.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <sqlite3.h>
#include <stdexcept>

#include <benchmark/benchmark.h>

using namespace ost;

namespace {

// A copy of the prepared book per size, with the list view; postings go into it.
// Keys from kWal on are copies whose data file is turned to the write-ahead log.
constexpr int kWal = 1 << 30;

// Turns the book's data file to the write-ahead log (synchronous stays FULL).
void toWal(bench::OpenBook& book)
{
    if (!exec(book.store().main(), QStringLiteral("PRAGMA journal_mode = WAL")))
        throw std::runtime_error("the book could not be turned to the write-ahead log");
}

struct PostingBook {
    bench::ListView view;
    bench::OpenBook book;
    std::mt19937 rng{11};
    explicit PostingBook(int key) : book(key & (kWal - 1), true, &view)
    {
        if (key & kWal)
            toWal(book);
    }
};

PostingBook& postingBook(int postings) { return bench::kept<PostingBook>(postings); }

// (a) Addict: the posting, then Jisuan and XianShiFlex (its refresh by view).
void postings(benchmark::State& state, int key)
{
    PostingBook& b = postingBook(key);
    AppState& st = b.book.state();
    int customer = 0;
    for (auto _ : state) {
        st.CusName = bench::customerName(customer++ % bench::kCustomers);
        bench::selectSpecialNumbers(st, b.rng);
        if (!Addict(b.book.ledger()))
            state.SkipWithError("the posting was not stored");
    }
    state.counters["list_rows"] = double(b.view.model.rowCount());
}
void BM_AddictJisuanXianShiFlex(benchmark::State& state) { postings(state, int(state.range(0))); }
// The same in the write-ahead log, to choose the journal mode by measurement.
void BM_AddictJisuanXianShiFlexWal(benchmark::State& state) { postings(state, int(state.range(0)) | kWal); }

// The floor of (a): one bare commit of what a posting stores, through SQLite's
// C interface on a copy of the same book (the same journal mode and
// synchronous FULL): a copy of the journal's last row and of the last row of
// each stake table, and the 49 rows of the result table.
struct FloorBook {
    bench::OpenBook book;
    explicit FloorBook(int key) : book(key & (kWal - 1), true)
    {
        if (key & kWal)
            toWal(book);
    }
};

void oneCommit(benchmark::State& state, int key)
{
    FloorBook& b = bench::kept<FloorBook>(key);
    sqlite3* db = sqliteHandle(b.book.store().main());
    QByteArray sql = "BEGIN;INSERT INTO XiaZu SELECT * FROM XiaZu WHERE rowid = (SELECT max(rowid) FROM XiaZu);";
    for (const QString& t : stakeTableNames())
        sql += QStringLiteral("INSERT INTO \"%1\" SELECT * FROM \"%1\" WHERE rowid = (SELECT max(rowid) FROM \"%1\");")
                   .arg(t)
                   .toUtf8();
    sql += "UPDATE PeiFu SET intPeiFu = intPeiFu + 1;COMMIT;";
    for (auto _ : state)
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
}
void BM_OneCommitFloor(benchmark::State& state) { oneCommit(state, int(state.range(0))); }
void BM_OneCommitFloorWal(benchmark::State& state) { oneCommit(state, int(state.range(0)) | kWal); }

// The XianShiFlex part alone: the overall posting list refreshed (nothing new).
void BM_XianShiFlex(benchmark::State& state)
{
    PostingBook& b = postingBook(int(state.range(0)));
    for (auto _ : state)
        b.book.ledger().XianShiFlex();
    state.counters["list_rows"] = double(b.view.model.rowCount());
}

// The whole overall list read again, as at start-up or after a deletion.
void BM_PostingListRefill(benchmark::State& state)
{
    PostingBook& b = postingBook(int(state.range(0)));
    PostingListModel model;
    for (auto _ : state)
        model.refill(b.book.store().main(), postingListQuery(b.book.state()));
    state.counters["list_rows"] = double(model.rowCount());
}

void sizes(benchmark::internal::Benchmark* b) { bench::overBookSizes(b); }

BENCHMARK(BM_AddictJisuanXianShiFlex)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneCommitFloor)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AddictJisuanXianShiFlexWal)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneCommitFloorWal)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_XianShiFlex)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostingListRefill)->Apply(sizes)->Unit(benchmark::kMillisecond);

} // namespace

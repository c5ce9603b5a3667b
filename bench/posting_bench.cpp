// One posting as the operator makes it on a book of 1 000, 10 000 and 100 000
// postings: the posting routine stores the selection, then the overall
// computation runs and the posting list is brought up to date. The list refresh
// and a whole refill are measured alone too, to tell the costs apart.

#include "BenchBook.h"

#include "posting/Addict.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <sqlite3.h>

#include <benchmark/benchmark.h>

using namespace ost;

namespace {

// A copy of the prepared book per size, with the list view; postings go into it.
struct PostingBook {
    bench::ListView view;
    bench::OpenBook book;
    std::mt19937 rng{11};
    explicit PostingBook(int postings) : book(postings, true, &view) {}
};

PostingBook& postingBook(int postings) { return bench::kept<PostingBook>(postings); }

// (a) Addict: the posting, then Jisuan and XianShiFlex (its refresh by view).
void BM_AddictJisuanXianShiFlex(benchmark::State& state)
{
    PostingBook& b = postingBook(int(state.range(0)));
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

// The floor of (a): one bare commit of what a posting stores, through SQLite's
// C interface on a copy of the same book (the same journal mode and
// synchronous FULL): a copy of the journal's last row and of the last row of
// each stake table, and the 49 rows of the result table.
struct FloorBook {
    bench::OpenBook book;
    explicit FloorBook(int postings) : book(postings, true) {}
};

void BM_OneCommitFloor(benchmark::State& state)
{
    FloorBook& b = bench::kept<FloorBook>(int(state.range(0)));
    sqlite3* db = db::sqliteHandle(b.book.store().main());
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

BENCHMARK(BM_AddictJisuanXianShiFlex)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OneCommitFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_XianShiFlex)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostingListRefill)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

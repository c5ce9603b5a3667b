// One posting as the operator makes it on a book of 1 000, 10 000 and 100 000
// postings: the posting routine stores the selection, then the overall
// computation runs and the posting list is brought up to date. The list refresh
// and a whole refill are measured alone too, to tell the costs apart.

#include "BenchBook.h"

#include "posting/Addict.h"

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
BENCHMARK(BM_XianShiFlex)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PostingListRefill)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

// The computation over the stake rows in memory, and the loading of those rows
// at start-up, for books of 1 000, 10 000 and 100 000 postings of special-number
// bets of varied customers.

#include "BenchBook.h"

#include "exposure/Computation.h"
#include "exposure/StakeMirror.h"

#include <benchmark/benchmark.h>

using namespace ost;

namespace {

// One started ledger per size, shared by the benchmarks that only read.
struct ReadBook : bench::OpenBook {
    explicit ReadBook(int postings) : OpenBook(postings, false) {}
};
bench::OpenBook& book(int postings) { return bench::kept<ReadBook>(postings); }

void stakeRowCounters(benchmark::State& state, const StakeMirror& m)
{
    std::size_t rows = 0;
    for (int t = 0; t < kStakeTables; ++t)
        rows += m.rowCount(StakeTable(t));
    state.counters["stake_rows"] = double(rows);
    state.counters["tema_rows"] = double(m.rowCount(StakeTable::Tema));
}

// (b) The overall computation alone.
void BM_Jisuan(benchmark::State& state)
{
    bench::OpenBook& b = book(int(state.range(0)));
    for (auto _ : state)
        exposure::Jisuan(b.state(), b.ledger().mirror(), b.settings(), b.store().main());
    stakeRowCounters(state, b.ledger().mirror());
}

void BM_JisuanCustom(benchmark::State& state)
{
    bench::OpenBook& b = book(int(state.range(0)));
    for (auto _ : state)
        exposure::JisuanCustom(b.state(), b.ledger().mirror(), b.settings(), b.store().main());
}

void BM_MirrorLoad(benchmark::State& state)
{
    bench::OpenBook& b = book(int(state.range(0)));
    for (auto _ : state) {
        StakeMirror m;
        m.load(b.store().main());
        benchmark::DoNotOptimize(m.rowCount(StakeTable::Tema));
    }
}

BENCHMARK(BM_Jisuan)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JisuanCustom)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MirrorLoad)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

// The computation over the stake rows in memory, and the loading of those rows
// at start-up, for books of 1 000 to 1 000 000 postings of special-number bets
// of varied customers.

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

// (b) The overall computation alone, counting every row (as at start-up or
// after a kind box changes); a run after a posting counts only the new rows and
// is part of (a).
void BM_Jisuan(benchmark::State& state)
{
    bench::OpenBook& b = book(int(state.range(0)));
    for (auto _ : state) {
        b.state().exp.tallies = PassTallies{};
        ost::Jisuan(b.state(), b.ledger().mirror(), b.settings(), b.store().main());
    }
    stakeRowCounters(state, b.ledger().mirror());
}

void BM_JisuanCustom(benchmark::State& state)
{
    bench::OpenBook& b = book(int(state.range(0)));
    for (auto _ : state) {
        b.state().exp.tallies = PassTallies{};
        ost::JisuanCustom(b.state(), b.ledger().mirror(), b.settings(), b.store().main());
    }
}

// The stake rows loaded as at start-up (on several connections), and on one
// connection only (as before they were split).
void mirrorLoad(benchmark::State& state, StakeMirror::Reader reader)
{
    bench::OpenBook& b = book(int(state.range(0)));
    for (auto _ : state) {
        StakeMirror m;
        m.load(b.store().main(), reader);
        benchmark::DoNotOptimize(m.rowCount(StakeTable::Tema));
    }
}
void BM_MirrorLoad(benchmark::State& state) { mirrorLoad(state, StakeMirror::Reader::Fastest); }
void BM_MirrorLoadOneConnection(benchmark::State& state) { mirrorLoad(state, StakeMirror::Reader::OneConnection); }

void sizes(benchmark::internal::Benchmark* b) { bench::overBookSizes(b); }

BENCHMARK(BM_Jisuan)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JisuanCustom)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MirrorLoad)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MirrorLoadOneConnection)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

#pragma once
// What the benchmark files over the mixed books share in running: the sizes a
// benchmark runs on, the stop of a benchmark that failed and the flush of the
// writes of the benchmarks before.

#include "MixedBench.h"

#include <benchmark/benchmark.h>
#include <string>
#include <unistd.h>

namespace ost::bench {

// Each size of mixed book, as the one argument.
inline void mixedSizes(benchmark::internal::Benchmark* b)
{
    for (const std::int64_t n : mixedBookSizes())
        b->Arg(n);
}

// Ends a benchmark with the reason it failed, in place of its figure.
inline void stop(benchmark::State& state, const std::string& why) { state.SkipWithError(why.c_str()); }

// Puts on the disk what earlier benchmarks wrote (the copies of books they
// made, their postings) before a benchmark whose figure holds commits. Left in
// memory, the system writes them out some thirty seconds later, in the middle
// of whichever benchmark of a long process runs then, and its commits wait
// behind them: the figure would then hold another benchmark's writes.
inline void flushEarlierWrites() { ::sync(); }

} // namespace ost::bench

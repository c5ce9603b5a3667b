#pragma once
// What the benchmark files over the mixed books share in running: the sizes a
// benchmark runs on and the stop of a benchmark that failed.

#include "MixedBench.h"

#include <benchmark/benchmark.h>
#include <string>

namespace ost::bench {

// Each size of mixed book, as the one argument.
inline void mixedSizes(benchmark::internal::Benchmark* b)
{
    for (const std::int64_t n : mixedBookSizes())
        b->Arg(n);
}

// Ends a benchmark with the reason it failed, in place of its figure.
inline void stop(benchmark::State& state, const std::string& why) { state.SkipWithError(why.c_str()); }

} // namespace ost::bench

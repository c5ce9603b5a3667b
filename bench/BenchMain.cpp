// The one main() of the benchmarks: a QApplication on the offscreen platform,
// so that the start-up benchmark can build and show the main window, with the
// allocator set as the program sets it.

#include "BenchBook.h"
#include "store/PeakMemory.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    ost::keepResidentSetFlat(); // the allocator as the program sets it
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ost::bench::releaseKept();
    return 0;
}

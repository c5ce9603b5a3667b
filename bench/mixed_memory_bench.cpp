// The memory of a process of its own over a mixed book: the export and import
// of the exchange workbook, and the program while it runs, each measured by a
// program of the benchmarks started as a child.

#include "MixedBenchRun.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

using namespace ost;
using namespace ost::bench;

namespace {

// Runs a measuring program of the benchmarks and reads its result line.
QRegularExpressionMatch runMeasure(benchmark::State& state, const char* program, const QStringList& args,
                                   const QRegularExpression& result)
{
    QProcess child;
    child.start(QCoreApplication::applicationDirPath() + u'/' + QString::fromLatin1(program), args);
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        stop(state, std::string(program) + " failed: " + child.readAllStandardError().toStdString());
        return {};
    }
    auto m = result.match(QString::fromLocal8Bit(child.readAllStandardOutput()));
    if (!m.hasMatch())
        stop(state, std::string("no result from ") + program);
    return m;
}

// Export then import in one process (ostrevan_exchange_mem): the time is both
// together, the counters their peak resident sets.
void BM_MixedExchangePeakMemory(benchmark::State& state)
{
    static const QRegularExpression re(QStringLiteral(
        "result export_ms=(\\d+) import_ms=(\\d+) peak_kib=(\\d+) export_kib=(\\d+) started_kib=(\\d+)"));
    for (auto _ : state) {
        const auto m = runMeasure(state, "ostrevan_exchange_mem", {QString::number(state.range(0))}, re);
        if (!m.hasMatch())
            break;
        state.SetIterationTime((m.captured(1).toDouble() + m.captured(2).toDouble()) / 1000.0);
        state.counters["export_ms"] = m.captured(1).toDouble();
        state.counters["import_ms"] = m.captured(2).toDouble();
        state.counters["peak_MiB"] = m.captured(3).toDouble() / 1024.0;
        state.counters["export_peak_MiB"] = m.captured(4).toDouble() / 1024.0;
        state.counters["started_MiB"] = m.captured(5).toDouble() / 1024.0;
    }
}

// The program's resident set while it runs (ostrevan_startup_mem --mixed
// --running): after start-up, postings, a view switch and a kind box, beside
// its floor, the process before it opens the book. The time is the start-up to
// the window shown.
void BM_MixedRunningMemory(benchmark::State& state)
{
    static const QRegularExpression re(
        QStringLiteral("result shown_ms=(\\d+) total_ms=\\d+ peak_kib=(\\d+) base_kib=(\\d+) rss_kib=(\\d+)"));
    for (auto _ : state) {
        const auto m = runMeasure(state, "ostrevan_startup_mem",
                                  {QString::number(state.range(0)), QStringLiteral("--mixed"),
                                   QStringLiteral("--running")},
                                  re);
        if (!m.hasMatch())
            break;
        state.SetIterationTime(m.captured(1).toDouble() / 1000.0);
        state.counters["peak_MiB"] = m.captured(2).toDouble() / 1024.0;
        state.counters["running_MiB"] = m.captured(4).toDouble() / 1024.0;
        state.counters["base_MiB"] = m.captured(3).toDouble() / 1024.0;
    }
}

void memorySizes(benchmark::internal::Benchmark* b)
{
    b->Arg(100000);
    if (qEnvironmentVariableIsSet("OSTREVAN_BENCH_MILLION"))
        b->Arg(1000000);
}

BENCHMARK(BM_MixedExchangePeakMemory)->Apply(memorySizes)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedRunningMemory)->Apply(memorySizes)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// Start-up of the real program as the operator waits for it: a fresh process of
// ostrevan over a prepared book of 1 000 to 1 000 000 postings, from exec to its
// main window shown (the program leaves there when OSTREVAN_EXIT_WHEN_SHOWN is
// set), offscreen unless a display is set. Beside it, its floor: a bare SELECT
// of the stake tables through SQLite's C interface, in this process.

#include "BenchBook.h"

#include "store/Schema.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <algorithm>

#ifndef OSTREVAN_PROGRAM
#define OSTREVAN_PROGRAM "ostrevan"
#endif

using namespace ost;

namespace {

// (c) exec of the program to its main window shown, in a process of its own,
// with the peak resident set that process says it reached.
void startUpOf(benchmark::State& state, const QString& program)
{
    const QString book = bench::preparedBook(int(state.range(0)));
    // The settings folder is found under XDG_CONFIG_HOME as "Ostrevan".
    QTemporaryDir config;
    QFile::link(book + QStringLiteral("/settings"), config.path() + QStringLiteral("/Ostrevan"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OSTREVAN_HOME"), book + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("OSTREVAN_EXIT_WHEN_SHOWN"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The peak the program says it reached (a build that says none counts 0).
    static const QRegularExpression peakRe(QStringLiteral("peak resident set ([0-9]+) KiB"));
    long peakKiB = 0;
    for (auto _ : state) {
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(program, {});
        const QString out = child.waitForFinished(600000) ? QString::fromUtf8(child.readAllStandardOutput()) : QString();
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || !out.contains(u"window shown")) {
            state.SkipWithError("the program did not show its window");
            break;
        }
        if (const auto m = peakRe.match(out); m.hasMatch())
            peakKiB = std::max(peakKiB, m.captured(1).toLong());
    }
    state.counters["peak_MiB"] = double(peakKiB) / 1024.0;
}

void BM_ProcessStartUpToWindowShown(benchmark::State& state)
{
    startUpOf(state, QStringLiteral(OSTREVAN_PROGRAM));
}

// The same for another build of the program named by OSTREVAN_BENCH_BASELINE
// (an earlier version, say), so that before and after are measured side by side.
void BM_ProcessStartUpBaseline(benchmark::State& state)
{
    startUpOf(state, qEnvironmentVariable("OSTREVAN_BENCH_BASELINE"));
}

// The floor: every row of the stake tables stepped through, nothing kept.
void BM_StakeTablesBareSelect(benchmark::State& state)
{
    const QString file = bench::preparedBook(int(state.range(0))) + QStringLiteral("/data/Galdorn.db");
    std::int64_t rows = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            state.SkipWithError("the book did not open");
            sqlite3_close(db);
            break;
        }
        rows = 0;
        for (const QString& t : stakeTableNames()) {
            sqlite3_stmt* st = nullptr;
            const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\"").arg(t).toUtf8();
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW)
                    ++rows;
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
    }
    state.counters["stake_rows"] = double(rows);
}

void startUpSizes(benchmark::internal::Benchmark* b) { bench::overBookSizes(b); }

BENCHMARK(BM_ProcessStartUpToWindowShown)->Apply(startUpSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
const bool baseline = qEnvironmentVariableIsSet("OSTREVAN_BENCH_BASELINE")
                      && benchmark::RegisterBenchmark("BM_ProcessStartUpBaseline", BM_ProcessStartUpBaseline)
                             ->Apply(startUpSizes)
                             ->Unit(benchmark::kMillisecond)
                             ->UseRealTime();
BENCHMARK(BM_StakeTablesBareSelect)->Apply(startUpSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Start-up on a book of 1 000, 10 000 and 100 000 postings: from opening the
// data files to the main window shown (offscreen), and the same start-up
// without the window but with the posting list filled as the window will.

#include "BenchBook.h"

#include "app/ui/MainWindow.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <benchmark/benchmark.h>

using namespace ost;

namespace {

// (c) Store, settings, state, ledger and main window; the start-up; shown.
void BM_StartUpToWindowShown(benchmark::State& state)
{
    const QString folder = bench::preparedBook(int(state.range(0)));
    test::FakePrompter prompter;
    for (auto _ : state) {
        auto store = std::make_unique<Store>(folder + QStringLiteral("/data"));
        if (!store->open()) {
            state.SkipWithError("the data files did not open");
            break;
        }
        auto settings = std::make_unique<SettingsStore>(folder + QStringLiteral("/settings"));
        auto st = std::make_unique<AppState>();
        auto ledger = std::make_unique<Ledger>(*st, *store, *settings, prompter);
        auto window = std::make_unique<MainWindow>(*ledger);
        if (!window->startUp()) {
            state.SkipWithError("start-up failed");
            break;
        }
        window->show();
        QApplication::processEvents();

        state.PauseTiming();
        window.reset();
        ledger.reset();
        st.reset();
        settings.reset();
        store.reset();
        state.ResumeTiming();
    }
}

// Start-up of the ledger alone, with the posting list of the overall view filled.
void BM_StartUpLedgerWithList(benchmark::State& state)
{
    const QString folder = bench::preparedBook(int(state.range(0)));
    test::FakePrompter prompter;
    int listRows = 0;
    for (auto _ : state) {
        Store store(folder + QStringLiteral("/data"));
        store.open();
        SettingsStore settings(folder + QStringLiteral("/settings"));
        AppState st;
        bench::tickAsWindowLoads(st);
        Ledger ledger(st, store, settings, prompter);
        bench::ListView view;
        view.ledger = &ledger;
        ledger.setView(&view);
        ledger.startUp({});
        listRows = view.model.rowCount();
    }
    state.counters["list_rows"] = listRows;
}

// Peak memory: ostrevan_startup_mem starts up over the book in a process of
// its own and reports its peak resident set; the time is its start-up to the
// window shown (and, with the list, to the posting list filled).
void BM_StartUpPeakMemory(benchmark::State& state)
{
    const int postings = int(state.range(0));
    const bool withList = state.range(1) != 0;
    bench::preparedBook(postings);
    QStringList args = {QString::number(postings)};
    if (withList)
        args << QStringLiteral("--with-list");
    static const QRegularExpression re(
        QStringLiteral("result shown_ms=(\\d+) total_ms=(\\d+) peak_kib=(\\d+) base_kib=(\\d+)"));
    double peakMiB = 0, baseMiB = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/ostrevan_startup_mem"), args);
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            state.SkipWithError("ostrevan_startup_mem failed");
            break;
        }
        const auto m = re.match(QString::fromLocal8Bit(child.readAllStandardOutput()));
        if (!m.hasMatch()) {
            state.SkipWithError("no result from ostrevan_startup_mem");
            break;
        }
        state.SetIterationTime(m.captured(withList ? 2 : 1).toDouble() / 1000.0);
        peakMiB = m.captured(3).toDouble() / 1024.0;
        baseMiB = m.captured(4).toDouble() / 1024.0;
    }
    state.counters["peak_MiB"] = peakMiB;
    state.counters["base_MiB"] = baseMiB;
}

BENCHMARK(BM_StartUpToWindowShown)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartUpLedgerWithList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_StartUpPeakMemory)
    ->ArgNames({"postings", "list"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace


// Peak memory of the exchange: one process starts a ledger over a copy of a
// prepared book, exports its workbook as "下注数据导出到EXCEL(&E)" does, then
// imports that workbook into an empty ledger of its own as "下注数据从EXCEL导入(&I)"
// does, and prints the time of each and the peak resident set (VmHWM) after
// each step.
//
//   ostrevan_exchange_mem [postings] [--prepare] [--mixed | --tema]
//
// postings defaults to 100000; the book holds bets of every kind (--tema: the
// book of special-number bets). The book is prepared in a child process when it
// is missing, so that building it does not count in this process's peak.

#include "MixedBench.h"

#include "store/PeakMemory.h"
#include "exchange/ExchangeImport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

using namespace ost;

int main(int argc, char** argv)
{
    keepResidentSetFlat(); // as the program does first thing
    const bench::BookArgs args = bench::bookArgs(argc, argv, bench::BookKind::Mixed);
    const int postings = args.postings;

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const auto book = bench::measuredBook(postings, args.kind, args.prepareOnly);
    if (!book)
        return args.prepareOnly ? 0 : 1;
    // The workbook is written into the data folder: a copy keeps the prepared book as it was.
    QTemporaryDir copy;
    bench::copyBook(*book, copy.path());
    const long baseKiB = peakResidentKiB();

    Store store(copy.path() + QStringLiteral("/data"));
    if (!store.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(store.error()));
        return 1;
    }
    SettingsStore settings(copy.path() + QStringLiteral("/settings"));
    AppState st;
    bench::tickAsWindowLoads(st);
    test::FakePrompter prompter;
    Ledger ledger(st, store, settings, prompter);
    bench::ListView view;
    view.ledger = &ledger;
    ledger.setView(&view);
    if (!ledger.startUp({}))
        return 1;
    const long startedKiB = peakResidentKiB();

    QElapsedTimer timer;
    timer.start();
    prompter.answers.push_back(QStringLiteral("exchange"));
    if (!mnuExpClick(ledger, view.model, [](const QUrl&) { return true; })) {
        std::fprintf(stderr, "the export failed: %s\n", qPrintable(prompter.lastMessage()));
        return 1;
    }
    const qint64 exportMs = timer.restart();
    const long exportKiB = peakResidentKiB();
    const QString workbook = store.folder() + QStringLiteral("/exchange.xlsx");

    bench::EmptyLedger target;
    timer.restart();
    if (!importExchangeWorkbook(target.ledger, workbook)) {
        std::fprintf(stderr, "the import failed: %s\n", qPrintable(target.prompter.lastMessage()));
        return 1;
    }
    const qint64 importMs = timer.elapsed();
    const long peakKiB = peakResidentKiB();

    std::printf("postings              %d (%s)\n", postings,
                args.kind == bench::BookKind::Mixed ? "every kind" : "special numbers");
    std::printf("workbook              %.1f MiB\n", double(QFile(workbook).size()) / (1024.0 * 1024.0));
    std::printf("export                %lld ms, peak RSS %.1f MiB\n", static_cast<long long>(exportMs),
                exportKiB / 1024.0);
    std::printf("import                %lld ms, peak RSS %.1f MiB\n", static_cast<long long>(importMs),
                peakKiB / 1024.0);
    std::printf("peak RSS (VmHWM)      %.1f MiB (%.1f MiB started, %.1f MiB before opening the book)\n",
                peakKiB / 1024.0, startedKiB / 1024.0, baseKiB / 1024.0);
    // For the benchmark that runs this program.
    std::printf("result export_ms=%lld import_ms=%lld peak_kib=%ld export_kib=%ld started_kib=%ld base_kib=%ld\n",
                static_cast<long long>(exportMs), static_cast<long long>(importMs), peakKiB, exportKiB,
                startedKiB, baseKiB);
    return 0;
}

// Start-up time and peak memory of one process over a prepared book: opens the
// data files, starts the ledger, shows the main window (offscreen) and prints
// the time taken and the peak resident set (VmHWM).
//
//   ostrevan_startup_mem [postings] [--with-list | --prepare]
//
// postings defaults to 100000. The book is prepared in a child process when it
// is missing, so that building it does not count in this process's peak.
// --with-list also fills the overall posting list as the window will show it.
// --prepare only builds the book when it is missing, and measures nothing.

#include "BenchBook.h"

#include "app/PeakMemory.h"
#include "app/ui/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>
#include <cstring>

using namespace ost;

int main(int argc, char** argv)
{
    int postings = 100000;
    bool withList = false;
    bool prepareOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--with-list") == 0)
            withList = true;
        else if (std::strcmp(argv[i], "--prepare") == 0)
            prepareOnly = true;
        else
            postings = std::atoi(argv[i]);
    }

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    if (prepareOnly) {
        bench::preparedBook(postings);
        return 0;
    }
    const int prepared = QProcess::execute(QCoreApplication::applicationFilePath(),
                                           {QString::number(postings), QStringLiteral("--prepare")});
    if (prepared != 0) {
        std::fprintf(stderr, "the book could not be prepared\n");
        return 1;
    }
    const QString folder = bench::preparedBook(postings); // ready now: only looked up
    const long baseKiB = peakResidentKiB();

    QElapsedTimer timer;
    timer.start();
    Store store(folder + QStringLiteral("/data"));
    if (!store.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(store.error()));
        return 1;
    }
    SettingsStore settings(folder + QStringLiteral("/settings"));
    AppState st;
    test::FakePrompter prompter;
    Ledger ledger(st, store, settings, prompter);
    MainWindow window(ledger);
    if (!window.startUp())
        return 1;
    window.show();
    QApplication::processEvents();
    const qint64 shownMs = timer.elapsed();

    PostingListModel list;
    if (withList)
        list.refill(store.main(), postingListQuery(st));
    const qint64 totalMs = timer.elapsed();
    const long peakKiB = peakResidentKiB();

    std::printf("postings            %d\n", postings);
    std::printf("start-up to shown   %lld ms\n", static_cast<long long>(shownMs));
    if (withList)
        std::printf("with posting list   %lld ms (%d rows)\n", static_cast<long long>(totalMs),
                    list.rowCount());
    std::printf("peak RSS (VmHWM)    %.1f MiB (%.1f MiB before opening the book)\n", peakKiB / 1024.0,
                baseKiB / 1024.0);
    // For the benchmark that runs this program.
    std::printf("result shown_ms=%lld total_ms=%lld peak_kib=%ld base_kib=%ld\n",
                static_cast<long long>(shownMs), static_cast<long long>(totalMs), peakKiB, baseKiB);
    return 0;
}

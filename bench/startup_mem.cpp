// Start-up time and peak memory of one process over a prepared book: opens the
// data files, starts the ledger, shows the main window (offscreen) and prints
// the time taken and the peak resident set (VmHWM).
//
//   ostrevan_startup_mem [postings] [--with-list | --prepare] [--mixed | --tema] [--running]
//
// postings defaults to 100000. The book is prepared in a child process when it
// is missing, so that building it does not count in this process's peak.
// --with-list also fills the overall posting list as the window will show it.
// --prepare only builds the book when it is missing, and measures nothing.
// --mixed takes the book of bets of every kind instead of special numbers only.
// --running then works on a copy of the book as the operator does once the
// window is up (postings of the mix, a switch of the view and back, a kind box
// off and on) and prints the resident set after that (VmRSS) beside the peak.

#include "BenchBook.h"
#include "MixedBets.h"

#include "store/PeakMemory.h"
#include "app/ui/MainWindow.h"
#include "posting/Addict.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QTabBar>
#include <cstdio>
#include <cstring>

using namespace ost;

namespace {

constexpr int kRunningPostings = 20;

// What the operator does once the window is up; false when a step failed.
bool workAsTheOperator(Ledger& ledger, MainWindow& window)
{
    AppState& st = ledger.state();
    test::MixedBets bets(13);
    QDateTime when(QDate(2025, 1, 1), QTime(9, 0));
    for (int i = 0; i < kRunningPostings; ++i) {
        st.sel = Selection{};
        st.CusName = bench::customerName(bets.below(bench::kCustomers));
        bets.prepareNext(st);
        when = when.addSecs(1);
        if (!Addict(ledger, when))
            return false;
        QApplication::processEvents();
    }
    auto* tabs = window.findChild<QTabBar*>(QStringLiteral("TabStrip2"));
    auto* box = window.findChild<QCheckBox*>(QStringLiteral("chkTm"));
    if (!tabs || !box)
        return false;
    for (int index : {1, 0}) {
        tabs->setCurrentIndex(index);
        QApplication::processEvents();
    }
    for (int i = 0; i < 2; ++i) {
        box->click();
        QApplication::processEvents();
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    keepResidentSetFlat(); // as the program does first thing
    bool withList = false;
    bool running = false;
    const bench::BookArgs args = bench::bookArgs(argc, argv, bench::BookKind::Tema, [&](const char* word) {
        if (std::strcmp(word, "--with-list") == 0)
            return withList = true;
        if (std::strcmp(word, "--running") == 0)
            return running = true;
        return false;
    });
    const int postings = args.postings;

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const auto book = bench::measuredBook(postings, args.kind, args.prepareOnly);
    if (!book)
        return args.prepareOnly ? 0 : 1;
    QString folder = *book;
    QTemporaryDir copy;
    if (running) {
        bench::copyBook(folder, copy.path()); // the postings leave the prepared book as it was
        folder = copy.path();
    }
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
    const long shownPeakKiB = peakResidentKiB();
    if (running && !workAsTheOperator(ledger, window)) {
        std::fprintf(stderr, "the work after start-up failed: %s\n", qPrintable(prompter.lastMessage()));
        return 1;
    }
    const long peakKiB = peakResidentKiB();
    const long rssKiB = residentKiB();

    std::printf("postings            %d (%s)\n", postings,
                args.kind == bench::BookKind::Mixed ? "every kind" : "special numbers");
    std::printf("start-up to shown   %lld ms\n", static_cast<long long>(shownMs));
    if (withList)
        std::printf("with posting list   %lld ms (%d rows)\n", static_cast<long long>(totalMs),
                    list.rowCount());
    std::printf("peak RSS (VmHWM)    %.1f MiB (%.1f MiB before opening the book)\n", peakKiB / 1024.0,
                baseKiB / 1024.0);
    if (running)
        std::printf("after %d postings, a view switch and a kind box: RSS (VmRSS) %.1f MiB, "
                    "peak %.1f MiB (%.1f MiB when shown)\n",
                    kRunningPostings, rssKiB / 1024.0, peakKiB / 1024.0, shownPeakKiB / 1024.0);
    // For the benchmark that runs this program.
    std::printf("result shown_ms=%lld total_ms=%lld peak_kib=%ld base_kib=%ld rss_kib=%ld\n",
                static_cast<long long>(shownMs), static_cast<long long>(totalMs), peakKiB, baseKiB, rssKiB);
    return 0;
}

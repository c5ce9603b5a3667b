// The operations of a day on mixed books (bets of every kind, see MixedBets),
// each through the entry point the window calls, beside its floor measured in
// the same run through SQLite's C interface or over the rows in memory:
//   a posting of each kind            / a bare commit of the same rows;
//   a switch of the view, a kind box  / one pass over the stake rows in memory
//                                        (of the ledger's copy, or of the window's).
// The deletes and changes of a posting follow in mixed_edit_bench.cpp, the
// settlement and the exchange workbook in mixed_end_of_day_bench.cpp.

#include "MixedBenchRun.h"
#include "MixedWindow.h"

#include "display/KindFilters.h"
#include "posting/Addict.h"
#include "PostingWriter.h"
#include "store/Sqlite.h"

#include <QApplication>
#include <QCheckBox>
#include <QTabBar>
#include <sqlite3.h>

using namespace ost;
using namespace ost::bench;

namespace {

// Each kind on each size of book.
void kindsBySizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"kind", "postings"});
    for (const std::int64_t n : mixedBookSizes())
        for (int k = 0; k < test::kBetKinds; ++k)
            b->Args({k, n});
}

// --- a posting ---------------------------------------------------------------

// Addict of a bet of one kind: stored, computed by view, the list brought up to date.
void BM_MixedPosting(benchmark::State& state)
{
    MixedCopy& b = mixedCopy(int(state.range(1)));
    const auto kind = test::BetKind(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        b.feed.nextBet(b.book.state(), kind);
        const QDateTime when = b.feed.nextTime();
        state.ResumeTiming();
        if (!Addict(b.book.ledger(), when)) {
            stop(state, "the posting was not stored");
            break;
        }
    }
    state.SetLabel(test::betKindName(kind).toStdString());
}

// The floor: the same kind of posting's rows, built by the posting's build step
// and committed straight through SQLite (with the result table's 49 rows
// rewritten, as a posting stores them too), on a copy of its own.
struct MixedFloorBook {
    OpenBook book;
    MixedFeed feed;
    std::unique_ptr<test::PostingWriter> writer;
    explicit MixedFloorBook(int key)
        : book(key & (kMixedKey - 1), true, nullptr, BookKind::Mixed),
          writer(std::make_unique<test::PostingWriter>(book.store().main()))
    {
    }
    sqlite3* handle() { return sqliteHandle(book.store().main()); }
};
MixedFloorBook& floorBook(int postings) { return kept<MixedFloorBook>(postings | kMixedKey); }

void BM_MixedPostingFloor(benchmark::State& state)
{
    MixedFloorBook& b = floorBook(int(state.range(1)));
    const auto kind = test::BetKind(state.range(0));
    AppState& st = b.book.state();
    std::string error;
    for (auto _ : state) {
        state.PauseTiming();
        b.feed.nextBet(st, kind);
        const QString when = betTimeText(b.feed.nextTime());
        state.ResumeTiming();
        if (!execute(b.handle(), "BEGIN", error))
            break;
        b.writer->write(st, when);
        if (!execute(b.handle(), "UPDATE PeiFu SET intPeiFu = intPeiFu + 1; COMMIT", error))
            break;
    }
    if (!error.empty())
        stop(state, error);
    state.SetLabel(test::betKindName(kind).toStdString());
}

// --- the view and the kind boxes ----------------------------------------------

// The tab strip's click: the current customer's view and back, each a computation
// and the posting list of that view. One switch per iteration.
void BM_MixedViewSwitch(benchmark::State& state)
{
    MixedCopy& b = mixedCopy(int(state.range(0)));
    Ledger& ledger = b.book.ledger();
    AppState& st = b.book.state();
    flushEarlierWrites();
    for (auto _ : state) {
        st.bolCustomView = !st.bolCustomView;
        ledger.refreshByView();
    }
    st.bolCustomView = false;
    ledger.refreshByView();
    state.counters["list_rows"] = double(b.view.model.rowCount());
}

// A kind box off, then on: one click per iteration (特码 or 生肖 by the argument).
void BM_MixedKindBox(benchmark::State& state)
{
    MixedCopy& b = mixedCopy(int(state.range(1)));
    const KindBox box = state.range(0) == 0 ? KindBox::Tm : KindBox::Sx;
    bool ticked = kindFlag(b.book.state(), box);
    flushEarlierWrites();
    for (auto _ : state) {
        ticked = !ticked;
        kindBoxClick(b.book.ledger(), box, ticked);
    }
    if (!ticked)
        kindBoxClick(b.book.ledger(), box, true);
    state.SetLabel(box == KindBox::Tm ? "特码" : "生肖");
}

// A floor: one pass over every stake row in memory, every cell read.
void passOverStakeRows(benchmark::State& state, const StakeMirror& m)
{
    std::size_t rows = 0;
    for (auto _ : state) {
        double sum = 0;
        rows = 0;
        for (int t = 0; t < kStakeTables; ++t)
            m.forEachRow(StakeTable(t), [&](const StakeMirror::RowView& r) {
                ++rows;
                for (std::size_t i = 0; i < r.size(); ++i)
                    sum += r.val(i) * double(r.col(i) + r.nameId());
            });
        benchmark::DoNotOptimize(sum);
    }
    state.counters["stake_rows"] = double(rows);
}

// The floor of both, over the copy they work on, which the postings above have grown.
void BM_StakeRowsPass(benchmark::State& state)
{
    passOverStakeRows(state, mixedCopy(int(state.range(0))).book.ledger().mirror());
}

// The floor of the two in the main window below, the same pass over the
// window's copy, which holds the book as prepared.
void BM_StakeRowsPassWindow(benchmark::State& state)
{
    passOverStakeRows(state, kept<MixedWindow>(int(state.range(0)) | kMixedKey).book.ledger().mirror());
}

// The same two in the main window (offscreen), as the operator clicks them, the
// window's own list and its columns included.
void BM_MixedViewSwitchWindow(benchmark::State& state)
{
    MixedWindow& w = kept<MixedWindow>(int(state.range(0)) | kMixedKey);
    auto* tabs = w.window->findChild<QTabBar*>(QStringLiteral("TabStrip2"));
    if (!tabs) {
        stop(state, "no tab strip");
        return;
    }
    flushEarlierWrites();
    for (auto _ : state) {
        tabs->setCurrentIndex(tabs->currentIndex() == 1 ? 0 : 1);
        QApplication::processEvents();
    }
    tabs->setCurrentIndex(0);
}

void BM_MixedKindBoxWindow(benchmark::State& state)
{
    MixedWindow& w = kept<MixedWindow>(int(state.range(1)) | kMixedKey);
    auto* box = w.window->findChild<QCheckBox*>(state.range(0) == 0 ? QStringLiteral("chkTm")
                                                                   : QStringLiteral("chkSx"));
    if (!box) {
        stop(state, "no kind box");
        return;
    }
    flushEarlierWrites();
    for (auto _ : state) {
        box->click();
        QApplication::processEvents();
    }
    if (!box->isChecked())
        box->click();
    state.SetLabel(state.range(0) == 0 ? "特码" : "生肖");
}

BENCHMARK(BM_MixedPosting)->Apply(kindsBySizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedPostingFloor)->Apply(kindsBySizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedViewSwitch)->Apply(mixedSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedKindBox)
    ->ArgNames({"box", "postings"})
    ->ArgsProduct({{0, 1}, mixedBookSizes()})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_MixedViewSwitchWindow)->Apply(mixedSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedKindBoxWindow)
    ->ArgNames({"box", "postings"})
    ->ArgsProduct({{0, 1}, mixedBookSizes()})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_StakeRowsPass)->Apply(mixedSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StakeRowsPassWindow)->Apply(mixedSizes)->Unit(benchmark::kMillisecond);

} // namespace

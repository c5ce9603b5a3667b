// The operations of a day on mixed books (bets of every kind, see MixedBets),
// each through the entry point the window calls, beside its floor measured in
// the same run through SQLite's C interface or over the rows in memory:
//   a posting of each kind            / a bare commit of the same rows;
//   a switch of the view, a kind box  / one pass over the stake rows in memory
//                                        (of the ledger's copy, or of the window's);
//   deleting / changing the last one, / a bare DELETE / UPDATE by Time, indexed.
//   deleting a picked one
// The settlement and the exchange workbook follow in mixed_end_of_day_bench.cpp.

#include "MixedBenchRun.h"

#include "app/ui/MainWindow.h"
#include "display/KindFilters.h"
#include "maintenance/Maintenance.h"
#include "posting/Addict.h"
#include "PostingWriter.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QApplication>
#include <QCheckBox>
#include <QTabBar>
#include <sqlite3.h>
#include <unistd.h>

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

// Puts on the disk what earlier benchmarks wrote (the copies of books they
// made, their postings) before a benchmark whose figure holds commits. Left in
// memory, the system writes them out some thirty seconds later, in the middle
// of whichever benchmark of a long process runs then, and its commits wait
// behind them: the figure would then hold another benchmark's writes.
void flushEarlierWrites() { ::sync(); }

// --- a posting ---------------------------------------------------------------

// Addict of a bet of one kind: stored, computed by view, the list brought up to date.
void BM_MixedPosting(benchmark::State& state)
{
    MixedCopy& b = mixedCopy(int(state.range(1)));
    const auto kind = test::BetKind(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        b.nextBet(kind);
        const QDateTime when = b.nextTime();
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
    test::MixedBets bets{11};
    std::unique_ptr<test::PostingWriter> writer;
    QDateTime next{QDate(2025, 1, 1), QTime(9, 0)};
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
        st.sel = Selection{};
        st.CusName = customerName(b.bets.below(kCustomers));
        b.bets.prepare(st, kind);
        b.next = b.next.addSecs(1);
        const QString when = betTimeText(b.next);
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

// The same two in the main window (offscreen), as the operator clicks them, the
// window's own list and its columns included.
struct MixedWindow {
    OpenBook book;
    std::unique_ptr<MainWindow> window;
    explicit MixedWindow(int key) : book(key & (kMixedKey - 1), true, nullptr, BookKind::Mixed)
    {
        // The window starts the ledger again, as the program does.
        window = std::make_unique<MainWindow>(book.ledger());
        if (!window->startUp())
            throw std::runtime_error("the main window did not start");
        window->show();
        book.ledger().loadCustomer(customerName(0));
        QApplication::processEvents();
    }
};

// Their floor, the same pass over the window's copy, which holds the book as prepared.
void BM_StakeRowsPassWindow(benchmark::State& state)
{
    passOverStakeRows(state, kept<MixedWindow>(int(state.range(0)) | kMixedKey).book.ledger().mirror());
}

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

// --- deleting and changing the last posting -------------------------------------

// "删除上一投注(&D)", answered OK; a posting of the mix is made before each, untimed.
void BM_MixedDeleteLast(benchmark::State& state)
{
    MixedCopy& b = mixedCopy(int(state.range(0)));
    flushEarlierWrites();
    for (auto _ : state) {
        state.PauseTiming();
        b.nextBet();
        const bool posted = Addict(b.book.ledger(), b.nextTime());
        b.book.prompter().confirmations.push_back(true);
        state.ResumeTiming();
        if (!posted) {
            stop(state, "the posting was not stored");
            break;
        }
        Command9Click(b.book.ledger());
    }
}

// "修改上一投注(&R)", answered with an amount that differs from the last one's.
void BM_MixedChangeLast(benchmark::State& state)
{
    MixedCopy& b = mixedCopy(int(state.range(0)));
    int i = 0;
    flushEarlierWrites();
    for (auto _ : state) {
        b.book.prompter().answers.push_back(QString::number(++i % 2 == 0 ? 120 : 130));
        Command11Click(b.book.ledger());
    }
}

// "删除该次下注(&D)" of the posting at the middle of the journal, answered OK; a
// posting of the mix is made before each, untimed, so the book keeps its size.
// The rows after it stay, so the list counts again from there.
void BM_MixedDeletePicked(benchmark::State& state)
{
    MixedCopy& b = mixedCopy(int(state.range(0)));
    QSqlDatabase& db = b.book.store().main();
    flushEarlierWrites();
    for (auto _ : state) {
        state.PauseTiming();
        b.nextBet();
        const bool posted = Addict(b.book.ledger(), b.nextTime());
        PostingPick pick;
        pick.SltTime = scalar(db, QStringLiteral("SELECT Time FROM XiaZu WHERE rowid >= "
                                                 "(SELECT max(rowid) / 2 FROM XiaZu) ORDER BY rowid LIMIT 1"))
                           .toString();
        b.book.prompter().confirmations.push_back(true);
        state.ResumeTiming();
        if (!posted || pick.SltTime.isEmpty()) {
            stop(state, "no posting to pick");
            break;
        }
        mnuDelZhuClick(b.book.ledger(), pick);
    }
}

// The floors: the rows of the last posting deleted (then put back, untimed) and
// rewritten, by Time through the index the store keeps on every table a posting
// writes, on a copy of its own.
struct TimeIndexedBook {
    OpenBook book;
    std::vector<sqlite3_stmt*> deletes, updates, puts;
    QByteArray time;
    explicit TimeIndexedBook(int key) : book(key & (kMixedKey - 1), true, nullptr, BookKind::Mixed)
    {
        sqlite3* db = handle();
        std::string error;
        for (const QString& t : postingTableNames()) {
            const QByteArray q = t.toUtf8();
            const QByteArray setup = "CREATE TEMP TABLE \"kept_" + q + "\" AS SELECT * FROM main.\"" + q
                                     + "\" WHERE Time = (SELECT Time FROM main.XiaZu ORDER BY rowid DESC LIMIT 1);";
            if (!execute(db, setup.constData(), error))
                throw std::runtime_error(error);
            deletes.push_back(prepare("DELETE FROM main.\"" + q + "\" WHERE Time = ?"));
            updates.push_back(prepare(t == u"XiaZu" ? QByteArray("UPDATE XiaZu SET Money = ?2 WHERE Time = ?1")
                                                    : "UPDATE main.\"" + q + "\" SET Huishui = Huishui WHERE Time = ?1"));
            puts.push_back(prepare("INSERT INTO main.\"" + q + "\" SELECT * FROM temp.\"kept_" + q + '"'));
        }
        sqlite3_stmt* last = prepare("SELECT Time FROM XiaZu ORDER BY rowid DESC LIMIT 1");
        if (sqlite3_step(last) == SQLITE_ROW)
            time = reinterpret_cast<const char*>(sqlite3_column_text(last, 0));
        sqlite3_finalize(last);
    }
    ~TimeIndexedBook()
    {
        for (auto* list : {&deletes, &updates, &puts})
            for (sqlite3_stmt* s : *list)
                sqlite3_finalize(s);
    }
    sqlite3* handle() { return sqliteHandle(book.store().main()); }
    sqlite3_stmt* prepare(const QByteArray& sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(handle(), sql.constData(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(handle()));
        return s;
    }
    // Runs each statement once in one transaction, Time bound as ?1 and money as ?2.
    bool run(const std::vector<sqlite3_stmt*>& statements, int money = 0)
    {
        std::string error;
        if (!execute(handle(), "BEGIN", error))
            return false;
        for (sqlite3_stmt* s : statements) {
            sqlite3_reset(s);
            if (sqlite3_bind_parameter_count(s) >= 1)
                sqlite3_bind_text(s, 1, time.constData(), int(time.size()), SQLITE_STATIC);
            if (sqlite3_bind_parameter_count(s) >= 2)
                sqlite3_bind_int(s, 2, money);
            if (sqlite3_step(s) != SQLITE_DONE) {
                execute(handle(), "ROLLBACK", error);
                return false;
            }
        }
        return execute(handle(), "COMMIT", error);
    }
};

void BM_DeleteByTimeFloor(benchmark::State& state)
{
    TimeIndexedBook& b = kept<TimeIndexedBook>(int(state.range(0)) | kMixedKey);
    flushEarlierWrites();
    for (auto _ : state) {
        if (!b.run(b.deletes)) {
            stop(state, "the bare delete failed");
            break;
        }
        state.PauseTiming();
        const bool put = b.run(b.puts);
        state.ResumeTiming();
        if (!put) {
            stop(state, "the rows could not be put back");
            break;
        }
    }
}

void BM_UpdateByTimeFloor(benchmark::State& state)
{
    TimeIndexedBook& b = kept<TimeIndexedBook>(int(state.range(0)) | kMixedKey);
    int i = 0;
    flushEarlierWrites();
    for (auto _ : state)
        if (!b.run(b.updates, ++i % 2 == 0 ? 120 : 130)) {
            stop(state, "the bare update failed");
            break;
        }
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
BENCHMARK(BM_MixedDeleteLast)->Apply(mixedSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedChangeLast)->Apply(mixedSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedDeletePicked)->Apply(mixedSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeleteByTimeFloor)->Apply(mixedSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UpdateByTimeFloor)->Apply(mixedSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

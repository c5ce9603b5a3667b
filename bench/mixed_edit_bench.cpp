// The deletes and changes of a posting on mixed books, each through the entry
// point the window calls, beside its floor measured in the same run through
// SQLite's C interface (one statement per table by Time, through the store's
// index):
//   deleting the last posting (five in a row too), or the / a bare DELETE by Time;
//   picked one
//   changing the amount of the last or the picked one      / a bare UPDATE by Time.
// Each works on a copy with the bench's list view (BM_Mixed…) or in the main
// window over a copy of its own (BM_Mixed…Window: the window's list, columns
// and figures redone as the operator sees them, its events handled in the timed
// part). They run after the day's postings of mixed_day_bench.cpp, on the
// copies those have grown.

#include "MixedBenchRun.h"
#include "MixedWindow.h"

#include "display/PostingList.h"
#include "maintenance/Maintenance.h"
#include "model/Amount.h"
#include "posting/Addict.h"
#include "store/Db.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <sqlite3.h>

using namespace ost;
using namespace ost::bench;

namespace {

// The main window the deletes and changes work in, over a copy of its own (the
// other window's copy stays as prepared), with the next postings to make in it.
struct EditedWindow : MixedWindow {
    MixedFeed feed;
    using MixedWindow::MixedWindow;
};
EditedWindow& editedWindow(int postings)
{
    return kept<EditedWindow>(postings | kMixedKey | kEditedWindowKey);
}

// Makes the next posting of the mix, and lets a window show it, so that nothing
// of it is left to a timed part that follows. False when it was not stored.
template <typename Copy>
bool postNext(Copy& c)
{
    c.feed.nextBet(c.book.state());
    const bool posted = Addict(c.book.ledger(), c.feed.nextTime());
    QApplication::processEvents();
    return posted;
}

// After a command in the window, the events it left (the list, the figures)
// handled, as the operator sees them; nothing to do on a copy without window.
void shown(MixedCopy&) {}
void shown(EditedWindow&) { QApplication::processEvents(); }

// The amount of the first journal row of a posting, as a whole number.
std::optional<std::int32_t> firstAmount(QSqlDatabase& db, const QString& time)
{
    const QVariant money =
        scalar(db, QStringLiteral("SELECT Money FROM XiaZu WHERE Time = ? ORDER BY rowid LIMIT 1"), {time});
    return toInt32(leadingNumber(money.toString()));
}

// A kind of posting the picked edits are measured on: the stake table its rows
// hold a stake in, and what else tells its rows there.
struct PostingKind {
    const char* name; // as the benchmark's name shows it
    StakeTable table;
    const char* also; // a further condition on its row
};
constexpr PostingKind kPickedKinds[] = {
    {"tema", StakeTable::Tema, "t.Type = 0"}, // 特码
    {"shengxiao", StakeTable::Shengxiao, "t.DuoXiao = 0"},
    {"duoxiao", StakeTable::Shengxiao, "t.DuoXiao > 0"},
    {"ptx", StakeTable::PtShengxiao, "1"},
    {"ptlx", StakeTable::PtlShengxiao, "1"},
    {"bose", StakeTable::Bose, "1"},
};

// Where a posting of a kind is looked for, from a time string: the first from
// it on, or the last before it.
enum class Seek { From, Before };
// What the posting picked is for: a delete takes any posting of the kind with a
// stake, a change one whose stake holds its amount.
enum class PickFor { Delete, Change };

// The statement that gives the time string of the posting of the kind nearest
// a time string on the side sought, with a stake; for a change, one of whose
// stake cells holds the amount of its journal row, so that a change of the
// amount rewrites its rows. The rows without a stake (every posting writes one
// in each table) are passed over before the journal is read.
QString nearestOfKind(const PostingKind& kind, Seek side, PickFor use)
{
    const QString& table = stakeTableName(kind.table);
    QStringList staked, holding;
    for (const QString& c : findTable(mainTables(), table)->columnNames())
        if (isStakeColumn(c)) {
            staked << QStringLiteral("t.\"%1\" IS NOT NULL").arg(c);
            holding << QStringLiteral("t.\"%1\" = CAST(j.Money AS REAL)").arg(c);
        }
    const bool from = side == Seek::From;
    return QStringLiteral("SELECT t.Time FROM \"%1\" t JOIN XiaZu j ON j.Time = t.Time WHERE t.Time %5 ? AND (%2) "
                          "AND (%3) AND (%4) ORDER BY t.Time %6 LIMIT 1")
        .arg(table, QString::fromLatin1(kind.also), staked.join(QStringLiteral(" OR ")),
             use == PickFor::Change ? holding.join(QStringLiteral(" OR ")) : QStringLiteral("1"),
             QLatin1String(from ? ">=" : "<"),
             QLatin1String(from ? "ASC" : "DESC"));
}

// The posting at the middle of the journal, or the first of the kind from
// there on (the last of the kind before it once the edits have used up those
// after it), as a right click on its row picks it: its time string and its
// amount; an empty time when there is none.
PostingPick middlePosting(QSqlDatabase& db, PickFor use, const PostingKind* kind = nullptr)
{
    PostingPick pick;
    auto q = select(db, QStringLiteral("SELECT Time, Money FROM XiaZu WHERE rowid >= "
                                       "(SELECT max(rowid) / 2 FROM XiaZu) ORDER BY rowid LIMIT 1"));
    if (!q || !q->next())
        return pick;
    pick.SltTime = q->value(0).toString();
    pick.SltMoney = toInt32(leadingNumber(q->value(1).toString())).value_or(0);
    if (kind) {
        const QString middle = pick.SltTime;
        pick.SltTime = scalar(db, nearestOfKind(*kind, Seek::From, use), {middle}).toString();
        if (pick.SltTime.isEmpty())
            pick.SltTime = scalar(db, nearestOfKind(*kind, Seek::Before, use), {middle}).toString();
        pick.SltMoney = firstAmount(db, pick.SltTime).value_or(0);
    }
    return pick;
}

// The postings of the journal (its time strings).
qint64 postingsIn(QSqlDatabase& db)
{
    return scalar(db, QStringLiteral("SELECT count(DISTINCT Time) FROM XiaZu")).toLongLong();
}

// Stops the benchmark when a command told the operator something (a failure)
// since `told` messages had been shown, or when the book lost or gained
// postings since it held `postings`.
void stopIfUndone(benchmark::State& state, OpenBook& book, std::size_t told, qint64 postings)
{
    if (book.prompter().messages.size() != told)
        stop(state, "a command failed: " + book.prompter().lastMessage().toStdString());
    else if (postingsIn(book.store().main()) != postings)
        stop(state, "the book did not keep its size");
}

// --- the last posting and a picked one -------------------------------------------

// "删除上一投注(&D)", answered OK; a posting of the mix is made before each, untimed.
void BM_MixedDeleteLast(benchmark::State& state)
{
    MixedCopy& b = mixedCopy(int(state.range(0)));
    flushEarlierWrites();
    for (auto _ : state) {
        state.PauseTiming();
        const bool posted = postNext(b);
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
// posting of the mix is made before each, untimed (shown in a window before the
// timing resumes), so the book keeps its size. The rows after it stay, so the
// list counts again from there.
template <typename Copy>
void deletePicked(benchmark::State& state, Copy& c, const PostingKind* kind = nullptr)
{
    QSqlDatabase& db = c.book.store().main();
    const std::size_t told = c.book.prompter().messages.size();
    const qint64 postings = postingsIn(db);
    flushEarlierWrites();
    for (auto _ : state) {
        state.PauseTiming();
        const bool posted = postNext(c);
        const PostingPick pick = middlePosting(db, PickFor::Delete, kind);
        c.book.prompter().confirmations.push_back(true);
        state.ResumeTiming();
        if (!posted || pick.SltTime.isEmpty()) {
            stop(state, "no posting to pick");
            break;
        }
        mnuDelZhuClick(c.book.ledger(), pick);
        shown(c);
    }
    stopIfUndone(state, c.book, told, postings);
}

// "修改该次下注(&M)" of the posting at the middle of the journal, answered OK and
// with an amount other than the one it holds (120 and 130 in turn), so that
// each really changes it.
template <typename Copy>
void changePicked(benchmark::State& state, Copy& c, const PostingKind* kind = nullptr)
{
    QSqlDatabase& db = c.book.store().main();
    PostingPick pick = middlePosting(db, PickFor::Change, kind);
    if (pick.SltTime.isEmpty()) {
        stop(state, "no posting to pick");
        return;
    }
    const std::size_t told = c.book.prompter().messages.size();
    const qint64 postings = postingsIn(db);
    flushEarlierWrites();
    for (auto _ : state) {
        const std::int32_t amount = pick.SltMoney == 120 ? 130 : 120;
        c.book.prompter().confirmations.push_back(true);
        c.book.prompter().answers.push_back(QString::number(amount));
        mnuModfyZhuClick(c.book.ledger(), pick);
        shown(c);
        pick.SltMoney = amount;
    }
    stopIfUndone(state, c.book, told, postings);
    if (firstAmount(db, pick.SltTime) != pick.SltMoney)
        stop(state, "the amount was not changed");
}

void BM_MixedDeletePicked(benchmark::State& state) { deletePicked(state, mixedCopy(int(state.range(0)))); }
void BM_MixedChangePicked(benchmark::State& state) { changePicked(state, mixedCopy(int(state.range(0)))); }

// --- in the main window ------------------------------------------------------------

void BM_MixedDeletePickedWindow(benchmark::State& state)
{
    deletePicked(state, editedWindow(int(state.range(0))));
}

void BM_MixedChangePickedWindow(benchmark::State& state)
{
    changePicked(state, editedWindow(int(state.range(0))));
}

// The same, of the posting of a kind nearest after the middle of the journal.
void BM_MixedDeletePickedKindWindow(benchmark::State& state, const PostingKind* kind)
{
    deletePicked(state, editedWindow(int(state.range(0))), kind);
}

void BM_MixedChangePickedKindWindow(benchmark::State& state, const PostingKind* kind)
{
    changePicked(state, editedWindow(int(state.range(0))), kind);
}

// "删除上一投注(&D)" pressed five times in a row in the window, each answered OK:
// before each group of five, five postings of the mix are made and shown,
// untimed, so the book keeps its size. An iteration is one delete (the press
// and the window's events), so the figure is the time of one delete as the
// floor's is; the counters give the mean of the first delete of a group (the
// one right after the postings) and of the slowest delete of each whole group.
void BM_MixedDeleteLastFiveWindow(benchmark::State& state)
{
    constexpr int kGroup = 5;
    using Clock = std::chrono::steady_clock;
    EditedWindow& w = editedWindow(int(state.range(0)));
    auto* press = w.window->findChild<QPushButton*>(QStringLiteral("Command9"));
    if (!press) {
        stop(state, "no delete button");
        return;
    }
    const std::size_t told = w.book.prompter().messages.size();
    const qint64 postings = postingsIn(w.book.store().main());
    int left = 0, groups = 0, whole = 0;
    double firsts = 0, slowests = 0, slowest = 0;
    flushEarlierWrites();
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            bool posted = true;
            for (int i = 0; i < kGroup && posted; ++i)
                posted = postNext(w);
            w.book.prompter().confirmations.assign(kGroup, true);
            state.ResumeTiming();
            if (!posted) {
                stop(state, "the posting was not stored");
                break;
            }
            left = kGroup;
        }
        const auto start = Clock::now();
        press->click();
        QApplication::processEvents();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        slowest = left == kGroup ? ms : std::max(slowest, ms);
        if (left == kGroup) {
            firsts += ms;
            ++groups;
        }
        if (--left == 0) {
            slowests += slowest;
            ++whole;
        }
    }
    // The postings of a group left unfinished are deleted too.
    for (; left > 0; --left)
        press->click();
    QApplication::processEvents();
    w.book.prompter().confirmations.clear();
    stopIfUndone(state, w.book, told, postings);
    if (groups > 0)
        state.counters["first_ms"] = firsts / groups;
    if (whole > 0)
        state.counters["slowest_ms"] = slowests / whole;
}

// --- the floors --------------------------------------------------------------------

// The rows of one posting deleted (then put back with their rowids, untimed)
// and rewritten, by Time through the index the store keeps on every table a
// posting writes, on a copy of its own: the last posting, or the one at the
// middle of the journal that the picked delete and change take.
enum class Picked { Last, Middle };
struct TimeIndexedBook {
    OpenBook book;
    std::vector<sqlite3_stmt*> deletes, updates, puts;
    QByteArray time;
    TimeIndexedBook(int key, Picked picked) : book(key & (kMixedKey - 1), true, nullptr, BookKind::Mixed)
    {
        sqlite3* db = handle();
        sqlite3_stmt* pick = prepare(picked == Picked::Last
                                         ? "SELECT Time FROM main.XiaZu ORDER BY rowid DESC LIMIT 1"
                                         : "SELECT Time FROM main.XiaZu WHERE rowid >= "
                                           "(SELECT max(rowid) / 2 FROM main.XiaZu) ORDER BY rowid LIMIT 1");
        if (sqlite3_step(pick) == SQLITE_ROW)
            time = reinterpret_cast<const char*>(sqlite3_column_text(pick, 0));
        sqlite3_finalize(pick);
        // The tables a posting writes, what is kept of how it was made among them.
        for (const QString& t : postingTableNames() + QStringList{kKeptTable}) {
            const QByteArray q = t.toUtf8();
            const QByteArray keep = "CREATE TEMP TABLE \"kept_" + q + "\" AS SELECT rowid AS kept_rowid, * FROM main.\""
                                    + q + "\" WHERE Time = ?";
            sqlite3_stmt* s = prepare(keep);
            sqlite3_bind_text(s, 1, time.constData(), int(time.size()), SQLITE_STATIC);
            const int kept = sqlite3_step(s);
            sqlite3_finalize(s);
            if (kept != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db));
            deletes.push_back(prepare("DELETE FROM main.\"" + q + "\" WHERE Time = ?"));
            const QByteArray rewrite = t == u"XiaZu"        ? QByteArray("Money = ?2")
                                       : t == kKeptTable ? QByteArray("Posting = Posting")
                                                         : QByteArray("Huishui = Huishui");
            updates.push_back(prepare("UPDATE main.\"" + q + "\" SET " + rewrite + " WHERE Time = ?1"));
            puts.push_back(prepare("INSERT INTO main.\"" + q + "\"(rowid" + columnsOf(q) + ") SELECT * FROM temp.\"kept_"
                                   + q + '"'));
        }
    }
    // The table's columns, each after a comma.
    QByteArray columnsOf(const QByteArray& table)
    {
        sqlite3_stmt* s = prepare("SELECT * FROM main.\"" + table + "\" LIMIT 0");
        QByteArray out;
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            out += QByteArray(",\"") + sqlite3_column_name(s, i) + '"';
        sqlite3_finalize(s);
        return out;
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

// The bare delete of the last posting, or of the posting at the middle.
template <Picked P>
struct PickedBook : TimeIndexedBook {
    explicit PickedBook(int key) : TimeIndexedBook(key, P) {}
};

template <Picked P>
void deleteByTime(benchmark::State& state)
{
    TimeIndexedBook& b = kept<PickedBook<P>>(int(state.range(0)) | kMixedKey);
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

void BM_DeleteByTimeFloor(benchmark::State& state) { deleteByTime<Picked::Last>(state); }
void BM_DeletePickedByTimeFloor(benchmark::State& state) { deleteByTime<Picked::Middle>(state); }

template <Picked P>
void updateByTime(benchmark::State& state)
{
    TimeIndexedBook& b = kept<PickedBook<P>>(int(state.range(0)) | kMixedKey);
    int i = 0;
    flushEarlierWrites();
    for (auto _ : state)
        if (!b.run(b.updates, ++i % 2 == 0 ? 120 : 130)) {
            stop(state, "the bare update failed");
            break;
        }
}

void BM_UpdateByTimeFloor(benchmark::State& state) { updateByTime<Picked::Last>(state); }
void BM_UpdatePickedByTimeFloor(benchmark::State& state) { updateByTime<Picked::Middle>(state); }

BENCHMARK(BM_MixedDeleteLast)->Apply(mixedSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedChangeLast)->Apply(mixedSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedDeletePicked)->Apply(mixedSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedChangePicked)->Apply(mixedSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedDeletePickedWindow)->Apply(mixedSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedChangePickedWindow)->Apply(mixedSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedDeleteLastFiveWindow)->Apply(mixedSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeleteByTimeFloor)->Apply(mixedSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeletePickedByTimeFloor)->Apply(mixedSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UpdateByTimeFloor)->Apply(mixedSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UpdatePickedByTimeFloor)->Apply(mixedSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

// Per kind, after every other: BM_Mixed…PickedKindWindow/<kind>/<size>.
const bool kindsRegistered = [] {
    for (const PostingKind& kind : kPickedKinds)
        for (const auto& [name, edit] : {std::pair("BM_MixedChangePickedKindWindow/", &BM_MixedChangePickedKindWindow),
                                         std::pair("BM_MixedDeletePickedKindWindow/", &BM_MixedDeletePickedKindWindow)})
            benchmark::RegisterBenchmark((name + std::string(kind.name)).c_str(), edit, &kind)
                ->Apply(mixedSizes)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    return true;
}();

} // namespace

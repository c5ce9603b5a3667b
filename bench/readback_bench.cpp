// The change of amount of a second that holds thousands of postings of one
// customer (a whole day under one time string), beside its floor measured in
// the same run through SQLite's C interface:
//   the postings with nothing kept, read back from their rows, changed    BM_SecondChangeReadBack
//   the same postings kept, each made again from what is kept, changed    BM_SecondChangeKept
//   nothing kept and a stake row no posting stores after them: refused    BM_SecondChangeRefused
//   one bare UPDATE per table by Time, what is kept included               BM_SecondUpdateFloor
// Each works on a book of its own, made once per size (1 000 and 3 000
// postings, tests/support/SecondOfPostings), through "修改该次下注(&M)" answered
// with 72 and 100 in turn.

#include "BenchBook.h"
#include "MixedBenchRun.h"
#include "SecondOfPostings.h"

#include "maintenance/Maintenance.h"
#include "store/Db.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <sqlite3.h>

using namespace ost;
using namespace ost::bench;

namespace {

const QString kSecond = QStringLiteral("2024-05-01 09:30:00");

// How the book's postings stand: kept with their rows, with nothing kept, or
// with nothing kept and a stake row after them that no posting stores.
enum class Second { Kept, ReadBack, Refused };

// A ledger of its own whose one customer posted the postings of one second.
struct SecondBook : EmptyLedger {
    explicit SecondBook(int key)
    {
        const int postings = key / 4;
        const auto second = Second(key % 4);
        prompter.okWhenUnscripted = true;
        if (!appendRow(store.main(), "Custom", {{"Name", "Ann"}}))
            throw std::runtime_error("the customer could not be stored");
        test::writeSecondOfPostings(store.main(), st, QStringLiteral("Ann"), kSecond, postings, 100);
        if (second != Second::Kept && !exec(store.main(), QStringLiteral("DELETE FROM %1").arg(kKeptTable)))
            throw std::runtime_error("what is kept could not be deleted");
        if (second == Second::Refused
            && !appendRow(store.main(), "Bose", {{"Name", "Ann"}, {"Time", kSecond}, {"Bs1", 5}}))
            throw std::runtime_error("the stray row could not be stored");
        if (!ledger.mirror().load(store.main()))
            throw std::runtime_error("the stake rows could not be loaded");
    }
};

SecondBook& secondBook(benchmark::State& state, Second second)
{
    return kept<SecondBook>(int(state.range(0)) * 4 + int(second));
}

// The picked change of the second, from the amount it holds to the other of
// 100 and 72; refused, it stays.
void changeSecond(benchmark::State& state, Second second)
{
    SecondBook& b = secondBook(state, second);
    int from = 100;
    std::size_t told = b.prompter.messages.size();
    flushEarlierWrites();
    for (auto _ : state) {
        const int to = from == 100 ? 72 : 100;
        b.prompter.confirmations.push_back(true);
        b.prompter.answers.push_back(QString::number(to));
        mnuModfyZhuClick(b.ledger, {kSecond, QStringLiteral("码1"), from});
        const bool refused = b.prompter.messages.size() > told;
        told = b.prompter.messages.size();
        if (refused != (second == Second::Refused)) {
            stop(state, refused ? "the change was refused" : "the change was not refused");
            break;
        }
        if (!refused)
            from = to;
    }
}

void BM_SecondChangeReadBack(benchmark::State& state) { changeSecond(state, Second::ReadBack); }
void BM_SecondChangeKept(benchmark::State& state) { changeSecond(state, Second::Kept); }
void BM_SecondChangeRefused(benchmark::State& state) { changeSecond(state, Second::Refused); }

// One UPDATE per table a posting writes by the second's Time (the journal's
// amount set, every other row written as it is), in one transaction.
void BM_SecondUpdateFloor(benchmark::State& state)
{
    SecondBook& b = secondBook(state, Second::Kept);
    sqlite3* db = sqliteHandle(b.store.main());
    std::vector<sqlite3_stmt*> updates;
    for (const QString& t : postingTableNames() + QStringList{kKeptTable}) {
        const QByteArray rewrite = t == u"XiaZu"        ? QByteArray("Money = ?2")
                                   : t == kKeptTable ? QByteArray("Posting = Posting")
                                                     : QByteArray("Huishui = Huishui");
        sqlite3_stmt* s = nullptr;
        const QByteArray sql = "UPDATE \"" + t.toUtf8() + "\" SET " + rewrite + " WHERE Time = ?1";
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) != SQLITE_OK) {
            stop(state, sqlite3_errmsg(db));
            return;
        }
        updates.push_back(s);
    }
    const QByteArray time = kSecond.toUtf8();
    int i = 0;
    flushEarlierWrites();
    for (auto _ : state) {
        bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (sqlite3_stmt* s : updates) {
            sqlite3_reset(s);
            sqlite3_bind_text(s, 1, time.constData(), int(time.size()), SQLITE_STATIC);
            if (sqlite3_bind_parameter_count(s) >= 2)
                sqlite3_bind_int(s, 2, ++i % 2 == 0 ? 72 : 100);
            ok = ok && sqlite3_step(s) == SQLITE_DONE;
        }
        ok = sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
        if (!ok) {
            stop(state, "the bare update failed");
            break;
        }
    }
    for (sqlite3_stmt* s : updates)
        sqlite3_finalize(s);
}

void secondSizes(benchmark::internal::Benchmark* b)
{
    for (const std::int64_t n : {1000, 3000})
        b->Arg(n);
}

BENCHMARK(BM_SecondChangeReadBack)->Apply(secondSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SecondChangeKept)->Apply(secondSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SecondChangeRefused)->Apply(secondSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SecondUpdateFloor)->Apply(secondSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

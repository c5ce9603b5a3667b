// The computation over the stake rows in memory, and the loading of those rows
// at start-up, for books of 1 000, 10 000 and 100 000 postings of special-number
// bets of varied customers.

#include "exposure/Computation.h"
#include "exposure/StakeMirror.h"
#include "shell/AppState.h"
#include "shell/settings/SettingsStore.h"
#include "shell/store/Db.h"
#include "shell/store/Schema.h"
#include "shell/store/Store.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <random>

using namespace ost;

namespace {

// One book on disk: the files, the settings and the state of a ledger.
struct Book {
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    std::unique_ptr<SettingsStore> settings;
    AppState st;
    StakeMirror mirror;
};

QString quoted(const QString& name) { return u'"' + name + u'"'; }

// Each posting: one journal row per number, one special-number row with a few
// numbers and an empty row in every other stake table.
void writePostings(QSqlDatabase& db, int postings)
{
    std::mt19937 rng(7);
    QStringList others = stakeTableNames();
    others.removeAll(QStringLiteral("Tema"));
    auto insert = [&](const QString& table, const QStringList& cols) {
        auto q = std::make_unique<QSqlQuery>(db);
        QStringList marks, names;
        for (const auto& c : cols) {
            names << quoted(c);
            marks << QStringLiteral("?");
        }
        q->prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(quoted(table), names.join(u','), marks.join(u',')));
        return q;
    };
    auto journal = insert(QStringLiteral("XiaZu"), {QStringLiteral("Name"), QStringLiteral("Time"),
                                                    QStringLiteral("Bet"), QStringLiteral("Money")});
    std::map<QString, std::unique_ptr<QSqlQuery>> empty;
    for (const QString& t : others)
        empty[t] = insert(t, {QStringLiteral("Name"), QStringLiteral("Time"), QStringLiteral("Peilv"),
                              QStringLiteral("Huishui")});

    db::Transaction tx(db);
    for (int p = 0; p < postings; ++p) {
        const QString name = QStringLiteral("客户%1").arg(p % 60);
        const QString time = QStringLiteral("2024-01-01 %1").arg(p);
        const int count = 3 + int(rng() % 4);
        QStringList cols = {QStringLiteral("Name"), QStringLiteral("Time"), QStringLiteral("Type"),
                            QStringLiteral("Peilv"), QStringLiteral("Huishui")};
        db::Binds values = {name, time, 0, 4000, 10};
        for (int k = 0; k < count; ++k) {
            const int n = 1 + int(rng() % 49);
            if (cols.contains(QStringLiteral("num%1").arg(n)))
                continue;
            const int amount = 10 * (1 + int(rng() % 50));
            cols << QStringLiteral("num%1").arg(n);
            values.push_back(amount);
            journal->bindValue(0, name);
            journal->bindValue(1, time);
            journal->bindValue(2, QString::number(n));
            journal->bindValue(3, QString::number(amount));
            journal->exec();
        }
        db::exec(db, QStringLiteral("INSERT INTO \"Tema\" (%1) VALUES (%2)")
                         .arg(cols.join(u','), QStringList(cols.size(), QStringLiteral("?")).join(u',')),
                 values);
        for (auto& [table, q] : empty) {
            q->bindValue(0, name);
            q->bindValue(1, time);
            q->bindValue(2, 180);
            q->bindValue(3, 3);
            q->exec();
        }
    }
    tx.commit();
}

Book& book(int postings)
{
    static std::map<int, std::unique_ptr<Book>> books;
    auto& b = books[postings];
    if (!b) {
        b = std::make_unique<Book>();
        b->store = std::make_unique<Store>(b->dir.filePath(QStringLiteral("data")));
        b->store->open();
        b->settings = std::make_unique<SettingsStore>(b->dir.filePath(QStringLiteral("settings")));
        writePostings(b->store->main(), postings);
        AppState& st = b->st;
        st.bolIgn49 = st.bolSxRHm = true;
        st.XianE = 50000;
        st.XianEPer = 500;
        st.odds = OddsSet::defaults();
        st.CusName = QStringLiteral("客户7");
        st.bolKcHuishui = true;
        for (bool* f : {&st.bolChkTm, &st.bolChkSx, &st.bolChkPtx, &st.bolChkPtlx, &st.bolChkBs,
                        &st.bolChkBsDs, &st.bolChkBsDx, &st.bolChkDxDs, &st.bolChkDx, &st.bolChkDs,
                        &st.bolChkHeds, &st.bolChkDuoXiao})
            *f = true;
        b->mirror.load(b->store->main());
    }
    return *b;
}

void BM_Jisuan(benchmark::State& state)
{
    Book& b = book(int(state.range(0)));
    for (auto _ : state)
        exposure::Jisuan(b.st, b.mirror, *b.settings, b.store->main());
    state.counters["rows"] = double(b.mirror.rowCount(StakeTable::Tema));
}

void BM_JisuanCustom(benchmark::State& state)
{
    Book& b = book(int(state.range(0)));
    for (auto _ : state)
        exposure::JisuanCustom(b.st, b.mirror, *b.settings, b.store->main());
}

void BM_MirrorLoad(benchmark::State& state)
{
    Book& b = book(int(state.range(0)));
    for (auto _ : state) {
        StakeMirror m;
        m.load(b.store->main());
        benchmark::DoNotOptimize(m.rowCount(StakeTable::Tema));
    }
}

BENCHMARK(BM_Jisuan)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JisuanCustom)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MirrorLoad)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

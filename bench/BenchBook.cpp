#include "BenchBook.h"

#include "entry/Keypad.h"
#include "model/Amount.h"
#include "model/Odds.h"
#include "posting/Journal.h"
#include "posting/PostingDraft.h"
#include "posting/StakeBlocks.h"
#include "store/Db.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <cstdio>
#include <map>
#include <stdexcept>

#ifndef OSTREVAN_BENCH_DATA
#define OSTREVAN_BENCH_DATA "/tmp/ostrevan-bench-data"
#endif

namespace ost::bench {

namespace {

// Raised when the layout of a book changes, so that older books are rebuilt.
constexpr int kBookVersion = 2;

QString quoted(const QString& name) { return u'"' + name + u'"'; }

// The rows of many postings, each insert prepared once per table and column list.
class RowWriter {
public:
    explicit RowWriter(QSqlDatabase& db) : db_(db) {}

    void write(const QString& table, const db::Row& row)
    {
        QString key = table;
        for (const auto& [col, val] : row)
            key += u'|' + col;
        auto& q = queries_[key];
        if (!q) {
            QStringList cols, marks;
            for (const auto& [col, val] : row) {
                cols << quoted(col);
                marks << QStringLiteral("?");
            }
            q = std::make_unique<QSqlQuery>(db_);
            if (!q->prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(quoted(table), cols.join(u','), marks.join(u','))))
                throw std::runtime_error(q->lastError().text().toStdString());
        }
        int i = 0;
        for (const auto& [col, val] : row)
            q->bindValue(i++, val);
        if (!q->exec())
            throw std::runtime_error(q->lastError().text().toStdString());
    }

private:
    QSqlDatabase& db_;
    std::map<QString, std::unique_ptr<QSqlQuery>> queries_;
};

// Writes the customers and the postings of a new book.
void buildBook(const QString& folder, int postings)
{
    Store store(folder + QStringLiteral("/data"));
    if (!store.open())
        throw std::runtime_error(store.error().toStdString());
    SettingsStore settings(folder + QStringLiteral("/settings"));

    AppState st;
    st.bolIgn49 = st.bolSxRHm = st.bolSzty = true;
    st.JqFormat = jqFormatFor(0);
    if (st.JqFormat.isEmpty())
        st.JqFormat = QStringLiteral("0");
    tickAsWindowLoads(st);
    st.odds = OddsSet::defaults();

    {
        SettingsStore::Batch batch(settings);
        for (int c = 0; c < kCustomers; ++c) {
            db::appendRow(store.main(), QStringLiteral("Custom"), {{QStringLiteral("Name"), customerName(c)}});
            writeOdds(settings, customerName(c), st.odds);
        }
    }

    std::mt19937 rng(7);
    const QDateTime start(QDate(2024, 1, 1), QTime(9, 0));
    JournalTail tail;
    RowWriter writer(store.main());
    db::Transaction tx(store.main());
    for (int p = 0; p < postings; ++p) {
        st.CusName = customerName(int(rng() % kCustomers));
        selectSpecialNumbers(st, rng);
        PostingDraft d{st, start.addSecs(p * 3).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                       st.bolIgn49 ? 48 : 49, st.totals, {}, false};
        journalBlocks(d, tail);
        stakeBlocks(d);
        for (const auto& r : d.rows) {
            writer.write(r.table, r.row);
            if (!r.stake)
                for (const auto& [col, val] : r.row)
                    if (col == QLatin1String("idx"))
                        tail.idx = val.toLongLong();
        }
        tail.time = d.betTime;
        st.totals = d.totals;
        st.sel = Selection{};
    }
    if (!tx.commit())
        throw std::runtime_error("the postings could not be committed");
}

} // namespace

namespace {
std::vector<std::function<void()>>& releases()
{
    static std::vector<std::function<void()>> all;
    return all;
}
} // namespace

void onRelease(std::function<void()> release) { releases().push_back(std::move(release)); }

void releaseKept()
{
    for (auto& r : releases())
        r();
}

QString customerName(int i) { return QStringLiteral("客户%1").arg(i + 1, 2, 10, QChar(u'0')); }

QString bookCacheFolder()
{
    const QByteArray env = qgetenv("OSTREVAN_BENCH_DATA");
    return env.isEmpty() ? QString::fromUtf8(OSTREVAN_BENCH_DATA) : QString::fromLocal8Bit(env);
}

QString preparedBook(int postings)
{
    const QString folder =
        bookCacheFolder() + QStringLiteral("/book-v%1-%2").arg(kBookVersion).arg(postings);
    const QString done = folder + QStringLiteral("/complete");
    if (QFile::exists(done))
        return folder;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    std::fprintf(stderr, "Building a book of %d postings in %s ...\n", postings, qPrintable(folder));
    buildBook(folder, postings);
    QFile marker(done);
    if (!marker.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + done.toStdString());
    return folder;
}

long peakRssKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void tickAsWindowLoads(AppState& st)
{
    st.bolMeimaSaved = true;
    st.entry.chkMeima = true;
    st.entry.chkSanlie = false;
    st.bolMeima = true;
    st.bolSanlie = false;
    st.bolKcHuishui = true;
    for (bool* f : {&st.bolChkTm, &st.bolChkSx, &st.bolChkPtx, &st.bolChkPtlx, &st.bolChkBs,
                    &st.bolChkBsDs, &st.bolChkBsDx, &st.bolChkDxDs, &st.bolChkDx, &st.bolChkDs,
                    &st.bolChkHeds, &st.bolChkDuoXiao})
        *f = true;
}

void selectSpecialNumbers(AppState& st, std::mt19937& rng)
{
    Selection& s = st.sel;
    const int wanted = 1 + int(rng() % 6);
    while (s.nSltNum < wanted) {
        const int n = 1 + int(rng() % 49);
        if (!s.bolSltNum[n]) {
            s.bolSltNum[n] = true;
            ++s.nSltNum;
        }
    }
    st.entry.Text2 = QString::number(10 * (1 + int(rng() % 50)));
    st.entry.Jine = st.entry.Text2.toInt();
    st.entry.bolMeixiang = false;
    st.entry.bolTuma = false;
    st.bolMeima = st.entry.chkMeima;
    st.bolSanlie = st.entry.chkSanlie;
    setDivisors(st);
}

OpenBook::OpenBook(int postings, bool copy, ListView* view)
{
    QString folder = preparedBook(postings);
    if (copy) {
        tmp_ = std::make_unique<QTemporaryDir>();
        const QString to = tmp_->path();
        for (const QString sub : {QStringLiteral("data"), QStringLiteral("settings")}) {
            QDir().mkpath(to + u'/' + sub);
            const QDir from(folder + u'/' + sub);
            for (const QString& f : from.entryList(QDir::Files))
                QFile::copy(from.filePath(f), to + u'/' + sub + u'/' + f);
        }
        folder = to;
    }
    store_ = std::make_unique<Store>(folder + QStringLiteral("/data"));
    if (!store_->open())
        throw std::runtime_error(store_->error().toStdString());
    settings_ = std::make_unique<SettingsStore>(folder + QStringLiteral("/settings"));
    ledger_ = std::make_unique<Ledger>(st_, *store_, *settings_, prompter_);
    if (view) {
        view->ledger = ledger_.get();
        ledger_->setView(view);
    }
    tickAsWindowLoads(st_);
    if (!ledger_->startUp({}))
        throw std::runtime_error("start-up failed");
}

} // namespace ost::bench

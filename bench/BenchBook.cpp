#include "BenchBook.h"

#include "entry/Keypad.h"
#include "model/Amount.h"
#include "model/Odds.h"
#include "posting/Journal.h"
#include "posting/PostingDraft.h"
#include "posting/StakeBlocks.h"
#include "store/Db.h"
#include "store/Sqlite.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <algorithm>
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

// The rows of many postings, written through SQLite itself with one insert per
// table, prepared once, that names all the table's columns: the stake rows name
// only the numbers staked, so an insert per column list would be prepared anew
// for almost every posting. A column a row leaves out is given the value its
// default stores (the defaults of these tables are constants), and values are
// stored as Qt Sql's driver stores them, a null text as NULL included, so the
// rows are those that inserting the named columns alone stores.
class RowWriter {
public:
    explicit RowWriter(QSqlDatabase& db) : handle_(db::sqliteHandle(db)) {}

    void write(const QString& table, const db::Row& row)
    {
        Insert& ins = insertInto(table);
        binds_ = ins.defaults;
        for (const auto& [col, val] : row) {
            const bool nullText = val.metaType().id() == QMetaType::QString && val.toString().isNull();
            binds_[ins.position(col)] = nullText ? QVariant() : val;
        }
        if (!ins.statement->rerun(binds_))
            throw std::runtime_error("cannot write a row of " + table.toStdString());
    }

private:
    struct Insert {
        QStringList columns;
        db::Binds defaults;
        std::unique_ptr<db::Statement> statement;
        QHash<QString, int> positions; // as the rows spell the names

        int position(const QString& col)
        {
            auto it = positions.constFind(col);
            if (it != positions.constEnd())
                return *it;
            for (int i = 0; i < columns.size(); ++i)
                if (columns[i].compare(col, Qt::CaseInsensitive) == 0)
                    return positions[col] = i;
            throw std::runtime_error("no column " + col.toStdString());
        }
    };

    Insert& insertInto(const QString& table)
    {
        auto& ins = inserts_[table];
        if (ins.statement)
            return ins;
        db::Statement info(handle_, QStringLiteral("PRAGMA table_info(%1)").arg(quoted(table)));
        while (info.next()) {
            ins.columns << info.value(1).toString();
            ins.defaults.push_back(info.type(4) == db::Statement::Type::Null
                                       ? QVariant()
                                       : defaultValue(info.value(4).toString()));
        }
        if (ins.columns.isEmpty())
            throw std::runtime_error("no table " + table.toStdString());
        QStringList cols, marks;
        for (const QString& col : std::as_const(ins.columns)) {
            cols << quoted(col);
            marks << QStringLiteral("?");
        }
        ins.statement = std::make_unique<db::Statement>(
            handle_, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(quoted(table), cols.join(u','), marks.join(u',')));
        if (!ins.statement->ok())
            throw std::runtime_error("cannot prepare the insert into " + table.toStdString());
        return ins;
    }

    // The value a column's default expression gives, of its own storage class.
    QVariant defaultValue(const QString& expression)
    {
        db::Statement st(handle_, QStringLiteral("SELECT ") + expression);
        if (!st.next())
            throw std::runtime_error("cannot read the default " + expression.toStdString());
        return st.type(0) == db::Statement::Type::Null ? QVariant() : st.value(0);
    }

    sqlite3* handle_;
    std::map<QString, Insert> inserts_;
    db::Binds binds_;
};

// The builder's connection while it writes: no journal and no waiting for the
// disk, since a book left half made is never used (it lacks its marker and is
// built again). finish() puts the connection back in SQLite's usual
// rollback-journal mode, which is how the finished file is then opened.
class FastWrites {
public:
    explicit FastWrites(QSqlDatabase& db) : db_(db)
    {
        if (!db::exec(db_, QStringLiteral("PRAGMA synchronous = OFF"))
            || db::scalar(db_, QStringLiteral("PRAGMA journal_mode = OFF")).toString() != u"off")
            throw std::runtime_error("cannot turn the journal off");
    }
    ~FastWrites()
    {
        if (!finished_)
            restore();
    }
    FastWrites(const FastWrites&) = delete;
    FastWrites& operator=(const FastWrites&) = delete;

    void finish()
    {
        finished_ = true;
        if (!restore())
            throw std::runtime_error("cannot turn the journal back on");
    }

private:
    bool restore()
    {
        return db::scalar(db_, QStringLiteral("PRAGMA journal_mode = DELETE")).toString() == u"delete"
            && db::exec(db_, QStringLiteral("PRAGMA synchronous = FULL"));
    }

    QSqlDatabase& db_;
    bool finished_ = false;
};

// Postings stored per transaction, so that no transaction grows with the book.
constexpr int kPostingsPerCommit = 10000;
// Postings between two lines of progress.
constexpr int kPostingsPerReport = 100000;

// Writes the next posting of a book: a special-number bet of a customer drawn
// by rng, with its journal rows and its stake rows.
void writePosting(AppState& st, std::mt19937& rng, const QString& betTime, JournalTail& tail,
                  RowWriter& writer)
{
    st.CusName = customerName(int(rng() % kCustomers));
    selectSpecialNumbers(st, rng);
    PostingDraft d{st, betTime, st.bolIgn49 ? 48 : 49, st.totals, {}, false};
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
    QElapsedTimer timer;
    timer.start();
    FastWrites fast(store.main());
    {
        RowWriter writer(store.main());
        for (int p = 0; p < postings;) {
            db::Transaction tx(store.main());
            if (!tx.ok())
                throw std::runtime_error("cannot begin writing the postings");
            for (const int end = std::min(postings, p + kPostingsPerCommit); p < end; ++p)
                writePosting(st, rng, start.addSecs(p * 3).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                             tail, writer);
            if (!tx.commit())
                throw std::runtime_error("the postings could not be committed");
            if (p % kPostingsPerReport == 0 || p == postings)
                std::fprintf(stderr, "  %d of %d postings (%lld s)\n", p, postings,
                             static_cast<long long>(timer.elapsed() / 1000));
        }
    }
    fast.finish();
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

std::vector<std::int64_t> bookSizes()
{
    std::vector<std::int64_t> out = {1000, 10000, 100000};
    if (qEnvironmentVariableIsSet("OSTREVAN_BENCH_MILLION"))
        out.push_back(1000000);
    return out;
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

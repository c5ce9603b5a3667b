/*
 * Builds benchmark books once and reuses them. preparedBook names a folder by kind, version and
 * size under bookCacheFolder and returns it when its "complete" marker exists. Otherwise it wipes
 * the folder, calls buildBook and writes the marker last, so a build cut short is redone on the
 * next call. buildBook writes the customers with their odds, then writes the postings in
 * transactions under FastWrites, each bet drawn by a BetMaker over generators seeded with a fixed
 * 7. measuredBook runs that build in a child run of this program, using the words bookArgs reads,
 * and OpenBook opens a prepared book, optionally a temporary copy of it, and starts a Ledger over
 * it.
 */
#include "BenchBook.h"

#include <cstdlib>

#include "MixedBets.h"
#include "PostingWriter.h"
#include "entry/Keypad.h"
#include "model/Amount.h"
#include "model/Numbers.h"
#include "model/Odds.h"
#include "store/Db.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#ifndef OSTREVAN_BENCH_DATA
// Used only when the OSTREVAN_BENCH_DATA environment variable is unset or empty; bookCacheFolder
// checks that variable first.
#define OSTREVAN_BENCH_DATA "/tmp/ostrevan-bench-data"
#endif

namespace ost::bench {

namespace {

// Raised when the layout or the bets of a kind of book change, so that older
// books of that kind are rebuilt.
constexpr int kBookVersion = 4;
// Both numbers go into the folder names preparedBook makes, such as "book-v4-1000", so raising one
// makes it look for a new folder instead of reusing the old one.
constexpr int kMixedBookVersion = 3;

// The builder's connection while it writes: no journal and no waiting for the
// disk, since a book left half made is never used (it lacks its marker and is
// built again). finish() puts the connection back in SQLite's usual
// rollback-journal mode, which is how the finished file is then opened.
class FastWrites {
public:
    explicit FastWrites(QSqlDatabase& db) : db_(db)
    {
        // journal_mode answers with the mode now in force, so any answer other than "off" means
        // the change did not take.
        if (!exec(db_, QStringLiteral("PRAGMA synchronous = OFF"))
            || scalar(db_, QStringLiteral("PRAGMA journal_mode = OFF")).toString() != u"off")
            throw std::runtime_error("cannot turn the journal off");
    }
    ~FastWrites()
    {
        // Reached without finish() when writing threw, so the connection gets its journal back
        // even then; a failed restore is not reported here.
        if (!finished_)
            restore();
    }
    FastWrites(const FastWrites&) = delete;
    FastWrites& operator=(const FastWrites&) = delete;

    void finish()
    {
        // Set before restoring, so a restore that fails and throws is not tried a second time by
        // the destructor.
        finished_ = true;
        if (!restore())
            throw std::runtime_error("cannot turn the journal back on");
    }

private:
    bool restore()
    {
        // The journal mode is changed first; because of &&, synchronous stays OFF when that change
        // fails.
        return scalar(db_, QStringLiteral("PRAGMA journal_mode = DELETE")).toString() == u"delete"
            && exec(db_, QStringLiteral("PRAGMA synchronous = FULL"));
    }

    QSqlDatabase& db_;
    bool finished_ = false;
};

// Postings stored per transaction, so that no transaction grows with the book.
constexpr int kPostingsPerCommit = 10000;
// Postings between two lines of progress.
constexpr int kPostingsPerReport = 100000;

// Puts the next posting's bet on the board, with its customer.
using BetMaker = std::function<void(AppState&)>;

// Special-number bets of a customer drawn by rng.
BetMaker specialNumberBets(std::mt19937& rng)
{
    // rng is captured by reference, so the generator must outlive the returned maker; in buildBook
    // both are locals of the same function.
    return [&rng](AppState& st) {
        // Values 0 to kCustomers-1, so every posting goes to one of the 60 customers written
        // first.
        st.CusName = customerName(int(rng() % kCustomers));
        selectSpecialNumbers(st, rng);
    };
}

// Bets of every kind in the mix of a period, of a customer drawn by the same generator.
BetMaker mixedBets(test::MixedBets& bets)
{
    return [&bets](AppState& st) {
        st.CusName = customerName(bets.below(kCustomers));
        bets.prepareNext(st);
    };
}

// The year whose zodiac names the books' bets carry; the ledger reads it from
// the settings.
constexpr int kBookYear = 2024;

// Writes the customers and the postings of a new book.
void buildBook(const QString& folder, int postings, BookKind kind)
{
    Store store(folder + QStringLiteral("/data"));
    if (!store.open())
        throw std::runtime_error(store.error().toStdString());
    SettingsStore settings(folder + QStringLiteral("/settings"));

    AppState st;
    st.bolIgn49 = st.bolSxRHm = st.bolSzty = true;
    st.JqFormat = jqFormatFor(0);
    // Falls back to "0" when jqFormatFor(0) returns an empty string, so the field is never left
    // empty.
    if (st.JqFormat.isEmpty())
        st.JqFormat = QStringLiteral("0");
    tickAsWindowLoads(st);
    st.odds = OddsSet::defaults();
    st.Year = kBookYear; // kept with every posting, with the names its bets carry
    st.SxName = buildSxNames(kBookYear);

    {
        // The batch covers only the customers and their odds and ends at the closing brace, before
        // any posting is written.
        SettingsStore::Batch batch(settings);
        // Only mixed books record the year in the settings; special-number books carry it only in
        // st.Year.
        if (kind == BookKind::Mixed)
            settings.setValue(QStringLiteral("Tumvec"), QStringLiteral("Custom"), QStringLiteral("Year"),
                              QString::number(kBookYear));
        for (int c = 0; c < kCustomers; ++c) {
            appendRow(store.main(), QStringLiteral("Custom"), {{QStringLiteral("Name"), customerName(c)}});
            writeOdds(settings, customerName(c), st.odds);
        }
    }

    // Both generators are seeded, but only the one matching the kind is ever drawn from.
    std::mt19937 rng(7);
    test::MixedBets bets(7);
    const BetMaker nextBet = kind == BookKind::Mixed ? mixedBets(bets) : specialNumberBets(rng);
    // Posting p is stamped start + 3p seconds, so posting 1000 falls at 09:50:00 on the first day
    // and 100000 postings span about 3.5 days.
    const QDateTime start(QDate(2024, 1, 1), QTime(9, 0));
    QElapsedTimer timer;
    timer.start();
    // Set up after the customers are written, so only the postings are written without the
    // journal.
    FastWrites fast(store.main());
    {
        test::PostingWriter writer(store.main());
        // p is advanced by the inner loop only; each pass of this loop is one transaction.
        for (int p = 0; p < postings;) {
            Transaction tx(store.main());
            if (!tx.ok())
                throw std::runtime_error("cannot begin writing the postings");
            // For 25000 postings this gives commits of 10000, 10000 and 5000.
            for (const int end = std::min(postings, p + kPostingsPerCommit); p < end; ++p) {
                nextBet(st);
                writer.write(st, start.addSecs(p * 3).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            }
            if (!tx.commit())
                throw std::runtime_error("the postings could not be committed");
            // p grows by kPostingsPerCommit except on the last commit, so multiples of
            // kPostingsPerReport are always hit; 25000 postings print only once, at the end.
            if (p % kPostingsPerReport == 0 || p == postings)
                std::fprintf(stderr, "  %d of %d postings (%lld s)\n", p, postings,
                             static_cast<long long>(timer.elapsed() / 1000));
        }
    }
    // Called after the writer's block closes, so the writer is destroyed before the journal is
    // turned back on.
    fast.finish();
}

} // namespace

namespace {
std::vector<std::function<void()>>& releases()
{
    // A function-local static, so it exists on the first onRelease call whatever the order of
    // static initialisation.
    static std::vector<std::function<void()>> all;
    return all;
}
} // namespace

void onRelease(std::function<void()> release) { releases().push_back(std::move(release)); }

void releaseKept()
{
    // Runs in the order registered; the list is not cleared, so a second call runs each release
    // again.
    for (auto& r : releases())
        r();
}

// i + 1 padded to two digits with zeros: i = 0 ends in "01", i = 59 in "60".
QString customerName(int i) { return QStringLiteral("客户%1").arg(i + 1, 2, 10, QChar(u'0')); }

QString bookCacheFolder()
{
    const QByteArray env = qgetenv("OSTREVAN_BENCH_DATA");
    // The environment value is read in the local 8-bit encoding, the compiled default as UTF-8.
    return env.isEmpty() ? QString::fromUtf8(OSTREVAN_BENCH_DATA) : QString::fromLocal8Bit(env);
}

QString preparedBook(int postings) { return preparedBook(postings, BookKind::Tema); }

QString preparedBook(int postings, BookKind kind)
{
    const QString name = kind == BookKind::Mixed
                             ? QStringLiteral("/mixed-v%1-%2").arg(kMixedBookVersion).arg(postings)
                             : QStringLiteral("/book-v%1-%2").arg(kBookVersion).arg(postings);
    const QString folder = bookCacheFolder() + name;
    const QString done = folder + QStringLiteral("/complete");
    // Only the marker's presence is checked, never its content; it exists only after a whole
    // build.
    if (QFile::exists(done))
        return folder;
    // Clears whatever an interrupted build left before starting again.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    std::fprintf(stderr, "Building a %s book of %d postings in %s ...\n",
                 kind == BookKind::Mixed ? "mixed" : "special-number", postings, qPrintable(folder));
    buildBook(folder, postings, kind);
    // An empty file; opening it for writing creates it, and it closes when marker goes out of
    // scope.
    QFile marker(done);
    if (!marker.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + done.toStdString());
    return folder;
}

BookArgs bookArgs(int argc, char** argv, BookKind kind, const std::function<bool(const char*)>& other)
{
    BookArgs args;
    args.kind = kind;
    // Later words override earlier ones, so "--mixed --tema" gives a special-number book.
    for (int i = 1; i < argc; ++i) {
        const QByteArray word(argv[i]);
        if (word == "--prepare")
            args.prepareOnly = true;
        else if (word == "--mixed")
            args.kind = BookKind::Mixed;
        else if (word == "--tema")
            args.kind = BookKind::Tema;
        else if (!(other && word.startsWith("--") && other(argv[i])))
            args.postings = std::atoi(argv[i]);
    }
    return args;
}

std::optional<QString> measuredBook(int postings, BookKind kind, bool prepareOnly)
{
    if (prepareOnly) {
        preparedBook(postings, kind);
        return std::nullopt;
    }
    // The same words bookArgs reads, so the child builds exactly this size and kind.
    const QStringList args = {QString::number(postings), QStringLiteral("--prepare"),
                              kind == BookKind::Mixed ? QStringLiteral("--mixed") : QStringLiteral("--tema")};
    // Any nonzero result fails, including Qt's negative codes for a child that could not start or
    // that crashed.
    if (QProcess::execute(QCoreApplication::applicationFilePath(), args) != 0) {
        std::fprintf(stderr, "the book could not be prepared\n");
        return std::nullopt;
    }
    return preparedBook(postings, kind); // ready now: only looked up
}

void copyBook(const QString& from, const QString& to)
{
    // Only the files directly inside data and settings are copied; QFile::copy does not overwrite,
    // so an existing target file makes it throw.
    for (const QString sub : {QStringLiteral("data"), QStringLiteral("settings")}) {
        QDir().mkpath(to + u'/' + sub);
        const QDir dir(from + u'/' + sub);
        for (const QString& f : dir.entryList(QDir::Files))
            if (!QFile::copy(dir.filePath(f), to + u'/' + sub + u'/' + f))
                throw std::runtime_error("cannot copy " + dir.filePath(f).toStdString());
    }
}

std::vector<std::int64_t> bookSizes()
{
    std::vector<std::int64_t> out = {1000, 10000, 100000};
    // Adds the largest size only on request, since building and running a book of a million
    // postings takes far longer.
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
    // Twelve kind flags, all ticked.
    for (bool* f : {&st.bolChkTm, &st.bolChkSx, &st.bolChkPtx, &st.bolChkPtlx, &st.bolChkBs,
                    &st.bolChkBsds, &st.bolChkBsDx, &st.bolChkDxDs, &st.bolChkDx, &st.bolChkDs,
                    &st.bolChkHeds, &st.bolChkDuoXiao})
        *f = true;
}

void selectSpecialNumbers(AppState& st, std::mt19937& rng)
{
    Selection& s = st.sel;
    // Between 1 and 6 numbers wanted.
    const int wanted = 1 + int(rng() % 6);
    // Counts from the selection's current nSltNum, so numbers already ticked count toward wanted;
    // the draw only adds numbers that are not yet ticked.
    while (s.nSltNum < wanted) {
        const int n = 1 + int(rng() % 49);
        if (!s.bolSltNum[n]) {
            s.bolSltNum[n] = true;
            ++s.nSltNum;
        }
    }
    // Stakes from 10 to 500 in steps of 10: a draw of 0 gives 10, a draw of 49 gives 500.
    st.entry.Text2 = QString::number(10 * (1 + int(rng() % 50)));
    st.entry.Jine = st.entry.Text2.toInt();
    st.entry.bolMeixiang = false;
    st.entry.bolTuma = false;
    st.bolMeima = st.entry.chkMeima;
    st.bolSanlie = st.entry.chkSanlie;
    // Runs last, once the numbers, stake and flags are in place.
    setDivisors(st);
}

OpenBook::OpenBook(int postings, bool copy, ListView* view) : OpenBook(postings, copy, view, BookKind::Tema) {}

OpenBook::OpenBook(int postings, bool copy, ListView* view, BookKind kind)
{
    QString folder = preparedBook(postings, kind);
    // The QTemporaryDir is owned by tmp_, which is declared first and so destroyed last, after the
    // ledger and store that use its files.
    if (copy) {
        tmp_ = std::make_unique<QTemporaryDir>();
        copyBook(folder, tmp_->path());
        folder = tmp_->path();
    }
    store_ = std::make_unique<Store>(folder + QStringLiteral("/data"));
    if (!store_->open())
        throw std::runtime_error(store_->error().toStdString());
    settings_ = std::make_unique<SettingsStore>(folder + QStringLiteral("/settings"));
    // The ledger takes the members declared before it, which are therefore already constructed.
    ledger_ = std::make_unique<Ledger>(st_, *store_, *settings_, prompter_);
    if (view) {
        // The view and ledger are linked both ways before startUp, so the ledger already has its
        // view while it starts.
        view->ledger = ledger_.get();
        ledger_->setView(view);
    }
    tickAsWindowLoads(st_);
    if (!ledger_->startUp({}))
        throw std::runtime_error("start-up failed");
}

} // namespace ost::bench

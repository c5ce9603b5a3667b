/*
 * Supplies the mixed-book benchmarks with their sizes, the kept MixedCopy objects keyed by size
 * plus kMixedKey, the MixedFeed of next bets and times, an empty started ledger, and raw SQLite
 * helpers that act as the benchmarks' floors.
 */
#include "MixedBench.h"

#include "store/Store.h"

#include <sqlite3.h>
#include <stdexcept>

namespace ost::bench {

std::vector<std::int64_t> mixedBookSizes()
{
    std::vector<std::int64_t> out = {10000, 100000};
    if (qEnvironmentVariableIsSet("OSTREVAN_BENCH_MILLION"))
        out.push_back(1000000);
    return out;
}

// The mask drops the flag: a key of 100000 | kMixedKey opens the book of 100000 postings.
MixedCopy::MixedCopy(int key) : book(key & (kMixedKey - 1), true, &view, BookKind::Mixed)
{
    book.ledger().loadCustomer(customerName(0));
}

test::BetKind MixedFeed::nextBet(AppState& st)
{
    // The selection is cleared first, so numbers ticked for the previous bet do not carry over.
    st.sel = Selection{};
    st.CusName = customerName(bets_.below(kCustomers));
    return bets_.prepareNext(st);
}

void MixedFeed::nextBet(AppState& st, test::BetKind kind)
{
    st.sel = Selection{};
    st.CusName = customerName(bets_.below(kCustomers));
    bets_.prepare(st, kind);
}

QDateTime MixedFeed::nextTime()
{
    // Advances before returning, so the first time given is 09:00:01.
    next_ = next_.addSecs(1);
    return next_;
}

MixedCopy& mixedCopy(int postings) { return kept<MixedCopy>(postings | kMixedKey); }

EmptyLedger::EmptyLedger()
{
    // When opening fails, startUp is never tried.
    if (!store.open() || !ledger.startUp({}))
        throw std::runtime_error("the empty ledger did not start");
}

bool execute(sqlite3* db, const char* sql, std::string& error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    // sqlite3_exec may leave the message null, hence the fallback text.
    error = message ? message : "unknown failure";
    sqlite3_free(message);
    return false;
}

namespace {
// Volatile, so the store of the sum cannot be dropped and the column reads stay in the timing.
volatile double cellSum = 0;
} // namespace

std::int64_t readEveryCell(sqlite3* db, const QStringList& tables)
{
    std::int64_t rows = 0;
    double sink = 0;
    for (const QString& t : tables) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\"").arg(t).toUtf8();
        // A table that cannot be prepared ends the whole call with -1, dropping the rows counted
        // so far.
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return -1;
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < columns; ++c)
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: sink += double(sqlite3_column_int64(st, c)); break;
                case SQLITE_FLOAT: sink += sqlite3_column_double(st, c); break;
                // Text cells add their length in UTF-16 bytes, which makes SQLite convert each
                // one.
                case SQLITE_TEXT: sink += sqlite3_column_bytes16(st, c); break;
                default: break;
                }
        }
        sqlite3_finalize(st);
    }
    cellSum = sink; // kept, so that the reads are not left out
    return rows;
}

QString dataFile(const QString& bookFolder)
{
    return bookFolder + QStringLiteral("/data/") + Store::mainFileName();
}

} // namespace ost::bench

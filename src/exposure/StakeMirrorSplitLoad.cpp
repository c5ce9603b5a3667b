// The split load: the stake tables cut into stretches of rowids, read on
// several connections at once while the program's own connection holds its
// read lock, and appended in stored order.

#include "exposure/StakeMirror.h"

#include "exposure/StakeLayout.h"
#include "store/Sqlite.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <QThread>
#include <sqlite3.h>
#include <algorithm>
#include <atomic>
#include <thread>

namespace ost {

struct StakeMirror::Stretch {
    int table = 0;
    std::int64_t first = 0, last = 0; // rowids
    Table rows;
    NameIds names;
};

void StakeMirror::appendStretch(int t, const Stretch& part)
{
    Table& tb = tables_[t];
    const Table& from = part.rows;
    std::vector<std::int32_t> nameMap(part.names.list.size(), -2);
    std::vector<std::uint32_t> setMap(from.setStart.size() - 1, std::uint32_t(-1));
    const std::size_t n = from.rowName.size();
    tb.rowName.reserve(tb.rowName.size() + n);
    tb.rowSet.reserve(tb.rowSet.size() + n);
    for (std::size_t r = 0; r < n; ++r) {
        std::int32_t name = from.rowName[r];
        if (name >= 0) {
            std::int32_t& mapped = nameMap[std::size_t(name)];
            if (mapped == -2)
                mapped = names_.idOf(part.names.list[std::size_t(name)]);
            name = mapped;
        }
        const std::uint32_t s = from.rowSet[r];
        std::uint32_t& set = setMap[s];
        if (set == std::uint32_t(-1)) {
            const std::uint32_t b = from.setStart[s], e = from.setStart[s + 1];
            set = setOf(tb, StakeTable(t), std::span(from.cellCol).subspan(b, e - b),
                        std::span(from.cellVal).subspan(b, e - b));
        }
        if (r < from.rowId.size() && tb.rowId.size() == tb.rowName.size())
            tb.rowId.push_back(from.rowId[r]);
        tb.rowName.push_back(name);
        tb.rowSet.push_back(set);
    }
}

namespace {

// What the reader of a stretch hands over: nothing yet, its rows, or a refusal.
constexpr int kNotHanded = 0;
constexpr int kHandedRead = 1;
constexpr int kHandedRefused = 2;

// The file that connections of their own can read as this one sees it: one
// of its own, outside an open transaction (whose rows only this connection
// sees), in the rollback journal (where this connection's read lock keeps
// every write out). nullptr when there is none.
const char* fileReadAlike(sqlite3* handle)
{
    if (!handle || !sqlite3_get_autocommit(handle))
        return nullptr;
    const char* file = sqlite3_db_filename(handle, "main");
    if (!file || !*file)
        return nullptr;
    Statement mode(handle, QStringLiteral("PRAGMA journal_mode"));
    if (!mode.next() || mode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        return nullptr;
    return file;
}

// The first and last rowid of each table ({1, 0} for an empty one) and the
// rowids they span in all, read under the lock; nullopt when a table cannot be read.
struct RowidSpans {
    std::array<std::pair<std::int64_t, std::int64_t>, kStakeTables> table{};
    std::int64_t total = 0;
};
std::optional<RowidSpans> rowidSpans(sqlite3* handle)
{
    RowidSpans spans;
    for (int t = 0; t < kStakeTables; ++t) {
        const StakeLayout& l = stakeLayouts()[t];
        if (l.columns.isEmpty())
            return std::nullopt;
        // Each in a query of its own: SQLite finds a lone min or max at one end
        // of the table, but scans the whole table for both at once.
        Statement st(handle, QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)")
                                     .arg(quotedName(l.table)));
        if (!st.next())
            return std::nullopt;
        if (st.type(0) == Statement::Type::Null) {
            spans.table[t] = {1, 0};
            continue;
        }
        spans.table[t] = {st.integer(0), st.integer(1)};
        spans.total += spans.table[t].second - spans.table[t].first + 1;
    }
    return spans;
}

// How many connections read, and how many rowids each stretch spans.
int readersOf(const StakeMirror::Split& split)
{
    // Past six readers the load gains little and each costs about a megabyte more.
    const int cores = std::clamp(QThread::idealThreadCount(), 1, 6);
    return split.readers > 0 ? split.readers : cores;
}
std::int64_t stretchOf(const StakeMirror::Split& split, std::int64_t total, int readers)
{
    return split.stretch > 0 ? split.stretch
                             : std::clamp<std::int64_t>(total / (std::int64_t(readers) * 6) + 1, 4096, 65536);
}

// The stretches of rowids the tables are cut into, table by table in order.
struct StretchRange {
    int table;
    std::int64_t first, last;
};
std::vector<StretchRange> cutStretches(const RowidSpans& spans, std::int64_t stretch)
{
    std::vector<StretchRange> out;
    for (int t = 0; t < kStakeTables; ++t) {
        const auto [first, last] = spans.table[t];
        if (first > last)
            continue;
        // A table of few rows over a wide range of rowids is not cut into more
        // stretches than a full one.
        const std::int64_t step = std::max(stretch, (last - first) / 256 + 1);
        for (std::int64_t from = first; from <= last;) {
            const std::int64_t to = last - from < step ? last : from + step - 1;
            out.push_back({t, from, to});
            if (to == last)
                break;
            from = to + 1;
        }
    }
    return out;
}

// Hands the readers' heaps back to the system once they have ended, or the
// program would keep them resident for the rest of the day.
void giveBackReadersHeaps()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace

bool StakeMirror::loadSplit(QSqlDatabase& db, Split split)
{
    sqlite3* const handle = sqliteHandle(db);
    const char* file = fileReadAlike(handle);
    if (!file)
        return false;
    const ReadLock lock(handle);
    if (!lock.held())
        return false;
    const auto spans = rowidSpans(handle);
    if (!spans || spans->total < split.fewest)
        return false;
    const int readers = readersOf(split);
    const std::vector<StretchRange> ranges = cutStretches(*spans, stretchOf(split, spans->total, readers));
    std::vector<Stretch> parts(ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i)
        parts[i].table = ranges[i].table, parts[i].first = ranges[i].first, parts[i].last = ranges[i].last;

    clear();
    const bool read = readInOrder(file, parts, readers);
    giveBackReadersHeaps();
    if (!read) {
        clear();
        return false;
    }
    for (int t = 0; t < kStakeTables; ++t)
        if (const auto [first, last] = spans->table[t]; first <= last)
            readUpTo(tables_[t], last);
    sumStakeTotals();
    return true;
}

// The readers take the stretches in order; this thread appends each as soon as
// it is read and lets it go, so that only the stretches being read are held
// twice. Every stretch is handed over through its own flag, set once by the
// reader that took it (read, or refused) after it is done with the stretch;
// this thread touches a stretch only once its flag is set. Once one stretch is
// refused, the readers refuse the ones left without reading them, so that
// every flag is set.
bool StakeMirror::readInOrder(const char* file, std::vector<Stretch>& parts, int readers)
{
    std::atomic<std::size_t> next{0};
    std::atomic<bool> anyRefused{false};
    std::vector<std::atomic<int>> handed(parts.size());
    auto work = [&] {
        const ReadConnection conn(file);
        for (std::size_t i = next++; i < parts.size(); i = next++) {
            Stretch& p = parts[i];
            const bool read = !anyRefused.load() && conn.handle()
                              && readRows(conn.handle(), p.table, std::pair(p.first, p.last), p.rows, p.names);
            if (!read)
                anyRefused = true;
            handed[i].store(read ? kHandedRead : kHandedRefused, std::memory_order_release);
            handed[i].notify_one();
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < std::min<int>(readers, int(parts.size())); ++i)
        threads.emplace_back(work);
    bool refused = false;
    for (std::size_t i = 0; i < parts.size() && !refused; ++i) {
        handed[i].wait(kNotHanded, std::memory_order_acquire);
        refused = handed[i].load(std::memory_order_acquire) != kHandedRead;
        if (!refused) {
            appendStretch(parts[i].table, parts[i]);
            parts[i] = Stretch{};
        }
    }
    for (auto& th : threads)
        th.join();
    return !refused;
}

} // namespace ost

#include "exposure/StakeMirror.h"

#include "model/Amount.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>
#include <sqlite3.h>
#include <algorithm>
#include <limits>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <thread>

namespace ost {

namespace {

// What the mirror keeps of one table's layout.
struct Layout {
    QString table;
    QStringList columns;                    // every column, in the table's order
    std::vector<int> kept;                  // indexes of the numeric columns kept
    std::vector<std::optional<double>> def; // default of each column (when not named)
    std::vector<bool> stake;                // whether each column holds a stake
    QString selectSql;                      // Name and the kept columns of the rows that
                                            // may hold a stake, in stored order
    QString rangeSql;                       // the same for rowids ?1 to ?2
};

bool holdsStake(const Layout& l, const std::vector<StakeMirror::Cell>& cells)
{
    for (const auto& c : cells)
        if (l.stake[c.col])
            return true;
    return false;
}

bool isKept(const QString& col)
{
    // The computation reads neither the time stamp nor the running numbers.
    static const QStringList skipped = {QStringLiteral("Name"), QStringLiteral("Time"),
                                        QStringLiteral("idx"), QStringLiteral("idl")};
    for (const auto& s : skipped)
        if (col.compare(s, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

QString quoted(const QString& name) { return u'"' + name + u'"'; }

const std::array<Layout, kStakeTables>& layouts()
{
    static const std::array<Layout, kStakeTables> all = [] {
        std::array<Layout, kStakeTables> out;
        static const QRegularExpression defaultRe(QStringLiteral("DEFAULT\\s+(-?[0-9.]+)"),
                                                  QRegularExpression::CaseInsensitiveOption);
        for (int t = 0; t < kStakeTables; ++t) {
            const TableDef* def = findTable(mainTables(), stakeTableNames()[t]);
            Layout& l = out[t];
            l.table = stakeTableNames()[t];
            QStringList selected = {QStringLiteral("\"Name\"")};
            QStringList stakes;
            if (def) {
                for (int c = 0; c < int(def->columns.size()); ++c) {
                    const ColumnDef& col = def->columns[c];
                    l.columns << col.name;
                    const auto m = defaultRe.match(col.type);
                    l.def.push_back(m.hasMatch() ? std::optional<double>(m.captured(1).toDouble())
                                                 : std::nullopt);
                    l.stake.push_back(isStakeColumn(col.name)); // rows without one are left out
                    if (l.stake.back())
                        stakes << quoted(col.name);
                    if (isKept(col.name)) {
                        l.kept.push_back(c);
                        selected << quoted(col.name);
                    }
                }
            }
            // Rows whose stake cells are all empty are passed over by SQLite itself.
            // The rowid comes last, after Name and the kept columns.
            selected << QStringLiteral("rowid");
            l.selectSql = QStringLiteral("SELECT %1 FROM %2 WHERE coalesce(%3, NULL) IS NOT NULL ORDER BY rowid")
                              .arg(selected.join(u','), quoted(l.table), stakes.join(u','));
            l.rangeSql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid BETWEEN ?1 AND ?2 AND coalesce(%3, NULL) "
                                        "IS NOT NULL ORDER BY rowid")
                             .arg(selected.join(u','), quoted(l.table), stakes.join(u','));
        }
        return out;
    }();
    return all;
}


std::uint64_t hashCells(std::span<const std::uint8_t> cols, std::span<const double> vals)
{
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t x) {
        for (int i = 0; i < 8; ++i) {
            h ^= (x >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    for (std::size_t i = 0; i < cols.size(); ++i) {
        mix(cols[i]);
        mix(std::bit_cast<std::uint64_t>(vals[i]));
    }
    return h;
}

} // namespace

std::optional<StakeTable> stakeTableOf(const QString& name)
{
    const QStringList& names = stakeTableNames();
    for (int t = 0; t < names.size(); ++t)
        if (names[t].compare(name, Qt::CaseInsensitive) == 0)
            return StakeTable(t);
    return std::nullopt;
}

std::optional<double> StakeMirror::RowView::value(int col) const
{
    for (std::size_t i = 0; i < cols_.size(); ++i) {
        if (cols_[i] == col)
            return vals_[i];
        if (cols_[i] > col)
            break;
    }
    return std::nullopt;
}

int StakeMirror::column(StakeTable t, const QString& name)
{
    const QStringList& cols = layouts()[int(t)].columns;
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

StakeMirror::RowView StakeMirror::row(StakeTable t, std::size_t i) const
{
    return viewOf(tables_[int(t)], i);
}

quint64 StakeMirror::nextGeneration()
{
    static std::atomic<quint64> loads{0};
    return ++loads;
}

StakeMirror& StakeMirror::operator=(const StakeMirror& other)
{
    if (this != &other) {
        tables_ = other.tables_;
        names_ = other.names_;
        stakeTotals_ = other.stakeTotals_;
        newLoad();
    }
    return *this;
}

StakeMirror& StakeMirror::operator=(StakeMirror&& other) noexcept
{
    if (this != &other) {
        tables_ = std::move(other.tables_);
        names_ = std::move(other.names_);
        stakeTotals_ = std::move(other.stakeTotals_);
        newLoad();
    }
    return *this;
}

void StakeMirror::newLoad()
{
    generation_ = nextGeneration();
    loadedAt_ = generation_;
    edits_.clear();
}

void StakeMirror::touched(const Positions& from)
{
    generation_ = nextGeneration();
    if (edits_.size() == kEditsKept) {
        edits_.pop_front();
        loadedAt_ = 0; // the generations before the oldest edit kept are forgotten
    }
    edits_.push_back({generation_, from});
}

std::optional<StakeMirror::Positions> StakeMirror::touchedSince(quint64 since) const
{
    Positions from;
    from.fill(kUntouched);
    // The edits after `since`, which must be the load's generation or an edit's.
    bool seen = since != 0 && since == loadedAt_;
    for (const Edit& edit : edits_) {
        if (seen)
            for (std::size_t t = 0; t < from.size(); ++t)
                from[t] = std::min(from[t], edit.from[t]);
        seen = seen || edit.generation == since;
    }
    if (!seen)
        return std::nullopt;
    return from;
}

std::optional<StakeMirror::Positions> StakeMirror::lastTouched() const
{
    if (edits_.empty())
        return std::nullopt;
    return edits_.back().from;
}

void StakeMirror::clear()
{
    newLoad();
    for (auto& tb : tables_)
        tb = Table{};
    names_ = NameIds{};
    for (auto& totals : stakeTotals_)
        totals.clear();
}

bool StakeMirror::isStakeColumn(StakeTable t, int col)
{
    const Layout& l = layouts()[int(t)];
    return col >= 0 && col < int(l.stake.size()) && l.stake[std::size_t(col)];
}

double StakeMirror::stakeTotal(StakeTable t, int col) const
{
    const auto& totals = stakeTotals_[int(t)];
    return col >= 0 && col < int(totals.size()) ? totals[std::size_t(col)] : 0.0;
}

void StakeMirror::addStakes(StakeTable t, const RowView& row, double times)
{
    auto& totals = stakeTotals_[int(t)];
    totals.resize(layouts()[int(t)].columns.size());
    for (std::size_t i = 0; i < row.size(); ++i)
        if (isStakeColumn(t, row.col(i)))
            totals[row.col(i)] += times * std::fabs(row.val(i));
}

bool StakeMirror::shiftStakes(StakeTable t, const RowView& row, double times)
{
    // Whole numbers below 2^52 add exactly in any order: the totals are then
    // those of summing every row again.
    constexpr double kExact = 4503599627370496.0;
    const auto whole = [](double v) { return std::trunc(v) == v && std::fabs(v) < kExact; };
    auto& totals = stakeTotals_[int(t)];
    totals.resize(layouts()[int(t)].columns.size());
    bool exact = true;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (!isStakeColumn(t, row.col(i)))
            continue;
        double& total = totals[row.col(i)];
        const double v = times * std::fabs(row.val(i));
        exact = exact && whole(v) && whole(total);
        total += v;
    }
    return exact;
}

void StakeMirror::sumStakeTotals()
{
    // Rows of one table share their cell sets: each set is counted once, times
    // the rows that hold it.
    for (int t = 0; t < kStakeTables; ++t) {
        const Table& tb = tables_[t];
        std::vector<std::uint32_t> rowsOfSet(tb.setStart.size() - 1, 0);
        for (const std::uint32_t s : tb.rowSet)
            ++rowsOfSet[s];
        stakeTotals_[t].clear();
        for (std::size_t s = 0; s < rowsOfSet.size(); ++s) {
            if (rowsOfSet[s] == 0)
                continue;
            const std::uint32_t b = tb.setStart[s], e = tb.setStart[s + 1];
            addStakes(StakeTable(t),
                      RowView(-1, std::span(tb.cellCol).subspan(b, e - b), std::span(tb.cellVal).subspan(b, e - b)),
                      double(rowsOfSet[s]));
        }
    }
}

std::int32_t StakeMirror::NameIds::idOf(const QString& name)
{
    const auto it = ids.constFind(name);
    if (it != ids.constEnd())
        return *it;
    const auto id = std::int32_t(list.size());
    list.push_back(name);
    ids.insert(name, id);
    return id;
}

std::uint32_t StakeMirror::setOf(Table& tb, std::span<const std::uint8_t> cols, std::span<const double> vals)
{
    const std::uint64_t h = hashCells(cols, vals);
    for (auto it = tb.setIndex.constFind(h); it != tb.setIndex.constEnd() && it.key() == h; ++it) {
        const std::uint32_t s = *it;
        const std::uint32_t b = tb.setStart[s], e = tb.setStart[s + 1];
        if (e - b != cols.size())
            continue;
        bool same = true;
        for (std::uint32_t k = 0; k < e - b && same; ++k)
            same = tb.cellCol[b + k] == cols[k]
                   && std::bit_cast<std::uint64_t>(tb.cellVal[b + k]) == std::bit_cast<std::uint64_t>(vals[k]);
        if (same)
            return s;
    }
    const auto set = std::uint32_t(tb.setStart.size() - 1);
    tb.cellCol.insert(tb.cellCol.end(), cols.begin(), cols.end());
    tb.cellVal.insert(tb.cellVal.end(), vals.begin(), vals.end());
    tb.setStart.push_back(std::uint32_t(tb.cellCol.size()));
    tb.setIndex.insert(h, set);
    return set;
}

void StakeMirror::addRow(Table& tb, std::int32_t nameId, const std::vector<Cell>& cells,
                         std::optional<std::int64_t> rowId)
{
    // A rowid is known only while the rowids of every row before it are.
    if (rowId && tb.rowId.size() == tb.rowName.size())
        tb.rowId.push_back(*rowId);
    std::uint8_t cols[256];
    double vals[256];
    const std::size_t n = std::min<std::size_t>(cells.size(), 256); // a table has fewer columns
    for (std::size_t i = 0; i < n; ++i) {
        cols[i] = cells[i].col;
        vals[i] = cells[i].value;
    }
    tb.rowName.push_back(nameId);
    tb.rowSet.push_back(setOf(tb, std::span(cols, n), std::span(vals, n)));
}

namespace {

// Keeps the name id of the previous row: rows of one customer tend to follow
// each other, so most rows need no look-up.
struct NameCache {
    QString last;
    std::int32_t id = -2;
};

} // namespace

bool StakeMirror::readRows(sqlite3* handle, int t, std::optional<std::pair<std::int64_t, std::int64_t>> range,
                           Table& tb, NameIds& names)
{
    using T = db::Statement::Type;
    const Layout& l = layouts()[t];
    db::Binds binds;
    if (range)
        binds = {qlonglong(range->first), qlonglong(range->second)};
    db::Statement st(handle, range ? l.rangeSql : l.selectSql, binds);
    if (!st.ok())
        return false;
    NameCache cache;
    auto nameIdAt = [&]() -> std::int32_t {
        switch (st.type(0)) {
        case T::Null:
            return -1;
        case T::Text: {
            const std::u16string_view text16 = st.text16(0);
            const QStringView text(text16.data(), qsizetype(text16.size()));
            if (cache.id < 0 || text != cache.last) {
                cache.last = text.toString();
                cache.id = names.idOf(cache.last);
            }
            return cache.id;
        }
        default: {
            QString text = st.value(0).toString();
            if (cache.id < 0 || text != cache.last) {
                cache.id = names.idOf(text);
                cache.last = std::move(text);
            }
            return cache.id;
        }
        }
    };
    std::vector<Cell> cells;
    while (st.next()) {
        const std::int32_t nameId = nameIdAt();
        cells.clear();
        for (std::size_t k = 0; k < l.kept.size(); ++k) {
            const int c = int(k) + 1;
            std::optional<double> v;
            switch (st.type(c)) {
            case T::Null:
                continue;
            case T::Integer:
                v = double(st.integer(c));
                break;
            case T::Float:
                if (const double d = st.real(c); std::isfinite(d))
                    v = d;
                break;
            default: // text or bytes: read as the arithmetic reads them
                v = numberOf(st.value(c));
                break;
            }
            if (v)
                cells.push_back({std::uint8_t(l.kept[k]), *v});
        }
        if (holdsStake(l, cells))
            addRow(tb, nameId, cells, st.integer(int(l.kept.size()) + 1));
    }
    return !st.failed();
}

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
            set = setOf(tb, std::span(from.cellCol).subspan(b, e - b), std::span(from.cellVal).subspan(b, e - b));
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

// Runs a statement that returns nothing; false when SQLite refuses it.
bool run(sqlite3* handle, const char* sql)
{
    return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Holds the connection's read lock from here to the end of the scope, so that
// every table is read from one state of the file; inside an open transaction
// the transaction does that already.
class ReadLock {
public:
    explicit ReadLock(sqlite3* handle)
        : handle_(handle && sqlite3_get_autocommit(handle) && run(handle, "BEGIN") ? handle : nullptr)
    {
    }
    ~ReadLock()
    {
        if (handle_)
            run(handle_, "COMMIT");
    }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;
    bool held() const { return handle_ != nullptr; }

private:
    sqlite3* handle_;
};

} // namespace

bool StakeMirror::loadSplit(QSqlDatabase& db, Split split)
{
    sqlite3* const handle = db::sqliteHandle(db);
    if (!handle || !sqlite3_get_autocommit(handle))
        return false; // rows of an open transaction are seen only by its own connection
    const char* file = sqlite3_db_filename(handle, "main");
    if (!file || !*file)
        return false;
    // Readers on other connections see what this one sees only while it holds
    // its read lock in the rollback journal: with it held, no write commits.
    {
        db::Statement mode(handle, QStringLiteral("PRAGMA journal_mode"));
        if (!mode.next() || mode.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
            return false;
    }
    const ReadLock lock(handle);
    if (!lock.held())
        return false;

    // The rowids of each table, read under the lock, cut into stretches.
    std::array<std::pair<std::int64_t, std::int64_t>, kStakeTables> spans{};
    std::int64_t total = 0;
    for (int t = 0; t < kStakeTables; ++t) {
        const Layout& l = layouts()[t];
        if (l.columns.isEmpty())
            return false;
        // Each in a query of its own: SQLite finds a lone min or max at one end
        // of the table, but scans the whole table for both at once.
        db::Statement st(handle, QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)")
                                     .arg(quoted(l.table)));
        if (!st.next())
            return false;
        if (st.type(0) == db::Statement::Type::Null) {
            spans[t] = {1, 0}; // empty
            continue;
        }
        spans[t] = {st.integer(0), st.integer(1)};
        total += spans[t].second - spans[t].first + 1;
    }
    if (total < split.fewest)
        return false;
    // Past six readers the load gains little and each costs about a megabyte more.
    const int cores = std::clamp(QThread::idealThreadCount(), 1, 6);
    const int readers = split.readers > 0 ? split.readers : cores;
    const std::int64_t stretch = split.stretch > 0
                                     ? split.stretch
                                     : std::clamp<std::int64_t>(total / (std::int64_t(readers) * 6) + 1, 4096, 65536);
    std::vector<Stretch> parts;
    for (int t = 0; t < kStakeTables; ++t) {
        const auto [first, last] = spans[t];
        if (first > last)
            continue;
        // A table of few rows over a wide range of rowids is not cut into more
        // stretches than a full one.
        const std::int64_t step = std::max(stretch, (last - first) / 256 + 1);
        for (std::int64_t from = first; from <= last;) {
            Stretch& p = parts.emplace_back();
            p.table = t;
            p.first = from;
            p.last = last - from < step ? last : from + step - 1;
            if (p.last == last)
                break;
            from = p.last + 1;
        }
    }

    // The readers take the stretches in order; this thread appends each as soon
    // as it is read and lets it go, so that only the stretches being read are
    // held twice. Every stretch is handed over through its own flag, set once by
    // the reader that took it (read, or refused) after it is done with the
    // stretch; this thread touches a stretch only once its flag is set. Once one
    // stretch is refused, the readers refuse the ones left without reading them,
    // so that every flag is set.
    std::atomic<std::size_t> next{0};
    std::atomic<bool> anyRefused{false};
    std::vector<std::atomic<int>> handed(parts.size());
    auto work = [&] {
        const db::ReadConnection conn(file);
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
    clear();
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
#if defined(__GLIBC__)
    // The readers' heaps are free now: hand their pages back to the system, or
    // the program would keep them resident for the rest of the day.
    malloc_trim(0);
#endif
    if (refused) {
        clear();
        return false;
    }
    sumStakeTotals();
    return true;
}

bool StakeMirror::load(QSqlDatabase& db, Reader reader)
{
    // Many rows are read on several connections at once, few on this one.
    if (reader == Reader::Fastest && loadSplit(db, {}))
        return true;
    clear();
    bool ok = true;
    const ReadLock lock(db::sqliteHandle(db));
    // Straight through SQLite when the connection is Qt's SQLite driver's: the
    // rows are many, and a QVariant per cell would cost most of the load.
    sqlite3* const handle = reader == Reader::QtSql ? nullptr : db::sqliteHandle(db);
    std::vector<Cell> cells;
    for (int t = 0; t < kStakeTables; ++t) {
        const Layout& l = layouts()[t];
        Table& tb = tables_[t];
        if (l.columns.isEmpty()) {
            ok = false;
            continue;
        }
        if (handle) {
            ok = readRows(handle, t, std::nullopt, tb, names_) && ok;
            continue;
        }
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(l.selectSql)) {
            ok = false;
            continue;
        }
        QString lastName;
        std::int32_t lastId = -2;
        while (q.next()) {
            // Rows of one customer tend to follow each other.
            const QVariant name = q.value(0);
            std::int32_t nameId = -1;
            if (!name.isNull()) {
                QString text = name.toString();
                if (lastId < 0 || text != lastName) {
                    lastId = names_.idOf(text);
                    lastName = std::move(text);
                }
                nameId = lastId;
            }
            cells.clear();
            for (std::size_t k = 0; k < l.kept.size(); ++k)
                if (const auto v = numberOf(q.value(int(k) + 1)))
                    cells.push_back({std::uint8_t(l.kept[k]), *v});
            if (holdsStake(l, cells))
                addRow(tb, nameId, cells, q.value(int(l.kept.size()) + 1).toLongLong());
        }
    }
    sumStakeTotals();
    return ok;
}

void StakeMirror::append(const QString& table, const db::Row& row)
{
    const auto t = stakeTableOf(table);
    if (!t)
        return;
    const Layout& l = layouts()[int(*t)];
    // Start from the defaults, then take the named columns.
    std::vector<std::optional<double>> values(l.def.begin(), l.def.end());
    std::int32_t nameId = -1;
    for (const auto& [col, val] : row) {
        const int c = column(*t, col);
        if (c < 0)
            continue;
        if (l.columns[c].compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            nameId = val.isNull() ? -1 : names_.idOf(val.toString());
        else
            values[c] = numberOf(val);
    }
    std::vector<Cell> cells;
    for (int c : l.kept)
        if (values[c])
            cells.push_back({std::uint8_t(c), *values[c]});
    if (holdsStake(l, cells)) {
        Table& tb = tables_[int(*t)];
        addRow(tb, nameId, cells);
        addStakes(*t, viewOf(tb, tb.rowName.size() - 1), 1.0);
    }
}

// --- rows removed or changed in place ------------------------------------------------

bool StakeMirror::rowIdsKnown() const
{
    return std::all_of(tables_.begin(), tables_.end(),
                       [](const Table& tb) { return tb.rowId.size() == tb.rowName.size(); });
}

namespace {
constexpr std::int64_t kFirstRowId = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kLastRowId = std::numeric_limits<std::int64_t>::max();
} // namespace

bool StakeMirror::learnRowIds(QSqlDatabase& db)
{
    sqlite3* const handle = db::sqliteHandle(db);
    if (!handle)
        return false;
    for (int t = 0; t < kStakeTables; ++t) {
        Table& tb = tables_[t];
        const std::size_t known = tb.rowId.size();
        if (known == tb.rowName.size())
            continue;
        // The rows stored past the last known one are those appended since, in
        // the same order, holding the same names and cells.
        Table stored;
        NameIds storedNames;
        const std::int64_t from = known ? tb.rowId.back() + 1 : kFirstRowId;
        if (!readRows(handle, t, std::pair(from, kLastRowId), stored, storedNames)
            || stored.rowName.size() != tb.rowName.size() - known)
            return false;
        for (std::size_t i = 0; i < stored.rowName.size(); ++i) {
            const std::int32_t mine = tb.rowName[known + i], theirs = stored.rowName[i];
            const bool sameName = (mine < 0 && theirs < 0)
                                  || (mine >= 0 && theirs >= 0
                                      && names_.list[std::size_t(mine)] == storedNames.list[std::size_t(theirs)]);
            const RowView a = viewOf(tb, known + i), b = viewOf(stored, i);
            bool sameCells = sameName && a.size() == b.size();
            // Values compare as numbers: a -0 appended is stored as 0.
            for (std::size_t k = 0; sameCells && k < a.size(); ++k)
                sameCells = a.col(k) == b.col(k) && a.val(k) == b.val(k);
            if (!sameCells)
                return false;
        }
        tb.rowId.insert(tb.rowId.end(), stored.rowId.begin(), stored.rowId.end());
    }
    return true;
}

bool StakeMirror::removeRows(const RowIds& rows)
{
    if (!rowIdsKnown())
        return false;
    Positions from;
    from.fill(kUntouched);
    bool exact = true; // the staked totals moved by the rows taken out
    for (int t = 0; t < kStakeTables; ++t) {
        std::vector<std::int64_t> gone = rows[std::size_t(t)];
        if (gone.empty())
            continue;
        std::sort(gone.begin(), gone.end());
        Table& tb = tables_[t];
        // Rows are held in rowid order: none before the first one gone moves.
        std::size_t kept = std::size_t(std::lower_bound(tb.rowId.begin(), tb.rowId.end(), gone.front())
                                       - tb.rowId.begin());
        from[std::size_t(t)] = kept;
        for (std::size_t i = kept; i < tb.rowName.size(); ++i) {
            if (std::binary_search(gone.begin(), gone.end(), tb.rowId[i])) {
                exact = shiftStakes(StakeTable(t), viewOf(tb, i), -1.0) && exact;
                continue;
            }
            tb.rowName[kept] = tb.rowName[i];
            tb.rowSet[kept] = tb.rowSet[i];
            tb.rowId[kept] = tb.rowId[i];
            ++kept;
        }
        tb.rowName.resize(kept);
        tb.rowSet.resize(kept);
        tb.rowId.resize(kept);
    }
    touched(from);
    if (!exact)
        sumStakeTotals();
    return true;
}

bool StakeMirror::refreshRows(QSqlDatabase& db, const RowIds& rows)
{
    sqlite3* const handle = db::sqliteHandle(db);
    if (!handle || !rowIdsKnown())
        return false;
    // Until every table is read, every row counts as touched.
    touched(Positions{});
    Positions from;
    from.fill(kUntouched);
    bool exact = true; // the staked totals moved by the rows changed
    for (int t = 0; t < kStakeTables; ++t) {
        std::vector<std::int64_t> ids = rows[std::size_t(t)];
        if (ids.empty())
            continue;
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        // The rows as stored now, read as a load reads them.
        Table stored;
        NameIds storedNames;
        if (!readRows(handle, t, std::pair(ids.front(), ids.back()), stored, storedNames))
            return false;
        Table& tb = tables_[t];
        for (const std::int64_t id : ids) {
            const auto mine = std::lower_bound(tb.rowId.begin(), tb.rowId.end(), id);
            const std::size_t at = std::size_t(mine - tb.rowId.begin());
            from[std::size_t(t)] = std::min(from[std::size_t(t)], at);
            const bool held = mine != tb.rowId.end() && *mine == id;
            const auto theirs = std::lower_bound(stored.rowId.begin(), stored.rowId.end(), id);
            if (theirs == stored.rowId.end() || *theirs != id) {
                if (held) {
                    exact = shiftStakes(StakeTable(t), viewOf(tb, at), -1.0) && exact;
                    tb.rowName.erase(tb.rowName.begin() + std::ptrdiff_t(at));
                    tb.rowSet.erase(tb.rowSet.begin() + std::ptrdiff_t(at));
                    tb.rowId.erase(mine);
                }
                continue;
            }
            const std::size_t r = std::size_t(theirs - stored.rowId.begin());
            const std::int32_t name =
                stored.rowName[r] < 0 ? -1 : names_.idOf(storedNames.list[std::size_t(stored.rowName[r])]);
            const std::uint32_t b = stored.setStart[stored.rowSet[r]], e = stored.setStart[stored.rowSet[r] + 1];
            const std::uint32_t set =
                setOf(tb, std::span(stored.cellCol).subspan(b, e - b), std::span(stored.cellVal).subspan(b, e - b));
            if (held) {
                exact = shiftStakes(StakeTable(t), viewOf(tb, at), -1.0) && exact;
                tb.rowName[at] = name;
                tb.rowSet[at] = set;
            } else {
                tb.rowName.insert(tb.rowName.begin() + std::ptrdiff_t(at), name);
                tb.rowSet.insert(tb.rowSet.begin() + std::ptrdiff_t(at), set);
                tb.rowId.insert(mine, id);
            }
            exact = shiftStakes(StakeTable(t), viewOf(tb, at), 1.0) && exact;
        }
    }
    edits_.back().from = from;
    if (!exact)
        sumStakeTotals();
    return true;
}

} // namespace ost

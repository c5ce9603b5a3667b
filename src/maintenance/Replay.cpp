#include "maintenance/Replay.h"

#include "ledger/AppState.h"
#include "maintenance/ReplayRows.h"
#include "model/Amount.h"
#include "posting/Addict.h"
#include "posting/Paoshou.h"
#include "quickpost/QuickPost.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

namespace ost {

namespace {

constexpr int kJournal = -1;
constexpr int kNoTable = -2; // a row of a table that is no stake table

// How many postings are made again, or held against the stored rows, at the
// most in reading one customer's rows of a time string: rows that no staking
// stores are given up after them.
constexpr int kReplayBudget = 40000;

// How many selections' ways are kept made at once; past them all are let go
// and made again where asked.
constexpr std::size_t kShapesKept = 64;

using StoredRows = std::vector<PostingDraft::StoredRow>;

// A posting's rows as it stores them, a fingerprint of them, and, once they
// are held against the stored rows, laid out as the stored tables' with where
// each table's rows stand among them.
struct Made {
    std::shared_ptr<const StoredRows> rows;
    std::size_t print = 0;
    bool laidOut = false;
    std::vector<int> tables; // each row's table: kJournal, a StakeTable or kNoTable
    std::vector<StoredTable::Laid> laid;
    std::array<std::vector<std::size_t>, kStakeTables + 1> byTable; // rows of the journal, then each stake table
};

// A cell's part of a fingerprint: a number by its value, whatever its type
// (the journal's amount is a text in the precision's pattern).
std::size_t valuePrint(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString)
        if (const auto n = parseNumber(v.toString()))
            return std::hash<double>{}(*n);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool: return std::hash<double>{}(v.toDouble());
    case QMetaType::QString: return qHash(v.toString());
    default: return std::size_t(v.typeId());
    }
}

Made madeOf(StoredRows written)
{
    Made m;
    std::size_t h = written.size();
    for (const auto& w : written) {
        h = h * 1000003 + qHash(w.table) + std::size_t(w.stake);
        for (const auto& [name, value] : w.row)
            h = h * 31 + (qHash(name) ^ valuePrint(value));
    }
    m.print = h;
    m.rows = std::make_shared<const StoredRows>(std::move(written));
    return m;
}

// Whether two postings store the very same rows, cell for cell, the
// journal's amounts as numbers.
bool sameWritten(const Made& a, const Made& b)
{
    if (a.print != b.print || a.rows->size() != b.rows->size())
        return false;
    for (std::size_t i = 0; i < a.rows->size(); ++i) {
        const auto &x = (*a.rows)[i], &y = (*b.rows)[i];
        if (x.table != y.table || x.stake != y.stake || x.row.size() != y.row.size())
            return false;
        for (std::size_t c = 0; c < x.row.size(); ++c) {
            const auto &[name, value] = x.row[c];
            if (name != y.row[c].first)
                return false;
            if (value != y.row[c].second
                && !(name == QLatin1String("Money") && sameTo15Digits(numberOf(value), numberOf(y.row[c].second))))
                return false;
        }
    }
    return true;
}

void layOut(const TimeRows& rows, Made& m)
{
    if (m.laidOut)
        return;
    m.laidOut = true;
    for (std::size_t i = 0; i < m.rows->size(); ++i) {
        const auto& w = (*m.rows)[i];
        const auto stake = w.stake ? stakeTableOf(w.table) : std::nullopt;
        const int table = !w.stake ? kJournal : stake ? int(*stake) : kNoTable;
        m.tables.push_back(table);
        if (table == kNoTable) {
            m.laid.emplace_back();
            continue;
        }
        const StoredTable& t = table == kJournal ? rows.journal : rows.stake(*stake);
        m.laid.push_back(t.laidOut(w.row));
        m.byTable[std::size_t(table + 1)].push_back(i);
    }
}

// Whether two postings store the same amounts, table by table: as many rows of
// each table, the i-th of one holding the amounts of the i-th of the other.
bool sameAmounts(const TimeRows& rows, Made& a, Made& b)
{
    if (sameWritten(a, b))
        return true;
    layOut(rows, a);
    layOut(rows, b);
    if (std::count(a.tables.begin(), a.tables.end(), kNoTable) || std::count(b.tables.begin(), b.tables.end(), kNoTable))
        return false;
    for (int table = kJournal; table < kStakeTables; ++table) {
        const auto& x = a.byTable[std::size_t(table + 1)];
        const auto& y = b.byTable[std::size_t(table + 1)];
        if (x.size() != y.size())
            return false;
        const StoredTable& t = table == kJournal ? rows.journal : rows.stakes[std::size_t(table)];
        const auto kind = table == kJournal ? StoredTable::Kind::Journal : StoredTable::Kind::Stake;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!t.sameAmounts(a.laid[x[i]], b.laid[y[i]], kind))
                return false;
    }
    return true;
}

// The postings of one run of journal rows read as one selection, amount,
// record and year of names, under every staking the record leaves open, each
// made when first asked (in the stakings' order): the rows each stores, the
// first staking that stores the very same rows, and the rows each stores at
// the new amount of a change.
struct Shape {
    Selection sel;
    std::optional<std::int32_t> amount;
    Recorded rec;
    int year = 0;
    std::vector<Staking> ks;
    std::vector<Made> made;
    std::vector<std::size_t> twin;
    std::vector<std::optional<Made>> atNew;

    bool is(const Selection& s, std::optional<std::int32_t> a, const Recorded& r, int y) const
    {
        return amount == a && year == y && rec == r && sel == s;
    }
};

std::size_t hashOf(const Selection& s, std::optional<std::int32_t> amount, int year)
{
    std::size_t h = std::hash<std::int64_t>{}(amount.value_or(-1)) ^ std::size_t(year) << 20;
    for (std::size_t n = 1; n < s.bolSltNum.size(); ++n)
        h = h * 31 + std::size_t(s.bolSltNum[n]);
    for (std::size_t z = 1; z < s.bolSltSx.size(); ++z)
        h = h * 31 + std::size_t(s.bolSltSx[z]);
    return h * 31 + std::size_t(s.PtxIdx);
}

// What reading a customer's postings goes by: the state whose odds the rows
// are made with, his rows, and how many more postings may be made or held
// against them before the rows are given up.
struct Reading {
    const AppState& st;
    RecordedRows rec;
    QString name;
    std::optional<ReplayChange> change;
    int budget = kReplayBudget;
    std::unordered_multimap<std::size_t, std::shared_ptr<Shape>> shapes{};
    std::set<Cursor> failed{}; // places no reading of the rest goes on from
    std::size_t furthest = 0;  // the furthest journal place a posting was sought at

    bool spend()
    {
        --budget;
        return budget >= 0;
    }
};

Posting postingAs(const Reading& r, const Staking& k, const Selection& sel, std::int32_t amount, int year)
{
    Posting p;
    p.how = k;
    p.amount = amount;
    p.items = sel;
    p.year = r.rec.year(year);
    return p;
}

// The shape of a run: found again, or a new one kept.
std::shared_ptr<Shape> shapeOf(Reading& r, const Selection& sel, std::optional<std::int32_t> amount,
                               const Recorded& rec, int year)
{
    const std::size_t h = hashOf(sel, amount, year);
    for (auto [it, end] = r.shapes.equal_range(h); it != end; ++it)
        if (it->second->is(sel, amount, rec, year))
            return it->second;
    auto s = std::make_shared<Shape>(Shape{sel, amount, rec, year, stakings(r.st, rec, sel), {}, {}, {}});
    s->atNew.resize(s->ks.size());
    if (r.shapes.size() >= kShapesKept)
        r.shapes.clear();
    r.shapes.emplace(h, s);
    return s;
}

// Makes the shape's stakings up to the k-th, each with the first that stores
// the very same rows; false when the budget is spent.
bool makeUpTo(Reading& r, Shape& s, std::size_t k)
{
    while (s.made.size() <= k) {
        if (!r.spend())
            return false;
        const std::size_t i = s.made.size();
        const Posting p = postingAs(r, s.ks[i], s.sel, s.amount.value_or(0), s.year);
        s.made.push_back(madeOf(postingRows(r.st, p, r.name, QString())));
        std::size_t first = i;
        for (std::size_t j = 0; j < i && first == i; ++j)
            if (s.twin[j] == j && sameWritten(s.made[j], s.made[i]))
                first = j;
        s.twin.push_back(first);
    }
    return true;
}

// What the k-th staking stores at the change's new amount.
Made* madeAtNew(Reading& r, Shape& s, std::size_t k)
{
    if (!s.atNew[k]) {
        if (!r.spend())
            return nullptr;
        s.atNew[k] = madeOf(postingRows(r.st, postingAs(r, s.ks[k], s.sel, r.change->newAmount, s.year), r.name,
                                        QString()));
    }
    return &*s.atNew[k];
}

// Whether the posting's rows are the customer's next rows: its journal rows
// the `count` from the cursor on, each stake row the next of its table. The
// rows matched are listed in the posting's order.
bool sameRows(const Reading& r, Made& m, const Cursor& cur, std::size_t count, std::vector<RowRef>& refs)
{
    const TimeRows& rows = r.rec.rows();
    layOut(rows, m);
    const CustomerRows& g = r.rec.own();
    refs.clear();
    std::size_t journal = 0;
    std::array<std::size_t, kStakeTables> taken{};
    for (std::size_t i = 0; i < m.tables.size(); ++i) {
        const int table = m.tables[i];
        if (table == kNoTable)
            return false;
        if (table == kJournal) {
            if (journal == count)
                return false;
            const std::size_t row = g.journal[cur.journal + journal++];
            if (!rows.journal.holds(row, m.laid[i], StoredTable::Kind::Journal))
                return false;
            refs.push_back({kJournal, row});
            continue;
        }
        const auto t = std::size_t(table);
        const std::size_t at = cur.stakes[t] + taken[t]++;
        if (at >= g.stakes[t].size() || !rows.stakes[t].holds(g.stakes[t][at], m.laid[i], StoredTable::Kind::Stake))
            return false;
        refs.push_back({table, g.stakes[t][at]});
    }
    return journal == count;
}

// One place in the customer's rows and how far the search for the posting
// that starts there has got: the run of journal rows (the fewest first, none
// last: a posting of nothing chosen), the year of its names (the state's own
// first), and the next staking of that run to try.
struct Position {
    Cursor cur;
    std::optional<StakedItems> staked;
    std::size_t longest = 0;
    bool started = false;
    std::size_t count = 0;
    int year = 0, years = 1;
    bool inRun = false;
    std::shared_ptr<Shape> shape; // the run's, let go once a posting is read (made again where asked)
    std::size_t next = 0;
    ReplayedPosting found; // the posting last read here
    std::size_t taken = 0; // the staking it was read by
    Cursor after;          // where the rows after it start
};

Position positionAt(Reading& r, const Cursor& cur)
{
    Position p;
    p.cur = cur;
    p.staked = r.rec.stakedItems(cur);
    p.longest = r.rec.sameAmountRun(cur.journal);
    r.furthest = std::max(r.furthest, cur.journal);
    return p;
}

// Moves the position to its next run and year of names whose items the next
// stake rows stake, with the shape of its postings; false when none is left.
// A run whose rows are no items, repeat one, or choose one the next rows do
// not stake ends the longer runs: none of them reads either.
bool nextRun(Reading& r, Position& p)
{
    if (!p.staked)
        return false;
    for (;;) {
        if (!p.started) {
            p.started = true;
            p.count = p.longest > 0 ? 1 : 0;
            p.year = 0;
        } else if (p.year + 1 < p.years) {
            ++p.year;
        } else if (p.count == 0) {
            return false;
        } else {
            p.count = p.count == p.longest ? 0 : p.count + 1;
            p.year = 0;
        }
        if (p.year == 0)
            p.years = p.count > 0 && r.rec.namesZodiacs(p.cur.journal, p.count) ? kNameYears : 1;
        Selection sel;
        if (!r.rec.chooseItems(p.cur, p.count, p.year, sel) || !itemsWithin(*p.staked, sel)) {
            p.count = p.longest; // on to the run of none
            p.years = 0;
            continue;
        }
        if (!itemsAgree(*p.staked, sel))
            continue;
        p.shape = shapeOf(r, sel, p.count > 0 ? r.rec.amount(p.cur.journal) : std::nullopt,
                          r.rec.recorded(p.cur, p.count), p.year);
        p.next = 0;
        p.inRun = true;
        return true;
    }
}

// The shape of the position's run again, after it was let go.
void runShape(Reading& r, Position& p)
{
    Selection sel;
    r.rec.chooseItems(p.cur, p.count, p.year, sel);
    p.shape = shapeOf(r, sel, p.count > 0 ? r.rec.amount(p.cur.journal) : std::nullopt,
                      r.rec.recorded(p.cur, p.count), p.year);
}

// Reads the position's next posting: the next staking of its runs whose rows
// are the customer's next rows. Of the stakings that store the very same rows
// only the first is tried. False when none is left, or the budget is spent.
bool nextPosting(Reading& r, Position& p)
{
    for (;;) {
        if (!p.inRun && !nextRun(r, p))
            return false;
        if (!p.shape)
            runShape(r, p);
        Shape& s = *p.shape;
        while (p.next < s.ks.size()) {
            const std::size_t k = p.next++;
            if (!makeUpTo(r, s, k))
                return false;
            if (s.twin[k] != k)
                continue;
            if (!r.spend())
                return false;
            if (!sameRows(r, s.made[k], p.cur, p.count, p.found.rows))
                continue;
            p.found.posting = postingAs(r, s.ks[k], s.sel, s.amount.value_or(0), s.year);
            p.found.amount = s.amount;
            p.taken = k;
            p.after = p.cur;
            p.after.journal += p.count;
            for (const RowRef& ref : p.found.rows)
                if (ref.table != kJournal)
                    ++p.after.stakes[std::size_t(ref.table)];
            return true;
        }
        p.shape.reset();
        p.inRun = false;
    }
}

std::vector<RowRef> sorted(std::vector<RowRef> refs)
{
    std::sort(refs.begin(), refs.end(),
              [](const RowRef& a, const RowRef& b) { return std::pair(a.table, a.row) < std::pair(b.table, b.row); });
    return refs;
}

// What the posting read at the position stores at the change's new amount,
// where every way that stores its rows stores the same amounts there; none
// where two differ. The ways are the staking taken, those that store the very
// same rows, and those after it that store the same stored rows in their own
// order (none before it does: it was tried first).
std::shared_ptr<const StoredRows> agreedAtNew(Reading& r, Position& p)
{
    Shape& s = *p.shape;
    const std::size_t t = p.taken;
    if (!makeUpTo(r, s, s.ks.size() - 1))
        return nullptr;
    Made* taken = madeAtNew(r, s, t);
    const std::vector<RowRef> own = sorted(p.found.rows);
    std::map<std::size_t, bool> stores{{t, true}}; // by first staking of the very same rows
    std::vector<RowRef> refs;
    for (std::size_t k = t + 1; taken && k < s.ks.size(); ++k) {
        const std::size_t first = s.twin[k];
        if (first < t)
            continue;
        if (!stores.contains(first))
            stores[first] = r.spend() && sameRows(r, s.made[first], p.cur, p.count, refs) && sorted(refs) == own;
        if (!stores[first])
            continue;
        Made* other = madeAtNew(r, s, k);
        if (!other || !sameAmounts(r.rec.rows(), *taken, *other))
            return nullptr;
    }
    return taken ? taken->rows : nullptr;
}

// Reads the customer's postings from his first rows on, a place at a time: a
// posting read at each place, such that the postings after it read too; a
// place none goes on from is left, for the next posting of the place before.
std::optional<std::vector<ReplayedPosting>> readAll(Reading& r)
{
    std::vector<Position> path;
    path.push_back(positionAt(r, Cursor{}));
    while (!path.back().cur.atEnd(r.rec.own())) {
        Position& p = path.back();
        if (!r.failed.contains(p.cur) && nextPosting(r, p)) {
            if (r.change && p.found.amount && *p.found.amount == r.change->oldAmount)
                p.found.atNew = agreedAtNew(r, p);
            p.shape.reset();
            const Cursor after = p.after;
            path.push_back(positionAt(r, after));
            continue;
        }
        if (r.budget < 0)
            return std::nullopt;
        r.failed.insert(p.cur);
        path.pop_back();
        if (path.empty())
            return std::nullopt;
    }
    std::vector<ReplayedPosting> out;
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        out.push_back(std::move(path[i].found));
    return out;
}

} // namespace

std::vector<PostingDraft::StoredRow> postingRows(const AppState& st, const Posting& p, const QString& name,
                                                 const QString& time)
{
    PostingDraft d = newDraft(st, p, name, time);
    // After a journal tail of another time: every batch number counts from 1.
    const JournalTail tail{0, QStringLiteral("-")};
    switch (p.how.path) {
    case EntryPath::Keypad: addictRows(d, tail); break;
    case EntryPath::AmountMenu: quickRows(d, tail); break;
    case EntryPath::LayOff: layOffRows(d, tail); break;
    }
    return std::move(d.rows);
}

std::optional<std::vector<ReplayedPosting>> replayPostings(const AppState& st, const TimeRows& rows,
                                                           const CustomerRows& own, const QString& name,
                                                           std::optional<ReplayChange> change, std::size_t* stuck)
{
    Reading r{st, RecordedRows(st, rows, own), name, change};
    auto out = readAll(r);
    if (!out && stuck)
        *stuck = r.furthest;
    return out;
}

} // namespace ost

#include "maintenance/AmountChange.h"

#include "model/Amount.h"
#include "model/Items.h"
#include "model/Numbers.h"
#include "posting/Addict.h"
#include "store/Db.h"
#include "store/Sqlite.h"

#include <QHash>
#include <QStringList>
#include <cmath>
#include <map>

namespace ost {

namespace {

QString col(const char* prefix, int k) { return QString::fromLatin1(prefix) + QString::number(k); }

// Builds the update list in order.
class Plan {
public:
    Plan(std::int64_t newAmount, std::int64_t oldAmount) : n_(newAmount), o_(oldAmount) {}

    void add(const QString& table, const QString& column, std::int64_t value, std::int64_t sought)
    {
        out_.push_back({table, column, value, sought, 0});
    }
    // A column set to the new amount where it holds the old one.
    void same(const QString& table, const QString& column) { add(table, column, n_, o_); }
    void numbers(const std::vector<int>& nums)
    {
        for (int k : nums)
            same(kTema(), col("num", k));
    }
    // Every non-zero zodiac column of the multi-zodiac rows takes the new amount.
    void duoXiao()
    {
        for (int s = 4; s <= 6; ++s)
            for (int k = 1; k <= 12; ++k)
                out_.push_back({kShengxiao(), col("Sx", k), n_, std::nullopt, s});
    }
    // Every number column of every Tema row: the new amount, or its share of a
    // posting of several journal rows staked without "每码".
    void allNumbers(const ChangeContext& c)
    {
        const std::int64_t value = c.meima ? n_ : n_ / std::max<std::int64_t>(1, c.journalRows);
        for (int k = 1; k <= 49; ++k)
            add(kTema(), col("num", k), value, o_);
    }
    void items(const QString& table, const char* prefix, int from, int to)
    {
        for (int k = from; k <= to; ++k)
            same(table, col(prefix, k));
    }

    static QString kTema() { return QStringLiteral("Tema"); }
    static QString kShengxiao() { return QStringLiteral("Shengxiao"); }

    std::vector<AmountUpdate> take() { return std::move(out_); }
    std::int64_t newAmount() const { return n_; }
    std::int64_t oldAmount() const { return o_; }

private:
    std::int64_t n_, o_;
    std::vector<AmountUpdate> out_;
};

// Zodiac position z: the count of its numbers and the numbers themselves. With
// Ign49 on, 49 belongs to no zodiac and position 1 holds four numbers like the rest.
int zodiacCount(int z, bool ign49) { return z == 1 && !ign49 ? 5 : 4; }
std::vector<int> zodiacNumbers(int z, bool ign49)
{
    std::vector<int> nums;
    forNumbersOfZodiac(z, ign49 ? kNumbers - 1 : kNumbers, [&](int n) { nums.push_back(n); });
    return nums;
}

// The numbers an item's stake was spread onto (49 left out of the range kinds
// under Ign49).
std::vector<int> itemNumbers(ItemKind k, int item, bool ign49)
{
    std::vector<int> nums;
    for (int n = 1; n <= kNumbers; ++n)
        if (covers(k, item, n, ItemUse::Spread, ign49))
            nums.push_back(n);
    return nums;
}

QString tableOf(ItemKind k) { return stakeTableName(itemKindInfo(k).table); }

// Every item column of a colour or range kind.
void kindItems(Plan& p, ItemKind k)
{
    const ItemKindInfo& info = itemKindInfo(k);
    p.items(tableOf(k), info.column, 1, info.items);
}

// An item column followed, where given, by the number columns it was spread onto.
void itemWithNumbers(Plan& p, const QString& table, const QString& column, const std::vector<int>& nums)
{
    p.same(table, column);
    p.numbers(nums);
}

// Each plain zodiac column, then the numbers it was spread onto, sought at what
// posting stores under the box and the switches: with "每码" and SXRHM the
// column holds the amount times the position's numbers, otherwise the amount
// itself; the numbers are stored under SXRHM only, each holding the amount
// with "每码" and its share (rounded toward zero) without it.
void zodiacs(Plan& p, const ChangeContext& c)
{
    const std::int64_t n = p.newAmount(), o = p.oldAmount();
    for (int z = 1; z <= 12; ++z) {
        const int count = zodiacCount(z, c.ign49);
        const std::int64_t times = c.meima && c.sxrhm ? count : 1;
        p.add(Plan::kShengxiao(), col("Sx", z), n * times, o * times);
        if (!c.sxrhm)
            continue;
        if (c.meima)
            p.numbers(zodiacNumbers(z, c.ign49));
        else
            for (int k : zodiacNumbers(z, c.ign49))
                p.add(Plan::kTema(), col("num", k), n / count, o / count);
    }
}

// The stake rows of one table carrying the posting's time string, as they
// stood before the change, with the cells that the change has given a value.
struct TableCells {
    std::vector<qint64> rowids;
    int width = 0;                            // the columns of a row
    std::vector<std::optional<double>> cells; // every row's cells as numberOf reads them, row after row
    std::vector<std::map<QString, qint64>> written;
    QHash<QString, int> columns; // position of each column in the rows, by its name in lower case
    int duoXiao = -1;            // position of DuoXiao

    // The position of a column in the rows (names compared without regard to case), or -1.
    int column(const QString& name) const { return columns.value(name.toLower(), -1); }
    // The number a row's cell at a position held before the change (none at -1).
    std::optional<double> before(std::size_t row, int column) const
    {
        return column < 0 ? std::nullopt : cells[row * std::size_t(width) + std::size_t(column)];
    }
};

bool readTable(QSqlDatabase& db, const QString& table, const QString& time, TableCells& out)
{
    Statement st(sqliteHandle(db), QStringLiteral("SELECT rowid AS rowid_, * FROM %1 WHERE Time = ?").arg(table),
                 {time});
    if (!st.ok())
        return false;
    // The layout is taken after the first step: a kept statement is prepared
    // again there when the table was made anew since.
    bool row = st.next();
    out.width = st.columnCount();
    // The first of two columns of one name is the one a look-up by name finds.
    for (int i = out.width - 1; i >= 0; --i)
        out.columns.insert(st.columnName(i).toLower(), i);
    out.duoXiao = out.column(QStringLiteral("DuoXiao"));
    for (; row; row = st.next()) {
        out.rowids.push_back(st.integer(0));
        for (int i = 0; i < out.width; ++i)
            out.cells.push_back(numberOf(st, i));
        out.written.emplace_back();
    }
    return !st.failed();
}

// Whether the update seeks the cell at position `column` of a row (-1: none):
// its value before the change equals the sought value, or, for a multi-zodiac
// column, is a stake other than 0 in a row whose size (at the table's DuoXiao)
// is the update's.
bool seeks(const AmountUpdate& u, const TableCells& t, std::size_t row, int column)
{
    const auto v = t.before(row, column);
    if (!v)
        return false;
    if (u.sought)
        return *v == double(*u.sought);
    const auto rowSize = t.before(row, t.duoXiao);
    return *v != 0 && rowSize && *rowSize == double(u.duoXiao);
}

// The posting's stake rows, by table, with the cells the change gives a value.
using StakeCells = std::map<QString, TableCells>;

// Takes the updates in order over the posting's stake rows, each cell written
// by the first update that seeks it.
bool findStakeCells(QSqlDatabase& db, const QString& time, const std::vector<AmountUpdate>& updates,
                    StakeCells& tables)
{
    for (const AmountUpdate& u : updates) {
        auto it = tables.find(u.table);
        if (it == tables.end()) {
            it = tables.emplace(u.table, TableCells{}).first;
            if (!readTable(db, u.table, time, it->second))
                return false;
        }
        TableCells& t = it->second;
        const int column = t.column(u.column);
        for (std::size_t r = 0; r < t.rowids.size(); ++r)
            if (!t.written[r].contains(u.column) && seeks(u, t, r, column))
                t.written[r].emplace(u.column, qint64(u.value));
    }
    return true;
}

// What the change adds to each stake column's staked total: every cell's new
// size less its old one.
StakeShifts shiftsOf(const StakeCells& tables)
{
    StakeShifts shifts;
    for (const auto& [table, t] : tables) {
        const auto stake = stakeTableOf(table);
        if (!stake)
            continue;
        for (std::size_t r = 0; r < t.rowids.size(); ++r)
            for (const auto& [column, value] : t.written[r]) {
                const int col = StakeMirror::column(*stake, column);
                if (!StakeMirror::isStakeColumn(*stake, col))
                    continue;
                const double old = t.before(r, t.column(column)).value_or(0.0);
                shifts[{int(*stake), col}] += std::fabs(double(value)) - std::fabs(old);
            }
    }
    return shifts;
}

// Stores every changed row (its rowid added to changed).
bool storeStakeCells(QSqlDatabase& db, const StakeCells& tables, StakeMirror::RowIds& changed)
{
    for (const auto& [table, t] : tables)
        for (std::size_t r = 0; r < t.rowids.size(); ++r) {
            if (t.written[r].empty())
                continue;
            QStringList sets;
            Binds binds;
            for (const auto& [column, value] : t.written[r]) {
                sets << column + QStringLiteral(" = ?");
                binds.push_back(value);
            }
            binds.push_back(t.rowids[r]);
            if (!exec(db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, sets.join(u',')), binds))
                return false;
            if (const auto stake = stakeTableOf(table))
                changed[std::size_t(*stake)].push_back(t.rowids[r]);
        }
    return true;
}

// Sets the journal rows of the time string whose amount reads as exactly
// oldAmount to the new amount. The journal keeps its amounts as text: a row
// changes when its text reads as a number equal to the old amount.
bool storeJournalAmounts(QSqlDatabase& db, const QString& time, std::int64_t oldAmount, std::int64_t newAmount)
{
    std::vector<qint64> rows;
    {
        Statement q(sqliteHandle(db), QStringLiteral("SELECT rowid, Money FROM XiaZu WHERE Time = ?"),
                    {time});
        if (!q.ok())
            return false;
        while (q.next()) {
            const QVariant money = q.value(1);
            const auto v = parseNumber(money.toString());
            if (!money.isNull() && v && *v == double(oldAmount))
                rows.push_back(q.integer(0));
        }
        if (q.failed())
            return false;
    }
    const QString newText = QString::number(newAmount);
    for (const qint64 rowid : rows)
        if (!exec(db, QStringLiteral("UPDATE XiaZu SET Money = ? WHERE rowid = ?"), {newText, rowid}))
            return false;
    return true;
}

} // namespace

std::vector<AmountUpdate> lastPostingUpdates(std::int64_t oldAmount, std::int64_t newAmount,
                                             const ChangeContext& c)
{
    Plan p(newAmount, oldAmount);
    p.allNumbers(c);
    zodiacs(p, c);
    p.items(QStringLiteral("PtShengxiao"), "Sx", 1, 12);
    p.items(QStringLiteral("PtlShengxiao"), "Sx", 2, 4);
    // Colour items; their numbers hold the amount only with "每码". A 波色单双 or
    // 波色大小 item seeks the numbers of its whole wave.
    for (const ItemKind k : {ItemKind::Bose, ItemKind::BoseDs, ItemKind::BoseDx}) {
        const ItemKindInfo& info = itemKindInfo(k);
        for (int i = 1; i <= info.items; ++i) {
            const int wave = k == ItemKind::Bose ? i : (i + 1) / 2;
            itemWithNumbers(p, tableOf(k), col(info.column, i),
                            c.meima ? itemNumbers(ItemKind::Bose, wave, c.ign49) : std::vector<int>{});
        }
    }
    p.duoXiao();
    for (const ItemKind k : {ItemKind::Daxiao, ItemKind::Danshuang, ItemKind::DxDs, ItemKind::Hedanshuang}) {
        const ItemKindInfo& info = itemKindInfo(k);
        for (int i = 1; i <= info.items; ++i)
            itemWithNumbers(p, tableOf(k), col(info.column, i), itemNumbers(k, i, c.ign49));
    }
    return p.take();
}

std::vector<AmountUpdate> pickedPostingUpdates(std::int64_t picked, std::int64_t newAmount,
                                               const ChangeContext& c)
{
    Plan p(newAmount, picked);
    p.allNumbers(c);
    zodiacs(p, c);
    for (const ItemKind k : {ItemKind::Bose, ItemKind::BoseDs, ItemKind::BoseDx})
        kindItems(p, k);
    p.duoXiao();
    for (const ItemKind k : {ItemKind::Daxiao, ItemKind::Danshuang, ItemKind::DxDs, ItemKind::Hedanshuang})
        kindItems(p, k);
    p.items(QStringLiteral("PtShengxiao"), "Sx", 1, 12);
    p.items(QStringLiteral("PtlShengxiao"), "Sx", 2, 4);
    return p.take();
}

std::int64_t journalRowsOf(QSqlDatabase& db, const QString& time)
{
    return scalar(db, QStringLiteral("SELECT COUNT(*) FROM XiaZu WHERE Time = ?"), {time}, 0)
        .toLongLong();
}

AmountChangeResult applyAmountChange(QSqlDatabase& db, const QString& time, std::int64_t oldAmount,
                                     std::int64_t newAmount, const std::vector<AmountUpdate>& updates,
                                     const StakeMirror& stored, StakeMirror::RowIds* changed)
{
    Transaction tx(db);
    StakeCells cells;
    if (!tx.ok() || !findStakeCells(db, time, updates, cells))
        return AmountChangeResult::Failed;
    // Checked before anything is written, as a posting is.
    if (!stakeTotalsInRange(stored, shiftsOf(cells)))
        return AmountChangeResult::OutOfRange;
    StakeMirror::RowIds rewritten;
    if (!storeJournalAmounts(db, time, oldAmount, newAmount) || !storeStakeCells(db, cells, rewritten)
        || !tx.commit())
        return AmountChangeResult::Failed;
    if (changed)
        for (std::size_t t = 0; t < rewritten.size(); ++t)
            (*changed)[t].insert((*changed)[t].end(), rewritten[t].begin(), rewritten[t].end());
    return AmountChangeResult::Changed;
}

} // namespace ost

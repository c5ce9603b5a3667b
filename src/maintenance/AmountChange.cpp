#include "maintenance/AmountChange.h"

#include "ledger/AppState.h"
#include "maintenance/Replay.h"
#include "maintenance/TimeRows.h"

#include "model/Amount.h"
#include "model/Items.h"
#include "model/Numbers.h"
#include "posting/Addict.h"
#include "store/Db.h"
#include "store/Sqlite.h"

#include <QStringList>
#include <array>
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

// What a change writes: each journal row's new amount text and each stake
// cell's new value, by their places among the time string's rows.
struct Rewrite {
    std::map<std::size_t, QVariant> journal;
    std::array<std::map<std::size_t, std::map<QString, QVariant>>, kStakeTables> stakes;
};

// The customer's journal rows whose amount reads as exactly the old one take
// the new amount's text. The journal keeps its amounts as text.
void journalOfAmount(const TimeRows& rows, const CustomerRows& own, std::int64_t oldAmount, std::int64_t newAmount,
                     Rewrite& w)
{
    const StoredTable& j = rows.journal;
    const int money = j.column(QStringLiteral("Money"));
    for (const std::size_t r : own.journal)
        if (j.number(r, money) == double(oldAmount))
            w.journal[r] = QString::number(newAmount);
}

// Whether the update seeks a row's cell at position `column` (-1: none): its
// value before the change equals the sought value, or, for a multi-zodiac
// column, is a stake other than 0 in a row whose size (at DuoXiao) is the update's.
bool seeks(const AmountUpdate& u, const StoredTable& t, std::size_t row, int column)
{
    const auto v = t.number(row, column);
    if (!v)
        return false;
    if (u.sought)
        return *v == double(*u.sought);
    const auto rowSize = t.number(row, t.column(QStringLiteral("DuoXiao")));
    return *v != 0 && rowSize && *rowSize == double(u.duoXiao);
}

// Rows no entry path explains: the updates in order over the customer's stake
// rows, each cell written by the first update that seeks it.
void seekByRules(const TimeRows& rows, const CustomerRows& own, const std::vector<AmountUpdate>& updates,
                 Rewrite& w)
{
    for (const AmountUpdate& u : updates) {
        const auto table = stakeTableOf(u.table);
        if (!table)
            continue;
        const StoredTable& t = rows.stake(*table);
        const int column = t.column(u.column);
        if (column < 0)
            continue;
        auto& written = w.stakes[std::size_t(*table)];
        for (const std::size_t r : own.stakes[std::size_t(*table)])
            if (!written[r].contains(t.columnNames[column]) && seeks(u, t, r, column))
                written[r].emplace(t.columnNames[column], qint64(u.value));
    }
}

// A lay-off's rows: only numbers, each in a special-number row of kind 0, and
// 平特 rows; every journal row's bet names a number or a 平特 bet (read by its
// text alone: rows another program wrote may set no kind flag).
bool isLayOff(const TimeRows& rows, const CustomerRows& own)
{
    for (int t = 0; t < kStakeTables; ++t) {
        const auto table = StakeTable(t);
        const StoredTable& tb = rows.stake(table);
        for (const std::size_t r : own.stakes[std::size_t(t)]) {
            if (table == StakeTable::PtShengxiao || table == StakeTable::PtlShengxiao)
                continue;
            if (table != StakeTable::Tema || tb.number(r, tb.column(QStringLiteral("Type"))).value_or(0) != 0)
                return false;
        }
    }
    const StoredTable& j = rows.journal;
    for (const std::size_t r : own.journal) {
        const QString bet = j.cell(r, j.column(QStringLiteral("Bet"))).toString();
        if (!bet.startsWith(QStringLiteral("码")) && !bet.startsWith(QStringLiteral("平特")))
            return false;
    }
    return true;
}

// A lay-off's every row holds its own amount: each stake cell of the old
// amount takes the new one, as its journal row does.
void layOffOfAmount(const TimeRows& rows, const CustomerRows& own, std::int64_t oldAmount, std::int64_t newAmount,
                    Rewrite& w)
{
    for (int t = 0; t < kStakeTables; ++t) {
        const StoredTable& tb = rows.stakes[std::size_t(t)];
        for (const std::size_t r : own.stakes[std::size_t(t)])
            for (int c = 0; c < tb.width; ++c)
                if (isStakeColumn(tb.columnNames[c]) && tb.number(r, c) == double(oldAmount))
                    w.stakes[std::size_t(t)][r].emplace(tb.columnNames[c], qint64(newAmount));
    }
}

// A posting read back takes what it stores at the new amount: its journal
// rows' amount text and every stake cell that differs. False when the rows
// at the new amount are not laid out as the stored ones.
bool rebuildAtAmount(const AppState& st, const TimeRows& rows, const QString& name, const ReplayedPosting& p,
                     std::int32_t newAmount, Rewrite& w)
{
    const auto rebuilt = rebuiltRows(st, p, name, newAmount);
    if (rebuilt.size() != p.rows.size())
        return false;
    for (std::size_t i = 0; i < rebuilt.size(); ++i) {
        const RowRef& ref = p.rows[i];
        const Row& row = rebuilt[i].row;
        if (ref.table < 0) {
            if (const QVariant* money = cellIn(row, QStringLiteral("Money")))
                w.journal[ref.row] = *money;
            continue;
        }
        const StoredTable& t = rows.stakes[std::size_t(ref.table)];
        for (int c = 0; c < t.width; ++c) {
            if (!isStakeColumn(t.columnNames[c]))
                continue;
            const QVariant* given = cellIn(row, t.columnNames[c]);
            const QVariant value = given ? *given : QVariant();
            if (numberOf(value) != t.number(ref.row, c))
                w.stakes[std::size_t(ref.table)][ref.row][t.columnNames[c]] = value;
        }
    }
    return true;
}

// Every customer's rows of the time string: postings read back take what they
// store at the new amount when they hold the old one, a lay-off's rows of the
// old amount take the new one, and rows no path explains are sought by the
// updates. False when a posting read back cannot be made again.
bool planChange(const AppState& st, const TimeRows& rows, std::int64_t oldAmount, std::int64_t newAmount,
                const std::vector<AmountUpdate>& updates, Rewrite& w)
{
    for (const QString& name : rows.customers()) {
        const CustomerRows own = rows.rowsOf(name);
        if (const auto postings = replayPostings(st, rows, own, name)) {
            for (const ReplayedPosting& p : *postings)
                if (p.amount && *p.amount == oldAmount
                    && !rebuildAtAmount(st, rows, name, p, std::int32_t(newAmount), w))
                    return false;
        } else if (isLayOff(rows, own)) {
            journalOfAmount(rows, own, oldAmount, newAmount, w);
            layOffOfAmount(rows, own, oldAmount, newAmount, w);
        } else {
            journalOfAmount(rows, own, oldAmount, newAmount, w);
            seekByRules(rows, own, updates, w);
        }
    }
    return true;
}

// What the change adds to each stake column's staked total: every cell's new
// size less its old one.
StakeShifts shiftsOf(const TimeRows& rows, const Rewrite& w)
{
    StakeShifts shifts;
    for (int t = 0; t < kStakeTables; ++t) {
        const StoredTable& tb = rows.stakes[std::size_t(t)];
        for (const auto& [r, cells] : w.stakes[std::size_t(t)])
            for (const auto& [column, value] : cells) {
                const int col = StakeMirror::column(StakeTable(t), column);
                if (!StakeMirror::isStakeColumn(StakeTable(t), col))
                    continue;
                const double old = tb.number(r, tb.column(column)).value_or(0.0);
                shifts[{t, col}] += std::fabs(numberOf(value).value_or(0.0)) - std::fabs(old);
            }
    }
    return shifts;
}

// Stores every changed row (the stake rows' rowids added to changed).
bool storeRewrite(QSqlDatabase& db, const TimeRows& rows, const Rewrite& w, StakeMirror::RowIds& changed)
{
    for (const auto& [r, money] : w.journal)
        if (!exec(db, QStringLiteral("UPDATE XiaZu SET Money = ? WHERE rowid = ?"), {money, rows.journal.rowids[r]}))
            return false;
    for (int t = 0; t < kStakeTables; ++t) {
        const StoredTable& tb = rows.stakes[std::size_t(t)];
        for (const auto& [r, cells] : w.stakes[std::size_t(t)]) {
            if (cells.empty())
                continue;
            QStringList sets;
            Binds binds;
            for (const auto& [column, value] : cells) {
                sets << column + QStringLiteral(" = ?");
                binds.push_back(value);
            }
            binds.push_back(tb.rowids[r]);
            if (!exec(db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(tb.name, sets.join(u',')), binds))
                return false;
            changed[std::size_t(t)].push_back(tb.rowids[r]);
        }
    }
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

AmountChangeResult applyAmountChange(QSqlDatabase& db, const AppState& st, const QString& time,
                                     std::int64_t oldAmount, std::int64_t newAmount,
                                     const std::vector<AmountUpdate>& updates, const StakeMirror& stored,
                                     StakeMirror::RowIds* changed)
{
    Transaction tx(db);
    TimeRows rows;
    Rewrite w;
    if (!tx.ok() || !readTimeRows(db, time, rows) || !planChange(st, rows, oldAmount, newAmount, updates, w))
        return AmountChangeResult::Failed;
    // Checked before anything is written, as a posting is.
    if (!stakeTotalsInRange(stored, shiftsOf(rows, w)))
        return AmountChangeResult::OutOfRange;
    StakeMirror::RowIds rewritten;
    if (!storeRewrite(db, rows, w, rewritten) || !tx.commit())
        return AmountChangeResult::Failed;
    if (changed)
        for (std::size_t t = 0; t < rewritten.size(); ++t)
            (*changed)[t].insert((*changed)[t].end(), rewritten[t].begin(), rewritten[t].end());
    return AmountChangeResult::Changed;
}

} // namespace ost

#include "maintenance/AmountChange.h"

#include "model/Amount.h"
#include "model/Numbers.h"
#include "store/Db.h"

#include <QSqlQuery>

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
    for (int k = z; k <= 49; k += 12)
        if (k != 49 || !ign49)
            nums.push_back(k);
    return nums;
}

std::vector<int> numbersWhere(bool (*test)(int, bool), bool ign49)
{
    std::vector<int> nums;
    for (int k = 1; k <= 49; ++k)
        if (test(k, ign49))
            nums.push_back(k);
    return nums;
}

bool bigOdd(int n, bool ign49) { return isBig(n, ign49) && isOdd(n, ign49); }
bool bigEven(int n, bool ign49) { return isBig(n, ign49) && isEven(n, ign49); }
bool smallOdd(int n, bool ign49) { return isSmall(n, ign49) && isOdd(n, ign49); }
bool smallEven(int n, bool ign49) { return isSmall(n, ign49) && isEven(n, ign49); }

std::vector<int> colourNumbers(int colour)
{
    std::vector<int> nums;
    for (const std::int16_t n : boseNum()[std::size_t(colour)])
        if (n >= 1 && n <= 49)
            nums.push_back(n);
    return nums;
}

// An item column followed, where given, by the number columns it was spread onto.
void itemWithNumbers(Plan& p, const QString& table, const QString& column, const std::vector<int>& nums)
{
    p.same(table, column);
    p.numbers(nums);
}

} // namespace

std::vector<AmountUpdate> lastPostingUpdates(std::int64_t oldAmount, std::int64_t newAmount,
                                             const ChangeContext& c)
{
    Plan p(newAmount, oldAmount);
    p.allNumbers(c);
    // Each zodiac, then the numbers it was spread onto: with "每码" the zodiac
    // column holds the amount times its numbers and each number the amount;
    // without it the zodiac column holds the amount and each number its share.
    for (int z = 1; z <= 12; ++z) {
        const int count = zodiacCount(z, c.ign49);
        if (c.meima) {
            p.add(Plan::kShengxiao(), col("Sx", z), newAmount * count, oldAmount * count);
            p.numbers(zodiacNumbers(z, c.ign49));
        } else {
            p.same(Plan::kShengxiao(), col("Sx", z));
            for (int k : zodiacNumbers(z, c.ign49))
                p.add(Plan::kTema(), col("num", k), newAmount / count, oldAmount / count);
        }
    }
    p.items(QStringLiteral("PtShengxiao"), "Sx", 1, 12);
    p.items(QStringLiteral("PtlShengxiao"), "Sx", 2, 4);
    // Colour items; their numbers hold the amount only with "每码".
    const auto colourItems = [&](const QString& table, int items) {
        for (int i = 1; i <= items; ++i)
            itemWithNumbers(p, table, col("Bs", i),
                            c.meima ? colourNumbers(items == 3 ? i - 1 : (i - 1) / 2) : std::vector<int>{});
    };
    colourItems(QStringLiteral("Bose"), 3);
    colourItems(QStringLiteral("BoseDs"), 6);
    colourItems(QStringLiteral("BoseDx"), 6);
    p.duoXiao();
    const QString daxiao = QStringLiteral("Daxiao"), danshuang = QStringLiteral("Danshuang"),
                  dxds = QStringLiteral("DxDs"), heds = QStringLiteral("Hedanshuang");
    itemWithNumbers(p, daxiao, col("Dx", 1), numbersWhere(isBig, c.ign49));
    itemWithNumbers(p, daxiao, col("Dx", 2), numbersWhere(isSmall, c.ign49));
    itemWithNumbers(p, danshuang, col("Ds", 1), numbersWhere(isOdd, c.ign49));
    itemWithNumbers(p, danshuang, col("Ds", 2), numbersWhere(isEven, c.ign49));
    itemWithNumbers(p, dxds, col("Dxds", 1), numbersWhere(bigOdd, c.ign49));
    itemWithNumbers(p, dxds, col("Dxds", 2), numbersWhere(bigEven, c.ign49));
    itemWithNumbers(p, dxds, col("Dxds", 3), numbersWhere(smallOdd, c.ign49));
    itemWithNumbers(p, dxds, col("Dxds", 4), numbersWhere(smallEven, c.ign49));
    itemWithNumbers(p, heds, col("Heds", 1), numbersWhere(isHeDan, c.ign49));
    itemWithNumbers(p, heds, col("Heds", 2), numbersWhere(isHeShuang, c.ign49));
    return p.take();
}

std::vector<AmountUpdate> pickedPostingUpdates(std::int64_t picked, std::int64_t newAmount,
                                               const ChangeContext& c)
{
    Plan p(newAmount, picked);
    p.allNumbers(c);
    for (int z = 1; z <= 12; ++z) {
        if (c.meima) {
            const int count = zodiacCount(z, c.ign49);
            p.add(Plan::kShengxiao(), col("Sx", z), newAmount * count, picked * count);
        } else {
            p.same(Plan::kShengxiao(), col("Sx", z));
        }
    }
    p.items(QStringLiteral("Bose"), "Bs", 1, 3);
    p.items(QStringLiteral("BoseDs"), "Bs", 1, 6);
    p.items(QStringLiteral("BoseDx"), "Bs", 1, 6);
    p.duoXiao();
    p.items(QStringLiteral("Daxiao"), "Dx", 1, 2);
    p.items(QStringLiteral("Danshuang"), "Ds", 1, 2);
    p.items(QStringLiteral("DxDs"), "Dxds", 1, 4);
    p.items(QStringLiteral("Hedanshuang"), "Heds", 1, 2);
    p.items(QStringLiteral("PtShengxiao"), "Sx", 1, 12);
    p.items(QStringLiteral("PtlShengxiao"), "Sx", 2, 4);
    return p.take();
}

std::int64_t journalRowsOf(QSqlDatabase& db, const QString& time)
{
    return db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM XiaZu WHERE Time = ?"), {time}, 0)
        .toLongLong();
}

bool applyAmountChange(QSqlDatabase& db, const QString& time, std::int64_t oldAmount,
                       std::int64_t newAmount, const std::vector<AmountUpdate>& updates)
{
    db::Transaction tx(db);
    if (!tx.ok())
        return false;

    // The journal keeps its amounts as text: a row changes when its text reads
    // as a number equal to the old amount.
    std::vector<qint64> rows;
    {
        auto q = db::select(db, QStringLiteral("SELECT rowid, Money FROM XiaZu WHERE Time = ?"), {time});
        if (!q)
            return false;
        while (q->next()) {
            const auto v = parseNumber(q->value(1).toString());
            if (!q->value(1).isNull() && v && *v == double(oldAmount))
                rows.push_back(q->value(0).toLongLong());
        }
    }
    const QString newText = QString::number(newAmount);
    for (const qint64 rowid : rows)
        if (!db::exec(db, QStringLiteral("UPDATE XiaZu SET Money = ? WHERE rowid = ?"), {newText, rowid}))
            return false;

    for (const AmountUpdate& u : updates) {
        const bool ok = u.sought
                            ? db::exec(db, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ? AND Time = ?")
                                               .arg(u.table, u.column),
                                       {qint64(u.value), qint64(*u.sought), time})
                            : db::exec(db,
                                       QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 <> 0 AND DuoXiao = ? "
                                                      "AND Time = ?")
                                           .arg(u.table, u.column),
                                       {qint64(u.value), u.duoXiao, time});
        if (!ok)
            return false;
    }
    return tx.commit();
}

} // namespace ost

/*
 * Reads and prunes the settlement history in Lishi, reads and orders the result list in Duijiang,
 * and ranks the numbers through Ykarr. Every read goes through readRows, which takes the eight
 * columns of kColumns by position into a StoredRow. selectHistory adds five SUM queries over the
 * same condition and binds. The LedgerContext overloads pass on to the ledger's main file and
 * report a refused delete through the prompter.
 */
#include "settlement/History.h"

#include "ledger/LedgerContext.h"
#include "ledger/Prompter.h"
#include "store/Db.h"
#include "store/FailureWords.h"
#include "store/Store.h"

#include <QCollator>
#include <QLocale>
#include <QSqlQuery>
#include <algorithm>

namespace ost {

namespace {

// The order of these columns sets the StoredRow indices 0..7, because readRows reads them by
// position.
const QString kColumns =
    QStringLiteral("Qihao, Kaijiang, Name, Xiazhu, Jiangjin, Huishui, Yingfu, Shuying");

// nullopt only when the query itself fails. Zero matching rows give an empty vector. The SQL must
// select kColumns first.
std::optional<std::vector<StoredRow>> readRows(QSqlDatabase& db, const QString& sql,
                                               const Binds& binds)
{
    auto q = select(db, sql, binds);
    if (!q)
        return std::nullopt;
    std::vector<StoredRow> rows;
    while (q->next()) {
        StoredRow r;
        for (int c = 0; c < 8; ++c)
            r[std::size_t(c)] = q->value(c);
        rows.push_back(r);
    }
    return rows;
}

// The rows of a selection and the five sums over the same condition.
HistorySet selectHistory(QSqlDatabase& db, const QString& where, const Binds& binds)
{
    HistorySet set;
    // Only the condition's text is pasted into the SQL; its values stay bound. Rows come back in
    // rowid order, which is the order they were stored.
    auto rows = readRows(db,
                         QStringLiteral("SELECT %1 FROM Lishi WHERE %2 ORDER BY rowid")
                             .arg(kColumns, where),
                         binds);
    if (!rows) {
        set.ok = false;
        return set;
    }
    set.rows = std::move(*rows);
    const char* columns[5] = {"Xiazhu", "Jiangjin", "Huishui", "Yingfu", "Shuying"};
    // Each sum is its own query with the same condition and binds. A sum that fails sets ok to
    // false and the loop goes on to the next column, so that sum stays null.
    for (int i = 0; i < 5; ++i) {
        auto q = select(db,
                            QStringLiteral("SELECT SUM(%1) FROM Lishi WHERE %2")
                                .arg(QString::fromLatin1(columns[i]), where),
                            binds);
        if (!q || !q->next()) {
            set.ok = false;
            continue;
        }
        set.sums[std::size_t(i)] = q->value(0);
    }
    return set;
}

} // namespace

const std::array<QString, 8>& resultHeaders()
{
    static const std::array<QString, 8> headers = {
        QStringLiteral("期号"), QStringLiteral("开奖"), QStringLiteral("用户名"),
        QStringLiteral("下注额"), QStringLiteral("奖金"), QStringLiteral("回水"),
        QStringLiteral("应付"), QStringLiteral("输赢")};
    return headers;
}

QString cellText(const QVariant& v)
{
    if (v.isNull())
        return QString();
    // Doubles are shown with 15 significant digits in 'g' form, which drops trailing zeros: 2.50
    // shows as "2.5".
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

HistorySet historyOf(QSqlDatabase& db, const QString& name)
{
    return selectHistory(db, QStringLiteral("Name = ?"), {name});
}

HistorySet historyOf(QSqlDatabase& db, const QString& name, double from, double to)
{
    // The binds follow the order of the placeholders: from, to, then name.
    return selectHistory(db, QStringLiteral("Qihao >= ? AND Qihao <= ? AND Name = ?"),
                         {from, to, name});
}

HistorySet wholeHistory(QSqlDatabase& db)
{
    HistorySet set;
    // No SUM queries run here, so every entry of sums stays null.
    auto rows = readRows(db, QStringLiteral("SELECT %1 FROM Lishi ORDER BY rowid").arg(kColumns), {});
    set.ok = rows.has_value();
    if (rows)
        set.rows = std::move(*rows);
    return set;
}

bool deleteHistoryRange(QSqlDatabase& db, double from, double to, QString* why)
{
    return exec(db, QStringLiteral("DELETE FROM Lishi WHERE Qihao >= ? AND Qihao <= ?"), {from, to}, why);
}

bool clearHistory(QSqlDatabase& db, QString* why) { return exec(db, QStringLiteral("DELETE FROM Lishi"), {}, why); }

namespace {
// A delete of the history the file refused, told with the reason under it.
bool historyDeleted(LedgerContext& ledger, bool deleted, const QString& why)
{
    // Nothing is shown on success. On failure, the reason from the store goes under the message.
    if (!deleted)
        ledger.prompter().message(withReason(QStringLiteral("删除盈亏纪录失败，历史盈亏纪录未改变。"), why),
                                  QStringLiteral("删除盈亏"), MsgIcon::Warning);
    return deleted;
}
} // namespace

bool clearAllHistory(LedgerContext& ledger)
{
    // Cancel returns false before anything in the file is touched.
    if (!ledger.prompter().confirm(QStringLiteral("是否删除所有兑奖盈亏纪录？"),
                                   QStringLiteral("删除盈亏"), MsgIcon::Question))
        return false;
    QString why;
    return historyDeleted(ledger, clearHistory(ledger.store().main(), &why), why);
}

std::optional<std::vector<StoredRow>> readResultList(QSqlDatabase& db)
{
    return readRows(db, QStringLiteral("SELECT %1 FROM Duijiang ORDER BY rowid").arg(kColumns), {});
}

void sortResultRows(std::vector<StoredRow>& rows, int column)
{
    if (column < 0 || column > 7)
        return;
    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    // Column 1 (Kaijiang) and column 2 (Name) compare as text. The other columns compare as
    // numbers.
    const bool text = column == 1 || column == 2;
    // <0, 0, >0 as a compares with b; an empty value is the smallest.
    const auto compare = [&](const QVariant& a, const QVariant& b) -> int {
        // A null sorts smallest: a null against a value gives 0 − 1 = −1, and two nulls give 0.
        if (a.isNull() || b.isNull())
            return int(!a.isNull()) - int(!b.isNull());
        if (text)
            return collator.compare(a.toString(), b.toString());
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    };
    // Returning c > 0 puts larger values first. Ties go by Qihao ascending, and stable_sort keeps
    // the earlier order after that. For example, two rows with Xiazhu 300 from periods 2024018 and
    // 2024017 list 2024017 first.
    std::stable_sort(rows.begin(), rows.end(), [&](const StoredRow& a, const StoredRow& b) {
        const int c = compare(a[std::size_t(column)], b[std::size_t(column)]);
        if (c != 0)
            return c > 0;
        return a[0].toLongLong() < b[0].toLongLong();
    });
}

std::vector<std::pair<int, std::int64_t>> rankByResult(QSqlDatabase& db,
                                                       const std::array<std::int64_t, 50>& peiFuNum)
{
    {
        // All 49 updates run inside one transaction. Only indices 1..49 of peiFuNum are read.
        Transaction tx(db);
        for (int n = 1; n <= 49; ++n)
            exec(db, QStringLiteral("UPDATE Ykarr SET yks = ? WHERE num = ?"),
                     {qint64(peiFuNum[std::size_t(n)]), n});
        tx.commit();
    }
    std::vector<std::pair<int, std::int64_t>> ranked;
    // Smallest yks comes first, and equal yks keep rowid order. If the select fails, the ranking
    // is empty.
    if (auto q = select(db, QStringLiteral("SELECT num, yks FROM Ykarr ORDER BY yks, rowid"))) {
        while (q->next())
            ranked.emplace_back(q->value(0).toInt(), q->value(1).toLongLong());
    }
    return ranked;
}

std::vector<StoredRow> resultList(LedgerContext& ledger)
{
    // A list that cannot be read and an empty list both come back as an empty vector.
    return readResultList(ledger.store().main()).value_or(std::vector<StoredRow>{});
}

HistorySet historyOf(LedgerContext& ledger, const QString& name) { return historyOf(ledger.store().main(), name); }

HistorySet historyOf(LedgerContext& ledger, const QString& name, double from, double to)
{
    return historyOf(ledger.store().main(), name, from, to);
}

HistorySet wholeHistory(LedgerContext& ledger) { return wholeHistory(ledger.store().main()); }

bool deleteHistoryRange(LedgerContext& ledger, double from, double to)
{
    QString why;
    return historyDeleted(ledger, deleteHistoryRange(ledger.store().main(), from, to, &why), why);
}

std::vector<std::pair<int, std::int64_t>> rankByResult(LedgerContext& ledger)
{
    return rankByResult(ledger.store().main(), ledger.state().exp.PeiFuNum);
}

} // namespace ost

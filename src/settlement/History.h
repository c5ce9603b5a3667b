#pragma once
// Reading and pruning the settlement history (Lishi), reading and ordering the
// result list of the last settlement (Duijiang), and the ranking of numbers by
// result through the scratch table Ykarr. Every value is a bound parameter.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ost {

class LedgerContext;

// One row of Duijiang or Lishi as stored: Qihao, Kaijiang, Name, Xiazhu,
// Jiangjin, Huishui, Yingfu, Shuying.
using StoredRow = std::array<QVariant, 8>;

// The grid headers of those eight columns.
const std::array<QString, 8>& resultHeaders();

// The text a grid shows for a stored value.
QString cellText(const QVariant& v);

// A listed selection of the history with the sums of its rows.
struct HistorySet {
    std::vector<StoredRow> rows;          // in stored order
    // Sums of Xiazhu, Jiangjin, Huishui, Yingfu, Shuying over the rows; null
    // over no rows.
    std::array<QVariant, 5> sums;
    bool ok = true;                       // false when a query failed (rows empty)
};

// The history rows of one name ("总计" for the totals) over every period, or
// over the periods from..to inclusive.
HistorySet historyOf(QSqlDatabase& db, const QString& name);
HistorySet historyOf(QSqlDatabase& db, const QString& name, double from, double to);
// Every history row (customers' and totals), without sums.
HistorySet wholeHistory(QSqlDatabase& db);

// Deletes the history rows of the periods from..to inclusive, every name;
// false, and why in why, when the file refuses.
bool deleteHistoryRange(QSqlDatabase& db, double from, double to, QString* why = nullptr);
// Deletes the whole history.
bool clearHistory(QSqlDatabase& db, QString* why = nullptr);

// The clear-all command: asks "是否删除所有兑奖盈亏纪录？" and empties Lishi on OK.
// Returns true when the history was cleared. A delete the file refuses, here
// and in the range delete below, shows "删除盈亏纪录失败，历史盈亏纪录未改变。"
// with the reason under it.
bool clearAllHistory(LedgerContext& ledger);

// The result list in stored order; nullopt when it could not be read.
std::optional<std::vector<StoredRow>> readResultList(QSqlDatabase& db);

// Orders result rows by one column, largest first (names and draw texts in
// Chinese collation, descending), equal values by period ascending, then as
// they were.
void sortResultRows(std::vector<StoredRow>& rows, int column);

// The ranking: stores each number's result into Ykarr and returns its rows as
// (num, yks), smallest result first; equal results in stored order.
std::vector<std::pair<int, std::int64_t>> rankByResult(QSqlDatabase& db,
                                                       const std::array<std::int64_t, 50>& peiFuNum);

// What the result, history and ranking windows show, read for them from the
// ledger's main file, so that no window reads the tables itself.
std::vector<StoredRow> resultList(LedgerContext& ledger); // empty when it could not be read
HistorySet historyOf(LedgerContext& ledger, const QString& name);
HistorySet historyOf(LedgerContext& ledger, const QString& name, double from, double to);
HistorySet wholeHistory(LedgerContext& ledger);
bool deleteHistoryRange(LedgerContext& ledger, double from, double to);
// The numbers ranked by the result of the figures now shown.
std::vector<std::pair<int, std::int64_t>> rankByResult(LedgerContext& ledger);

} // namespace ost

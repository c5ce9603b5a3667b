#include "display/PostingList.h"

#include "customers/Customers.h"
#include "model/Amount.h"
#include "shell/AppState.h"

#include <QSqlQuery>
#include <QStringList>

namespace ost {

namespace {
const QString kSelect =
    QStringLiteral("SELECT idx, Name, Time, Bet, Money, Meima, Sanlie, hefen, BeiZhu FROM XiaZu WHERE ");
const QString kOrder = QStringLiteral(" ORDER BY idx, rowid");

// One test per ticked kind box: rows whose kind flag is set.
QString kindCondition(const AppState& st)
{
    const std::pair<bool, const char*> kinds[] = {
        {st.bolChkTm, "bolTm"},     {st.bolChkSx, "bolSx"},     {st.bolChkBs, "bolBs"},
        {st.bolChkBsDs, "bolBsds"}, {st.bolChkBsDx, "bolBsdx"}, {st.bolChkDxDs, "bolDxds"},
        {st.bolChkDx, "bolDx"},     {st.bolChkDs, "bolDs"},     {st.bolChkHeds, "bolHeDs"}};
    QStringList tests;
    for (const auto& [ticked, column] : kinds)
        if (ticked)
            tests << QString::fromLatin1(column) + QStringLiteral(" <> 0");
    return tests.isEmpty() ? QStringLiteral("0") : u'(' + tests.join(QStringLiteral(" OR ")) + u')';
}

const std::array<const char*, kPostingListColumns> kHeaders = {
    "批次", "用户名", "下注时间", "下注项", "下注额", "每码", "散列", "合分", "备注"};
const std::array<int, kPostingListColumns> kWidths = {500, 700, 2000, 900, 900, 500, 500, 500, 1600};
constexpr int kColTime = 2;
constexpr int kColBet = 3;
constexpr int kColMoney = 4;
} // namespace

ListQuery XianShiFlexQuery(const AppState& st)
{
    return {kSelect + kindCondition(st) + kOrder, {}};
}

ListQuery XianShiFlexCustomQuery(const AppState& st)
{
    return {kSelect + nameCondition() + QStringLiteral(" AND Name <> '' AND ") +
                kindCondition(st) + kOrder,
            {st.CusName}};
}

ListQuery postingListQuery(const AppState& st)
{
    return st.bolCustomView ? XianShiFlexCustomQuery(st) : XianShiFlexQuery(st);
}

bool PostingListModel::refill(QSqlDatabase& db, const ListQuery& query)
{
    auto q = db::select(db, query.sql, query.binds);
    if (!q)
        return false;
    std::vector<std::array<QString, kPostingListColumns>> rows;
    while (q->next()) {
        auto& row = rows.emplace_back();
        for (int c = 0; c < kPostingListColumns; ++c)
            row[c] = q->value(c).toString();
    }
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    return true;
}

void PostingListModel::clear()
{
    beginResetModel();
    rows_.clear();
    endResetModel();
}

int PostingListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int PostingListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kPostingListColumns;
}

QVariant PostingListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    return text(index.row(), index.column());
}

QVariant PostingListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return headerText(section);
    return section + 1;
}

QString PostingListModel::text(int row, int col) const
{
    if (col < 0 || col >= kPostingListColumns)
        return QString();
    if (row < 0 || row >= int(rows_.size()))
        return headerText(col);
    return rows_[row][col];
}

PostingPick PostingListModel::pickRow(int row) const
{
    PostingPick pick;
    pick.SltTime = text(row, kColTime);
    pick.SltBet = text(row, kColBet);
    pick.SltMoney = toInt32(leadingNumber(text(row, kColMoney))).value_or(0);
    return pick;
}

QString PostingListModel::headerText(int col)
{
    return col >= 0 && col < kPostingListColumns ? QString::fromUtf8(kHeaders[col]) : QString();
}

int PostingListModel::columnWidthTwips(int col)
{
    return col >= 0 && col < kPostingListColumns ? kWidths[col] : 0;
}

} // namespace ost

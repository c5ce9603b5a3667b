#include "display/PostingList.h"

#include "customers/Customers.h"
#include "model/Amount.h"
#include "ledger/AppState.h"
#include "store/Sqlite.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <charconv>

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

void PostingListModel::Rows::add(std::u16string_view cell)
{
    text.insert(text.end(), cell.begin(), cell.end());
    ends.push_back(std::uint32_t(text.size()));
}

void PostingListModel::Rows::append(const Rows& more)
{
    const auto base = std::uint32_t(text.size());
    text.insert(text.end(), more.text.begin(), more.text.end());
    for (const std::uint32_t e : more.ends)
        ends.push_back(base + e);
    if (more.count() > 0)
        lastIdx = more.lastIdx;
}

namespace {
std::u16string_view viewOf(const QString& s)
{
    return std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), std::size_t(s.size()));
}
} // namespace

bool PostingListModel::readRows(QSqlDatabase& db, const ListQuery& query, Rows& rows, QVariant* firstIdx)
{
    db::Statement st(db::sqliteHandle(db), query.sql, query.binds);
    if (st.ok()) {
        // Straight through SQLite, each cell as Qt Sql would give it as text.
        using T = db::Statement::Type;
        while (st.next()) {
            for (int c = 0; c < kPostingListColumns; ++c) {
                switch (st.type(c)) {
                case T::Text:
                    rows.add(st.text16(c));
                    break;
                case T::Null:
                    rows.add({});
                    break;
                case T::Integer: {
                    char digits[24];
                    const auto end = std::to_chars(digits, digits + sizeof digits, st.integer(c)).ptr;
                    char16_t wide[24];
                    std::copy(digits, end, wide);
                    rows.add(std::u16string_view(wide, std::size_t(end - digits)));
                    break;
                }
                default:
                    rows.add(viewOf(st.value(c).toString()));
                    break;
                }
            }
            rows.lastIdx = st.value(0);
            if (firstIdx && rows.count() == 1)
                *firstIdx = rows.lastIdx;
        }
        return !st.failed();
    }
    auto q = db::select(db, query.sql, query.binds);
    if (!q)
        return false;
    while (q->next()) {
        for (int c = 0; c < kPostingListColumns; ++c)
            rows.add(viewOf(q->value(c).toString()));
        rows.lastIdx = q->value(0);
        if (firstIdx && rows.count() == 1)
            *firstIdx = rows.lastIdx;
    }
    return true;
}

QVariantList PostingListModel::journalRow(QSqlDatabase& db, qint64 rowid)
{
    QVariantList out;
    if (auto q = db::select(db, QStringLiteral("SELECT * FROM XiaZu WHERE rowid = ?"), {rowid});
        q && q->next())
        for (int c = 0; c < q->record().count(); ++c)
            out << q->value(c);
    return out;
}

std::optional<PostingListModel::Journal> PostingListModel::journalNow(QSqlDatabase& db)
{
    const QVariant count = db::scalar(db, QStringLiteral("SELECT count(*) FROM XiaZu"));
    const QVariant maxRowid = db::scalar(db, QStringLiteral("SELECT max(rowid) FROM XiaZu"));
    if (!count.isValid())
        return std::nullopt;
    Journal j;
    j.count = count.toLongLong();
    j.maxRowid = maxRowid.toLongLong(); // 0 for an empty journal
    j.lastRow = journalRow(db, j.maxRowid);
    return j;
}

bool PostingListModel::refill(QSqlDatabase& db, const ListQuery& query)
{
    Rows rows;
    if (!readRows(db, query, rows, nullptr))
        return false;
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    const auto now = journalNow(db);
    seenQuery_ = now ? std::optional(query) : std::nullopt;
    if (now)
        seen_ = *now;
    return true;
}

namespace {
// The list query restricted to the rows stored after one rowid up to another,
// or an empty text when the query is not one of the list's own.
QString appendedRowsQuery(const QString& sql)
{
    if (!sql.startsWith(kSelect) || !sql.endsWith(kOrder))
        return QString();
    const QStringView cond =
        QStringView(sql).sliced(kSelect.size(), sql.size() - kSelect.size() - kOrder.size());
    return kSelect + u'(' + cond.toString() + QStringLiteral(") AND rowid > ? AND rowid <= ?") + kOrder;
}

// Whether a running number sorts at or after another (both whole numbers).
bool notBelow(const QVariant& idx, const QVariant& last)
{
    return idx.typeId() == QMetaType::LongLong && last.typeId() == QMetaType::LongLong
           && idx.toLongLong() >= last.toLongLong();
}
} // namespace

bool PostingListModel::refresh(QSqlDatabase& db, const ListQuery& query)
{
    if (!seenQuery_ || seenQuery_->sql != query.sql || seenQuery_->binds != query.binds)
        return refill(db, query);
    const QString appended = appendedRowsQuery(query.sql);
    const auto now = journalNow(db);
    // The last row seen is still there as it was (its rowid was not freed and
    // taken again), and every row seen before is still there: the count grew by
    // exactly the rows stored after it.
    if (appended.isEmpty() || !now || now->maxRowid < seen_.maxRowid
        || journalRow(db, seen_.maxRowid) != seen_.lastRow)
        return refill(db, query);
    const qint64 newer = db::scalar(db, QStringLiteral("SELECT count(*) FROM XiaZu WHERE rowid > ?"),
                                    {seen_.maxRowid}, -1)
                             .toLongLong();
    if (newer < 0 || now->count - newer != seen_.count)
        return refill(db, query);
    if (newer > 0) {
        db::Binds binds = query.binds;
        binds.push_back(seen_.maxRowid);
        binds.push_back(now->maxRowid);
        Rows more;
        QVariant firstIdx;
        if (!readRows(db, {appended, binds}, more, &firstIdx))
            return refill(db, query);
        if (more.count() > 0) {
            // Rows listed before the last listed one need the whole list sorted again.
            if (rows_.count() > 0 && !notBelow(firstIdx, rows_.lastIdx))
                return refill(db, query);
            const int from = int(rows_.count());
            beginInsertRows(QModelIndex(), from, from + int(more.count()) - 1);
            rows_.append(more);
            endInsertRows();
        }
    }
    seen_ = *now;
    return true;
}

void PostingListModel::clear()
{
    beginResetModel();
    rows_ = Rows{};
    endResetModel();
    seenQuery_.reset();
}

int PostingListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.count());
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
    if (row < 0 || row >= int(rows_.count()))
        return headerText(col);
    const std::size_t cell = std::size_t(row) * kPostingListColumns + std::size_t(col);
    const std::uint32_t begin = cell == 0 ? 0 : rows_.ends[cell - 1], end = rows_.ends[cell];
    return QString(reinterpret_cast<const QChar*>(rows_.text.data() + begin), qsizetype(end - begin));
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

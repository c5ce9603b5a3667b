/*
 * Lists the journal rows of the ticked kinds as a table model that reads lazily. Every list query
 * is one select, a kind condition and a running-number order, so conditionOf can take the
 * condition back out. refill counts the rows and resets the model. refresh tries changedInPlace,
 * then appends only newer rows or refills. page reads 64-row pages on demand into flat UTF-16
 * buffers and drops the least recently used. keepShown and showAgain swap the previous list out
 * and back so that returning to it reads nothing again.
 */
#include "display/PostingList.h"

#include "customers/Customers.h"
#include "model/Amount.h"
#include "ledger/AppState.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QStringList>
#include <algorithm>
#include <charconv>

namespace ost {

namespace {
// Nine columns, as many as kPostingListColumns. readInto takes column 0 as the running number and,
// for the list's own queries, the rowid that follows these.
const QString kListed = QStringLiteral("idx, Name, Time, Bet, Money, Meima, Sanlie, hefen, BeiZhu");
const QString kSelect = QStringLiteral("SELECT ") + kListed + QStringLiteral(" FROM XiaZu WHERE ");
// rowid breaks ties between equal running numbers, so every row has one place and readPage can
// continue from a single row's key.
const QString kOrder = QStringLiteral(" ORDER BY idx, rowid");

// One test per ticked kind box: rows whose kind flag is set.
QString kindCondition(const AppState& st)
{
    // Only nine boxes are tested here; the journal rows of 平特肖, 平特连肖 and 多肖 carry bolSx and go
    // with its box.
    const std::pair<bool, const char*> kinds[] = {
        {st.bolChkTm, "bolTm"},     {st.bolChkSx, "bolSx"},     {st.bolChkBs, "bolBs"},
        {st.bolChkBsds, "bolBsds"}, {st.bolChkBsDx, "bolBsdx"}, {st.bolChkDxDs, "bolDxds"},
        {st.bolChkDx, "bolDx"},     {st.bolChkDs, "bolDs"},     {st.bolChkHeds, "bolHeDs"}};
    QStringList tests;
    for (const auto& [ticked, column] : kinds)
        if (ticked)
            tests << QString::fromLatin1(column) + QStringLiteral(" <> 0");
    // With no box ticked the condition is the constant 0, which lists no row but still has the
    // shape conditionOf parses. With Tm and Dx ticked it is (bolTm <> 0 OR bolDx <> 0).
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
    // No binds, because the kind condition takes no parameters.
    return {kSelect + kindCondition(st) + kOrder, {}};
}

ListQuery XianShiFlexCustomQuery(const AppState& st)
{
    // CusName is the only bind, for nameCondition; the Name <> '' test keeps rows with an empty
    // name out whatever nameCondition matches.
    return {kSelect + nameCondition() + QStringLiteral(" AND Name <> '' AND ") +
                kindCondition(st) + kOrder,
            {st.CusName}};
}

ListQuery postingListQuery(const AppState& st)
{
    return st.bolCustomView ? XianShiFlexCustomQuery(st) : XianShiFlexQuery(st);
}

namespace {
// The listed columns and the rowid, which keys the pages.
const QString kColumns = QStringLiteral("SELECT ") + kListed + QStringLiteral(", rowid FROM XiaZu WHERE ");
// The list's own ascending order; kDescending is its exact reverse, used to read back from a later
// row.
const QString& kAscending = kOrder;
const QString kDescending = QStringLiteral(" ORDER BY idx DESC, rowid DESC");

// The condition of one of the list's own queries, or an empty text.
QString conditionOf(const QString& sql)
{
    // Only text built from kSelect and kOrder yields a condition. Any other query gets an empty
    // one and is read by offset from its start.
    if (!sql.startsWith(kSelect) || !sql.endsWith(kOrder))
        return QString();
    // For example, SELECT … WHERE (bolTm <> 0) ORDER BY idx, rowid gives ((bolTm <> 0)). The outer
    // parentheses keep an OR inside apart from the AND tests appended later.
    return u'(' + sql.sliced(kSelect.size(), sql.size() - kSelect.size() - kOrder.size()) + u')';
}

// Whether a running number sorts at or after another (both whole numbers).
bool notBelow(const QVariant& idx, const QVariant& last)
{
    // A null or non-integer running number on either side counts as below, which sends refresh to
    // a full refill.
    return idx.typeId() == QMetaType::LongLong && last.typeId() == QMetaType::LongLong
           && idx.toLongLong() >= last.toLongLong();
}

// One cell as Qt Sql would give it as text.
void addCell(const Statement& st, int c, std::u16string& out)
{
    using T = Statement::Type;
    // Integers are formatted with to_chars without a QVariant per cell; types other than text,
    // null and integer go through QVariant's text.
    switch (st.type(c)) {
    case T::Text:
        out.assign(st.text16(c));
        break;
    case T::Null:
        out.clear();
        break;
    case T::Integer: {
        // 24 chars are enough for any 64-bit integer in decimal, including its sign.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, st.integer(c)).ptr;
        out.assign(digits, end);
        break;
    }
    default: {
        const QString text = st.value(c).toString();
        // QString holds UTF-16, so its code units copy straight into the char16_t cell.
        out.assign(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
        break;
    }
    }
}
} // namespace

bool PostingListModel::readInto(QSqlDatabase& db, const QString& sql, const Binds& binds, RowOrder order,
                                RowKey key, Page& out)
{
    // All rows are read before out is touched, so a query that fails, at the start or midway,
    // leaves out as it was.
    Statement st(sqliteHandle(db), sql, binds);
    if (!st.ok())
        return false;
    std::vector<std::array<std::u16string, kPostingListColumns>> rows;
    std::vector<Key> keys;
    while (st.next()) {
        auto& row = rows.emplace_back();
        for (int c = 0; c < kPostingListColumns; ++c)
            addCell(st, c, row[std::size_t(c)]);
        // Column kPostingListColumns is the rowid that kColumns appends. Without it the key holds
        // the running number only, with rowid 0.
        keys.push_back({st.value(0), key == RowKey::Rowid ? st.integer(kPostingListColumns) : 0});
    }
    if (st.failed())
        return false;
    // A page read backwards from a later row is turned round, so its cells, first and last follow
    // the list's order.
    if (order == RowOrder::Reversed) {
        std::reverse(rows.begin(), rows.end());
        std::reverse(keys.begin(), keys.end());
    }
    out = Page{};
    // Only each cell's end offset is stored, so cell k spans ends[k-1] to ends[k]. For example,
    // cells "ab" and "" give ends 2 and 2.
    for (const auto& row : rows)
        for (const auto& cell : row) {
            out.text.insert(out.text.end(), cell.begin(), cell.end());
            out.ends.push_back(std::uint32_t(out.text.size()));
        }
    if (!keys.empty()) {
        out.first = keys.front();
        out.last = keys.back();
    }
    // Only pages read with rowids can be matched against the rowids changedInPlace finds.
    if (key == RowKey::Rowid)
        for (const Key& k : keys)
            out.rowids.push_back(k.rowid);
    return true;
}

bool PostingListModel::readPage(int index, Page& out) const
{
    if (!db_ || !source_)
        return false;
    // For example, with 150 rows page 2 starts at 128 and holds min(64, 22) = 22 rows, while page
    // 3 would hold none and is refused.
    const int from = index * kPageRows;
    const int rows = std::min(kPageRows, count_ - from);
    if (rows <= 0)
        return false;
    const ListQuery& q = source_->query;
    // A query with no condition has nothing to add rowid bounds to, so it is read by plain offset
    // and a short page is accepted.
    if (source_->condition.isEmpty())
        return readInto(*db_, q.sql + QStringLiteral(" LIMIT ? OFFSET ?"), plus(q.binds, {rows, from}),
                        RowOrder::AsListed, RowKey::None, out);

    // Bounding by the last rowid seen keeps rows stored after the count out of every page, so row
    // places agree with count_.
    const QString base = kColumns + source_->condition + QStringLiteral(" AND rowid <= ?");
    const Binds binds = plus(q.binds, {seen_.maxRowid});
    // A read that returns fewer rows than the page should hold counts as failed, so rows cannot
    // shift into the wrong places.
    const auto whole = [&](bool read) { return read && out.count() == rows; };
    // Next to a page already read: on from its last row, or back from its first.
    if (const auto prev = pages_.find(index - 1); prev != pages_.end() && !prev->second.last.idx.isNull()) {
        const Key& k = prev->second.last;
        // Rows after the key, meaning a larger running number, or an equal one with a larger
        // rowid, taken in ascending order.
        if (whole(readInto(*db_, base + QStringLiteral(" AND idx >= ? AND (idx > ? OR rowid > ?)") + kAscending
                                     + QStringLiteral(" LIMIT ?"),
                           plus(binds, {k.idx, k.idx, k.rowid, rows}), RowOrder::AsListed, RowKey::Rowid, out)))
            return true;
    }
    if (const auto next = pages_.find(index + 1); next != pages_.end() && !next->second.first.idx.isNull()) {
        const Key& k = next->second.first;
        // Rows before the next page's first key, read in descending order and turned round by
        // readInto.
        if (whole(readInto(*db_, base + QStringLiteral(" AND idx <= ? AND (idx < ? OR rowid < ?)") + kDescending
                                     + QStringLiteral(" LIMIT ?"),
                           plus(binds, {k.idx, k.idx, k.rowid, rows}), RowOrder::Reversed, RowKey::Rowid, out)))
            return true;
    }
    // Elsewhere: by its place, counted from the nearer end.
    const int after = count_ - from - rows;
    // Offset from the nearer end. With 1000 rows, page 14 starts at 896 and has after = 1000 - 896
    // - 64 = 40, so it is read descending with OFFSET 40.
    if (from <= after)
        return whole(readInto(*db_, base + kAscending + QStringLiteral(" LIMIT ? OFFSET ?"),
                              plus(binds, {rows, from}), RowOrder::AsListed, RowKey::Rowid, out));
    return whole(readInto(*db_, base + kDescending + QStringLiteral(" LIMIT ? OFFSET ?"),
                          plus(binds, {rows, after}), RowOrder::Reversed, RowKey::Rowid, out));
}

const PostingListModel::Page* PostingListModel::page(int index) const
{
    auto it = pages_.find(index);
    if (it == pages_.end()) {
        Page read;
        if (!readPage(index, read))
            return nullptr;
        // Once kPagesKept pages are held, the least recently used one goes, and letGo_ records
        // that a view may still show its rows.
        if (pages_.size() >= kPagesKept) {
            auto oldest = std::min_element(pages_.begin(), pages_.end(), [](const auto& a, const auto& b) {
                return a.second.used < b.second.used;
            });
            pages_.erase(oldest);
            letGo_ = true;
        }
        it = pages_.emplace(index, std::move(read)).first;
    }
    // Each access stamps a rising counter, and the smallest stamp marks the page to drop.
    it->second.used = ++uses_;
    return &it->second;
}

bool PostingListModel::refill(QSqlDatabase& db, const ListQuery& query)
{
    // One look at the journal per refill, which also puts the kept counts right before countListed
    // uses them.
    return refillAt(db, query, journalNow(db));
}

bool PostingListModel::refillAt(QSqlDatabase& db, const ListQuery& query, const std::optional<Journal>& now)
{
    Source source{query, conditionOf(query.sql)};
    // Without a look, no count or page can be trusted from one call to the next.
    if (!now)
        source.condition.clear(); // no look at the journal: read from the start, refilled every time
    QVariant counted;
    refreshed_ = Refreshed::Nothing;
    // Checked before any count, so going back to the list shown before runs no query.
    if (showAgain(db, source, now))
        return true;
    // A query with no condition is counted whole each time; the list's own queries are counted
    // from what is kept, by countListed.
    if (source.condition.isEmpty())
        counted = scalar(db, QStringLiteral("SELECT count(*) FROM (%1)").arg(query.sql), query.binds);
    else if (const auto n = countListed(db, source, *now))
        counted = *n;
    // On failure nothing has been reset, so the rows shown stay and false is returned.
    if (!counted.isValid())
        return false;
    beginResetModel();
    refreshed_ = Refreshed::Moved;
    // keepShown has to run inside the reset and before source_ is replaced, since it moves source_
    // and pages_ into before_.
    keepShown();
    db_ = &db;
    source_ = std::move(source);
    count_ = int(counted.toLongLong());
    // Without a look, seen_ is the default and the condition is empty, so the next refresh
    // refills.
    seen_ = now.value_or(Journal{});
    pages_.clear();
    letGo_ = false;
    lastIdx_ = QVariant();
    endResetModel();
    // Reading the last page sets lastIdx_, which refresh compares with the first running number
    // among newly stored rows.
    if (count_ > 0)
        if (const Page* last = page((count_ - 1) / kPageRows))
            lastIdx_ = last->last.idx;
    return true;
}

bool PostingListModel::showAgain(QSqlDatabase& db, const Source& source, const std::optional<Journal>& now)
{
    // Equal marks and the same last rowid: every row it read is there as it was,
    // and none was added.
    if (!before_ || !before_->source || !now || db_ != &db || source.condition.isEmpty()
        || before_->source->query.sql != source.query.sql || before_->source->query.binds != source.query.binds
        || before_->seen.mark != now->mark || before_->seen.maxRowid != now->maxRowid)
        return false;
    Shown back = std::move(*before_);
    beginResetModel();
    refreshed_ = Refreshed::Moved;
    // The list shown now becomes the one before, so two views can be switched back and forth
    // without reading again.
    keepShown();
    source_ = std::move(back.source);
    count_ = back.count;
    lastIdx_ = std::move(back.lastIdx);
    seen_ = back.seen;
    pages_ = std::move(back.pages);
    letGo_ = false;
    endResetModel();
    return true;
}

void PostingListModel::keepShown()
{
    before_.reset();
    // Only lists of the list's own queries are kept; another query's list is dropped along with
    // its pages.
    if (source_ && !source_->condition.isEmpty())
        before_ = Shown{std::move(source_), count_, lastIdx_, seen_, std::move(pages_)};
    pages_.clear();
}

bool PostingListModel::refresh(QSqlDatabase& db, const ListQuery& query)
{
    // A different query or connection, or a query with no condition, takes the full refill.
    if (!source_ || db_ != &db || source_->condition.isEmpty() || source_->query.sql != query.sql
        || source_->query.binds != query.binds)
        return refill(db, query);
    refreshed_ = Refreshed::Nothing;
    const auto now = journalNow(db);
    // Changes in place are tried first, since they keep the count, the pages not touched and the
    // view's place.
    if (now && now->mark != seen_.mark && changedInPlace(db, *now))
        return true;
    // Every row seen is still there as it was: only rows stored after the last
    // one seen can be new.
    if (!now || now->mark != seen_.mark || now->maxRowid < seen_.maxRowid)
        return refillAt(db, query, now);
    // For example, with seen_.maxRowid 100 and a journal now ending at 104, only rowids 101 to 104
    // are counted under the list's condition.
    if (now->maxRowid > seen_.maxRowid) {
        const QString newer = source_->condition + QStringLiteral(" AND rowid > ? AND rowid <= ?");
        const Binds binds = plus(query.binds, {seen_.maxRowid, now->maxRowid});
        const QVariant added = scalar(db, QStringLiteral("SELECT count(*) FROM XiaZu WHERE ") + newer, binds);
        if (!added.isValid())
            return refillAt(db, query, now);
        // Keeps the kept count of this query in step, so the next refill with it need not count
        // again.
        countAdded(*source_, added.toLongLong(), now->maxRowid);
        if (const int n = int(added.toLongLong()); n > 0) {
            const QString idx = QStringLiteral("SELECT idx FROM XiaZu WHERE ") + newer;
            const QVariant first = scalar(db, idx + kAscending + QStringLiteral(" LIMIT 1"), binds);
            const QVariant last = scalar(db, idx + kDescending + QStringLiteral(" LIMIT 1"), binds);
            // Rows listed before the last listed one need the whole list sorted again.
            if (count_ > 0 && !notBelow(first, lastIdx_))
                return refillAt(db, query, now);
            // For example, a count of 130 leaves page 2 holding 2 rows, so it is dropped and
            // reread with the new rows; at 128 the new rows start a new page.
            if (count_ % kPageRows != 0)
                pages_.erase(count_ / kPageRows); // the last page grows
            // seen_ moves before the insert, so pages read while the view handles it are bounded
            // by the new last rowid.
            seen_ = *now;
            beginInsertRows(QModelIndex(), count_, count_ + n - 1);
            refreshed_ = Refreshed::Moved;
            count_ += n;
            lastIdx_ = last;
            endInsertRows();
        }
    }
    // Also when no new row is listed: this look becomes the base the next refresh compares with.
    seen_ = *now;
    return true;
}

void PostingListModel::clear()
{
    beginResetModel();
    refreshed_ = Refreshed::Moved;
    db_ = nullptr;
    source_.reset();
    before_.reset();
    count_ = 0;
    pages_.clear();
    letGo_ = false;
    lastIdx_ = QVariant();
    endResetModel();
}

int PostingListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the root has rows.
    return parent.isValid() ? 0 : count_;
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

namespace {

// The list's headers, as the list and its titles give them.
QVariant listHeaderData(int section, Qt::Orientation orientation, int role)
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return PostingListModel::headerText(section);
    // Vertical sections are numbered from 1.
    return section + 1;
}

} // namespace

QVariant PostingListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return listHeaderData(section, orientation, role);
}

int PostingListTitles::rowCount(const QModelIndex&) const
{
    // No rows, so a view of it shows its header alone.
    return 0;
}

int PostingListTitles::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kPostingListColumns;
}

QVariant PostingListTitles::data(const QModelIndex&, int) const
{
    return QVariant();
}

QVariant PostingListTitles::headerData(int section, Qt::Orientation orientation, int role) const
{
    return listHeaderData(section, orientation, role);
}

QString PostingListModel::text(int row, int col) const
{
    if (col < 0 || col >= kPostingListColumns)
        return QString();
    // Rows outside the list give the header texts, which is how pickRow(-1) picks them.
    if (row < 0 || row >= count_)
        return headerText(col);
    const Page* p = page(row / kPageRows);
    // For example, row 130, column 4 lies in page 2 at cell (130 % 64) * 9 + 4 = 22.
    const std::size_t cell = std::size_t(row % kPageRows) * kPostingListColumns + std::size_t(col);
    // A page read by plain offset may be short, so the cell is checked against what it holds.
    if (!p || cell >= p->ends.size())
        return QString();
    const std::uint32_t begin = cell == 0 ? 0 : p->ends[cell - 1], end = p->ends[cell];
    return QString(reinterpret_cast<const QChar*>(p->text.data() + begin), qsizetype(end - begin));
}

PostingPick PostingListModel::pickRow(int row) const
{
    PostingPick pick;
    pick.SltTime = text(row, kColTime);
    pick.SltBet = text(row, kColBet);
    // Money text with no leading number, or one beyond 32 bits, picks 0.
    pick.SltMoney = toInt32(leadingNumber(text(row, kColMoney))).value_or(0);
    return pick;
}

QString PostingListModel::headerText(int col)
{
    return col >= 0 && col < kPostingListColumns ? QString::fromUtf8(kHeaders[col]) : QString();
}

int PostingListModel::columnWidthTwips(int col)
{
    // Outside the columns the width is 0.
    return col >= 0 && col < kPostingListColumns ? kWidths[col] : 0;
}

} // namespace ost

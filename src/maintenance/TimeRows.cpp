#include "maintenance/TimeRows.h"

#include "model/Amount.h"
#include "store/Sqlite.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <string_view>

namespace ost {

namespace {

StoredTable::Role roleOf(const QString& column)
{
    using Role = StoredTable::Role;
    const QString name = column.toLower();
    if (name == u"rowid_" || name == u"name" || name == u"time" || name == u"peilv" || name == u"huishui"
        || name == u"peilv5" || name == u"huishui5" || name == u"idl" || name == u"idx")
        return Role::Aside;
    if (isStakeColumn(name))
        return Role::Stake;
    return name == u"money" ? Role::Money : Role::Setting;
}

// The statement's columns as out's: worked out into `layout` on its first
// use, then taken from it (a statement keeps the columns it was prepared with).
void takeLayout(const Statement& st, StoredTable& layout, StoredTable& out)
{
    out.width = st.columnCount();
    if (layout.columnNames.isEmpty()) {
        layout = StoredTable{};
        layout.width = out.width;
        for (int i = 0; i < out.width; ++i)
            layout.columnNames << st.columnName(i);
        // The first of two columns of one name is the one a look-up by name finds.
        for (int i = out.width - 1; i >= 0; --i)
            layout.columns.insert(layout.columnNames[i].toLower(), i);
        for (const QString& column : layout.columnNames)
            layout.roles.push_back(roleOf(column));
    }
    out.columnNames = layout.columnNames;
    out.columns = layout.columns;
    out.roles = layout.roles;
}

// The statement's row at hand appended to out (its rowid first).
void appendRow(const Statement& st, StoredTable& out)
{
    out.rowids.push_back(st.integer(0));
    for (int i = 0; i < out.width; ++i)
        out.cells.push_back(st.value(i));
}

// Reads a table's rows of the time string.
bool readTable(sqlite3* handle, const QString& table, const QString& time, StoredTable& out, QString* error)
{
    out.name = table;
    Statement st(handle, QStringLiteral("SELECT rowid AS rowid_, * FROM %1 WHERE Time = ? ORDER BY rowid").arg(table),
                 {time});
    if (!st.ok()) {
        if (error)
            *error = st.error();
        return false;
    }
    // The layout is taken after the first step: a kept statement is prepared
    // again there when the table was made anew since.
    bool row = st.next();
    StoredTable layout;
    takeLayout(st, layout, out);
    // The cells are many (a second may hold thousands of postings): room for
    // all at once spares moving them as the vector grows (3 000 postings of a
    // second are changed in about half the time).
    Statement count(handle, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Time = ?").arg(table), {time});
    if (count.next())
        out.cells.reserve(std::size_t(count.integer(0)) * std::size_t(out.width));
    for (; row; row = st.next())
        appendRow(st, out);
    if (st.failed() && error)
        *error = st.error();
    return !st.failed();
}

// A cell that holds no stake, read for comparing: no value, 0, no and an empty
// text alike (an exchange workbook brings an unwritten yes/no back as no).
QString settingText(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QString();
    if (const auto n = numberOf(v))
        return *n == 0 ? QString() : QString::number(*n, 'g', 15);
    return v.toString();
}

// One cell as a binding compares it, tagged with its column, onto the key;
// nothing where it reads as nothing (no stake; no value, 0, no or an empty
// text elsewhere). A stake is written to 15 significant digits, as
// sameTo15Digits compares two (std::to_chars gives printf's digits).
void keyCell(StoredTable::Role role, bool journal, int column, const QVariant& v, QByteArray& key)
{
    using Role = StoredTable::Role;
    const auto tag = [&] {
        key += QByteArray::number(column);
        key += ':';
    };
    if (role == Role::Stake) {
        const auto n = numberOf(v);
        if (!n)
            return;
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits, *n == 0 ? 0.0 : *n, std::chars_format::scientific, 14);
        tag();
        key.append(digits, end.ptr - digits);
    } else if (role == Role::Money && journal) {
        if (v.isNull())
            return;
        const QString text = v.typeId() == QMetaType::QString ? v.toString() : QString::number(v.toDouble(), 'g', 15);
        if (text.isEmpty())
            return;
        tag();
        key += text.toUtf8();
    } else if (role != Role::Aside) {
        const QString text = settingText(v);
        if (text.isEmpty())
            return;
        tag();
        key += text.toUtf8();
    } else {
        return;
    }
    key += '\x1f';
}

} // namespace

QByteArray StoredTable::rowKey(std::size_t row) const
{
    const bool journal = name == kJournalTable;
    QByteArray key;
    key.reserve(64);
    for (int c = 0; c < width; ++c)
        keyCell(roles[std::size_t(c)], journal, c, cell(row, c), key);
    return key;
}

QByteArray StoredTable::writtenKey(const Row& written) const
{
    const bool journal = name == kJournalTable;
    QByteArray key;
    key.reserve(64);
    for (const auto& [column, c] : writtenColumns(written))
        keyCell(roles[std::size_t(c)], journal, c, *column, key);
    return key;
}

std::vector<std::pair<const QVariant*, int>> StoredTable::writtenColumns(const Row& written) const
{
    std::vector<std::pair<const QVariant*, int>> out;
    out.reserve(written.size());
    for (const auto& [name, value] : written)
        if (const int c = column(name); c >= 0)
            out.emplace_back(&value, c);
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    // The first of a column's values is the one laidOut takes.
    out.erase(std::unique(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second == b.second; }),
              out.end());
    return out;
}

std::vector<const QVariant*> StoredTable::laidOut(const Row& written) const
{
    std::vector<const QVariant*> at(std::size_t(width), nullptr);
    for (const auto& [name, value] : written)
        if (const int c = column(name); c >= 0 && !at[std::size_t(c)])
            at[std::size_t(c)] = &value;
    return at;
}

bool StoredTable::holds(std::size_t row, const Row& written, Kind kind) const
{
    return holds(row, laidOut(written), kind);
}

bool StoredTable::holds(std::size_t row, const Laid& at, Kind kind) const
{
    static const QVariant none;
    for (int c = 0; c < width; ++c) {
        // The running numbers aside: an import numbers a posting's journal rows on, one by one.
        const Role role = roles[std::size_t(c)];
        if (role == Role::Aside)
            continue;
        const QVariant& value = at[std::size_t(c)] ? *at[std::size_t(c)] : none;
        if (role == Role::Stake || (kind == Kind::Journal && role == Role::Money)) {
            if (!sameTo15Digits(numberOf(value), number(row, c)))
                return false;
        } else if (settingText(value) != settingText(cell(row, c))) {
            return false;
        }
    }
    return true;
}

bool StoredTable::sameAmounts(const Laid& a, const Laid& b, Kind kind) const
{
    static const QVariant none;
    for (int c = 0; c < width; ++c) {
        const Role role = roles[std::size_t(c)];
        if (!(role == Role::Stake || (kind == Kind::Journal && role == Role::Money)) || a[std::size_t(c)] == b[std::size_t(c)])
            continue;
        const QVariant& x = a[std::size_t(c)] ? *a[std::size_t(c)] : none;
        const QVariant& y = b[std::size_t(c)] ? *b[std::size_t(c)] : none;
        if (!sameTo15Digits(numberOf(x), numberOf(y)))
            return false;
    }
    return true;
}

std::optional<double> StoredTable::number(std::size_t row, int column) const
{
    return column < 0 ? std::nullopt : numberOf(cell(row, column));
}

QString StoredTable::nameOf(std::size_t row) const { return cell(row, column(QStringLiteral("Name"))).toString(); }

QStringList TimeRows::customers() const
{
    QStringList out;
    const auto add = [&out](const StoredTable& t) {
        for (std::size_t r = 0; r < t.size(); ++r)
            if (const QString name = t.nameOf(r); !out.contains(name))
                out << name;
    };
    add(journal);
    for (const StoredTable& t : stakes)
        add(t);
    return out;
}

CustomerRows TimeRows::rowsOf(const QString& name) const
{
    CustomerRows out;
    const auto take = [&name](const StoredTable& t, std::vector<std::size_t>& into) {
        for (std::size_t r = 0; r < t.size(); ++r)
            if (t.nameOf(r) == name)
                into.push_back(r);
    };
    take(journal, out.journal);
    for (int t = 0; t < kStakeTables; ++t)
        take(stakes[std::size_t(t)], out.stakes[std::size_t(t)]);
    return out;
}

bool readTimeJournal(QSqlDatabase& db, const QString& time, StoredTable& out, QString* error)
{
    out = StoredTable{};
    return readTable(sqliteHandle(db), kJournalTable, time, out, error);
}

// One table read from its first row of a time string to its last, in the
// order of the time strings: the row at hand is the first not yet taken.
struct TimeRowsScan::Cursor {
    Statement st;
    bool begun = false;
    bool row = false; // a row is at hand
    int time = -1;    // the column of the time string
    StoredTable layout;

    Cursor(sqlite3* handle, const QString& table, qint64 floor)
        : st(handle,
             QStringLiteral("SELECT rowid AS rowid_, * FROM %1 WHERE Time IS NOT NULL AND rowid > ? ORDER BY Time, rowid")
                 .arg(table),
             {floor})
    {
    }
};

TimeRowsScan::TimeRowsScan(sqlite3* handle, const RowFloors* floors)
{
    const QStringList tables = QStringList{kJournalTable} + stakeTableNames();
    for (qsizetype i = 0; i < tables.size(); ++i)
        cursors_.push_back(std::make_unique<Cursor>(
            handle, tables[i], floors ? (*floors)[std::size_t(i)] : std::numeric_limits<qint64>::min()));
}

TimeRowsScan::~TimeRowsScan() = default;

bool TimeRowsScan::read(const QString& time, TimeRows& out, QString* error)
{
    out = TimeRows{};
    out.stakes.resize(kStakeTables);
    // SQLite orders texts byte by byte, as their UTF-8 (BINARY).
    const QByteArray wanted = time.toUtf8();
    const std::string_view key(wanted.constData(), std::size_t(wanted.size()));
    for (std::size_t t = 0; t < cursors_.size(); ++t) {
        Cursor& c = *cursors_[t];
        StoredTable& into = t == 0 ? out.journal : out.stakes[t - 1];
        into.name = t == 0 ? kJournalTable : stakeTableNames()[qsizetype(t - 1)];
        if (!c.st.ok()) {
            if (error)
                *error = c.st.error();
            return false;
        }
        if (!c.begun) {
            c.row = c.st.next();
            c.begun = true;
        }
        takeLayout(c.st, c.layout, into);
        if (c.time < 0)
            c.time = into.column(QStringLiteral("Time"));
        for (; c.row; c.row = c.st.next()) {
            const int order = c.st.text8(c.time).compare(key);
            if (order > 0)
                break;
            if (order == 0)
                appendRow(c.st, into);
        }
        if (c.st.failed()) {
            if (error)
                *error = c.st.error();
            return false;
        }
    }
    return true;
}

bool readTimeRows(QSqlDatabase& db, const QString& time, TimeRows& out, QString* error)
{
    out = TimeRows{};
    if (!readTable(sqliteHandle(db), kJournalTable, time, out.journal, error))
        return false;
    for (const QString& table : stakeTableNames()) {
        out.stakes.emplace_back();
        if (!readTable(sqliteHandle(db), table, time, out.stakes.back(), error))
            return false;
    }
    return true;
}

} // namespace ost

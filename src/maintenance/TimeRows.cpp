#include "maintenance/TimeRows.h"

#include "model/Amount.h"
#include "store/Sqlite.h"

#include <cstdio>
#include <limits>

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

bool readTable(QSqlDatabase& db, const QString& table, const QString& time, qint64 floor, StoredTable& out,
               QString* error)
{
    out.name = table;
    Statement st(sqliteHandle(db),
                 QStringLiteral("SELECT rowid AS rowid_, * FROM %1 WHERE Time = ? AND rowid > ? ORDER BY rowid").arg(table),
                 {time, floor});
    if (!st.ok()) {
        if (error)
            *error = st.error();
        return false;
    }
    // The layout is taken after the first step: a kept statement is prepared
    // again there when the table was made anew since.
    bool row = st.next();
    out.width = st.columnCount();
    for (int i = 0; i < out.width; ++i)
        out.columnNames << st.columnName(i);
    // The first of two columns of one name is the one a look-up by name finds.
    for (int i = out.width - 1; i >= 0; --i)
        out.columns.insert(out.columnNames[i].toLower(), i);
    for (const QString& column : out.columnNames)
        out.roles.push_back(roleOf(column));
    for (; row; row = st.next()) {
        out.rowids.push_back(st.integer(0));
        for (int i = 0; i < out.width; ++i)
            out.cells.push_back(st.value(i));
    }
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

// One cell as a binding compares it, tagged with its column; empty where it
// reads as nothing (no stake; no value, 0, no or an empty text elsewhere).
QString keyCell(StoredTable::Role role, bool journal, int column, const QVariant& v)
{
    using Role = StoredTable::Role;
    QString text;
    if (role == Role::Stake) {
        if (const auto n = numberOf(v)) {
            char digits[32];
            std::snprintf(digits, sizeof digits, "%.14e", *n == 0 ? 0.0 : *n);
            text = QString::fromLatin1(digits);
        }
    } else if (role == Role::Money && journal) {
        text = v.isNull() ? QString() : v.typeId() == QMetaType::QString ? v.toString() : QString::number(v.toDouble(), 'g', 15);
    } else if (role != Role::Aside) {
        text = settingText(v);
    }
    return text.isEmpty() ? text : QString::number(column) + u':' + text + QChar(0x1f);
}

} // namespace

QString StoredTable::rowKey(std::size_t row) const
{
    const bool journal = name == kJournalTable;
    QString key;
    for (int c = 0; c < width; ++c)
        key += keyCell(roles[std::size_t(c)], journal, c, cell(row, c));
    return key;
}

QString StoredTable::writtenKey(const Row& written) const
{
    const bool journal = name == kJournalTable;
    const std::vector<const QVariant*> at = laidOut(written);
    QString key;
    for (int c = 0; c < width; ++c)
        if (at[std::size_t(c)])
            key += keyCell(roles[std::size_t(c)], journal, c, *at[std::size_t(c)]);
    return key;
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
    static const QVariant none;
    const std::vector<const QVariant*> at = laidOut(written);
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

bool readTimeRows(QSqlDatabase& db, const QString& time, TimeRows& out, QString* error, const RowFloors* floors)
{
    out = TimeRows{};
    const auto floor = [floors](std::size_t at) { return floors ? (*floors)[at] : std::numeric_limits<qint64>::min(); };
    if (!readTable(db, kJournalTable, time, floor(0), out.journal, error))
        return false;
    for (const QString& table : stakeTableNames()) {
        out.stakes.emplace_back();
        if (!readTable(db, table, time, floor(out.stakes.size()), out.stakes.back(), error))
            return false;
    }
    return true;
}

} // namespace ost

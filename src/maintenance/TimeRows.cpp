#include "maintenance/TimeRows.h"

#include "model/Amount.h"
#include "store/Sqlite.h"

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

bool readTable(QSqlDatabase& db, const QString& table, const QString& time, StoredTable& out, QString* error)
{
    out.name = table;
    Statement st(sqliteHandle(db),
                 QStringLiteral("SELECT rowid AS rowid_, * FROM %1 WHERE Time = ? ORDER BY rowid").arg(table),
                 {time});
    if (!st.ok()) {
        if (error)
            *error = st.error();
        return false;
    }
    // The layout is taken after the first step: a kept statement is prepared
    // again there when the table was made anew since.
    bool row = st.next();
    out.width = st.columnCount();
    // The cells are many (a second may hold thousands of postings): room for all at once.
    Statement count(sqliteHandle(db), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Time = ?").arg(table), {time});
    if (count.next())
        out.cells.reserve(std::size_t(count.integer(0)) * std::size_t(out.width));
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

} // namespace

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
    return readTable(db, kJournalTable, time, out, error);
}

bool readTimeRows(QSqlDatabase& db, const QString& time, TimeRows& out, QString* error)
{
    out = TimeRows{};
    if (!readTable(db, kJournalTable, time, out.journal, error))
        return false;
    for (const QString& table : stakeTableNames()) {
        out.stakes.emplace_back();
        if (!readTable(db, table, time, out.stakes.back(), error))
            return false;
    }
    return true;
}

} // namespace ost

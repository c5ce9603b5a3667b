// The load of the stake rows on the given connection: every table read in
// stored order, straight through SQLite or through Qt Sql.

#include "exposure/StakeMirror.h"

#include "exposure/StakeLayout.h"
#include "model/Amount.h"
#include "store/Sqlite.h"

#include <QSqlError>
#include <QSqlQuery>

namespace ost {

namespace {

// Keeps the name id of the previous row: rows of one customer tend to follow
// each other, so most rows need no look-up.
struct NameCache {
    QString last;
    std::int32_t id = -1;

    template <typename Names>
    std::int32_t idOf(QStringView text, Names& names)
    {
        if (id < 0 || text != last) {
            last = text.toString();
            id = names.idOf(last);
        }
        return id;
    }
};

} // namespace

bool StakeMirror::readRows(sqlite3* handle, int t, std::optional<std::pair<std::int64_t, std::int64_t>> range,
                           Table& tb, NameIds& names, QString* why)
{
    using T = Statement::Type;
    const StakeLayout& l = stakeLayouts()[t];
    Binds binds;
    if (range)
        binds = {qlonglong(range->first), qlonglong(range->second)};
    Statement st(handle, range ? l.rangeSql : l.selectSql, binds);
    if (!st.ok()) {
        if (why)
            *why = st.error();
        return false;
    }
    NameCache cache;
    auto nameIdAt = [&]() -> std::int32_t {
        switch (st.type(0)) {
        case T::Null:
            return -1;
        case T::Text: {
            const std::u16string_view text16 = st.text16(0);
            return cache.idOf(QStringView(text16.data(), qsizetype(text16.size())), names);
        }
        default:
            return cache.idOf(st.value(0).toString(), names);
        }
    };
    std::vector<Cell> cells;
    while (st.next()) {
        const std::int32_t nameId = nameIdAt();
        cells.clear();
        for (std::size_t k = 0; k < l.kept.size(); ++k) {
            const int c = int(k) + 1;
            if (const std::optional<double> v = numberOf(st, c))
                cells.push_back({std::uint8_t(l.kept[k]), *v});
        }
        if (holdsStake(l, cells))
            addRow(tb, StakeTable(t), nameId, cells, st.integer(int(l.kept.size()) + 1));
    }
    if (st.failed() && why)
        *why = st.error();
    return !st.failed();
}

bool StakeMirror::load(QSqlDatabase& db, Reader reader)
{
    loadError_.clear();
    // Many rows are read on several connections at once, few on this one.
    if (reader == Reader::Fastest && loadSplit(db, {}))
        return true;
    clear();
    // The first table that fails says why.
    const auto failed = [&](const QString& why) {
        if (loadError_.isEmpty())
            loadError_ = why;
        return false;
    };
    bool ok = true;
    const ReadLock lock(sqliteHandle(db));
    // Straight through SQLite when the connection is Qt's SQLite driver's: the
    // rows are many, and a QVariant per cell would cost most of the load.
    sqlite3* const handle = reader == Reader::QtSql ? nullptr : sqliteHandle(db);
    std::vector<Cell> cells;
    for (int t = 0; t < kStakeTables; ++t) {
        const StakeLayout& l = stakeLayouts()[t];
        Table& tb = tables_[t];
        if (l.columns.isEmpty()) {
            ok = false;
            continue;
        }
        if (handle) {
            bool readable = false;
            const auto last = lastRowId(handle, t, readable);
            QString why;
            const bool read = readRows(handle, t, std::nullopt, tb, names_, &why) || failed(why);
            if (read && last)
                readUpTo(tb, *last);
            ok = read && ok;
            continue;
        }
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(l.selectSql)) {
            ok = failed(failureText(q));
            continue;
        }
        NameCache cache;
        while (q.next()) {
            const QVariant name = q.value(0);
            const std::int32_t nameId = name.isNull() ? -1 : cache.idOf(name.toString(), names_);
            cells.clear();
            for (std::size_t k = 0; k < l.kept.size(); ++k)
                if (const auto v = numberOf(q.value(int(k) + 1)))
                    cells.push_back({std::uint8_t(l.kept[k]), *v});
            if (holdsStake(l, cells))
                addRow(tb, StakeTable(t), nameId, cells, q.value(int(l.kept.size()) + 1).toLongLong());
        }
        if (q.lastError().isValid())
            ok = failed(failureText(q));
    }
    sumStakeTotals();
    return ok;
}

} // namespace ost

// The load of the stake rows on the given connection: every table read in
// stored order, straight through SQLite or through Qt Sql.

#include "exposure/StakeMirror.h"

#include "exposure/StakeLayout.h"
#include "model/Amount.h"
#include "store/Sqlite.h"

#include <QSqlQuery>

namespace ost {

namespace {

// Keeps the name id of the previous row: rows of one customer tend to follow
// each other, so most rows need no look-up.
struct NameCache {
    QString last;
    std::int32_t id = -2;
};

} // namespace

bool StakeMirror::readRows(sqlite3* handle, int t, std::optional<std::pair<std::int64_t, std::int64_t>> range,
                           Table& tb, NameIds& names)
{
    using T = Statement::Type;
    const StakeLayout& l = stakeLayouts()[t];
    Binds binds;
    if (range)
        binds = {qlonglong(range->first), qlonglong(range->second)};
    Statement st(handle, range ? l.rangeSql : l.selectSql, binds);
    if (!st.ok())
        return false;
    NameCache cache;
    auto nameIdAt = [&]() -> std::int32_t {
        switch (st.type(0)) {
        case T::Null:
            return -1;
        case T::Text: {
            const std::u16string_view text16 = st.text16(0);
            const QStringView text(text16.data(), qsizetype(text16.size()));
            if (cache.id < 0 || text != cache.last) {
                cache.last = text.toString();
                cache.id = names.idOf(cache.last);
            }
            return cache.id;
        }
        default: {
            QString text = st.value(0).toString();
            if (cache.id < 0 || text != cache.last) {
                cache.id = names.idOf(text);
                cache.last = std::move(text);
            }
            return cache.id;
        }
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
            addRow(tb, nameId, cells, st.integer(int(l.kept.size()) + 1));
    }
    return !st.failed();
}

bool StakeMirror::load(QSqlDatabase& db, Reader reader)
{
    // Many rows are read on several connections at once, few on this one.
    if (reader == Reader::Fastest && loadSplit(db, {}))
        return true;
    clear();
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
            const bool read = readRows(handle, t, std::nullopt, tb, names_);
            if (read && last)
                readUpTo(tb, *last);
            ok = read && ok;
            continue;
        }
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(l.selectSql)) {
            ok = false;
            continue;
        }
        QString lastName;
        std::int32_t lastId = -2;
        while (q.next()) {
            // Rows of one customer tend to follow each other.
            const QVariant name = q.value(0);
            std::int32_t nameId = -1;
            if (!name.isNull()) {
                QString text = name.toString();
                if (lastId < 0 || text != lastName) {
                    lastId = names_.idOf(text);
                    lastName = std::move(text);
                }
                nameId = lastId;
            }
            cells.clear();
            for (std::size_t k = 0; k < l.kept.size(); ++k)
                if (const auto v = numberOf(q.value(int(k) + 1)))
                    cells.push_back({std::uint8_t(l.kept[k]), *v});
            if (holdsStake(l, cells))
                addRow(tb, nameId, cells, q.value(int(l.kept.size()) + 1).toLongLong());
        }
    }
    sumStakeTotals();
    return ok;
}

} // namespace ost

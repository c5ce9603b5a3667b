/*
 * Builds, once per program, each stake table's layout from the schema's table definitions: the
 * columns kept as cells, each column's declared default, which columns hold a stake, and the two
 * SELECT statements that read the rows holding any stake. ReadLock opens a transaction only where
 * none is open and commits it when it leaves scope, so the reads made in between all see one state
 * of the file.
 */
#include "exposure/StakeLayout.h"

#include "store/Schema.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace ost {

namespace {

// Compared without letter case, so a column spelled "time" or "IDX" is left out too.
bool isKept(const QString& col)
{
    // The computation reads neither the time stamp nor the running numbers.
    static const QStringList skipped = {QStringLiteral("Name"), QStringLiteral("Time"),
                                        QStringLiteral("idx"), QStringLiteral("idl")};
    for (const auto& s : skipped)
        if (col.compare(s, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

// Runs a statement that returns nothing; false when SQLite refuses it.
bool run(sqlite3* handle, const char* sql)
{
    return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

bool holdsStake(const StakeLayout& l, const std::vector<StakeMirror::Cell>& cells)
{
    // True as soon as one cell's column is flagged as a stake; an empty cell list gives false.
    for (const auto& c : cells)
        if (l.stake[c.col])
            return true;
    return false;
}

QString quotedName(const QString& name) { return u'"' + name + u'"'; }

const std::array<StakeLayout, kStakeTables>& stakeLayouts()
{
    static const std::array<StakeLayout, kStakeTables> all = [] {
        std::array<StakeLayout, kStakeTables> out;
        static const QRegularExpression defaultRe(QStringLiteral("DEFAULT\\s+(-?[0-9.]+)"),
                                                  QRegularExpression::CaseInsensitiveOption);
        for (int t = 0; t < kStakeTables; ++t) {
            const TableDef* def = findTable(mainTables(), stakeTableNames()[t]);
            StakeLayout& l = out[t];
            l.table = stakeTableNames()[t];
            QStringList selected = {QStringLiteral("\"Name\"")};
            QStringList stakes;
            if (def) {
                for (int c = 0; c < int(def->columns.size()); ++c) {
                    const ColumnDef& col = def->columns[c];
                    l.columns << col.name;
                    // The default is taken from the column's declared type text: a type of REAL
                    // DEFAULT 1.5 gives 1.5, and a type without a DEFAULT clause gives nullopt.
                    const auto m = defaultRe.match(col.type);
                    l.def.push_back(m.hasMatch() ? std::optional<double>(m.captured(1).toDouble())
                                                 : std::nullopt);
                    l.stake.push_back(isStakeColumn(col.name)); // rows without one are left out
                    if (l.stake.back())
                        stakes << quotedName(col.name);
                    if (isKept(col.name)) {
                        l.kept.push_back(c);
                        selected << quotedName(col.name);
                    }
                }
            }
            // Rows whose stake cells are all empty are passed over by SQLite itself.
            // The rowid comes last, after Name and the kept columns.
            selected << QStringLiteral("rowid");
            // coalesce is non-null as soon as any stake column is. The trailing NULL keeps at
            // least two arguments, which SQLite's coalesce requires, for a table with a single
            // stake column.
            l.selectSql = QStringLiteral("SELECT %1 FROM %2 WHERE coalesce(%3, NULL) IS NOT NULL ORDER BY rowid")
                              .arg(selected.join(u','), quotedName(l.table), stakes.join(u','));
            l.rangeSql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid BETWEEN ?1 AND ?2 AND coalesce(%3, NULL) "
                                        "IS NOT NULL ORDER BY rowid")
                             .arg(selected.join(u','), quotedName(l.table), stakes.join(u','));
        }
        return out;
    }();
    return all;
}

// BEGIN is sent only in autocommit mode. With a null handle, an open transaction or a refused
// BEGIN, handle_ stays null, held() is false and the destructor commits nothing.
ReadLock::ReadLock(sqlite3* handle)
    : handle_(handle && sqlite3_get_autocommit(handle) && run(handle, "BEGIN") ? handle : nullptr)
{
}

ReadLock::~ReadLock()
{
    if (handle_)
        run(handle_, "COMMIT");
}

} // namespace ost

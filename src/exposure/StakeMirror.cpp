#include "exposure/StakeMirror.h"

#include "model/Amount.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace ost {

namespace {

// What the mirror keeps of one table's layout.
struct Layout {
    QString table;
    QStringList columns;                    // every column, in the table's order
    std::vector<int> kept;                  // indexes of the numeric columns kept
    std::vector<std::optional<double>> def; // default of each column (when not named)
    std::vector<bool> stake;                // whether each column holds a stake
    QString selectSql;                      // Name and the kept columns of the rows that
                                            // may hold a stake, in stored order
};

// The columns that hold what a row stakes: the numbers of Tema, the zodiacs,
// the colour and range items, the chain stakes. A row with none of them adds
// nothing to any figure, so the mirror leaves it out.
bool isStake(const QString& col)
{
    static const QRegularExpression re(QStringLiteral("^(num|Sx|Bs|Dx|Ds|Heds|Dxds)[0-9]+$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(col).hasMatch();
}

bool holdsStake(const Layout& l, const std::vector<StakeMirror::Cell>& cells)
{
    for (const auto& c : cells)
        if (l.stake[c.col])
            return true;
    return false;
}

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

QString quoted(const QString& name) { return u'"' + name + u'"'; }

const std::array<Layout, kStakeTables>& layouts()
{
    static const std::array<Layout, kStakeTables> all = [] {
        std::array<Layout, kStakeTables> out;
        static const QRegularExpression defaultRe(QStringLiteral("DEFAULT\\s+(-?[0-9.]+)"),
                                                  QRegularExpression::CaseInsensitiveOption);
        for (int t = 0; t < kStakeTables; ++t) {
            const TableDef* def = findTable(mainTables(), stakeTableNames()[t]);
            Layout& l = out[t];
            l.table = stakeTableNames()[t];
            QStringList selected = {QStringLiteral("\"Name\"")};
            QStringList stakes;
            if (def) {
                for (int c = 0; c < int(def->columns.size()); ++c) {
                    const ColumnDef& col = def->columns[c];
                    l.columns << col.name;
                    const auto m = defaultRe.match(col.type);
                    l.def.push_back(m.hasMatch() ? std::optional<double>(m.captured(1).toDouble())
                                                 : std::nullopt);
                    l.stake.push_back(isStake(col.name));
                    if (l.stake.back())
                        stakes << quoted(col.name);
                    if (isKept(col.name)) {
                        l.kept.push_back(c);
                        selected << quoted(col.name);
                    }
                }
            }
            // Rows whose stake cells are all empty are passed over by SQLite itself.
            l.selectSql = QStringLiteral("SELECT %1 FROM %2 WHERE coalesce(%3, NULL) IS NOT NULL ORDER BY rowid")
                              .arg(selected.join(u','), quoted(l.table), stakes.join(u','));
        }
        return out;
    }();
    return all;
}


std::uint64_t hashCells(const std::vector<StakeMirror::Cell>& cells)
{
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t x) {
        for (int i = 0; i < 8; ++i) {
            h ^= (x >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    for (const auto& c : cells) {
        mix(c.col);
        mix(std::bit_cast<std::uint64_t>(c.value));
    }
    return h;
}

} // namespace

std::optional<StakeTable> stakeTableOf(const QString& name)
{
    const QStringList& names = stakeTableNames();
    for (int t = 0; t < names.size(); ++t)
        if (names[t].compare(name, Qt::CaseInsensitive) == 0)
            return StakeTable(t);
    return std::nullopt;
}

std::optional<double> StakeMirror::RowView::value(int col) const
{
    for (std::size_t i = 0; i < cols_.size(); ++i) {
        if (cols_[i] == col)
            return vals_[i];
        if (cols_[i] > col)
            break;
    }
    return std::nullopt;
}

int StakeMirror::column(StakeTable t, const QString& name)
{
    const QStringList& cols = layouts()[int(t)].columns;
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

StakeMirror::RowView StakeMirror::row(StakeTable t, std::size_t i) const
{
    return viewOf(tables_[int(t)], i);
}

void StakeMirror::clear()
{
    ++generation_;
    for (auto& tb : tables_)
        tb = Table{};
    names_.clear();
    nameIds_.clear();
}

std::int32_t StakeMirror::nameIdOf(const QString& name)
{
    const auto it = nameIds_.constFind(name);
    if (it != nameIds_.constEnd())
        return *it;
    const auto id = std::int32_t(names_.size());
    names_.push_back(name);
    nameIds_.insert(name, id);
    return id;
}

void StakeMirror::addRow(Table& tb, std::int32_t nameId, const std::vector<Cell>& cells)
{
    const std::uint64_t h = hashCells(cells);
    std::uint32_t set = std::uint32_t(-1);
    for (auto it = tb.setIndex.constFind(h); it != tb.setIndex.constEnd() && it.key() == h; ++it) {
        const std::uint32_t s = *it;
        const std::uint32_t b = tb.setStart[s], e = tb.setStart[s + 1];
        if (e - b != cells.size())
            continue;
        bool same = true;
        for (std::uint32_t k = 0; k < e - b && same; ++k)
            same = tb.cellCol[b + k] == cells[k].col
                   && std::bit_cast<std::uint64_t>(tb.cellVal[b + k])
                          == std::bit_cast<std::uint64_t>(cells[k].value);
        if (same) {
            set = s;
            break;
        }
    }
    if (set == std::uint32_t(-1)) {
        set = std::uint32_t(tb.setStart.size() - 1);
        for (const auto& c : cells) {
            tb.cellCol.push_back(c.col);
            tb.cellVal.push_back(c.value);
        }
        tb.setStart.push_back(std::uint32_t(tb.cellCol.size()));
        tb.setIndex.insert(h, set);
    }
    tb.rowName.push_back(nameId);
    tb.rowSet.push_back(set);
}

// Keeps the name id of the previous row: rows of one customer tend to follow
// each other, so most rows need no look-up.
struct StakeMirror::NameCache {
    QString last;
    std::int32_t id = -2;
};

std::int32_t StakeMirror::nameIdAt(const db::Statement& st, NameCache& cache)
{
    using T = db::Statement::Type;
    switch (st.type(0)) {
    case T::Null:
        return -1;
    case T::Text: {
        const std::u16string_view t = st.text16(0);
        const QStringView text(t.data(), qsizetype(t.size()));
        if (cache.id < 0 || text != cache.last) {
            cache.last = text.toString();
            cache.id = nameIdOf(cache.last);
        }
        return cache.id;
    }
    default: {
        QString text = st.value(0).toString();
        if (cache.id < 0 || text != cache.last) {
            cache.id = nameIdOf(text);
            cache.last = std::move(text);
        }
        return cache.id;
    }
    }
}

bool StakeMirror::loadTable(sqlite3* handle, int t)
{
    using T = db::Statement::Type;
    const Layout& l = layouts()[t];
    Table& tb = tables_[t];
    db::Statement st(handle, l.selectSql);
    if (!st.ok())
        return false;
    NameCache names;
    std::vector<Cell> cells;
    while (st.next()) {
        const std::int32_t nameId = nameIdAt(st, names);
        cells.clear();
        for (std::size_t k = 0; k < l.kept.size(); ++k) {
            const int c = int(k) + 1;
            std::optional<double> v;
            switch (st.type(c)) {
            case T::Null:
                continue;
            case T::Integer:
                v = double(st.integer(c));
                break;
            case T::Float:
                if (const double d = st.real(c); std::isfinite(d))
                    v = d;
                break;
            default: // text or bytes: read as the arithmetic reads them
                v = numberOf(st.value(c));
                break;
            }
            if (v)
                cells.push_back({std::uint8_t(l.kept[k]), *v});
        }
        if (holdsStake(l, cells))
            addRow(tb, nameId, cells);
    }
    return !st.failed();
}

bool StakeMirror::load(QSqlDatabase& db, Reader reader)
{
    clear();
    bool ok = true;
    // Straight through SQLite when the connection is Qt's SQLite driver's: the
    // rows are many, and a QVariant per cell would cost most of the load.
    sqlite3* const handle = reader == Reader::Fastest ? db::sqliteHandle(db) : nullptr;
    std::vector<Cell> cells;
    for (int t = 0; t < kStakeTables; ++t) {
        const Layout& l = layouts()[t];
        Table& tb = tables_[t];
        if (l.columns.isEmpty()) {
            ok = false;
            continue;
        }
        if (handle) {
            ok = loadTable(handle, t) && ok;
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
                    lastId = nameIdOf(text);
                    lastName = std::move(text);
                }
                nameId = lastId;
            }
            cells.clear();
            for (std::size_t k = 0; k < l.kept.size(); ++k)
                if (const auto v = numberOf(q.value(int(k) + 1)))
                    cells.push_back({std::uint8_t(l.kept[k]), *v});
            if (holdsStake(l, cells))
                addRow(tb, nameId, cells);
        }
    }
    return ok;
}

void StakeMirror::append(const QString& table, const db::Row& row)
{
    const auto t = stakeTableOf(table);
    if (!t)
        return;
    const Layout& l = layouts()[int(*t)];
    // Start from the defaults, then take the named columns.
    std::vector<std::optional<double>> values(l.def.begin(), l.def.end());
    std::int32_t nameId = -1;
    for (const auto& [col, val] : row) {
        const int c = column(*t, col);
        if (c < 0)
            continue;
        if (l.columns[c].compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            nameId = val.isNull() ? -1 : nameIdOf(val.toString());
        else
            values[c] = numberOf(val);
    }
    std::vector<Cell> cells;
    for (int c : l.kept)
        if (values[c])
            cells.push_back({std::uint8_t(c), *values[c]});
    if (holdsStake(l, cells))
        addRow(tables_[int(*t)], nameId, cells);
}

} // namespace ost

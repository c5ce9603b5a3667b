#include "settlement/NameWorks.h"

#include "model/Items.h"
#include "model/Names.h"
#include "model/Numbers.h"
#include "settlement/SettlementPasses.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <array>
#include <functional>
#include <string>
#include <thread>

namespace ost {

const SettlementWork& NameWorks::of(const QString& name) const
{
    // A name that is no text at all matches no row.
    if (name.isNull())
        return empty;
    const auto it = byName.constFind(nameKey(name));
    return it == byName.constEnd() ? empty : works[std::size_t(*it)];
}

namespace {

using Pass = void (*)(SettlementWork&, const StakeRow&, const PassContext&);

// The stake tables in the order they are read, with the passes over their rows.
struct TablePasses {
    StakeTable table;
    std::optional<ItemKind> itemKind; // the kind of a colour or range table
    std::vector<Pass> passes;
};

// A colour or range kind's table, passed over by the item pass.
TablePasses itemTable(ItemKind k) { return {itemKindInfo(k).table, k, {passItems}}; }

const std::vector<TablePasses>& tablePasses()
{
    static const std::vector<TablePasses> all = {
        {StakeTable::Tema, std::nullopt, {passTema}},
        {StakeTable::Shengxiao, std::nullopt, {passShengxiao, passDuoXiao}},
        itemTable(ItemKind::Bose),
        itemTable(ItemKind::BoseDs),
        itemTable(ItemKind::BoseDx),
        itemTable(ItemKind::Daxiao),
        itemTable(ItemKind::DxDs),
        itemTable(ItemKind::Danshuang),
        itemTable(ItemKind::Hedanshuang),
        {StakeTable::PtShengxiao, std::nullopt, {passPtShengxiao}},
        {StakeTable::PtlShengxiao, std::nullopt, {passPtlShengxiao}},
    };
    return all;
}

QString quoted(const QString& name) { return u'"' + name + u'"'; }

// What is read of one table: the rows that hold a stake (no other row adds
// to any figure), each with its name and every column the passes may read, in
// the table's order.
struct TableRead {
    QString sql;
    QStringList columns; // the columns read, by their position in a row
};

TableRead tableRead(const QString& table, const QString& condition)
{
    TableRead read;
    read.columns = {QStringLiteral("Name")};
    QStringList stakes;
    if (const TableDef* def = findTable(mainTables(), table))
        for (const ColumnDef& c : def->columns) {
            if (isStakeColumn(c.name))
                stakes << quoted(c.name);
            if (!c.name.compare(QLatin1String("Name"), Qt::CaseInsensitive)
                || !c.name.compare(QLatin1String("Time"), Qt::CaseInsensitive))
                continue;
            read.columns << c.name;
        }
    QStringList selected;
    for (const QString& c : read.columns)
        selected << quoted(c);
    read.sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3coalesce(%4, NULL) IS NOT NULL ORDER BY rowid")
                   .arg(selected.join(u','), quoted(table), condition.isEmpty() ? QString() : condition + QStringLiteral(" AND "),
                        stakes.join(u','));
    return read;
}

// The works a row goes to: its name's, and for a row without a name the work
// of such rows too.
struct Destinations {
    int named = -1;
    bool blank = false;
};

class Reader {
public:
    Reader(NameWorks& out, const PassContext& ctx) : out_(out), ctx_(ctx) {}

    // Reads every row of a table that holds a stake.
    bool readTable(sqlite3* handle, const TablePasses& t)
    {
        const TableRead read = tableRead(stakeTableName(t.table), QString());
        return readTable(handle, t, read, StakeColumns(read.columns, t.itemKind));
    }

    // Reads the rows of a table that the read picks, its cells at the given
    // columns; false when they could not be read or a row is refused.
    bool readTable(sqlite3* handle, const TablePasses& t, const TableRead& read, const StakeColumns& columns,
                   const std::function<bool(const StakeRow&)>& refused = {})
    {
        Statement st(handle, read.sql);
        if (!st.ok())
            return false;
        lastKnown_ = false;
        while (st.next()) {
            const Destinations to = destinationsOf(st);
            const StakeRow row(st, columns, lastName_);
            if (refused && refused(row))
                return false;
            for (const Pass pass : t.passes) {
                if (to.named >= 0)
                    pass(out_.works[std::size_t(to.named)], row, ctx_);
                if (to.blank)
                    pass(out_.works[std::size_t(out_.blank)], row, ctx_);
            }
        }
        return !st.failed();
    }

    // Takes the special-number figures of the row Types first..last from the
    // works of another read, which read those rows of the special-number table
    // alone, into the works of their names.
    void takeTemaFigures(const NameWorks& part, int first, int last)
    {
        for (std::size_t i = 0; i < part.works.size(); ++i) {
            int into;
            if (int(i) == part.blank) {
                ensureBlank();
                into = out_.blank;
            } else {
                into = workOf(part.names[i]);
            }
            SettlementWork& w = out_.works[std::size_t(into)];
            const SettlementWork& from = part.works[i];
            for (int t = first; t <= last; ++t)
                w.Tm[std::size_t(t)] = from.Tm[std::size_t(t)];
        }
    }

private:
    // The works of the row's name (column 0), the previous row's when the
    // name is the same: rows of one customer tend to follow each other.
    Destinations destinationsOf(const Statement& st)
    {
        using T = Statement::Type;
        const T type = st.type(0);
        if (type == T::Text) {
            const std::string_view bytes = st.text8(0);
            if (lastKnown_ && bytes == lastBytes_)
                return last_;
            lastBytes_.assign(bytes);
            // The name as Qt Sql reads it.
            const std::u16string_view text16 = st.text16(0);
            lastName_ = QString(reinterpret_cast<const QChar*>(text16.data()), qsizetype(text16.size()));
        } else if (type == T::Null || type == T::Blob) {
            // Rows without a name are settled for no one; bytes are no name:
            // the tables match them with no customer.
            lastKnown_ = false;
            lastName_ = st.value(0).toString();
            if (type == T::Blob)
                return {};
            ensureBlank();
            return {-1, true};
        } else {
            lastName_ = st.value(0).toString();
            lastBytes_.clear();
        }
        lastKnown_ = type == T::Text;
        last_ = {workOf(lastName_), lastName_.isEmpty()};
        if (last_.blank)
            ensureBlank();
        return last_;
    }

    int workOf(const QString& name)
    {
        const QString key = nameKey(name);
        const auto it = out_.byName.constFind(key);
        if (it != out_.byName.constEnd())
            return *it;
        const int w = newWork(name);
        out_.byName.insert(key, w);
        return w;
    }

    void ensureBlank()
    {
        if (out_.blank < 0)
            out_.blank = newWork(QString());
    }

    int newWork(const QString& name)
    {
        const int w = int(out_.works.size());
        out_.works.emplace_back();
        startWork(out_.works.back(), ctx_);
        out_.names.push_back(name);
        return w;
    }

    NameWorks& out_;
    const PassContext& ctx_;
    QString lastName_;
    std::string lastBytes_;
    Destinations last_;
    bool lastKnown_ = false;
};

} // namespace

const QStringList& settledTables()
{
    static const QStringList names = [] {
        QStringList out;
        for (const TablePasses& t : tablePasses())
            out << stakeTableName(t.table);
        return out;
    }();
    return names;
}

std::optional<NameWorks> readNameWorks(QSqlDatabase& db, const PassContext& ctx)
{
    sqlite3* const handle = sqliteHandle(db);
    if (!handle)
        return std::nullopt;
    NameWorks out;
    startWork(out.empty, ctx);
    Reader reader(out, ctx);
    // The special-number table, the largest by far, is read beside the others
    // in two halves by row Type, each on a connection of its own, where the
    // file allows. A row adds only to the figures of its Type, so each half
    // counts its rows in stored order as one read would. Their passes read
    // nothing the other threads write (the zodiac prices are read here).
    const TablePasses& tema = tablePasses().front();
    struct Half {
        int first, last; // the row Types it counts
        TableRead read;  // made here, before the threads start
        StakeColumns columns;
        std::function<bool(const StakeRow&)> refused;
        NameWorks works;
        bool done = false;    // read to its end
    };
    // The first half picks the rows stored with a whole Type 0..3; the other
    // takes every other row, and gives up (the table is then read here) should
    // one of them read as such a Type all the same.
    const auto lowType = [](const StakeRow& row) {
        const auto kind = temaKindOf(row.at(row.columns().type));
        return kind && *kind <= 3;
    };
    const auto half = [&tema](int first, int last, const QString& condition,
                              std::function<bool(const StakeRow&)> refused) {
        TableRead read = tableRead(stakeTableName(tema.table), condition);
        StakeColumns columns(read.columns, tema.itemKind);
        return Half{first, last, std::move(read), columns, std::move(refused), {}, false};
    };
    std::array<Half, 2> halves = {half(0, 3, QStringLiteral("Type IN (0, 1, 2, 3)"), {}),
                                  half(4, 8, QStringLiteral("(Type IS NULL OR Type NOT IN (0, 1, 2, 3))"), lowType)};
    std::vector<std::thread> readers;
    if (const std::string file = sharedFile(handle); !file.empty())
        for (Half& h : halves)
            readers.emplace_back([&h, &ctx, &tema, file] {
                const ReadConnection conn(file);
                Reader r(h.works, ctx);
                h.done = conn.handle() && r.readTable(conn.handle(), tema, h.read, h.columns, h.refused);
            });
    bool ok = true;
    for (const TablePasses& t : tablePasses())
        if (&t != &tema)
            ok = ok && reader.readTable(handle, t);
    for (std::thread& r : readers)
        r.join();
    if (halves[0].done && halves[1].done)
        for (const Half& h : halves)
            reader.takeTemaFigures(h.works, h.first, h.last);
    else
        ok = ok && reader.readTable(handle, tema);
    if (!ok)
        return std::nullopt;
    return out;
}

} // namespace ost

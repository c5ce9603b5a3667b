/*
 * Describes the tables, columns and indexes of the three database files as fixed data. Each
 * accessor builds its list once, on first call, into a function-local static, so the references it
 * hands out last for the program. FileLayout and the pointers from findTable can therefore hold on
 * to them. The stake tables' names follow the order of StakeTable, and stakeTableName,
 * stakeTableOf and postingTableNames all index or derive from that one list. isStakeColumn
 * recognises the numbered columns that addRange produces by their prefixes.
 */
#include "store/Schema.h"

#include <QRegularExpression>

namespace ost {

namespace {
const QString kText = QStringLiteral("TEXT");
const QString kName = QStringLiteral("TEXT COLLATE NOCASE");
const QString kInt = QStringLiteral("INTEGER");
const QString kReal = QStringLiteral("REAL");
// Columns of this type refuse NULL and hold 0 when an insert leaves them out.
const QString kBool = QStringLiteral("INTEGER NOT NULL DEFAULT 0");

// The column's added flag stays false: only ownMainTables marks a column as added.
ColumnDef c(const char* n, const QString& t) { return {QString::fromLatin1(n), t}; }

// Appends prefix followed by each i from from to to, inclusive. It appends nothing when from > to,
// which is how a laterItems of 0 in itemTable adds no second run.
void addRange(std::vector<ColumnDef>& cols, const char* prefix, int from, int to, const QString& t)
{
    for (int i = from; i <= to; ++i)
        cols.push_back({QString::fromLatin1(prefix) + QString::number(i), t});
}

// Stake rows of the item tables: idx, Name, Time, items…, Meima, Huishui, Peilv, …
TableDef itemTable(StakeTable table, const char* prefix, int firstItems, int laterItems)
{
    // Example: BoseDs ("Bs", 3, 3) gives idx, Name, Time, Bs1–Bs3, Meima, Huishui, Peilv, Bs4–Bs6,
    // Sanlie. Bose ("Bs", 3, 0) gives idx, Name, Time, Bs1–Bs3, Meima, Huishui, Peilv, Sanlie.
    TableDef t{stakeTableName(table), {c("idx", kInt), c("Name", kName), c("Time", kText)}};
    addRange(t.columns, prefix, 1, firstItems, kReal);
    t.columns.push_back(c("Meima", kBool));
    t.columns.push_back(c("Huishui", kInt));
    t.columns.push_back(c("Peilv", kInt));
    addRange(t.columns, prefix, firstItems + 1, firstItems + laterItems, kReal);
    t.columns.push_back(c("Sanlie", kBool));
    return t;
}

// Order matters: Custom, XiaZu, the eleven stake tables in StakeTable order, Duijiang, Lishi,
// PeiFu and Ykarr, seventeen in all.
std::vector<TableDef> buildMain()
{
    std::vector<TableDef> tables;
    tables.push_back({kRegisterTable, {c("Name", kName)}});
    tables.push_back({kJournalTable,
                      {c("idx", kInt), c("Name", kName), c("Time", kText), c("Bet", kText),
                       c("Meima", kText), c("bolTm", kBool), c("bolSx", kBool), c("bolBs", kBool),
                       c("bolDx", kBool), c("bolDs", kBool), c("bolHeDs", kBool),
                       c("Sanlie", kText), c("hefen", kText), c("Money", kText),
                       c("BeiZhu", kText), c("bolBsds", kBool), c("bolDxds", kBool),
                       c("bolBsdx", kBool)}});
    {
        TableDef t{stakeTableName(StakeTable::Tema),
                   {c("idl", kInt), c("Name", kName), c("Time", kText), c("Sanlie", kBool),
                    c("Type", kInt), c("Meima", kBool), c("Huishui", kInt), c("Peilv", kInt)}};
        addRange(t.columns, "num", 1, 49, kReal);
        tables.push_back(t);
    }
    {
        TableDef t{stakeTableName(StakeTable::Shengxiao),
                   {c("idx", kInt), c("Name", kName), c("Time", kText), c("Sanlie", kBool),
                    c("DuoXiao", kInt), c("Huishui", kInt), c("Peilv", kInt)}};
        addRange(t.columns, "Sx", 1, 12, kReal);
        t.columns.push_back(c("Meima", kBool));
        t.columns.push_back(c("Huishui5", kInt));
        t.columns.push_back(c("peilv5", kInt));
        tables.push_back(t);
    }
    {
        TableDef t{stakeTableName(StakeTable::PtShengxiao),
                   {c("idx", kInt), c("Name", kName), c("Time", kText), c("Sanlie", kBool),
                    c("DuoXiao", kInt), c("Huishui", kInt), c("Peilv", kInt)}};
        addRange(t.columns, "Sx", 1, 12, kInt);
        tables.push_back(t);
    }
    {
        TableDef t{stakeTableName(StakeTable::PtlShengxiao), {c("idx", kInt), c("Name", kName), c("Time", kText)}};
        // PtlShengxiao carries S1–S4 and then Sx2–Sx4, so it has no Sx1.
        addRange(t.columns, "S", 1, 4, kInt);
        addRange(t.columns, "Sx", 2, 4, kInt);
        t.columns.push_back(c("DuoXiao", kInt));
        t.columns.push_back(c("Huishui", kInt));
        t.columns.push_back(c("Peilv", kInt));
        tables.push_back(t);
    }
    tables.push_back(itemTable(StakeTable::Bose, "Bs", 3, 0));
    tables.push_back(itemTable(StakeTable::BoseDs, "Bs", 3, 3));
    tables.push_back(itemTable(StakeTable::BoseDx, "Bs", 3, 3));
    tables.push_back(itemTable(StakeTable::Daxiao, "Dx", 2, 0));
    tables.push_back(itemTable(StakeTable::DxDs, "Dxds", 2, 2));
    tables.push_back(itemTable(StakeTable::Danshuang, "Ds", 2, 0));
    tables.push_back(itemTable(StakeTable::Hedanshuang, "Heds", 2, 0));
    // Duijiang and Lishi get the same column list, one copy each.
    for (const char* name : {"Duijiang", "Lishi"})
        tables.push_back({QString::fromLatin1(name),
                          {c("Qihao", kInt), c("Kaijiang", kText), c("Name", kName),
                           c("Xiazhu", kReal), c("Jiangjin", kInt), c("Huishui", kInt),
                           c("Yingfu", kInt), c("Shuying", kInt)}});
    tables.push_back({QStringLiteral("PeiFu"), {c("NUM", kInt), c("intPeiFu", kInt)}});
    tables.push_back({QStringLiteral("Ykarr"), {c("num", kInt), c("yks", kInt)}});
    return tables;
}
} // namespace

const std::vector<IndexDef>& mainIndexes()
{
    // Built once, on first call. It holds XiaZu_idx on the journal's idx, then one Time index for
    // each posting table and for KeptPostings (e.g. Tema_Time), fourteen in all.
    static const std::vector<IndexDef> indexes = [] {
        std::vector<IndexDef> out = {{QStringLiteral("XiaZu_idx"), kJournalTable, QStringLiteral("idx")}};
        for (const QString& table : postingTableNames() + QStringList{kKeptTable})
            out.push_back({table + QStringLiteral("_Time"), table, QStringLiteral("Time")});
        return out;
    }();
    return indexes;
}

QStringList TableDef::columnNames() const
{
    QStringList out;
    for (const auto& col : columns)
        out << col.name;
    return out;
}

const std::vector<TableDef>& mainTables()
{
    static const std::vector<TableDef> tables = buildMain();
    return tables;
}

const std::vector<TableDef>& ownMainTables()
{
    static const std::vector<TableDef> tables = {
        {kKeptTable,
         {c("idx", kInt), c("Name", kName), c("Time", kText), c("Posting", kText), {QStringLiteral("Rows"), kText, true}}}};
    return tables;
}

const std::vector<TableDef>& procTables()
{
    static const std::vector<TableDef> tables = {
        {QStringLiteral("User"), {c("Name", kName), c("Password", kText)}}};
    return tables;
}

const std::vector<TableDef>& uregTables()
{
    static const std::vector<TableDef> tables = {
        {QStringLiteral("User"), {c("Name", kName), c("Password", kText)}},
        {QStringLiteral("Adim"), {c("Password", kText)}}};
    return tables;
}

namespace {
// FileLayout holds references, so the empty lists for files with no tables or indexes of their own
// must live for the program. A temporary here would leave the layout dangling.
const std::vector<TableDef> kNoTables;
const std::vector<IndexDef> kNoIndexes;
} // namespace

FileLayout mainLayout() { return {mainTables(), ownMainTables(), mainIndexes()}; }
FileLayout procLayout() { return {procTables(), kNoTables, kNoIndexes}; }
FileLayout uregLayout() { return {uregTables(), kNoTables, kNoIndexes}; }

// Compares names regardless of case and returns the first match as a pointer into tables, or
// nullptr when none matches.
const TableDef* findTable(const std::vector<TableDef>& tables, const QString& name)
{
    for (const auto& t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const QStringList& stakeTableNames()
{
    // The names must stay in the order of the StakeTable enumerators. stakeTableName indexes this
    // list by an enumerator's value, and stakeTableOf turns a position back into an enumerator.
    static const QStringList names = {
        QStringLiteral("Tema"), QStringLiteral("Shengxiao"), QStringLiteral("PtShengxiao"),
        QStringLiteral("PtlShengxiao"), QStringLiteral("Bose"), QStringLiteral("BoseDs"),
        QStringLiteral("BoseDx"), QStringLiteral("Daxiao"), QStringLiteral("DxDs"),
        QStringLiteral("Danshuang"), QStringLiteral("Hedanshuang")};
    return names;
}

const QString& stakeTableName(StakeTable table) { return stakeTableNames()[int(table)]; }

// Example: "bose" matches "Bose" at position 4, which yields StakeTable::Bose.
std::optional<StakeTable> stakeTableOf(const QString& name)
{
    const QStringList& names = stakeTableNames();
    for (int t = 0; t < names.size(); ++t)
        if (names[t].compare(name, Qt::CaseInsensitive) == 0)
            return StakeTable(t);
    return std::nullopt;
}

const QStringList& postingTableNames()
{
    // The journal comes first, then the eleven stake tables: twelve names.
    static const QStringList names = QStringList{kJournalTable} + stakeTableNames();
    return names;
}

bool isStakeColumn(const QString& column)
{
    // Anchored at both ends and case-insensitive: "Bs4", "sx12" and "num49" match, while "Sx"
    // without digits, "S1" and "Huishui5" do not.
    static const QRegularExpression re(QStringLiteral("^(num|Sx|Bs|Dx|Ds|Heds|Dxds)[0-9]+$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(column).hasMatch();
}

} // namespace ost

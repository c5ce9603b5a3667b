/*
 * Maps the exchange workbook's tables to their sheets and their cells' kinds. Each column's kind
 * comes from its declared SQL type. tableDef gives each table's columns, with the kept postings'
 * copy stripped of its Rows column, and exchangeHeader builds the header row from those columns.
 * Tables are numbered from 1 in sheet order, and the list sheet sits at 12.
 */
#include "exchange/ExchangeTables.h"

namespace ost {

namespace {
const QString kBoolType = QStringLiteral("INTEGER NOT NULL DEFAULT 0");
} // namespace

FieldKind kindOf(const ColumnDef& col)
{
    // Checked before the INTEGER prefix: this type also starts with INTEGER, so the later test
    // would take a yes/no column as a number.
    if (col.type == kBoolType)
        return FieldKind::Bool;
    if (col.type.startsWith(QLatin1String("INTEGER")))
        return FieldKind::Int;
    if (col.type.startsWith(QLatin1String("REAL")))
        return FieldKind::Real;
    return FieldKind::Text;
}

const TableDef& tableDef(const QString& name)
{
    // The kept postings' sheet carries each posting, not the rows of this
    // ledger it is bound to: an import binds it to the rows it brings.
    static const TableDef kept = [] {
        // Built once, on first call; it holds a copy of the table's definition rather than
        // pointing at the shared one.
        TableDef t = *findTable(ownMainTables(), kKeptTable);
        std::erase_if(t.columns, [](const ColumnDef& c) { return c.name == QLatin1String("Rows"); });
        return t;
    }();
    if (name == kKeptTable)
        return kept;
    const TableDef* t = findTable(mainTables(), name);
    Q_ASSERT(t);
    return *t;
}

const std::array<QString, kExchangeTables>& sheetContents()
{
    static const std::array<QString, kExchangeTables> contents = {
        QStringLiteral("下注记录"), QStringLiteral("波色"),   QStringLiteral("波色单双"), QStringLiteral("波色大小"),
        QStringLiteral("特码"),     QStringLiteral("生肖"),   QStringLiteral("大小"),     QStringLiteral("和单双"),
        QStringLiteral("单双"),     QStringLiteral("大小单双"), QStringLiteral("平特肖"),   QStringLiteral("平特连肖"),
        QStringLiteral("下注方式")};
    return contents;
}

QString sheetLabel(int position, int tableNo)
{
    // tableNo is from 1 and indexes sheetContents; for example, exchangeSheetLabel(12) gives
    // position 13 and "第13张工作表（平特连肖）".
    return QStringLiteral("第%1张工作表（%2）").arg(position).arg(sheetContents()[std::size_t(tableNo - 1)]);
}

QString exchangeSheetLabel(int tableNo) { return sheetLabel(exchangeSheetOf(tableNo), tableNo); }

QString sheetNameLabel(int position, const QString& name)
{
    return QStringLiteral("第%1张工作表“%2”").arg(position).arg(name);
}

const QString& exchangeListSheetName()
{
    static const QString name = QStringLiteral("Sheet%1").arg(kListSheet);
    return name;
}

const std::array<QString, kExchangeTables>& exchangeSheetTables()
{
    using T = StakeTable;
    static const std::array<QString, kExchangeTables> tables = {
        kJournalTable,
        stakeTableName(T::Bose),
        stakeTableName(T::BoseDs),
        stakeTableName(T::BoseDx),
        stakeTableName(T::Tema),
        stakeTableName(T::Shengxiao),
        stakeTableName(T::Daxiao),
        stakeTableName(T::Hedanshuang),
        stakeTableName(T::Danshuang),
        stakeTableName(T::DxDs),
        stakeTableName(T::PtShengxiao),
        stakeTableName(T::PtlShengxiao),
        kKeptTable};
    return tables;
}

// Tables 1 to 11 keep their own number; later tables move past the list sheet, so 12 goes to sheet
// 13 and 13 to sheet 14.
int exchangeSheetOf(int tableNo) { return tableNo <= kPlacedTables ? tableNo : tableNo + 1; }

const std::array<int, kExchangeTables>& exchangeReadOrder()
{
    static const std::array<int, kExchangeTables> order = {1, 2, 3, 4, 5, 6, 11, 7, 8, 9, 10, 12, 13};
    return order;
}

SheetRow exchangeHeader(const QString& table)
{
    SheetRow header;
    // Goes through tableDef, so the kept postings' header has no Rows column either.
    for (const ColumnDef& col : tableDef(table).columns)
        header.emplace_back(col.name);
    return header;
}

} // namespace ost

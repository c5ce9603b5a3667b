#include "exchange/ImportSheets.h"

#include <vector>

namespace ost {

namespace {

bool sameName(const QString& sheet, const QString& name)
{
    return sheet.trimmed().compare(name, Qt::CaseInsensitive) == 0;
}

// The table (from 0) whose sheet a sheet's name names, its own name or the one
// messages give its sheet; -1 for none.
int tableNamed(const QString& sheet)
{
    for (int k = 0; k < kExchangeTables; ++k)
        if (sameName(sheet, exchangeSheetTables()[std::size_t(k)]) || sameName(sheet, sheetContents()[std::size_t(k)]))
            return k;
    return -1;
}

} // namespace

bool isBlankCell(const QVariant& cell)
{
    if (cell.typeId() == QMetaType::QString)
        return static_cast<const QString*>(cell.constData())->isEmpty();
    return !cell.isValid() || cell.isNull();
}

bool holdsData(const SheetRow& cells)
{
    for (const QVariant& cell : cells)
        if (!isBlankCell(cell))
            return true;
    return false;
}

std::optional<SheetPlan> planTableSheets(const QStringList& names, QString& why)
{
    SheetPlan plan;
    plan.sheetOf.fill(-1);
    std::vector<int> named(std::size_t(names.size()), -1); // by sheet, the table it names
    for (int i = 0; i < names.size(); ++i) {
        const int k = named[std::size_t(i)] = tableNamed(names[i]);
        if (k < 0)
            continue;
        int& sheet = plan.sheetOf[std::size_t(k)];
        if (sheet >= 0) { // one sheet never feeds two tables, nor two sheets one
            why = QStringLiteral("第%1张工作表“%2”和第%3张工作表“%4”都是%5的名称")
                      .arg(QString::number(sheet + 1), names[sheet], QString::number(i + 1), names[i],
                           sheetContents()[std::size_t(k)]);
            return std::nullopt;
        }
        sheet = i;
    }
    for (int k = 0; k < kPlacedTables; ++k) {
        int& sheet = plan.sheetOf[std::size_t(k)];
        if (sheet >= 0)
            continue;
        if (k >= names.size()) {
            why = QStringLiteral("缺少%1").arg(exchangeSheetLabel(k + 1));
            return std::nullopt;
        }
        if (const int other = named[std::size_t(k)]; other >= 0) {
            why = QStringLiteral("第%1张工作表应是%2，但它的名称“%3”是%4的名称")
                      .arg(k + 1)
                      .arg(sheetContents()[std::size_t(k)], names[k], exchangeSheetLabel(other + 1));
            return std::nullopt;
        }
        sheet = k;
    }
    return plan;
}

} // namespace ost

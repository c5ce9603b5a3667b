#include "exchange/ImportSheets.h"

#include "exchange/ImportTexts.h"
#include "display/PostingList.h"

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

// Whether a row, the first of its sheet, holds the posting list's headings
// ("批次" … "备注") from column A on, blanks around each aside.
bool isListHeading(int row, const SheetRow& cells)
{
    if (row != 0 || cells.size() < std::size_t(kPostingListColumns))
        return false;
    for (int c = 0; c < kPostingListColumns; ++c)
        if (cells[std::size_t(c)].typeId() != QMetaType::QString
            || cells[std::size_t(c)].toString().trimmed() != PostingListModel::headerText(c))
            return false;
    return true;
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
    bool anyNamed = false;
    for (int i = 0; i < names.size(); ++i) {
        const int k = named[std::size_t(i)] = tableNamed(names[i]);
        if (k < 0)
            continue;
        int& sheet = plan.sheetOf[std::size_t(k)];
        if (sheet >= 0) { // two sheets never feed one table
            why = QStringLiteral("第%1张工作表“%2”和第%3张工作表“%4”都是%5的名称")
                      .arg(QString::number(sheet + 1), names[sheet], QString::number(i + 1), names[i],
                           sheetContents()[std::size_t(k)]);
            return std::nullopt;
        }
        sheet = i;
        anyNamed = true;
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
        plan.placed[std::size_t(k)] = anyNamed;
    }
    return plan;
}

QString unplannedSheetsFault(WorkbookReader& reader, const SheetPlan& plan)
{
    const QStringList& names = reader.sheetNames();
    std::vector<bool> planned(std::size_t(names.size()), false);
    for (const int sheet : plan.sheetOf)
        if (sheet >= 0)
            planned[std::size_t(sheet)] = true;
    std::vector<StraySheet> stray;
    for (int i = 0; i < names.size(); ++i) {
        if (planned[std::size_t(i)] || sameName(names[i], exchangeListSheetName()))
            continue;
        // Read to its end, unless it is the posting list's copy by its
        // headings: a sheet without data is read at little cost, and one with
        // data refuses the workbook, its rows counted for the message.
        const bool mayBeList = i + 1 == kListSheet;
        bool list = false;
        int rows = 0;
        const bool whole = reader.readSheet(i, [&](int row, const SheetRow& cells) {
            if (!holdsData(cells))
                return true;
            list = mayBeList && rows == 0 && isListHeading(row, cells);
            ++rows;
            return !list;
        });
        if (!whole && !list)
            return reader.error();
        if (!list && rows > 0)
            stray.push_back({sheetNameLabel(i + 1, names[i]), rows});
    }
    return stray.empty() ? QString() : straySheetsText(stray);
}

} // namespace ost

#include "exchange/ImportSheets.h"

#include "exchange/ExchangeImport.h"
#include "exchange/ImportTexts.h"
#include "display/PostingList.h"

#include <QHash>
#include <algorithm>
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

// A table's sheet missing from a workbook that names its tables' sheets, and
// what to do.
QString missingSheetText(int tableNo)
{
    const QString contents = sheetContents()[std::size_t(tableNo - 1)];
    const QString table = exchangeSheetTables()[std::size_t(tableNo - 1)];
    return QStringLiteral("缺少%1工作表（%2）：该文件中没有名为“%2”或“%1”的工作表，也许它被删除了；请导入本软件导出的原工作簿，"
                          "或把存放%1数据的工作表改名为“%1”后再导入")
        .arg(contents, table);
}

// A workbook whose sheets bear no table's name, too short for the table at
// position tableNo (a .csv saved as .xlsx holds one sheet), and what to do.
QString tooFewSheetsText(int tableNo, int sheets)
{
    return QStringLiteral("缺少%1：该文件只有%2张工作表，本软件导出的工作簿有%3张；请导入本软件导出的工作簿，"
                          "或由它在电子表格软件中另存的.xlsx文件")
        .arg(exchangeSheetLabel(tableNo))
        .arg(sheets)
        .arg(kExchangeTables + 1);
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
            why = QStringLiteral("第%1张工作表“%2”和第%3张工作表“%4”都是%5的名称：请把其中一张改名或删除后再导入")
                      .arg(QString::number(sheet + 1), names[sheet], QString::number(i + 1), names[i],
                           sheetContents()[std::size_t(k)]);
            return std::nullopt;
        }
        sheet = i;
        anyNamed = true;
    }
    const auto isListName = [&](int i) {
        return named[std::size_t(i)] < 0 && sameName(names[i], exchangeListSheetName());
    };
    for (int k = 0; k < kPlacedTables; ++k) {
        int& sheet = plan.sheetOf[std::size_t(k)];
        if (sheet >= 0)
            continue;
        // Where the sheets bear names of ours, the one in a table's place is
        // that table's only when it was renamed there: another table's sheet
        // or the list's copy stands there when the table's was deleted.
        if (anyNamed && (k >= names.size() || named[std::size_t(k)] >= 0 || isListName(k))) {
            why = missingSheetText(k + 1);
            return std::nullopt;
        }
        if (k >= names.size()) {
            why = tooFewSheetsText(k + 1, int(names.size()));
            return std::nullopt;
        }
        sheet = k;
        plan.placed[std::size_t(k)] = anyNamed;
    }
    for (int i = 0; i < names.size() && plan.listSheet < 0; ++i)
        if (isListName(i) && std::find(plan.sheetOf.begin(), plan.sheetOf.end(), i) == plan.sheetOf.end())
            plan.listSheet = i;
    return plan;
}

QString unplannedSheetsFault(WorkbookReader& reader, SheetPlan& plan)
{
    const QStringList& names = reader.sheetNames();
    std::vector<bool> planned(std::size_t(names.size()), false);
    for (const int sheet : plan.sheetOf)
        if (sheet >= 0)
            planned[std::size_t(sheet)] = true;
    std::vector<StraySheet> stray;
    for (int i = 0; i < names.size(); ++i) {
        if (planned[std::size_t(i)] || i == plan.listSheet)
            continue;
        // Read to its end, unless it is the posting list's copy by its
        // headings: a sheet without data is read at little cost, and one with
        // data refuses the workbook, its rows counted for the message.
        const bool mayBeList = i + 1 == kListSheet && plan.listSheet < 0;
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
        if (list)
            plan.listSheet = i;
        else if (rows > 0)
            stray.push_back({sheetNameLabel(i + 1, names[i]), rows});
    }
    return stray.empty() ? QString() : straySheetsText(stray);
}

namespace {

// The posting list's columns, as the journal's columns (from 0), in the
// list's order (PostingList.cpp's query: idx, Name, Time, Bet, Money, Meima,
// Sanlie, hefen, BeiZhu).
const std::array<int, kPostingListColumns>& listedColumns()
{
    static const std::array<int, kPostingListColumns> columns = [] {
        const QStringList journal = tableDef(kJournalTable).columnNames();
        std::array<int, kPostingListColumns> c{};
        const char* listed[] = {"idx", "Name", "Time", "Bet", "Money", "Meima", "Sanlie", "hefen", "BeiZhu"};
        static_assert(std::size(listed) == kPostingListColumns);
        for (int i = 0; i < kPostingListColumns; ++i)
            c[std::size_t(i)] = int(journal.indexOf(QLatin1String(listed[i])));
        return c;
    }();
    return columns;
}

constexpr int kListedMoney = 4; // the list's column of the journal's amount

// A number of the list's copy as the list showed it: the export writes a
// number where the list shows a plain decimal of at most 15 digits
// (shownNumber), so it is the fewest decimals that read back as the number.
QString shownText(double v)
{
    for (int decimals = 0; decimals <= 15; ++decimals)
        if (const QString text = QString::number(v, 'f', decimals); text.toDouble() == v)
            return text;
    return QString::number(v, 'g', 15);
}

// A row's cells in the list's columns (at[i]: the row's column of the list's
// column i) as one hash of what the list shows: a journal row's cell as its
// text column stores it, a date as its text (the amount's as its number),
// and a number of the list's copy (copy) as the list showed it; a blank one
// as "".
std::size_t listedKey(const SheetRow& cells, const std::array<int, kPostingListColumns>& at, bool copy)
{
    std::array<QString, kPostingListColumns> texts;
    for (int i = 0; i < kPostingListColumns; ++i) {
        const std::size_t c = std::size_t(at[std::size_t(i)]);
        QVariant cell = c < cells.size() ? cells[c] : QVariant();
        if (const WorkbookDate* date = workbookDate(cell))
            cell = dateCell(*date, FieldKind::Text, i == kListedMoney);
        if (isBlankCell(cell))
            continue;
        texts[std::size_t(i)] = copy && cell.typeId() == QMetaType::Double ? shownText(cell.toDouble())
                                                                          : fieldOf(cell, FieldKind::Text).toString();
    }
    return qHashRange(texts.begin(), texts.end());
}

} // namespace

void ListedRows::addJournalRow(const SheetRow& cells)
{
    keys_.push_back(listedKey(cells, listedColumns(), false));
    sorted_ = false;
}

bool ListedRows::showsJournalRow(const SheetRow& cells)
{
    if (!sorted_) {
        std::sort(keys_.begin(), keys_.end());
        sorted_ = true;
    }
    static const std::array<int, kPostingListColumns> inOrder = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (std::size_t c = kPostingListColumns; c < cells.size(); ++c)
        if (!isBlankCell(cells[c]))
            return false; // beyond the list's columns
    return std::binary_search(keys_.begin(), keys_.end(), listedKey(cells, inOrder, true));
}

bool checkListCopy(WorkbookReader& reader, int sheet, ListedRows& journal, const WorkbookReader::ProgressSink& progress,
                   ListCopy& copy)
{
    copy.sheet = sheetNameLabel(sheet + 1, reader.sheetNames()[sheet]);
    const bool read = reader.readSheet(
        sheet,
        [&](int row, const SheetRow& cells) {
            if (!holdsData(cells) || isListHeading(row, cells) || journal.showsJournalRow(cells))
                return true;
            if (copy.rows++ == 0)
                copy.firstRow = row + 1;
            return true;
        },
        progress);
    if (!read && reader.error().isEmpty())
        return false; // cancelled
    copy.unreadable = reader.error();
    return true;
}

} // namespace ost

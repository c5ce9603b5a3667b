#include "exchange/Exchange.h"

#include "display/PostingList.h"
#include "display/print/ListExports.h"
#include "exchange/ImportedNames.h"
#include "model/Amount.h"
#include "ledger/Ledger.h"
#include "ledger/Prompter.h"
#include "store/Db.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QDir>
#include <QSqlError>

namespace ost {

namespace {

const QString kBoolType = QStringLiteral("INTEGER NOT NULL DEFAULT 0");

enum class FieldKind { Bool, Int, Real, Text };

FieldKind kindOf(const ColumnDef& col)
{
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
    const TableDef* t = findTable(mainTables(), name);
    Q_ASSERT(t);
    return *t;
}

// A stored value as its cell: yes/no columns as yes/no, the rest as stored.
QVariant cellOf(const QVariant& stored, FieldKind kind)
{
    if (stored.isNull())
        return QVariant();
    if (kind == FieldKind::Bool) {
        bool numeric = false;
        const double v = stored.toDouble(&numeric);
        if (numeric)
            return QVariant(v != 0);
    }
    return stored;
}

// A cell read as a number: numbers, yes/no (1/0) and numeric texts.
std::optional<double> cellNumber(const QVariant& cell)
{
    switch (cell.typeId()) {
    case QMetaType::Bool:
        return cell.toBool() ? 1.0 : 0.0;
    case QMetaType::QString:
        return parseNumber(cell.toString());
    default:
        if (!cell.isValid() || cell.isNull())
            return std::nullopt;
        bool ok = false;
        const double v = cell.toDouble(&ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    }
}

// A cell converted to a field's type, as the table takes it; nullopt leaves the
// field as a new row has it (an empty cell, or a value the field cannot take).
std::optional<QVariant> fieldOf(const QVariant& cell, FieldKind kind)
{
    if (!cell.isValid() || cell.isNull())
        return std::nullopt;
    switch (kind) {
    case FieldKind::Text:
        if (cell.typeId() == QMetaType::Bool)
            return QVariant(cell.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
        if (cell.typeId() == QMetaType::Double) {
            const double v = cell.toDouble();
            if (v == roundHalfEven(v) && std::abs(v) < 1e15)
                return QVariant(QString::number(qint64(v)));
            return QVariant(QString::number(v, 'g', 15));
        }
        return QVariant(cell.toString());
    case FieldKind::Bool: {
        const QString text = cell.toString().trimmed();
        if (cell.typeId() == QMetaType::QString && text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return QVariant(1);
        if (cell.typeId() == QMetaType::QString && text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return QVariant(0);
        const auto v = cellNumber(cell);
        return v ? std::optional<QVariant>(QVariant(*v != 0 ? 1 : 0)) : std::nullopt;
    }
    case FieldKind::Int: {
        const auto v = cellNumber(cell);
        if (!v || !std::isfinite(*v) || std::abs(*v) > 9e15)
            return std::nullopt;
        return QVariant(qint64(roundHalfEven(*v)));
    }
    case FieldKind::Real: {
        const auto v = cellNumber(cell);
        return v && std::isfinite(*v) ? std::optional<QVariant>(QVariant(*v)) : std::nullopt;
    }
    }
    return std::nullopt;
}

QVariant cellAt(const Sheet& sheet, std::size_t row, std::size_t col)
{
    if (row >= sheet.size() || col >= sheet[row].size())
        return QVariant();
    return sheet[row][col];
}

bool isBlank(const QVariant& cell) { return cell.toString().isEmpty(); }

// Whether a row ends its sheet: its Name is blank and so are the table's other
// columns. A row of a posting made without a current customer has a blank Name
// and is still a row.
bool endsSheet(const Sheet& sheet, std::size_t row, std::size_t columns)
{
    for (std::size_t c = 0; c < columns; ++c)
        if (!isBlank(cellAt(sheet, row, c)))
            return false;
    return true;
}

// Appends one sheet's rows to its table; false (with the reason) when a row
// cannot be stored.
bool appendSheet(QSqlDatabase& db, const TableDef& table, const Sheet& sheet, int& appended,
                 QString& error)
{
    qint64 count = db::rowCount(db, table.name);
    if (count < 0) {
        error = db.lastError().text();
        return false;
    }
    for (std::size_t r = 0; r < sheet.size(); ++r) {
        if (endsSheet(sheet, r, table.columns.size()))
            break;
        db::Row row;
        // The running number: the workbook's value plus the rows already stored.
        const QVariant first = cellAt(sheet, r, 0);
        const std::optional<double> number =
            first.isValid() && !first.isNull() ? cellNumber(first) : std::optional<double>(0.0);
        if (number && std::isfinite(*number) && std::abs(*number) < 9e15)
            row.emplace_back(table.columns[0].name, qint64(roundHalfEven(*number + double(count))));
        // Name (column 2) is never left empty: a blank one is stored as "".
        row.emplace_back(table.columns[1].name, cellAt(sheet, r, 1).toString());
        for (std::size_t c = 2; c < table.columns.size(); ++c)
            if (const auto v = fieldOf(cellAt(sheet, r, c), kindOf(table.columns[c])))
                row.emplace_back(table.columns[c].name, *v);
        if (!db::appendRow(db, table.name, row, &error))
            return false;
        ++count;
        ++appended;
    }
    return true;
}

} // namespace

const std::array<QString, kExchangeTables>& exchangeSheetTables()
{
    static const std::array<QString, kExchangeTables> tables = {
        QStringLiteral("XiaZu"),  QStringLiteral("Bose"),        QStringLiteral("BoseDs"),
        QStringLiteral("BoseDx"), QStringLiteral("Tema"),        QStringLiteral("Shengxiao"),
        QStringLiteral("Daxiao"), QStringLiteral("Hedanshuang"), QStringLiteral("Danshuang"),
        QStringLiteral("DxDs"),   QStringLiteral("PtShengxiao")};
    return tables;
}

const std::array<int, kExchangeTables>& exchangeReadOrder()
{
    static const std::array<int, kExchangeTables> order = {1, 2, 3, 4, 5, 6, 11, 7, 8, 9, 10};
    return order;
}

std::optional<std::vector<Sheet>> exchangeSheets(QSqlDatabase& db, const Sheet& postingList)
{
    std::vector<Sheet> sheets;
    for (const QString& name : exchangeSheetTables()) {
        const TableDef& table = tableDef(name);
        Sheet sheet;
        const bool read = db::forEachRow(db, name, [&](const QSqlRecord& rec) {
            SheetRow row;
            row.reserve(table.columns.size());
            for (const ColumnDef& col : table.columns)
                row.push_back(cellOf(rec.value(col.name), kindOf(col)));
            sheet.push_back(std::move(row));
            return true;
        });
        if (!read)
            return std::nullopt;
        sheets.push_back(std::move(sheet));
    }
    sheets.push_back(postingList);
    return sheets;
}

bool mnuExpClick(Ledger& ledger, const PostingListModel& list, const Opener& open)
{
    QString name;
    for (;;) {
        name = ledger.prompter()
                   .inputBox(QStringLiteral("请输入需要保存的excel文件名（不包括后缀名）"),
                             QStringLiteral("文件名设置"), QStringLiteral("jilu"))
                   .value_or(QString());
        if (!name.isEmpty())
            break;
        ledger.prompter().message(QStringLiteral("文件名不能为空，请重新输入！"), QStringLiteral("输入错误"),
                                  MsgIcon::None);
    }
    // The file stays in the data folder: a name with a folder in it is not written.
    const bool plainName = !name.contains(u'/') && !name.contains(u'\\');
    const QString path = QDir(ledger.store().folder()).filePath(name + QStringLiteral(".xlsx"));
    const auto sheets = exchangeSheets(ledger.store().main(), postingListSheet(list));
    if (!plainName || !sheets || !writeWorkbook(path, *sheets)) {
        ledger.prompter().message(QStringLiteral("下注数据无法保存到文件") + name +
                                      QStringLiteral(".xlsx，请检查文件名后重新导出。"),
                                  QStringLiteral("导出错误"), MsgIcon::Warning);
        return false;
    }
    if (!open || !open(QUrl::fromLocalFile(path))) {
        ledger.prompter().message(kExcelMissingText, kListErrorTitle, MsgIcon::None);
        return false;
    }
    return true;
}

AppendResult appendExchangeSheets(QSqlDatabase& db, const std::vector<Sheet>& sheets)
{
    AppendResult result;
    if (sheets.size() < std::size_t(kExchangeTables)) {
        result.error = QStringLiteral("所选文件不是下注数据表格（应有%1张数据表，只有%2张），没有导入任何数据。")
                           .arg(kExchangeTables)
                           .arg(sheets.size());
        return result;
    }
    db::Transaction tx(db);
    if (!tx.ok()) {
        result.error = db.lastError().text();
        return result;
    }
    const auto marks = markTables(db, QStringList(exchangeSheetTables().begin(), exchangeSheetTables().end()));
    for (int sheetNo : exchangeReadOrder()) {
        const int k = sheetNo - 1;
        QString error;
        if (!appendSheet(db, tableDef(exchangeSheetTables()[k]), sheets[k], result.rows[k], error)) {
            result.error = QStringLiteral("第%1张表第%2行无法保存，没有导入任何数据。")
                               .arg(sheetNo)
                               .arg(result.rows[k] + 1);
            if (!error.trimmed().isEmpty())
                result.error += QStringLiteral("\n\n") + error.trimmed();
            result.rows = {};
            return result;
        }
    }
    // The names the workbook brings join the register in the same transaction.
    const auto added = marks ? registerAppendedNames(db, *marks) : std::nullopt;
    if (!added) {
        result.error = QStringLiteral("新客户未能加入客户列表，没有导入任何数据。");
        result.rows = {};
        return result;
    }
    result.addedCustomers = *added;
    if (!tx.commit()) {
        result.error = QStringLiteral("下注数据未能保存，没有导入任何数据。\n\n") + db.lastError().text();
        result.rows = {};
        return result;
    }
    result.ok = true;
    return result;
}

bool importExchangeWorkbook(Ledger& ledger, const QString& path)
{
    const QString title = QStringLiteral("导入错误");
    const auto sheets = readWorkbook(path);
    if (!sheets) {
        ledger.prompter().message(QStringLiteral("所选文件不是可以读取的EXCEL表格，没有导入任何数据。"), title,
                                  MsgIcon::Warning);
        return false;
    }
    const AppendResult result = appendExchangeSheets(ledger.store().main(), *sheets);
    if (!result.ok) {
        ledger.prompter().message(result.error, title, MsgIcon::Warning);
        return false;
    }
    ledger.mirror().load(ledger.store().main());
    takeAddedCustomers(ledger, result.addedCustomers);
    return true;
}

void mnuImpClick(Ledger& ledger, const std::function<QString(const QString& folder)>& chooseFile)
{
    const QString path = chooseFile ? chooseFile(ledger.store().folder()) : QString();
    if (!path.isEmpty())
        importExchangeWorkbook(ledger, path);
    ledger.view().jineXianshi();
    ledger.refreshByView();
}

} // namespace ost

#include "exchange/ExchangeImport.h"
#include "exchange/ImportTexts.h"

#include "ledger/RunTotals.h"
#include "model/Amount.h"
#include "posting/Addict.h"
#include "posting/KeptPostings.h"

#include <cmath>

namespace ost {

namespace {

// A yes/no: a yes/no cell, the word true or false, or the number 1 or -1 (the
// yes of older ledgers) or 0.
std::optional<QVariant> asYesNo(const QVariant& cell)
{
    if (cell.typeId() == QMetaType::Bool)
        return QVariant(cell.toBool() ? 1 : 0);
    if (cell.typeId() == QMetaType::QString) {
        const QString text = cell.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return QVariant(1);
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return QVariant(0);
    }
    const auto v = numberOf(cell);
    if (!v || (*v != 0 && *v != 1 && *v != -1))
        return std::nullopt;
    return QVariant(*v != 0 ? 1 : 0);
}

// A cell's number, read as every number of a row is: a number cell's value, a
// text written as one number (blanks around it allowed); either one beyond
// the largest double is that sign's infinity, a number out of range. None for
// a yes/no cell, a text that is no number, NaN.
std::optional<double> cellNumber(const QVariant& cell)
{
    if (cell.typeId() == QMetaType::QString)
        return writtenNumber(*static_cast<const QString*>(cell.constData()));
    bool ok = false;
    const double v = cell.toDouble(&ok);
    if (cell.typeId() == QMetaType::Bool || !ok || std::isnan(v))
        return std::nullopt;
    return v;
}

// Taken once the cell's number is within the bound, so it fits 64 bits.
std::optional<QVariant> asWhole(const QVariant& cell)
{
    const auto v = cellNumber(cell);
    return v ? std::optional<QVariant>(QVariant(qint64(roundHalfEven(*v)))) : std::nullopt;
}

std::optional<QVariant> asAmount(const QVariant& cell)
{
    const auto v = cellNumber(cell);
    return v ? std::optional<QVariant>(QVariant(*v)) : std::nullopt;
}

// A text: a yes/no as True or False, a whole number without decimals, any
// other number in 15 significant digits.
std::optional<QVariant> asText(const QVariant& cell)
{
    if (cell.typeId() == QMetaType::Bool)
        return QVariant(cell.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
    if (cell.typeId() == QMetaType::Double) {
        const double v = cell.toDouble();
        if (v == roundHalfEven(v) && std::abs(v) < 1e15)
            return QVariant(QString::number(qint64(v)));
        return QVariant(QString::number(v, 'g', 15));
    }
    return QVariant(cell.toString());
}

// By FieldKind: Bool, Int, Real, Text.
using Conversion = std::optional<QVariant> (*)(const QVariant& cell);
constexpr Conversion kConversions[] = {asYesNo, asWhole, asAmount, asText};
static_assert(int(FieldKind::Text) == 3);

// A time of day or an elapsed time as a spreadsheet shows it, in the layout
// of the ledger's times: hours of two digits at least, minutes, seconds; of
// the day only its time (ofDay), else the hours counted on past 24; a
// negative one with a minus before it, as LibreOffice shows it.
QString elapsedText(double serial, bool ofDay)
{
    qint64 seconds = qint64(std::floor(std::fabs(serial) * 86400.0 + 0.5));
    if (ofDay)
        seconds %= 86400;
    return QStringLiteral("%1%2:%3:%4")
        .arg(serial < 0 && seconds > 0 ? QStringLiteral("-") : QString())
        .arg(seconds / 3600, 2, 10, QChar(u'0'))
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

bool isWhole(double v) { return v == std::trunc(v); }
bool isOddsOrRebate(double v) { return isWhole(v) && v >= 0 && v <= 32767; }
bool isRowType(double v) { return isWhole(v) && v >= 0 && v <= 8; }
bool isZodiacCount(double v) { return v == 0 || v == 4 || v == 5 || v == 6; }
bool isChainCount(double v) { return v == 0 || v == 2 || v == 3 || v == 4; }
bool isZodiacPosition(double v) { return isWhole(v) && v >= 1 && v <= 12; }

// A special-number row's Type is written in every row of its table, so a blank
// one is refused. Odds, rebates and DuoXiao may be blank, as rows stored by
// earlier imports hold them (a 多肖 row has no five-number odds), and the
// running number is counted on when blank. A linked-zodiac row's DuoXiao is 0,
// or its chain's size where the amount menu posted it, and its positions S1 to
// S4 are zodiac positions. A rule naming a table holds in that table alone.
constexpr const char* kCountedOn = "或清空这个单元格（导入时接着表中已有的行编号）";
constexpr ValueRule kRules[] = {
    {nullptr, "idx", "序号", "整数", isWhole, false, kCountedOn},
    {nullptr, "idl", "序号", "整数", isWhole, false, kCountedOn},
    {nullptr, "Type", "类型", "0到8之间的整数", isRowType, true},
    {"PtlShengxiao", "DuoXiao", "连肖数", "0、2、3或4", isChainCount, false},
    {nullptr, "DuoXiao", "多肖数", "0、4、5或6", isZodiacCount, false},
    {nullptr, "S1", "生肖位置", "1到12之间的整数", isZodiacPosition, false},
    {nullptr, "S2", "生肖位置", "1到12之间的整数", isZodiacPosition, false},
    {nullptr, "S3", "生肖位置", "1到12之间的整数", isZodiacPosition, false},
    {nullptr, "S4", "生肖位置", "1到12之间的整数", isZodiacPosition, false},
    {nullptr, "Peilv", "赔率", "0到32767之间的整数", isOddsOrRebate, false},
    {nullptr, "peilv5", "赔率", "0到32767之间的整数", isOddsOrRebate, false},
    {nullptr, "Huishui", "回水", "0到32767之间的整数", isOddsOrRebate, false},
    {nullptr, "Huishui5", "回水", "0到32767之间的整数", isOddsOrRebate, false},
};
// Every other whole-number column holds stakes a posting writes in whole units
// (the 平特肖 and 平特连肖 stakes: the entered amount, a lay-off's, a changed
// amount).
constexpr ValueRule kWholeStake{nullptr, "", "下注金额", "整数", isWhole, false};

} // namespace

QString fieldFault(const QVariant& cell, FieldKind kind, const ValueRule* rule, bool money, int column)
{
    if (kind == FieldKind::Bool)
        return asYesNo(cell) ? QString()
                             : QStringLiteral("第%1列不是“是/否”值：请在这个单元格中填入TRUE（是）或FALSE（否），"
                                              "也可以填1或0，再导入")
                                   .arg(column);
    if (kind == FieldKind::Text && !money)
        return QString();
    const std::optional<double> v = cellNumber(cell);
    // What a number is typed as; a column that may be blank may also be cleared.
    const QString typed = QStringLiteral("用半角数字，不加逗号、空格或单位，如1200或-35.5");
    const QString cleared = rule && rule->needed ? QString() : QStringLiteral("，或清空这个单元格");
    if (!v && money)
        return QStringLiteral("第%1列的金额不是数字：请填入金额（%2）后再导入").arg(column).arg(typed);
    if (!v)
        return QStringLiteral("第%1列不是数字：请填入数字（%2）%3，再导入").arg(column).arg(typed, cleared);
    if (rule && !rule->fits(*v)) {
        const QString within = QString::fromUtf8(rule->within);
        return QStringLiteral("第%1列的%2不是%3：请改为%3%4，再导入")
            .arg(column)
            .arg(QString::fromUtf8(rule->what), within,
                 rule->orElse ? QStringLiteral("，") + QString::fromUtf8(rule->orElse) : QString());
    }
    if (!(std::fabs(*v) <= kMaxStakeTotal)) {
        const QString bound = QString::number(qint64(kMaxStakeTotal));
        return QStringLiteral("第%1列的%2超出范围（应在-%3到%3之间）：请改为这一范围内的数%4，再导入")
            .arg(column)
            .arg(money ? QStringLiteral("金额") : QStringLiteral("数值"), bound, money ? QString() : cleared);
    }
    return QString();
}

QVariant dateCell(const WorkbookDate& date, FieldKind kind, bool money)
{
    using Shows = WorkbookDate::Shows;
    if (kind != FieldKind::Text || money)
        return QVariant(date.serial);
    if (showsLedgerTime(date))
        return QVariant(betTimeText(date.at));
    if (date.shows == Shows::Time || date.shows == Shows::Elapsed)
        return QVariant(elapsedText(date.serial, date.shows == Shows::Time));
    QString day;
    switch (date.day) {
    case WorkbookDate::Day::January0:
        day = QStringLiteral("1900-01-00");
        break;
    case WorkbookDate::Day::February29:
        day = QStringLiteral("1900-02-29");
        break;
    default:
        day = date.at.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return QVariant(date.shows == Shows::Date ? day : day + u' ' + date.at.toString(QStringLiteral("HH:mm:ss")));
}

bool showsLedgerTime(const WorkbookDate& date)
{
    return date.shows == WorkbookDate::Shows::DateAndTime && date.day == WorkbookDate::Day::Calendar;
}

QVariant fieldOf(const QVariant& cell, FieldKind kind)
{
    return kConversions[int(kind)](cell).value_or(QVariant());
}

ColumnText otherSheetText()
{
    return {kImportTextLength, QStringLiteral("请把这个单元格的文字删减到%1个字符以内后再导入").arg(kImportTextLength)};
}

SheetColumnTexts sheetColumnTexts(int tableNo)
{
    const QString table = exchangeSheetTables()[std::size_t(tableNo - 1)];
    SheetColumnTexts texts{{}, otherSheetText()};
    for (const QVariant& column : exchangeHeader(table))
        texts.columns.push_back(table == kKeptTable && column.toString() == QLatin1String("Posting")
                                    ? ColumnText{int(kMaxKeptText), keptTextToDo()}
                                    : texts.others);
    return texts;
}

const ValueRule* valueRuleOf(const QString& table, const ColumnDef& column)
{
    for (const ValueRule& rule : kRules)
        if (column.name == QLatin1String(rule.column) && (!rule.table || table == QLatin1String(rule.table)))
            return &rule;
    return kindOf(column) == FieldKind::Int ? &kWholeStake : nullptr;
}

} // namespace ost

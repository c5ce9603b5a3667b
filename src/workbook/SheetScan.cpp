#include "workbook/ReaderParts.h"

#include <cmath>

namespace ost {

namespace {

// "B12" -> row 11, column 1 (from 0). False for anything but one to three
// letters and one to seven digits naming a cell inside a sheet's bounds.
bool cellRef(QStringView ref, int& row, int& col)
{
    int i = 0;
    int c = 0;
    for (; i < ref.size() && i < 3; ++i) {
        const char16_t ch = ref[i].unicode();
        if (ch >= u'a' && ch <= u'z')
            c = c * 26 + (ch - u'a' + 1);
        else if (ch >= u'A' && ch <= u'Z')
            c = c * 26 + (ch - u'A' + 1);
        else
            break;
    }
    if (i == 0 || i == ref.size() || c > kSheetColumns || ref.size() - i > 7)
        return false;
    int r = 0;
    for (; i < ref.size(); ++i) {
        const char16_t ch = ref[i].unicode();
        if (ch < u'0' || ch > u'9')
            return false;
        r = r * 10 + (ch - u'0');
    }
    if (r < 1 || r > kSheetRows)
        return false;
    row = r - 1;
    col = c - 1;
    return true;
}

// A cell's type: a number, a shared text, yes/no, a text of its own (kept
// even when empty), a date written as text, an error value (#DIV/0!, #N/A …),
// or a type no reader knows.
enum class CellKind { Number, Shared, Boolean, Text, Date, Error, Unknown };

CellKind cellKind(QStringView t)
{
    if (t.isEmpty() || t == QLatin1String("n"))
        return CellKind::Number;
    if (t == QLatin1String("s"))
        return CellKind::Shared;
    if (t == QLatin1String("b"))
        return CellKind::Boolean;
    if (t == QLatin1String("str") || t == QLatin1String("inlineStr"))
        return CellKind::Text;
    if (t == QLatin1String("e"))
        return CellKind::Error;
    return t == QLatin1String("d") ? CellKind::Date : CellKind::Unknown;
}

} // namespace

QString columnName(int col)
{
    QString letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

QString cellName(int row, int col) { return columnName(col) + QString::number(row + 1); }

// One sheet's XML read token by token: the cells it gathers into rows, each
// row handed to the sink once the next one starts (or the sheet ends), and the
// faults it finds, named by the sheet's label and the cell.
class WorkbookReader::SheetScan {
public:
    SheetScan(WorkbookReader& reader, Part& part, const QString& label, const SheetTexts* texts, const RowSink& onRow)
        : r_(reader), part_(part), label_(label), texts_(texts), whole_{reader.limits_.textLength, QString()},
          onRow_(onRow)
    {
    }

    // The part's current token taken in; false on a fault (the reader's error
    // set) or when the sink stopped the read.
    bool take();
    // After the part's last token: the last row handed over, the part's
    // checksum (unzCloseCurrentFile).
    bool finish();

private:
    bool valueText();
    bool rowStart();
    bool cellStart();
    bool cellPosition(QStringView ref);
    void valueMark(bool start);
    bool cellEnd();
    bool cellFault(const QString& what);
    // What the cell being read may hold, by its column.
    const ColumnText& columnText() const;
    static QString cellValue(CellKind kind, const QString& raw, const SharedTexts& texts, const ColumnText& bound,
                             const Styles& styles, FormatShows shows, QVariant& v);

    WorkbookReader& r_;
    Part& part_;
    const QString& label_;
    const SheetTexts* texts_; // nullptr: every cell holds up to the limits' textLength (whole_)
    const ColumnText whole_;
    const RowSink& onRow_;
    SheetRow cells_;
    int current_ = -1;    // the row being gathered
    int rowElement_ = -1; // the row element being read
    int row_ = 0, col_ = -1;
    CellKind kind_ = CellKind::Number;
    QString raw_;
    bool inCell_ = false, inValue_ = false, haveValue_ = false;
    bool formula_ = false; // the cell holds a formula
    bool referenced_ = false; // the cell names its own position
    FormatShows shows_ = FormatShows::Number; // what a number cell's style shows of it
    int phonetic_ = 0; // depth inside reading guides of an inline text
};

namespace {

// A text longer than its column's bound: that bound, and what to do.
QString tooLongText(const ColumnText& bound)
{
    const QString fault = QStringLiteral("的文字超过%1个字符").arg(bound.length);
    return bound.toDo.isEmpty() ? fault : fault + QStringLiteral("：") + bound.toDo;
}

} // namespace

// A cell's text as its value, into v; or what is wrong with it. Shared texts
// are taken from texts, where those too long to be any cell's are marked, and
// held to the column's bound. A
// number written beyond the largest double ("1e400") is that sign's
// infinity, a number out of any field's range; what is not written as a
// number (a word, "NaN", "inf") is none. A number cell whose style shows a
// date or a time (shows) and a date cell are the date they show in the
// styles' date system; a date cell's text that is no date is refused.
QString WorkbookReader::SheetScan::cellValue(CellKind kind, const QString& raw, const SharedTexts& texts,
                                             const ColumnText& bound, const Styles& styles, FormatShows shows,
                                             QVariant& v)
{
    const QStringView trimmed = QStringView(raw).trimmed();
    switch (kind) {
    case CellKind::Shared: {
        bool ok = false;
        const int index = trimmed.toInt(&ok);
        if (!ok || index < 0 || index >= texts.size())
            return QStringLiteral("引用的共享文本不存在");
        if (texts.tooLong(index))
            return tooLongText(bound);
        v = texts.text(index);
        if (v.toString().size() > bound.length)
            return tooLongText(bound);
        return QString();
    }
    case CellKind::Boolean:
        if (trimmed != QLatin1String("0") && trimmed != QLatin1String("1"))
            break;
        v = trimmed == QLatin1String("1");
        return QString();
    case CellKind::Text:
        v = raw;
        return QString();
    case CellKind::Date:
        if (const auto date = isoDate(trimmed, styles.date1904)) {
            v = QVariant::fromValue(*date);
            return QString();
        }
        return QStringLiteral("的日期无法读取：请在电子表格软件中重新输入这个日期后再导入");
    case CellKind::Number: {
        bool ok = false;
        const double d = trimmed.toDouble(&ok);
        // Read, a number is finite; refused, it is too large for a double
        // where it comes back infinite (anything else comes back as 0).
        if (ok ? !std::isfinite(d) : !std::isinf(d))
            return QStringLiteral("的数值无法读取：请在电子表格软件中重新输入这个数后再导入");
        if (const auto date = shows != FormatShows::Number ? serialDate(d, styles.date1904, shows) : std::nullopt)
            v = QVariant::fromValue(*date);
        else
            v = d;
        return QString();
    }
    case CellKind::Error:
        // What a formula worked out to when it failed: no value of any field.
        return QStringLiteral("是错误值“%1”：请在电子表格软件中把它改为应有的值后再导入").arg(trimmed.left(20));
    case CellKind::Unknown:
        break;
    }
    return QStringLiteral("的值无法读取：请在电子表格软件中重新输入这个单元格的值后再导入");
}

// Each token is looked at once: its kind, then its name without a prefix.
bool WorkbookReader::SheetScan::take()
{
    const QXmlStreamReader::TokenType token = part_.xml.tokenType();
    if (token == QXmlStreamReader::Characters)
        return !inValue_ || valueText();
    if (token != QXmlStreamReader::StartElement && token != QXmlStreamReader::EndElement)
        return true;
    const bool start = token == QXmlStreamReader::StartElement;
    const QStringView name = part_.localName();
    if (start && name == QLatin1String("row"))
        return rowStart();
    if (start && name == QLatin1String("c"))
        return cellStart();
    if (inCell_ && name == QLatin1String("rPh"))
        phonetic_ += start ? 1 : -1; // a reading guide in an inline text, not the cell's text
    else if (inCell_ && (name == QLatin1String("v") || name == QLatin1String("t")))
        valueMark(start);
    else if (inCell_ && start && name == QLatin1String("f"))
        formula_ = true;
    else if (!start && name == QLatin1String("c"))
        return cellEnd();
    return true;
}

bool WorkbookReader::SheetScan::finish()
{
    if (part_.stopped() || !r_.error_.isEmpty())
        return false;
    if (!cells_.empty() && !onRow_(current_, cells_))
        return false;
    return part_.finish();
}

// The text of a cell's value, within a cell's length.
bool WorkbookReader::SheetScan::valueText()
{
    const QStringView text = part_.xml.text();
    if (const ColumnText& bound = columnText(); raw_.size() + text.size() > bound.length)
        return cellFault(tooLongText(bound));
    raw_ += text;
    return true;
}

// A row element: its number, or the one after the last; below the last one's
// it would repeat a row or go back to one, whose cells its own would overwrite
// or join.
bool WorkbookReader::SheetScan::rowStart()
{
    const QString r = part_.attribute("r");
    bool ok = true;
    const int last = rowElement_;
    rowElement_ = r.isEmpty() ? rowElement_ + 1 : r.toInt(&ok) - 1;
    if (!ok || rowElement_ < 0 || rowElement_ >= kSheetRows)
        return r_.fail(QStringLiteral("%1的行号“%2”超出表格范围").arg(label_, r));
    if (rowElement_ == last)
        return r_.fail(QStringLiteral("%1的第%2行出现了两次").arg(label_).arg(last + 1));
    if (rowElement_ < last)
        return r_.fail(QStringLiteral("%1的行顺序错乱（第%2行）").arg(label_).arg(rowElement_ + 1));
    col_ = -1;
    return true;
}

// A cell element: where it is and of which type; its value follows.
bool WorkbookReader::SheetScan::cellStart()
{
    // The attributes read once, as views into the reader's own text.
    QStringView ref, type, style;
    bool haveRef = false, haveType = false, haveStyle = false;
    const QXmlStreamAttributes attributes = part_.xml.attributes();
    for (const QXmlStreamAttribute& a : attributes) {
        const QStringView q = a.qualifiedName();
        if (!haveRef && q == QLatin1String("r")) {
            ref = a.value();
            haveRef = true;
        } else if (!haveType && q == QLatin1String("t")) {
            type = a.value();
            haveType = true;
        } else if (!haveStyle && q == QLatin1String("s")) {
            style = a.value();
            haveStyle = true;
        }
    }
    if (!cellPosition(ref))
        return false;
    kind_ = cellKind(type);
    shows_ = kind_ == CellKind::Number ? r_.styles_->shows(style) : FormatShows::Number;
    raw_.resize(0); // keeps its room for the next cell
    phonetic_ = 0;
    inCell_ = true;
    haveValue_ = formula_ = false;
    referenced_ = !ref.isEmpty();
    return true;
}

// The cell's row and column, from its reference or else the one after the
// last; within the sheet's bounds and the read's rows, never above a row
// already gathered, and in its row right of the cell before it (a cell named
// twice would overwrite the first).
bool WorkbookReader::SheetScan::cellPosition(QStringView ref)
{
    const int before = col_;
    if (ref.isEmpty()) {
        row_ = std::max(rowElement_, 0);
        ++col_;
    } else if (!cellRef(ref, row_, col_)) {
        return r_.fail(QStringLiteral("%1的单元格位置“%2”超出表格范围（%3行，%4列）")
                           .arg(label_, ref.left(20).toString())
                           .arg(kSheetRows)
                           .arg(kSheetColumns));
    }
    if (col_ >= kSheetColumns)
        return cellFault(QStringLiteral("超出表格范围"));
    if (row_ >= r_.limits_.rows)
        return r_.fail(QStringLiteral("%1超过%2行").arg(label_).arg(r_.limits_.rows));
    if (row_ < current_)
        return r_.fail(QStringLiteral("%1的行顺序错乱（第%2行）").arg(label_).arg(row_ + 1));
    if (row_ == rowElement_ && col_ <= before)
        return cellFault(col_ == before ? QStringLiteral("在同一行中出现了两次")
                                        : QStringLiteral("排在同一行的%1之后").arg(cellName(row_, before)));
    return true;
}

// A value or text element opens or closes; inside a reading guide it is not
// the cell's.
void WorkbookReader::SheetScan::valueMark(bool start)
{
    if (!start)
        inValue_ = false;
    else if (phonetic_ == 0)
        inValue_ = haveValue_ = true;
}

// The cell's end: its value, if it has one, into the row being gathered; a
// cell of a new row first hands the gathered row to the sink. A formula
// without the value it was last worked out to has none that could be read,
// and a value is its row element's: one whose reference names another row is
// refused, never moved there.
bool WorkbookReader::SheetScan::cellEnd()
{
    inCell_ = inValue_ = false;
    if (!haveValue_ || (raw_.isEmpty() && kind_ != CellKind::Text))
        return !formula_
               || cellFault(QStringLiteral("是没有保存计算结果的公式：请在电子表格软件中重新计算后保存，"
                                           "或在该单元格中直接输入它的值，再导入"));
    QVariant v;
    if (const QString why = cellValue(kind_, raw_, *r_.shared_, columnText(), *r_.styles_, shows_, v);
        !why.isEmpty())
        return cellFault(why);
    if (referenced_ && row_ != rowElement_)
        return cellFault(rowElement_ < 0 ? QStringLiteral("不在任何一行中")
                                         : QStringLiteral("写在第%1行中，行号不符").arg(rowElement_ + 1));
    if (row_ != current_) {
        if (!cells_.empty() && !onRow_(current_, cells_))
            return false; // the sink stopped the read
        cells_.clear();
        current_ = row_;
    }
    if (int(cells_.size()) <= col_)
        cells_.resize(std::size_t(col_) + 1);
    cells_[std::size_t(col_)] = std::move(v);
    return true;
}

bool WorkbookReader::SheetScan::cellFault(const QString& what)
{
    return r_.fail(QStringLiteral("%1的单元格%2%3").arg(label_, cellName(row_, col_), what));
}

const ColumnText& WorkbookReader::SheetScan::columnText() const
{
    if (!texts_)
        return whole_;
    return std::size_t(col_) < texts_->columns.size() ? texts_->columns[std::size_t(col_)] : texts_->others;
}

bool WorkbookReader::readSheet(int sheet, const RowSink& onRow, const ProgressSink& progress)
{
    if (ahead_ && ahead_->next < ahead_->channels.size() && ahead_->channels[ahead_->next]->sheet == sheet)
        return readAheadSheet(onRow, progress);
    if (!zip_ || sheet < 0 || sheet >= parts_.size())
        return fail(QStringLiteral("没有第%1张工作表").arg(sheet + 1));
    Part part(*this, parts_[sheet], limits_.unzippedBytes, progress);
    if (!part.open())
        return false;
    part.xml.setNamespaceProcessing(false); // faster; cells are known by their names alone
    const auto texts = texts_.find(sheet);
    SheetScan scan(*this, part, labels_[sheet], texts == texts_.end() ? nullptr : &texts->second, onRow);
    while (part.next())
        if (!scan.take())
            return false;
    return scan.finish();
}

} // namespace ost

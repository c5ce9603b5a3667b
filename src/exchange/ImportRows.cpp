#include "exchange/ImportRows.h"

#include "exchange/ImportTexts.h"

#include "exposure/StakeMirror.h"
#include "ledger/RunTotals.h"
#include "model/Amount.h"
#include "posting/Addict.h"
#include "posting/Journal.h"
#include "posting/KeptPostings.h"
#include "store/Sqlite.h"

#include <QSqlError>
#include <cmath>

namespace ost {

namespace {

// Whether a journal row's bet is a 平特连肖 chain's.
bool isPtlBet(const QVariant& bet)
{
    static const QStringList bets = {ptlBet(2), ptlBet(3), ptlBet(4)};
    return bet.typeId() == QMetaType::QString && bets.contains(*static_cast<const QString*>(bet.constData()));
}

const QVariant& cellAt(const SheetRow& cells, std::size_t c)
{
    static const QVariant none;
    return c < cells.size() ? cells[c] : none;
}

// Whether a row refused may be no row of data at all but a title or a row of
// column names an operator put above the data: every cell a text, the first
// one words, where a row of data holds its running number.
bool mayBeTitle(const SheetRow& cells)
{
    for (const QVariant& cell : cells)
        if (!isBlankCell(cell) && cell.typeId() != QMetaType::QString)
            return false;
    const QVariant& first = cellAt(cells, 0);
    return !isBlankCell(first) && !writtenNumber(first.toString());
}

} // namespace

SheetAppender::SheetAppender(QSqlDatabase& db, int tableNo, QString label, const StakeMirror& stored,
                             ImportedNameCheck& names, ListedRows& listed, AppendResult& result)
    : db_(db), table_(tableDef(exchangeSheetTables()[tableNo - 1])), k_(tableNo - 1), label_(std::move(label)),
      stored_(stored), names_(names), listed_(listed), stakeTable_(stakeTableOf(table_.name)), result_(result)
{
    if (table_.name == kJournalTable) {
        moneyColumn_ = int(table_.columnNames().indexOf(QStringLiteral("Money")));
        betColumn_ = int(table_.columnNames().indexOf(QStringLiteral("Bet")));
    }
    if (table_.name == kKeptTable)
        postingColumn_ = int(table_.columnNames().indexOf(QStringLiteral("Posting")));
    for (const ColumnDef& col : table_.columns) {
        kinds_.push_back(kindOf(col));
        rules_.push_back(valueRuleOf(table_.name, col));
        const int held = stakeTable_ ? StakeMirror::column(*stakeTable_, col.name) : -1;
        stakeColumns_.push_back(stakeTable_ && StakeMirror::isStakeColumn(*stakeTable_, held) ? held : -1);
    }
    appended_.assign(kinds_.size(), 0.0);
}

SheetAppender::~SheetAppender() = default;

// A row 1 of the table's column names is passed over; from there the rows
// run to the first blank one, and any row with data below it is only
// counted, for the refusal (the reader still reads it, within its limits).
bool SheetAppender::row(int r, const SheetRow& cells)
{
    const bool data = holdsData(cells);
    if (!ended_ && r == 0 && isHeader(cells)) { // written by earlier versions
        nextRow_ = 1;
        return true;
    }
    if (!ended_ && (r != nextRow_ || !data)) // a blank row, or a row after a missing one
        ended_ = true;
    if (ended_) {
        if (data) {
            ++below_;
            lastData_ = r;
        }
        return true;
    }
    ++nextRow_;
    if (count_ < 0 && !countRows())
        return false;
    // Every posting has a journal row: a kept posting more than the journal's
    // rows is one repeated, which no row is left to bind.
    if (postingColumn_ >= 0 && result_.keptRows.size() >= std::size_t(result_.rows[0]))
        return fault(r, QStringLiteral("的下注方式多于第1张工作表（下注记录）的%1行下注记录").arg(result_.rows[0]),
                     QStringLiteral("每笔下注只有一行下注方式。请删除重复或多余的行，或删除整张工作表"
                                    "（修改金额时，下注将由它们的下注记录读回）"));
    if (const QString why = fields(cells, r); !why.isEmpty())
        return fault(r, mayBeTitle(cells) ? why + (why.contains(u'：') ? u'；' : u'：')
                                                 + QStringLiteral("如果这一行是标题或列名，请删除这一行后再导入")
                                          : why);
    if (!insert_)
        insert_ = std::make_unique<Statement>(sqliteHandle(db_), insertStatement());
    if (!insert_->rerun(values_))
        return ledgerFault(insert_->error());
    ++count_;
    ++result_.rows[std::size_t(k_)];
    if (postingColumn_ >= 0)
        result_.keptRows.push_back(r);
    countTime(r, cellAt(cells, 2));
    if (betColumn_ >= 0) {
        result_.ptlJournal += isPtlBet(values_[std::size_t(betColumn_)]) ? 1 : 0;
        listed_.addJournalRow(cells);
    } else if (staked_) {
        QString why;
        const std::optional<bool> journaled = postingJournaled(why);
        if (!journaled)
            return ledgerFault(why);
        result_.unjournaled += *journaled ? 0 : 1;
    }
    return true;
}

// Rows with data below a blank row are refused, not passed over: a workbook
// that came in down to the blank row would be imported again once the row
// was deleted, and every row above it would count twice.
bool SheetAppender::finish()
{
    if (below_ > 0) {
        const int blanks = lastData_ - nextRow_ + 1 - below_; // the blank rows among them, the first one's
        return fault(nextRow_,
                     blanks > 1 ? QStringLiteral("是空行，它下面还有%1行数据，其间还有%2个空行：请删除这些空行后再导入")
                                      .arg(below_)
                                      .arg(blanks - 1)
                                : QStringLiteral("是空行，它下面还有%1行数据：请删除这个空行后再导入").arg(below_));
    }
    if (oddTimes_.rows > 0) {
        oddTimes_.sheet = label_;
        result_.oddTimes.push_back(std::move(oddTimes_));
    }
    return true;
}

// Whether the journal holds a row of the posting of the row just stored
// (the same Time and Name, names compared as the journal compares them):
// the workbook's own journal rows, stored before any stake row, or the
// ledger's. The rows of one posting follow each other, so the answer for
// the posting asked about last is kept; the question is prepared once.
// nullopt, and why, when the journal cannot be read.
std::optional<bool> SheetAppender::postingJournaled(QString& why)
{
    const QVariant& name = values_[1];
    const QVariant& time = values_[2];
    if (askedName_ == name && askedTime_ == time)
        return journaled_;
    if (!seek_)
        seek_ = std::make_unique<Statement>(
            sqliteHandle(db_), QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE \"Time\" = ? AND \"Name\" = ?)")
                                   .arg(sqlIdentifier(kJournalTable)));
    if (!seek_->rerun({time, name})) {
        why = seek_->ok() ? seek_->error() : QStringLiteral("无法读取下注记录");
        return std::nullopt;
    }
    askedName_ = name;
    askedTime_ = time;
    journaled_ = seek_->integer(0) != 0;
    return journaled_;
}

bool SheetAppender::isHeader(const SheetRow& cells) const
{
    const SheetRow expected = exchangeHeader(table_.name);
    bool same = cells.size() == expected.size();
    for (std::size_t c = 0; same && c < cells.size(); ++c)
        same = cells[c].typeId() == QMetaType::QString && cells[c].toString().trimmed() == expected[c].toString();
    return same;
}

// One INSERT of every column for all the sheet's rows, prepared once.
QString SheetAppender::insertStatement() const
{
    QStringList columns, marks;
    for (const ColumnDef& col : table_.columns) {
        columns << u'"' + col.name + u'"';
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table_.name, columns.join(u','), marks.join(u','));
}

// The new row's values, column by column, into values_; or why the row
// cannot be one of the table's. A date cell is first what its column takes
// of it (dateCell). A row may hold nothing beyond the table's columns, must
// have a Time that is not blanks only and a customer's name (nameFault), and
// holds in every number or yes/no column a value of that kind or nothing,
// each number within the bound a posting holds its totals to, and a journal
// amount that reads as a number within it (fieldFault); a column a posting
// writes only certain values in (valueRuleOf) holds one of them, and one it
// writes in every row is not blank. Nor may a stake take its column's total
// past that bound (stake). The running number is the workbook's value plus
// the rows already stored; a field without a cell takes what a new row has
// (no for a yes/no, else nothing).
QString SheetAppender::fields(const SheetRow& cells, int r)
{
    if (const QString why = shiftFault(cells); !why.isEmpty())
        return why;
    for (std::size_t c = kinds_.size(); c < cells.size(); ++c)
        if (!isBlankCell(cells[c])) {
            std::size_t last = cells.size();
            while (isBlankCell(cells[last - 1]))
                --last;
            return QStringLiteral("有%1个单元格，多于该表的%2列：单元格%3在该表的列之外，请删除%4列右边的列后再导入")
                .arg(last)
                .arg(kinds_.size())
                .arg(cellName(r, int(c)), columnName(int(kinds_.size()) - 1));
        }
    const QVariant& time = cellAt(cells, 2);
    if (!workbookDate(time) && time.toString().trimmed().isEmpty())
        return QStringLiteral("没有时间（第3列）：一笔下注的各行靠相同的时间和用户名相连，请在这个单元格中填入这笔下注的时间"
                              "（与它在下注记录中的时间相同，如2026-03-01 09:00:14），或删除这一行，再导入");
    values_.clear();
    staked_ = false;
    for (std::size_t c = 0; c < kinds_.size(); ++c) {
        const FieldKind kind = kinds_[c];
        QVariant undated; // a date cell as its column takes it
        const WorkbookDate* date = workbookDate(cellAt(cells, c));
        if (date)
            undated = dateCell(*date, kind, int(c) == moneyColumn_);
        const QVariant& cell = date ? undated : cellAt(cells, c);
        if (c == 1) {
            if (const QString why = nameFault(cell, r); !why.isEmpty())
                return why;
            values_.push_back(cell.toString());
            continue;
        }
        if (isBlankCell(cell)) {
            if (const ValueRule* rule = rules_[c]; rule && rule->needed)
                return QStringLiteral("没有%1（第%2列）：请在这个单元格中填入%3后再导入")
                    .arg(QString::fromUtf8(rule->what))
                    .arg(c + 1)
                    .arg(QString::fromUtf8(rule->within));
            values_.push_back(c == 0 ? QVariant(count_) : kind == FieldKind::Bool ? QVariant(0) : QVariant());
            continue;
        }
        if (const QString why = fieldFault(cell, kind, rules_[c], int(c) == moneyColumn_, int(c) + 1); !why.isEmpty())
            return why;
        if (int(c) == postingColumn_ && !postingFromText(cell.toString()))
            return QStringLiteral("第%1列不是本软件记下的下注方式：%2").arg(c + 1).arg(keptTextToDo());
        const QVariant v = fieldOf(cell, kind);
        if (const QString why = stake(c, v); !why.isEmpty())
            return why;
        values_.push_back(c == 0 ? QVariant(v.toLongLong() + count_) : v);
    }
    return QString();
}

// A row whose cells stand right of their columns: blank in column A, and
// holding the ledger's time some columns right of column 3 (Time), where a
// row of the table holds its running number, its name and its time. Blank
// columns were inserted before the data; the refusal says to delete them,
// not the columns right of the table's. "" for any other row.
QString SheetAppender::shiftFault(const SheetRow& cells) const
{
    const auto showsTime = [&](std::size_t c) {
        const QVariant& cell = cellAt(cells, c);
        if (const WorkbookDate* date = workbookDate(cell))
            return showsLedgerTime(*date);
        return cell.typeId() == QMetaType::QString && isBetTimeText(cell.toString().trimmed());
    };
    if (!isBlankCell(cellAt(cells, 0)) || showsTime(2))
        return QString();
    for (std::size_t shift = 1; shift < kinds_.size() && isBlankCell(cellAt(cells, shift - 1)); ++shift)
        if (showsTime(2 + shift)) {
            const QString blank = shift == 1 ? QStringLiteral("A列")
                                             : QStringLiteral("A列到%1列").arg(columnName(int(shift) - 1));
            return QStringLiteral("的%1是空的，时间在第%2列而不是第3列：这一行的数据比该表的列右移了%3列，"
                                  "也许在前面插入了空列；请删除%1（插入的列）后再导入")
                .arg(blank)
                .arg(shift + 3)
                .arg(shift);
        }
    return QString();
}

// Every posting belongs to a customer of the register: a row without a name
// would count in the figures and in no customer's settlement. A hidden
// character is refused before the name is stored too: the store keeps a
// name that begins with a byte-order mark as the name without it, another
// customer's.
QString SheetAppender::nameFault(const QVariant& cell, int r)
{
    const QString name = cell.toString();
    if (name.trimmed().isEmpty())
        return QStringLiteral("没有用户名（第2列）：每笔下注都属于一个客户，请在这一行填入用户名，或删除这一行，再导入");
    return names_.fault(name, QStringLiteral("%1第%2行").arg(label_).arg(r + 1));
}

// A stake (a column the stake rows hold) added to its column's total over
// the stored rows and the rows appended before it, counted by its size: why
// that total would pass the bound a posting keeps it to, or "".
QString SheetAppender::stake(std::size_t c, const QVariant& v)
{
    const int held = stakeColumns_[c];
    if (held < 0)
        return QString();
    appended_[c] += std::fabs(v.toDouble());
    staked_ = staked_ || v.toDouble() != 0;
    if (stored_.stakeTotal(*stakeTable_, held) + appended_[c] > kMaxStakeTotal)
        return QStringLiteral("第%1列的下注总额超出范围：这一列的下注连同表中已有的合计超过%2，请改正这一行的金额后再导入")
            .arg(c + 1)
            .arg(qint64(kMaxStakeTotal));
    return QString();
}

// The row just stored, counted where its Time is not the ledger's own: a
// text not of its form, or a date that does not show a day of the calendar
// and its time of day, which came in as the spreadsheet shows it.
void SheetAppender::countTime(int r, const QVariant& cell)
{
    const QVariant& time = values_[2];
    const WorkbookDate* date = workbookDate(cell);
    const bool ledgerTime = time.typeId() == QMetaType::QString
                            && isBetTimeText(*static_cast<const QString*>(time.constData()))
                            && (!date || showsLedgerTime(*date));
    if (!ledgerTime && oddTimes_.rows++ == 0) {
        oddTimes_.firstRow = r + 1;
        oddTimes_.first = time.toString();
    }
}

bool SheetAppender::countRows()
{
    QString why;
    auto q = select(db_, QStringLiteral("SELECT COUNT(*) FROM %1").arg(sqlIdentifier(table_.name)), {}, &why);
    if (!q || !q->next())
        return ledgerFault(q ? failureText(*q) : why);
    count_ = q->value(0).toLongLong();
    return true;
}

bool SheetAppender::ledgerFault(const QString& why)
{
    if (result_.error.isEmpty()) {
        result_.error = why;
        result_.ledgerFailed = true;
    }
    return false;
}

bool SheetAppender::fault(int r, const QString& what, const QString& detail)
{
    QString text = QStringLiteral("%1第%2行%3").arg(label_).arg(r + 1).arg(what);
    if (!detail.trimmed().isEmpty())
        text += QStringLiteral("：") + detail.trimmed();
    if (result_.error.isEmpty())
        result_.error = text;
    return false;
}

} // namespace ost

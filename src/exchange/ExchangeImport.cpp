#include "exchange/ExchangeImport.h"

#include "exchange/ImportSheets.h"
#include "exchange/ImportTexts.h"
#include "exchange/ImportedNames.h"
#include "customers/Customers.h"
#include "exposure/StakeMirror.h"
#include "ledger/LedgerContext.h"
#include "ledger/Prompter.h"
#include "ledger/RunTotals.h"
#include "posting/Addict.h"
#include "posting/Journal.h"
#include "store/Db.h"
#include "store/Sqlite.h"
#include "store/Store.h"

#include <QSqlError>
#include <algorithm>
#include <cmath>

namespace ost {

namespace {

// Whether a journal row's bet is a 平特连肖 chain's.
bool isPtlBet(const QVariant& bet)
{
    static const QStringList bets = {ptlBet(2), ptlBet(3), ptlBet(4)};
    return bet.typeId() == QMetaType::QString && bets.contains(*static_cast<const QString*>(bet.constData()));
}

// The rows of one table's sheet, checked and appended one by one inside the
// caller's transaction: a row 1 that holds the table's column names is passed
// over, the rows from there down to the first blank one are the table's, and
// anything after that is not appended (the reader still reads it, within its
// limits): the rows there that hold data are only counted, for the closing
// message. Every row is checked against its table before it is stored, and its
// stakes against the totals of the rows stored before the import.
class SheetAppender {
public:
    SheetAppender(QSqlDatabase& db, int tableNo, QString label, const StakeMirror& stored, AppendResult& result)
        : db_(db), table_(tableDef(exchangeSheetTables()[tableNo - 1])), k_(tableNo - 1), label_(std::move(label)),
          stored_(stored), stakeTable_(stakeTableOf(table_.name)), result_(result)
    {
        for (const ColumnDef& col : table_.columns) {
            kinds_.push_back(kindOf(col));
            rules_.push_back(valueRuleOf(table_.name, col));
            const int held = stakeTable_ ? StakeMirror::column(*stakeTable_, col.name) : -1;
            stakeColumns_.push_back(stakeTable_ && StakeMirror::isStakeColumn(*stakeTable_, held) ? held : -1);
        }
        appended_.assign(kinds_.size(), 0.0);
    }

    // One row of the sheet (from 0) as it is read; false on a fault (the
    // result's error says why).
    bool row(int r, const SheetRow& cells)
    {
        if (ended_) {
            unread_ += endsSheet(cells) ? 0 : 1;
            return true;
        }
        if (r == 0 && isHeader(cells)) { // written by earlier versions
            nextRow_ = 1;
            return true;
        }
        if (r != nextRow_ || endsSheet(cells)) { // a blank row ends the sheet
            ended_ = true;
            unread_ += endsSheet(cells) ? 0 : 1; // a row after a missing one
            return true;
        }
        ++nextRow_;
        if (count_ < 0 && (count_ = rowCount(db_, table_.name)) < 0)
            return fault(r, QStringLiteral("无法保存"), failureText(db_.lastError()));
        if (const QString why = fields(cells); !why.isEmpty())
            return fault(r, why);
        if (!insert_)
            insert_ = std::make_unique<Statement>(sqliteHandle(db_), insertStatement());
        if (!insert_->rerun(values_))
            return fault(r, QStringLiteral("无法保存"), insert_->error());
        ++count_;
        ++result_.rows[std::size_t(k_)];
        if (isBlankCell(cellAt(cells, 1)))
            ++result_.unnamed;
        // A Time not of the ledger's form: a text not of its form, or a date
        // that does not show a day of the calendar and its time of day.
        const QVariant& time = values_[2];
        const WorkbookDate* date = workbookDate(cellAt(cells, 2));
        const bool ledgerTime = time.typeId() == QMetaType::QString
                                && isBetTimeText(*static_cast<const QString*>(time.constData()))
                                && (!date || showsLedgerTime(*date));
        if (!ledgerTime && oddTimes_.rows++ == 0) {
            oddTimes_.firstRow = r + 1;
            oddTimes_.first = time.toString();
        }
        if (!stakeTable_)
            result_.ptlJournal += isPtlBet(values_[std::size_t(betColumn_)]) ? 1 : 0;
        else if (staked_) {
            QString why;
            const std::optional<bool> journaled = postingJournaled(why);
            if (!journaled)
                return fault(r, QStringLiteral("无法与下注记录核对"), why);
            result_.unjournaled += *journaled ? 0 : 1;
        }
        return true;
    }

    // After the sheet's last row: the rows with data below the blank row that
    // ended it, not appended, counted for the closing message.
    void finish()
    {
        if (unread_ > 0)
            result_.unread.push_back({label_, nextRow_ + 1, unread_});
        if (oddTimes_.rows > 0) {
            oddTimes_.sheet = label_;
            result_.oddTimes.push_back(std::move(oddTimes_));
        }
    }

private:
    // Whether the journal holds a row of the posting of the row just stored
    // (the same Time and Name, names compared as the journal compares them):
    // the workbook's own journal rows, stored before any stake row, or the
    // ledger's. The rows of one posting follow each other, so the answer for
    // the posting asked about last is kept; the question is prepared once.
    // nullopt, and why, when the journal cannot be read.
    std::optional<bool> postingJournaled(QString& why)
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

    bool isHeader(const SheetRow& cells) const
    {
        const SheetRow expected = exchangeHeader(table_.name);
        bool same = cells.size() == expected.size();
        for (std::size_t c = 0; same && c < cells.size(); ++c)
            same = cells[c].typeId() == QMetaType::QString && cells[c].toString().trimmed() == expected[c].toString();
        return same;
    }

    static const QVariant& cellAt(const SheetRow& cells, std::size_t c)
    {
        static const QVariant none;
        return c < cells.size() ? cells[c] : none;
    }

    static bool endsSheet(const SheetRow& cells) { return !holdsData(cells); }

    // One INSERT of every column for all the sheet's rows, prepared once.
    QString insertStatement() const
    {
        QStringList columns, marks;
        for (const ColumnDef& col : table_.columns) {
            columns << u'"' + col.name + u'"';
            marks << QStringLiteral("?");
        }
        return QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
            .arg(table_.name, columns.join(u','), marks.join(u','));
    }

    // The new row's values, column by column, into values_; or why the row
    // cannot be one of the table's. A date cell is first what its column takes
    // of it (dateCell). A row may have no more cells than the table's columns,
    // must have a Time that is not blanks only, and holds in
    // every number or yes/no column a value of that kind or nothing, each
    // number within the bound a posting holds its totals to, and a journal
    // amount that reads as a number within it (fieldFault); a column a posting
    // writes only certain values in (valueRuleOf) holds one of them, and one
    // it writes in every row is not blank. Nor may a stake take its column's
    // total over the stored rows and the rows appended before it, each stake
    // counted by its size, past that bound, as a posting may not. The running
    // number is the workbook's value plus the rows already stored; Name
    // (column 2) is never left empty, a blank one is ""; a field without a
    // cell takes what a new row has (no for a yes/no, else nothing).
    QString fields(const SheetRow& cells)
    {
        if (cells.size() > kinds_.size())
            return QStringLiteral("有%1个单元格，多于该表的%2列").arg(cells.size()).arg(kinds_.size());
        const QVariant& time = cellAt(cells, 2);
        if (!workbookDate(time) && time.toString().trimmed().isEmpty())
            return QStringLiteral("没有时间（第3列）");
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
                // A hidden character is refused before the name is stored: the
                // store keeps a name that begins with a byte-order mark as the
                // name without it, another customer's.
                const QString name = cell.toString();
                if (nameFault(name) == NameFault::Hidden)
                    return unfitImportedName(name);
                values_.push_back(name.isNull() ? QStringLiteral("") : name); // a null text is stored as NULL
                continue;
            }
            if (isBlankCell(cell)) {
                if (const ValueRule* rule = rules_[c]; rule && rule->needed)
                    return QStringLiteral("没有%1（第%2列）").arg(QString::fromUtf8(rule->what)).arg(c + 1);
                values_.push_back(c == 0 ? QVariant(count_) : kind == FieldKind::Bool ? QVariant(0) : QVariant());
                continue;
            }
            if (const QString why = fieldFault(cell, kind, rules_[c], int(c) == moneyColumn_, int(c) + 1);
                !why.isEmpty())
                return why;
            const QVariant v = fieldOf(cell, kind);
            if (const int held = stakeColumns_[c]; held >= 0) {
                appended_[c] += std::fabs(v.toDouble());
                staked_ = staked_ || v.toDouble() != 0;
                if (stored_.stakeTotal(*stakeTable_, held) + appended_[c] > kMaxStakeTotal)
                    return QStringLiteral("第%1列的下注总额超出范围").arg(c + 1);
            }
            values_.push_back(c == 0 ? QVariant(v.toLongLong() + count_) : v);
        }
        return QString();
    }

    bool fault(int r, const QString& what, const QString& detail = QString())
    {
        QString text = QStringLiteral("%1第%2行%3").arg(label_).arg(r + 1).arg(what);
        if (!detail.trimmed().isEmpty())
            text += QStringLiteral("：") + detail.trimmed();
        if (result_.error.isEmpty())
            result_.error = text;
        return false;
    }

    QSqlDatabase& db_;
    const TableDef& table_;
    int k_;
    QString label_;
    const StakeMirror& stored_;
    std::optional<StakeTable> stakeTable_; // none for the journal
    AppendResult& result_;
    // The journal's amount, a text column that must read as an amount (-1 elsewhere).
    int moneyColumn_ = table_.name == kJournalTable ? int(table_.columnNames().indexOf(QStringLiteral("Money"))) : -1;
    // The journal's bet (-1 elsewhere).
    int betColumn_ = table_.name == kJournalTable ? int(table_.columnNames().indexOf(QStringLiteral("Bet"))) : -1;
    qint64 count_ = -1; // rows of the table, taken before the first appended row
    std::unique_ptr<Statement> insert_;
    std::unique_ptr<Statement> seek_; // a posting's journal row
    std::vector<FieldKind> kinds_; // of the table's columns
    std::vector<const ValueRule*> rules_; // of the table's columns, what a posting writes there
    std::vector<int> stakeColumns_; // of the table's columns, the stake rows' column of each stake; -1 elsewhere
    std::vector<double> appended_;  // the size of the stakes appended, by column
    Binds values_;             // of the row being stored
    bool staked_ = false;      // the row being stored holds a stake
    QVariant askedName_, askedTime_; // the posting whose journal row was sought last
    bool journaled_ = false;         // and whether it has one
    int nextRow_ = 0;   // the row (from 0) the next one is to be; once ended, the blank row
    bool ended_ = false;
    int unread_ = 0;    // rows with data below the blank row
    OddTimes oddTimes_; // rows appended whose Time is not the ledger's own
};

// A refused, failed or cancelled import appends nothing, so it counts nothing.
void dropCounts(AppendResult& result)
{
    AppendResult none;
    none.error = std::move(result.error);
    none.cancelled = result.cancelled;
    result = std::move(none);
}

// The end of every append: the names the workbook brings join the register in
// the same transaction, which is then committed. On failure nothing is kept and
// result says why.
void finishAppend(QSqlDatabase& db, Transaction& tx, const std::optional<TableMarks>& marks,
                  AppendResult& result)
{
    QString refused;
    const auto added = marks ? registerAppendedNames(db, *marks, &refused) : std::nullopt;
    if (!added)
        result.error = refused.isEmpty() ? QStringLiteral("新客户未能加入客户列表，没有导入任何数据。")
                                         : refused;
    else if (!tx.commit())
        result.error = QStringLiteral("下注数据未能保存：") + tx.error();
    else {
        result.addedCustomers = *added;
        result.ok = true;
        return;
    }
    dropCounts(result);
}

// A table the workbook holds, and its sheet (from 0).
struct TableSheet {
    int tableNo;
    int sheet;
};

// Appends each table's sheet, in the order the tables are read, inside one
// transaction: feed(sheet, appender) hands the appender the sheet's rows. On
// any failure nothing is kept and result says why.
template <typename Feed>
void appendSheetsInOrder(QSqlDatabase& db, const std::vector<TableSheet>& reads, const StakeMirror& stored,
                         AppendResult& result, Feed&& feed)
{
    Transaction tx(db);
    if (!tx.ok()) {
        result.error = tx.error();
        return;
    }
    const auto marks = markTables(db, QStringList(exchangeSheetTables().begin(), exchangeSheetTables().end()));
    for (const TableSheet& read : reads) {
        SheetAppender appender(db, read.tableNo, sheetLabel(read.sheet + 1, read.tableNo), stored, result);
        if (!feed(read.sheet, appender)) {
            dropCounts(result);
            return; // the transaction is rolled back
        }
        appender.finish();
    }
    finishAppend(db, tx, marks, result);
}

} // namespace

AppendResult appendExchangeWorkbook(QSqlDatabase& db, const QString& path, const StakeMirror& stored,
                                    ImportProgress* progress)
{
    AppendResult result;
    WorkbookLimits limits;
    limits.unzippedBytes = kImportBytes;
    limits.rows = kImportRowsPerSheet;
    limits.textLength = kImportTextLength;
    WorkbookReader reader(path, limits);
    if (!reader.open()) {
        result.error = reader.error();
        return result;
    }
    const auto plan = planTableSheets(reader.sheetNames(), result.error);
    if (!plan)
        return result;
    std::vector<TableSheet> reads; // in the order the tables are read
    for (int tableNo : exchangeReadOrder())
        if (const int sheet = plan->sheetOf[std::size_t(tableNo - 1)]; sheet >= 0)
            reads.push_back({tableNo, sheet});
    result.ptlSheet = plan->sheetOf[std::size_t(kPtlTable - 1)] >= 0;
    qint64 total = 0;
    std::vector<int> inReadOrder;
    for (const TableSheet& read : reads) {
        reader.describeSheet(read.sheet, sheetLabel(read.sheet + 1, read.tableNo));
        total += reader.declaredSize(read.sheet);
        inReadOrder.push_back(read.sheet);
    }
    // A workbook that says it is larger than the import reads is refused
    // before its sheets are read, with its size; the reader still holds every
    // part read to the bound, whatever it said.
    if (const qint64 bytes = reader.declaredBytes(inReadOrder); bytes > kImportBytes) {
        result.error = tooLargeText(bytes);
        return result;
    }
    // Rows on a sheet read for no table would be passed over in silence.
    if (const QString why = unplannedSheetsFault(reader, *plan); !why.isEmpty()) {
        result.error = why;
        return result;
    }

    // The sheets are read ahead on threads of their own while their rows are
    // checked and stored here, one sheet after another.
    reader.readAhead(inReadOrder);

    qint64 done = 0;
    const auto tell = [&](qint64 bytes) {
        result.cancelled = progress && !progress->progress(std::min(done + bytes, total), total);
        return !result.cancelled;
    };
    appendSheetsInOrder(db, reads, stored, result, [&](int sheet, SheetAppender& appender) {
        if (!reader.readSheet(sheet, [&](int r, const SheetRow& cells) { return appender.row(r, cells); }, tell)) {
            if (result.error.isEmpty() && !result.cancelled)
                result.error = reader.error();
            return false;
        }
        done += reader.declaredSize(sheet);
        return true;
    });
    for (int k = 0; result.ok && k < kExchangeTables; ++k)
        if (const int sheet = plan->sheetOf[std::size_t(k)]; plan->placed[std::size_t(k)])
            result.placed.push_back({sheetNameLabel(sheet + 1, reader.sheetNames()[sheet]), k + 1,
                                     result.rows[std::size_t(k)]});
    return result;
}

bool importExchangeWorkbook(LedgerContext& ledger, const QString& path, ImportProgress* progress)
{
    const AppendResult result = appendExchangeWorkbook(ledger.store().main(), path, ledger.mirror(), progress);
    if (progress)
        progress->finished();
    if (result.cancelled) {
        ledger.prompter().message(QStringLiteral("导入已取消，没有导入任何数据。"), QStringLiteral("导入"),
                                  MsgIcon::Information);
        return false;
    }
    if (!result.ok) {
        ledger.prompter().message(refusedText(result.error), QStringLiteral("导入错误"), MsgIcon::Warning);
        return false;
    }
    ledger.reloadStakes();
    ledger.prompter().message(appendedText(result), QStringLiteral("导入完成"), MsgIcon::Information);
    takeAddedCustomers(ledger, result.addedCustomers);
    return true;
}

void mnuImpClick(LedgerContext& ledger, const std::function<QString(const QString& folder)>& chooseFile,
                 ImportProgress* progress)
{
    const QString path = chooseFile ? chooseFile(ledger.store().folder()) : QString();
    if (!path.isEmpty())
        importExchangeWorkbook(ledger, path, progress);
    ledger.view().jineXianshi();
    ledger.refreshByView();
}

} // namespace ost

#include "exchange/ExchangeTables.h"

#include "display/PostingList.h"
#include "display/print/ListExports.h"
#include "exchange/ExportKept.h"
#include "ledger/LedgerContext.h"
#include "ledger/Prompter.h"
#include "store/Db.h"
#include "store/Sqlite.h"
#include "store/Store.h"
#include "workbook/WriteFailure.h"

#include <QDir>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace ost {

namespace {
// A stored cell as its cell of the workbook will hold it.
struct ExportCell {
    enum What : char { Empty, Number, Boolean, Text } what = Empty;
    std::uint16_t col = 0;
    std::uint32_t at = 0, size = 0; // of its text in its rows' texts, NUL-terminated there
    double number = 0;
};

// Rows made for a sheet: only the cells that hold something, each with its
// column, row after row (an empty cell is never written, so a batch of rows
// of a wide table with few values stays small).
struct ExportRows {
    std::vector<ExportCell> cells;
    std::vector<std::uint32_t> ends; // of each row's cells
    std::string texts;

    int rows() const { return int(ends.size()); }
    void add(int col, ExportCell cell)
    {
        if (cell.what == ExportCell::Empty)
            return;
        cell.col = std::uint16_t(col);
        cells.push_back(cell);
    }
    void endRow() { ends.push_back(std::uint32_t(cells.size())); }
    // These rows handed on; this is left empty, with room for as many.
    ExportRows handOn()
    {
        ExportRows next;
        next.cells.reserve(cells.size());
        next.ends.reserve(ends.size());
        next.texts.reserve(texts.size());
        std::swap(next, *this);
        return next;
    }
};

// A stored cell as its cell of the workbook, of the field's type: yes/no columns
// as yes/no, number columns as numbers, text columns as text (an amount such as
// "100" in the journal stays the text it is); NULL and an empty text leave the
// cell empty, and a value its column's type cannot hold is written as stored.
ExportCell storedCell(const Statement& st, int col, FieldKind kind, std::string& texts)
{
    using Type = Statement::Type;
    const auto numberCell = [&](double v) {
        return kind == FieldKind::Bool ? ExportCell{.what = ExportCell::Boolean, .number = v != 0 ? 1.0 : 0.0}
                                       : ExportCell{.what = ExportCell::Number, .number = v};
    };
    const Type type = st.type(col);
    if (type == Type::Null)
        return {};
    if (kind != FieldKind::Text && (type == Type::Integer || type == Type::Float))
        return numberCell(type == Type::Integer ? double(st.integer(col)) : st.real(col));
    const std::string_view text = st.text8(col);
    if (text.empty())
        return {};
    if (kind != FieldKind::Text) {
        bool numeric = false;
        const double v = QByteArray::fromRawData(text.data(), qsizetype(text.size())).toDouble(&numeric);
        if (numeric)
            return numberCell(v);
    }
    const ExportCell cell{.what = ExportCell::Text, .at = std::uint32_t(texts.size()), .size = std::uint32_t(text.size())};
    texts.append(text);
    texts.push_back('\0');
    return cell;
}

bool writeExportCell(WorkbookSheet& out, int row, const ExportCell& cell, const std::string& texts)
{
    switch (cell.what) {
    case ExportCell::Number:
        return out.number(row, cell.col, cell.number);
    case ExportCell::Boolean:
        return out.boolean(row, cell.col, cell.number != 0);
    case ExportCell::Text:
        return out.text(row, cell.col, std::string_view(texts.data() + cell.at, cell.size));
    case ExportCell::Empty:
        break;
    }
    return true;
}

// Batches of rows handed from the thread that reads a table to the one that
// writes its sheet. Enough wait for the reader to keep ahead when the writer
// gets the processor and not it, and no more, so the memory held stays the
// same whatever the book.
class ExportQueue {
public:
    // False once the writer has stopped.
    bool put(ExportRows&& rows)
    {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [&] { return stopped_ || waiting_.size() < kWaiting; });
        if (stopped_)
            return false;
        waiting_.push_back(std::move(rows));
        cv_.notify_all();
        return true;
    }
    void finish(bool failed)
    {
        const std::lock_guard<std::mutex> lock(m_);
        done_ = true;
        failed_ = failed;
        cv_.notify_all();
    }
    // The next batch; false once the reader has finished and every batch is taken.
    bool take(ExportRows& rows)
    {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [&] { return done_ || !waiting_.empty(); });
        if (waiting_.empty())
            return false;
        rows = std::move(waiting_.front());
        waiting_.pop_front();
        cv_.notify_all();
        return true;
    }
    void stop()
    {
        const std::lock_guard<std::mutex> lock(m_);
        stopped_ = true;
        cv_.notify_all();
    }
    bool failed() const { return failed_; } // after the reader has finished

private:
    static constexpr std::size_t kWaiting = 16;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<ExportRows> waiting_;
    bool done_ = false, failed_ = false, stopped_ = false;
};

constexpr int kBatchRows = 256; // rows handed over at once

// Rows made on the calling thread and written into out, from row 1 down, on a
// thread of its own, so that the rows are made while the cells before them are
// written; a bounded number of batches waits between the two. make(row) adds
// one row to the rows given and returns false after the last one; made() then
// says whether every row could be made.
template <typename MakeRow, typename Made>
ExchangeExport writeRowsBeside(WorkbookSheet& out, MakeRow&& makeRow, Made&& made)
{
    ExportQueue queue;
    bool written = true;
    std::thread writer([&] {
        int row = 0;
        for (ExportRows rows; written && queue.take(rows);) {
            std::size_t i = 0;
            for (const std::uint32_t end : rows.ends) {
                for (; written && i < end; ++i)
                    written = writeExportCell(out, row, rows.cells[i], rows.texts);
                ++row;
            }
        }
        if (!written)
            queue.stop();
    });
    ExportRows rows;
    bool going = true;
    while (going && makeRow(rows))
        if (rows.rows() == kBatchRows)
            going = queue.put(rows.handOn());
    if (going && rows.rows() > 0)
        queue.put(std::move(rows));
    queue.finish(!made());
    writer.join();
    if (!written)
        return ExchangeExport::FileUnwritable;
    return queue.failed() ? ExchangeExport::TablesUnreadable : ExchangeExport::Written;
}

// One table's rows into its sheet, from row 1 down, straight from the
// database, each stored cell judged as it is read; the rows whose rowids are
// in leftOut (in rowid order) are passed over.
ExchangeExport writeTableSheet(WorkbookSheet& out, sqlite3* handle, const TableDef& table,
                               const std::vector<qint64>& leftOut)
{
    std::vector<FieldKind> kinds;
    QStringList columns;
    for (const ColumnDef& col : table.columns) {
        kinds.push_back(kindOf(col));
        columns << u'"' + col.name + u'"';
    }
    const int width = int(kinds.size());
    Statement st(handle,
                 QStringLiteral("SELECT %1, rowid FROM \"%2\" ORDER BY rowid").arg(columns.join(u','), table.name));
    if (!st.ok())
        return ExchangeExport::TablesUnreadable;
    auto skip = leftOut.begin();
    const auto row = [&](ExportRows& rows) {
        bool next = st.next();
        for (; next && !leftOut.empty(); next = st.next()) {
            const qint64 rowid = st.integer(width);
            skip = std::lower_bound(skip, leftOut.end(), rowid);
            if (skip == leftOut.end() || *skip != rowid)
                break;
        }
        if (!next)
            return false;
        for (int c = 0; c < width; ++c)
            rows.add(c, storedCell(st, c, kinds[std::size_t(c)], rows.texts));
        rows.endRow();
        return true;
    };
    return writeRowsBeside(out, row, [&] { return !st.failed(); });
}

// Whether the connection has tables of its own in its temporary schema.
bool standsIn(sqlite3* handle)
{
    Statement temp(handle, QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE type = 'table' LIMIT 1"));
    return temp.next();
}

// One table's sheet on the connection: the kept postings' leaves out those
// that no longer say how their rows were made (ExportKept.h), found first.
ExchangeExport writeSheetOf(WorkbookSheet& out, sqlite3* handle, const TableDef& table, const AppState& st)
{
    if (table.name != kKeptTable)
        return writeTableSheet(out, handle, table, {});
    const auto leftOut = keptLeftOut(handle, st);
    return leftOut ? writeTableSheet(out, handle, table, *leftOut) : ExchangeExport::TablesUnreadable;
}

// Every table into its sheet, the tables beside each other: each on a thread
// of its own with a connection of its own, which the sheets allow (they share
// nothing while their cells are written, and the state is only read), while
// meanwhile() runs on the caller's; each thread opens its connection on the
// file named here, on the caller's thread. A database without a file of its
// own, inside an open transaction, or with tables standing in for it, is read
// on the caller's connection, one table after another.
std::array<ExchangeExport, kExchangeTables> writeTableSheets(const std::array<WorkbookSheet*, kExchangeTables>& sheets,
                                                             sqlite3* handle, const AppState& st,
                                                             const std::function<void()>& meanwhile)
{
    std::array<const TableDef*, kExchangeTables> tables{};
    for (int k = 0; k < kExchangeTables; ++k)
        tables[std::size_t(k)] = &tableDef(exchangeSheetTables()[std::size_t(k)]);
    std::array<ExchangeExport, kExchangeTables> written{};
    // Tables standing in for the connection (store/OwnTables) are its own: a
    // connection of another thread would not see them.
    const std::string file = standsIn(handle) ? std::string() : sharedFile(handle);
    if (file.empty()) {
        for (std::size_t k = 0; k < tables.size(); ++k)
            written[k] = writeSheetOf(*sheets[k], handle, *tables[k], st);
        meanwhile();
        return written;
    }
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < tables.size(); ++k)
        threads.emplace_back([&, k] {
            const ReadConnection own(file);
            written[k] = own.handle() ? writeSheetOf(*sheets[k], own.handle(), *tables[k], st)
                                      : ExchangeExport::TablesUnreadable;
        });
    meanwhile();
    for (std::thread& t : threads)
        t.join();
    return written;
}

// A cell of the posting list as shown: a number where the text shows one, as
// in every list written (displayedCell), else its text; an empty text leaves
// the cell empty.
ExportCell shownCell(const QString& text, std::string& texts)
{
    if (const std::optional<double> number = shownNumber(text))
        return {.what = ExportCell::Number, .number = *number};
    if (text.isEmpty())
        return {};
    const QByteArray utf8 = text.toUtf8();
    const ExportCell cell{.what = ExportCell::Text, .at = std::uint32_t(texts.size()), .size = std::uint32_t(utf8.size())};
    texts.append(utf8.constData(), std::size_t(utf8.size()));
    texts.push_back('\0');
    return cell;
}

// The posting list as the window shows it, headings first, into its sheet: read
// from the list here (the list is the window's), written on a thread of its own.
ExchangeExport writePostingList(WorkbookSheet& out, const PostingListModel& list)
{
    int r = -1;
    const auto row = [&](ExportRows& rows) {
        if (r >= list.rowCount())
            return false;
        for (int c = 0; c < kPostingListColumns; ++c)
            rows.add(c, shownCell(list.text(r, c), rows.texts));
        rows.endRow();
        ++r;
        return true;
    };
    return writeRowsBeside(out, row, [] { return true; });
}
} // namespace

ExchangeExport writeExchangeWorkbook(QSqlDatabase& db, const AppState& st, const PostingListModel& list,
                                     const QString& path, ExportFailure* failure)
{
    ExportFailure ignored;
    ExportFailure& why = failure ? *failure : ignored;
    sqlite3* handle = sqliteHandle(db);
    if (!handle)
        return ExchangeExport::TablesUnreadable;
    // A sheet holds at most kSheetRows rows: a larger table is not cut short.
    for (int k = 0; k < kExchangeTables; ++k) {
        const qint64 rows = rowCount(db, exchangeSheetTables()[std::size_t(k)]);
        if (rows < 0)
            return ExchangeExport::TablesUnreadable;
        if (rows > kSheetRows) {
            why.fullSheet = k + 1;
            return ExchangeExport::TooManyRows;
        }
    }
    // The sheets in their order: the tables of sheets 1 to 11, the posting
    // list, then the tables after it.
    WorkbookWriter out(path);
    const auto unwritable = [&] {
        why.error = out.error();
        return out.diskFull() ? ExchangeExport::DiskFull : ExchangeExport::FileUnwritable;
    };
    std::array<WorkbookSheet*, kExchangeTables> sheets{};
    WorkbookSheet* listSheet = nullptr;
    for (int k = 0; k < kExchangeTables; ++k) {
        if (k == kPlacedTables && !(listSheet = out.addSheetApart(exchangeListSheetName())))
            return unwritable();
        if (!(sheets[std::size_t(k)] = out.addSheetApart(exchangeSheetTables()[std::size_t(k)])))
            return unwritable();
    }
    ExchangeExport listWritten = ExchangeExport::Written;
    const std::array<ExchangeExport, kExchangeTables> written =
        writeTableSheets(sheets, handle, st, [&] { listWritten = writePostingList(*listSheet, list); });
    // The first table that failed says why; a sheet not written may be a full disk.
    const auto failed = [&](ExchangeExport w) { return w == ExchangeExport::FileUnwritable ? unwritable() : w; };
    for (const ExchangeExport w : written)
        if (w != ExchangeExport::Written)
            return failed(w);
    if (listWritten != ExchangeExport::Written)
        return failed(listWritten);
    return out.close() ? ExchangeExport::Written : unwritable();
}

bool mnuExpClick(LedgerContext& ledger, const PostingListModel& list, const Opener& open)
{
    QString name;
    for (;;) {
        const auto answer = ledger.prompter().inputBox(
            QStringLiteral("请输入需要保存的excel文件名（不包括后缀名）"), QStringLiteral("文件名设置"),
            QStringLiteral("jilu"));
        if (!answer)
            return false; // cancelled: nothing is written
        name = *answer;
        if (!name.isEmpty())
            break;
        ledger.prompter().message(QStringLiteral("文件名不能为空，请重新输入！"), QStringLiteral("输入错误"),
                                  MsgIcon::None);
    }
    // The file stays in the data folder: a name with a folder in it is not written.
    if (name.contains(u'/') || name.contains(u'\\')) {
        ledger.prompter().message(QStringLiteral("文件名“%1”中有“/”或“\\”，但文件只能保存在数据文件夹中，"
                                                 "下注数据没有导出。请换一个不含这两个符号的文件名后重新导出。")
                                      .arg(name),
                                  QStringLiteral("导出错误"), MsgIcon::Warning);
        return false;
    }
    const QString path = QDir(ledger.store().folder()).filePath(name + QStringLiteral(".xlsx"));
    ExportFailure failure;
    const ExchangeExport written = writeExchangeWorkbook(ledger.store().main(), ledger.state(), list, path, &failure);
    if (written == ExchangeExport::TooManyRows) {
        ledger.prompter().message(QStringLiteral("%1的数据超过一张工作表最多能容纳的%2行，没有导出。")
                                      .arg(exchangeSheetLabel(failure.fullSheet))
                                      .arg(kSheetRows),
                                  QStringLiteral("导出错误"), MsgIcon::Warning);
        return false;
    }
    if (written == ExchangeExport::TablesUnreadable) {
        ledger.prompter().message(QStringLiteral("下注数据无法从数据库读出，没有导出。"), QStringLiteral("导出错误"),
                                  MsgIcon::Warning);
        return false;
    }
    if (written != ExchangeExport::Written) { // the file: the disk is full, the folder cannot be written …
        ledger.prompter().message(notWrittenText(QStringLiteral("下注数据"), {{path, failure.error}}),
                                  QStringLiteral("导出错误"), MsgIcon::Warning);
        return false;
    }
    return openWrittenFile(ledger, path, open);
}

} // namespace ost

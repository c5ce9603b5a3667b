#include "exchange/ExchangeImport.h"

#include "exchange/ImportKept.h"
#include "exchange/ImportRows.h"
#include "exchange/ImportSheets.h"
#include "exchange/ImportTexts.h"
#include "exchange/ImportedNames.h"
#include "exposure/StakeMirror.h"
#include "ledger/LedgerContext.h"
#include "ledger/Prompter.h"
#include "posting/KeptPostings.h"
#include "store/Db.h"
#include "store/FailureWords.h"
#include "store/Store.h"

#include <algorithm>

namespace ost {

namespace {

// A refused, failed or cancelled import appends nothing, so it counts nothing.
void dropCounts(AppendResult& result)
{
    AppendResult none;
    none.error = std::move(result.error);
    none.ledgerFailed = result.ledgerFailed;
    none.cancelled = result.cancelled;
    result = std::move(none);
}

// The end of every append: the names the workbook brings join the register in
// the same transaction, which is then committed. On failure nothing is kept and
// result says why, a failure of the ledger's file (unmarked: why the tables'
// marks could not be read).
void finishAppend(QSqlDatabase& db, Transaction& tx, const std::optional<TableMarks>& marks,
                  const QString& unmarked, AppendResult& result)
{
    QString failed = unmarked;
    const auto added = marks ? registerAppendedNames(db, *marks, &failed) : std::nullopt;
    if (!added) {
        result.ledgerFailed = true;
        result.error = failed;
    } else if (!tx.commit()) {
        result.ledgerFailed = true;
        result.error = tx.error();
    } else {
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
// transaction: feed(sheet, appender) hands the appender the sheet's rows, and
// then afterTables(listed) looks at what they brought (false: cancelled). On
// any failure nothing is kept and result says why.
template <typename Feed, typename After>
void appendSheetsInOrder(QSqlDatabase& db, const AppState& st, const std::vector<TableSheet>& reads,
                         const StakeMirror& stored, AppendResult& result, Feed&& feed, After&& afterTables)
{
    Transaction tx(db);
    ImportFloors floors;
    if (!tx.ok() || !readImportFloors(db, floors, &result.error)) {
        result.error = result.error.isEmpty() ? tx.error() : result.error;
        result.ledgerFailed = true;
        return;
    }
    QString unmarked;
    const auto marks =
        markTables(db, QStringList(exchangeSheetTables().begin(), exchangeSheetTables().end()), &unmarked);
    // A register that cannot be read is no empty one: the import fails.
    ImportedNameCheck names;
    if (!names.readRegister(db, result.error)) {
        result.ledgerFailed = true;
        return;
    }
    ListedRows listed;
    QString keptLabel;
    for (const TableSheet& read : reads) {
        const QString label = sheetLabel(read.sheet + 1, read.tableNo);
        keptLabel = read.tableNo == kKeptSheetTable ? label : keptLabel;
        SheetAppender appender(db, read.tableNo, label, stored, names, listed, result);
        if (!feed(read.sheet, appender) || !appender.finish()) {
            dropCounts(result);
            return; // the transaction is rolled back
        }
    }
    if (!afterTables(listed)) {
        dropCounts(result);
        return;
    }
    // Each kept posting brought is bound to the rows it writes, or refuses the workbook.
    const KeptBinding kept = bindImportedKept(db, st, floors, result.keptRows, keptLabel);
    if (!kept.refusal.isEmpty() || !kept.ledgerError.isEmpty()) {
        result.ledgerFailed = kept.refusal.isEmpty();
        result.error = result.ledgerFailed ? kept.ledgerError : kept.refusal;
        dropCounts(result);
        return;
    }
    finishAppend(db, tx, marks, unmarked, result);
}

// The sheets an import reads: each table's, in the order the tables are read,
// then the posting list's copy.
struct SheetReads {
    SheetPlan plan;
    std::vector<TableSheet> tables;
    std::vector<int> order; // every sheet read, in the order read
};

// Which sheets the workbook's are (ImportSheets.h), each table's named in
// messages by its position and what it holds; nullopt, and why, when the
// workbook is refused for its sheets or its size before any row is read.
std::optional<SheetReads> planReads(WorkbookReader& reader, QString& why)
{
    auto plan = planTableSheets(reader.sheetNames(), why);
    if (!plan)
        return std::nullopt;
    SheetReads reads{*plan, {}, {}};
    for (int sheet = 0; sheet < reader.sheetNames().size(); ++sheet)
        reader.boundColumns(sheet, {}, otherSheetText());
    for (int tableNo : exchangeReadOrder())
        if (const int sheet = plan->sheetOf[std::size_t(tableNo - 1)]; sheet >= 0) {
            reads.tables.push_back({tableNo, sheet});
            reader.describeSheet(sheet, sheetLabel(sheet + 1, tableNo));
            SheetColumnTexts texts = sheetColumnTexts(tableNo);
            reader.boundColumns(sheet, std::move(texts.columns), std::move(texts.others));
            reads.order.push_back(sheet);
        }
    if (plan->listSheet >= 0)
        reads.order.push_back(plan->listSheet);
    // A workbook that says it is larger than the import reads is refused
    // before its sheets are read, with its size; the reader still holds every
    // part read to the bound, whatever it said.
    if (const qint64 bytes = reader.declaredBytes(reads.order); bytes > kImportBytes) {
        why = tooLargeText(bytes);
        return std::nullopt;
    }
    // Rows on a sheet read for no table would be passed over in silence. The
    // posting list's copy found there by its headings is read last.
    why = unplannedSheetsFault(reader, reads.plan);
    if (!why.isEmpty())
        return std::nullopt;
    if (reads.plan.listSheet != plan->listSheet)
        reads.order.push_back(reads.plan.listSheet);
    return reads;
}

} // namespace

AppendResult appendExchangeWorkbook(QSqlDatabase& db, const AppState& st, const QString& path,
                                    const StakeMirror& stored, ImportProgress* progress)
{
    AppendResult result;
    WorkbookLimits limits;
    limits.unzippedBytes = kImportBytes;
    limits.rows = kImportRowsPerSheet;
    limits.textLength = int(kMaxKeptText); // the longest any column takes; each column's own by boundColumns
    WorkbookReader reader(path, limits);
    if (!reader.open()) {
        result.error = reader.error();
        return result;
    }
    auto reads = planReads(reader, result.error);
    if (!reads)
        return result;
    const SheetPlan& plan = reads->plan;
    result.ptlSheet = plan.sheetOf[std::size_t(kPtlTable - 1)] >= 0;
    qint64 total = 0;
    for (int sheet : reads->order)
        total += reader.declaredSize(sheet);

    // The sheets are read ahead on threads of their own while their rows are
    // checked and stored here, one sheet after another.
    reader.readAhead(reads->order);

    qint64 done = 0;
    const auto tell = [&](qint64 bytes) {
        result.cancelled = progress && !progress->progress(std::min(done + bytes, total), total);
        return !result.cancelled;
    };
    const auto feed = [&](int sheet, SheetAppender& appender) {
        if (!reader.readSheet(sheet, [&](int r, const SheetRow& cells) { return appender.row(r, cells); }, tell)) {
            if (result.error.isEmpty() && !result.cancelled)
                result.error = reader.error();
            return false;
        }
        done += reader.declaredSize(sheet);
        return true;
    };
    // The posting list's copy is never imported; its rows that show no journal
    // row the workbook brought are told.
    const auto afterTables = [&](ListedRows& listed) {
        return plan.listSheet < 0 || checkListCopy(reader, plan.listSheet, listed, tell, result.listCopy);
    };
    appendSheetsInOrder(db, st, reads->tables, stored, result, feed, afterTables);
    for (int k = 0; result.ok && k < kExchangeTables; ++k)
        if (const int sheet = plan.sheetOf[std::size_t(k)]; plan.placed[std::size_t(k)])
            result.placed.push_back({sheetNameLabel(sheet + 1, reader.sheetNames()[sheet]), k + 1,
                                     result.rows[std::size_t(k)]});
    return result;
}

bool importExchangeWorkbook(LedgerContext& ledger, const QString& path, ImportProgress* progress)
{
    const AppendResult result = appendExchangeWorkbook(ledger.store().main(), ledger.state(), path, ledger.mirror(), progress);
    if (progress)
        progress->finished();
    if (result.cancelled) {
        ledger.prompter().message(QStringLiteral("导入已取消，没有导入任何数据。"), QStringLiteral("导入"),
                                  MsgIcon::Information);
        return false;
    }
    if (!result.ok && result.ledgerFailed) {
        ledger.prompter().message(withReason(QStringLiteral("导入未能完成，没有导入任何数据。"), result.error),
                                  QStringLiteral("导入失败"), MsgIcon::Warning);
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

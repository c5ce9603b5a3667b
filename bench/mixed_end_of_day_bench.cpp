// The end of a day on mixed books, each through the entry point the window
// calls, beside its floor measured in the same run through SQLite's C interface:
//   the settlement of the period      / a bare read of every stake row;
//   the printed posting list          / a bare read of the journal;
//   the exchange export / import      / a bare read / a bare commit of its tables;
//   the import of that workbook saved again by a spreadsheet program, every
//   Time a date                       / the same bare commit.
// They run after the day's operations of mixed_day_bench.cpp, each on a copy of
// the book as prepared: the day's benchmarks add postings to their copies, and
// an operation must read the rows its floor reads.

#include "DatedParts.h"
#include "MixedBenchRun.h"

#include "display/print/ListExports.h"
#include "exchange/ExchangeImport.h"
#include "settlement/Settlement.h"
#include "store/Sqlite.h"

#include <QFile>
#include <sqlite3.h>

using namespace ost;
using namespace ost::bench;

namespace {

// A copy of the book as prepared, opened as the program opens it, that only
// the end of the day works on.
struct DayEndCopy : MixedCopy {
    using MixedCopy::MixedCopy;
};
MixedCopy& dayEndCopy(int postings) { return kept<DayEndCopy>(postings | kMixedKey); }

// A floor: every cell of the tables read, on a connection of its own to the
// prepared book; the rows read go in the counter named so.
void bareReadOf(benchmark::State& state, const QStringList& tables, const char* counter)
{
    const QString file = dataFile(preparedBook(int(state.range(0)), BookKind::Mixed));
    std::int64_t rows = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
            rows = readEveryCell(db, tables);
        sqlite3_close(db);
        if (rows < 0) {
            stop(state, "the tables could not be read");
            break;
        }
    }
    state.counters[counter] = double(rows);
}

// --- the settlement -------------------------------------------------------------

DrawEntry drawOfThePeriod()
{
    DrawEntry d;
    d.KaijiangHm = {QStringLiteral("25"), QStringLiteral("3"),  QStringLiteral("11"), QStringLiteral("18"),
                    QStringLiteral("30"), QStringLiteral("37"), QStringLiteral("44")};
    d.strQihao = QStringLiteral("2024001");
    return d;
}

void BM_MixedSettlement(benchmark::State& state)
{
    MixedCopy& b = dayEndCopy(int(state.range(0)));
    SettlementResult result;
    for (auto _ : state) {
        result = {};
        if (settlePeriod(b.book.ledger(), drawOfThePeriod(), &result) != SettleOutcome::Settled) {
            stop(state, "the period was not settled: " + b.book.prompter().lastMessage().toStdString());
            break;
        }
    }
    state.counters["result_rows"] = double(result.rows.size());
}

// Its floor: every stake row read, every cell, on a connection of its own.
void BM_StakeRowsBareSelect(benchmark::State& state) { bareReadOf(state, stakeTableNames(), "stake_rows"); }

// --- the printed list ------------------------------------------------------------

// "列表导出(&E)" of the overall list to Print.xlsx, opened by nothing.
void BM_MixedPrintList(benchmark::State& state)
{
    MixedCopy& b = dayEndCopy(int(state.range(0)));
    const Opener open = [](const QUrl&) { return true; };
    for (auto _ : state)
        if (!mnuDaoChuClick(b.book.ledger(), b.view.model, open)) {
            stop(state, "the list was not written: " + b.book.prompter().lastMessage().toStdString());
            break;
        }
    state.counters["list_rows"] = double(b.view.model.rowCount());
}

// Its floor: every cell of the journal read, on a connection of its own.
void BM_JournalBareSelect(benchmark::State& state) { bareReadOf(state, {kJournalTable}, "rows"); }

// --- the exchange workbook --------------------------------------------------------

// "下注数据导出到EXCEL(&E)" of the overall list, named "bench", opened by nothing.
void BM_MixedExport(benchmark::State& state)
{
    MixedCopy& b = dayEndCopy(int(state.range(0)));
    const Opener open = [](const QUrl&) { return true; };
    for (auto _ : state) {
        b.book.prompter().answers.push_back(QStringLiteral("bench"));
        if (!mnuExpClick(b.book.ledger(), b.view.model, open)) {
            stop(state, "the export failed: " + b.book.prompter().lastMessage().toStdString());
            break;
        }
    }
    state.counters["MiB"] =
        double(QFile(b.book.store().folder() + QStringLiteral("/bench.xlsx")).size()) / (1024.0 * 1024.0);
}

// Its floor: every row of the workbook's tables read, every cell, on a connection of its own.
void BM_ExchangeTablesBareSelect(benchmark::State& state)
{
    QStringList tables;
    for (const QString& t : exchangeSheetTables())
        tables << t;
    bareReadOf(state, tables, "rows");
}

// The workbook of a mixed book, exported once and kept beside the books; its
// name carries the layout's version, so that a workbook kept from another
// layout is not imported in its place.
QString exchangeWorkbook(int postings)
{
    const QString path = bookCacheFolder() + QStringLiteral("/mixed-exchange-v2-%1.xlsx").arg(postings);
    if (QFile::exists(path))
        return path;
    MixedCopy& b = dayEndCopy(postings);
    b.book.prompter().answers.push_back(QStringLiteral("bench-exchange"));
    const Opener open = [](const QUrl&) { return true; };
    const QString written = b.book.store().folder() + QStringLiteral("/bench-exchange.xlsx");
    if (!mnuExpClick(b.book.ledger(), b.view.model, open) || !QFile::rename(written, path))
        throw std::runtime_error("the exchange workbook could not be written");
    return path;
}

// The exchange workbook saved again as a spreadsheet program saves it where
// it holds every Time as a date: a number in a date format, as Calc writes
// one. Kept beside the books, as the workbook is.
QString datedExchangeWorkbook(int postings)
{
    const QString path = bookCacheFolder() + QStringLiteral("/mixed-exchange-dated-v1-%1.xlsx").arg(postings);
    if (QFile::exists(path))
        return path;
    const QString made = path + QStringLiteral(".new");
    QFile::remove(made);
    const bool saved = QFile::copy(exchangeWorkbook(postings), made)
        && test::saveCellsAs(made, test::datedStyles(R"(yyyy\-mm\-dd\ hh:mm:ss)", 0), false,
                             [](int, QStringView column, const QString& cell) {
                                 const auto time = test::timeCell(column, cell);
                                 return time ? QStringLiteral(R"(<c r="%1" s="1"><v>%2</v></c>)")
                                                   .arg(time->first, QString::fromLatin1(test::serialOf(time->second)))
                                             : QString();
                             });
    if (!saved || !QFile::rename(made, path))
        throw std::runtime_error("the dated exchange workbook could not be written");
    return path;
}

// "下注数据从EXCEL导入(&I)" of a workbook into an empty ledger made untimed.
void importInto(benchmark::State& state, const QString& path)
{
    std::unique_ptr<EmptyLedger> target;
    for (auto _ : state) {
        state.PauseTiming();
        target.reset();
        target = std::make_unique<EmptyLedger>();
        state.ResumeTiming();
        if (!importExchangeWorkbook(target->ledger, path)) {
            stop(state, "the import failed: " + target->prompter.lastMessage().toStdString());
            break;
        }
    }
}

void BM_MixedImport(benchmark::State& state) { importInto(state, exchangeWorkbook(int(state.range(0)))); }

// The same import of the workbook whose every Time is a date cell.
void BM_MixedImportDated(benchmark::State& state) { importInto(state, datedExchangeWorkbook(int(state.range(0)))); }

// Its floor: the same rows (those of the workbook's tables in the book) committed
// into an empty data file in one transaction, each read from the book and bound
// to one insert prepared per table.
void BM_ExchangeTablesBareCommit(benchmark::State& state)
{
    const QString file = dataFile(preparedBook(int(state.range(0)), BookKind::Mixed));
    std::int64_t rows = 0;
    std::string error;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<EmptyLedger>();
        sqlite3* to = sqliteHandle(target->store.main());
        sqlite3* from = nullptr;
        sqlite3_open_v2(file.toUtf8().constData(), &from, SQLITE_OPEN_READONLY, nullptr);
        state.ResumeTiming();
        rows = 0;
        bool ok = execute(to, "BEGIN", error);
        for (const QString& t : exchangeSheetTables()) {
            if (!ok)
                break;
            sqlite3_stmt* read = nullptr;
            sqlite3_stmt* write = nullptr;
            const QByteArray q = t.toUtf8();
            const QByteArray select = "SELECT * FROM \"" + q + '"';
            ok = sqlite3_prepare_v2(from, select.constData(), -1, &read, nullptr) == SQLITE_OK;
            const int columns = ok ? sqlite3_column_count(read) : 0;
            QByteArray marks = "?";
            for (int c = 1; c < columns; ++c)
                marks += ",?";
            const QByteArray insert = "INSERT INTO \"" + q + "\" VALUES (" + marks + ')';
            ok = ok && sqlite3_prepare_v2(to, insert.constData(), -1, &write, nullptr) == SQLITE_OK;
            while (ok && sqlite3_step(read) == SQLITE_ROW) {
                sqlite3_reset(write);
                for (int c = 0; c < columns; ++c)
                    sqlite3_bind_value(write, c + 1, sqlite3_column_value(read, c));
                ok = sqlite3_step(write) == SQLITE_DONE;
                ++rows;
            }
            if (!ok)
                error = sqlite3_errmsg(to);
            sqlite3_finalize(read);
            sqlite3_finalize(write);
        }
        ok = ok && execute(to, "COMMIT", error);
        state.PauseTiming();
        sqlite3_close(from);
        target.reset();
        state.ResumeTiming();
        if (!ok) {
            stop(state, error);
            break;
        }
    }
    state.counters["rows"] = double(rows);
}

BENCHMARK(BM_MixedSettlement)->Apply(mixedSizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StakeRowsBareSelect)->Apply(mixedSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedPrintList)->Apply(mixedSizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JournalBareSelect)->Apply(mixedSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedExport)->Apply(mixedSizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExchangeTablesBareSelect)->Apply(mixedSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedImport)->Apply(mixedSizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MixedImportDated)->Apply(mixedSizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExchangeTablesBareCommit)->Apply(mixedSizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

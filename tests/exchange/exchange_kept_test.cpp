// How each posting was made comes back bound to its very rows: whatever order a
// spreadsheet program leaves the rows in, each posting brought back changes as
// the ledger's own, and what is kept of it follows; a kept text that does not
// write its rows of the workbook refuses the workbook, named, and a kept text
// of the ledger that no longer holds its rows stays out of the export.

#include "ExchangeFixture.h"

#include "maintenance/KeptRows.h"
#include "maintenance/Maintenance.h"
#include "store/OwnTables.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <tuple>

using namespace ost;
using namespace ost::test;

namespace {

const QString kWhen = QStringLiteral("2026-03-01 10:00:00");

} // namespace

class ExchangeKept : public Exchange {
protected:
    // Every row of every posting table and of the kept postings, each but its
    // running number and the rows a kept posting is bound to, in sorted order:
    // the rows as a whole, whatever order they stand in.
    std::map<QString, QStringList> rowSets()
    {
        std::map<QString, QStringList> out;
        for (const QString& t : postingTableNames() + QStringList{kKeptTable}) {
            for (const QSqlRecord& r : rows(t)) {
                QStringList cells;
                for (int c = 1; c < r.count(); ++c)
                    if (r.fieldName(c) != QLatin1String("Rows"))
                        cells << (r.value(c).isNull() ? QStringLiteral("∅") : r.value(c).toString());
                out[t] << cells.join(u'|');
            }
            out[t].sort();
        }
        return out;
    }

    // Every posting's time and amount, as its first journal row holds them.
    std::vector<std::pair<QString, std::int32_t>> postings()
    {
        std::vector<std::pair<QString, std::int32_t>> out;
        for (const QSqlRecord& r : rows("XiaZu")) {
            const QString time = r.value("Time").toString();
            const auto amount = std::int32_t(r.value("Money").toDouble());
            if (std::find(out.begin(), out.end(), std::make_pair(time, amount)) == out.end())
                out.emplace_back(time, amount);
        }
        return out;
    }

    // Changes each posting's amount to three times it and seven more; none is
    // refused.
    void changeEach(const std::vector<std::pair<QString, std::int32_t>>& each)
    {
        for (const auto& [time, amount] : each) {
            prompter.shown.clear();
            prompter.confirmations = {true};
            prompter.answers = {QString::number(amount * 3 + 7)};
            mnuModfyZhuClick(ledger, {time, QString(), amount});
            for (const QString& m : messages())
                ADD_FAILURE() << time.toStdString() << ": " << m.toStdString();
        }
    }

    // Clears the period and imports the workbook, which comes in whole.
    void clearAndImport(const QString& file)
    {
        ASSERT_TRUE(Command12Click(ledger));
        prompter.shown.clear();
        ASSERT_TRUE(importExchangeWorkbook(ledger, file)) << (messages().empty() ? "" : messages().back().toStdString());
    }

    // Whether every kept posting of the ledger is bound to rows that still
    // hold it, each by the binding kept with it.
    bool everyKeptPostingHoldsItsRows()
    {
        QStringList times;
        for (const QSqlRecord& r : rows(kKeptTable))
            if (!times.contains(r.value("Time").toString()))
                times << r.value("Time").toString();
        for (const QString& time : times) {
            TimeRows stored;
            const auto kept = keptPostingsAt(db(), time);
            if (!kept || !readTimeRows(db(), time, stored))
                return false;
            for (const KeptPosting& k : *kept) {
                const CustomerBinding b = bindKept(st, stored, k.name, time, *kept);
                if (!b.stale.empty()
                    || std::any_of(b.bound.begin(), b.bound.end(), [](const BoundPosting& p) { return p.newlyBound; }))
                    return false;
            }
            if (qint64(kept->size()) != rowsAt(time))
                return false; // a text that is no posting
        }
        return true;
    }

    qint64 rowsAt(const QString& time)
    {
        return scalar(db(), "SELECT COUNT(*) FROM KeptPostings WHERE Time = ?", {time}).toLongLong();
    }

    // Numbers 5 and 12 at 100 from the keypad, the box "每码" unticked (a
    // share of 50 each), Ann's.
    void postTwoNumbers(std::int32_t amount = 100)
    {
        if (!started_) {
            ASSERT_TRUE(ledger.startUp(nullptr));
            started_ = true;
        }
        ledger.loadCustomer("Ann");
        st.bolMeima = false;
        st.sel = Selection{};
        st.sel.bolSltNum[5] = st.sel.bolSltNum[12] = true;
        st.entry.Jine = amount;
        ASSERT_TRUE(Addict(ledger, QDateTime::fromString(kWhen, "yyyy-MM-dd HH:mm:ss")));
    }

    // Number 5's share of the two numbers posted afresh at the amount, the
    // period cleared again.
    double shareAt(std::int32_t amount)
    {
        EXPECT_TRUE(Command12Click(ledger));
        postTwoNumbers(amount);
        const double share = numberFive().front();
        EXPECT_TRUE(Command12Click(ledger));
        return share;
    }

    // Number 5's stake in each special-number row that holds one.
    std::vector<double> numberFive()
    {
        std::vector<double> out;
        for (const QSqlRecord& r : rows("Tema"))
            if (!r.value("num5").isNull())
                out.push_back(r.value("num5").toDouble());
        return out;
    }

private:
    bool started_ = false;
};

// Each table's sheet reversed, and the journal's sorted by its bet, as a
// spreadsheet program leaves them: every posting brought back changes as the
// same workbook brought back in its own order does, none refused, and what is
// kept of each still holds its rows, after a second change too.
TEST_F(ExchangeKept, SortedOrReversedSheetsChangeEachPostingExactly)
{
    ASSERT_NO_FATAL_FAILURE(postEveryKind(31));
    auto book = exportAs("made");
    const auto each = postings();
    ASSERT_GE(each.size(), 10u);

    const int bet = columnOf(kJournalTable, "Bet") - 1;
    for (int k = 0; k < kExchangeTables; ++k) {
        Sheet& sheet = book[sheetAt(k)];
        if (k == 0)
            std::stable_sort(sheet.begin(), sheet.end(),
                             [bet](const SheetRow& a, const SheetRow& b) { return a[bet].toString() < b[bet].toString(); });
        else
            std::reverse(sheet.begin(), sheet.end());
    }
    ASSERT_TRUE(writeBook(path("moved.xlsx"), book));

    ASSERT_NO_FATAL_FAILURE(clearAndImport(path("made.xlsx")));
    changeEach(each);
    const auto inOrder = rowSets();
    ASSERT_NO_FATAL_FAILURE(clearAndImport(path("moved.xlsx")));
    changeEach(each);
    EXPECT_EQ(rowSets(), inOrder);
    EXPECT_TRUE(everyKeptPostingHoldsItsRows());

    std::vector<std::pair<QString, std::int32_t>> again;
    for (const auto& [time, amount] : each)
        again.emplace_back(time, amount * 3 + 7);
    changeEach(again);
    EXPECT_TRUE(everyKeptPostingHoldsItsRows());
}

// A workbook imported twice brings every posting twice, each copy bound to its
// own rows: each posting of the time string changes, both copies alike.
TEST_F(ExchangeKept, AWorkbookImportedTwiceBindsEachCopyToItsOwnRows)
{
    ASSERT_NO_FATAL_FAILURE(postTwoNumbers());
    const double at307 = shareAt(307);
    ASSERT_NO_FATAL_FAILURE(postTwoNumbers());
    const auto made = rowSets();
    exportAs("twice");
    ASSERT_NO_FATAL_FAILURE(clearAndImport(path("twice.xlsx")));
    ASSERT_TRUE(importExchangeWorkbook(ledger, path("twice.xlsx")));
    changeEach({{kWhen, 100}});
    EXPECT_TRUE(everyKeptPostingHoldsItsRows());
    ASSERT_EQ(rowCount(db(), kKeptTable), 2);
    EXPECT_EQ(numberFive(), std::vector<double>(2, at307));
    EXPECT_NE(rowSets(), made);
}

// A kept text edited so that it no longer writes its rows of the workbook (its
// precision, its amount, its customer, its time, its box), repeated, or
// brought without its rows, refuses the workbook: the refusal names its sheet
// and row and says what to do, and nothing comes in, no customer either.
TEST_F(ExchangeKept, AKeptTextThatDoesNotWriteItsRowsRefusesTheWorkbook)
{
    ASSERT_NO_FATAL_FAILURE(postTwoNumbers());
    const auto book = exportAs("two");
    const Sheet& keptSheet = book[sheetAt(kKeptSheetTable - 1)];
    ASSERT_EQ(keptSheet.size(), 1u);
    const int text = columnOf(kKeptTable, "Posting") - 1;
    const int name = columnOf(kKeptTable, "Name") - 1;
    const int time = columnOf(kKeptTable, "Time") - 1;
    const QString posted = keptSheet[0][text].toString();
    const auto edited = [&](const char* from, const char* to) {
        EXPECT_TRUE(posted.contains(QLatin1String(from))) << from;
        return QString(posted).replace(QLatin1String(from), QLatin1String(to));
    };
    struct Case {
        const char* what;
        std::function<void(std::vector<Sheet>&)> edit;
        int row; // the row named, from 1
    };
    const auto setKept = [&](int column, const QVariant& v) {
        return [=](std::vector<Sheet>& b) { b[sheetAt(kKeptSheetTable - 1)][0][column] = v; };
    };
    const std::vector<Case> cases = {
        {"precision", setKept(text, edited("\"decimals\":0", "\"decimals\":1")), 1},
        {"amount", setKept(text, edited("\"amount\":100", "\"amount\":200")), 1},
        {"box", setKept(text, edited("\"meima\":false", "\"meima\":true")), 1},
        {"customer", setKept(name, QStringLiteral("王五")), 1},
        {"time", setKept(time, QStringLiteral("2026-03-01 10:00:01")), 1},
        {"repeated",
         [](std::vector<Sheet>& b) {
             Sheet& s = b[sheetAt(kKeptSheetTable - 1)];
             s.push_back(s[0]);
         },
         2},
        {"without its rows",
         [](std::vector<Sheet>& b) {
             for (int k = 0; k + 1 < kExchangeTables; ++k)
                 b[sheetAt(k)].clear();
         },
         1},
    };
    const auto before = counts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto changed = book;
        c.edit(changed);
        ASSERT_TRUE(writeBook(path("edited.xlsx"), changed));
        const QString refused = refusal(path("edited.xlsx"));
        EXPECT_TRUE(refused.contains(QStringLiteral("第14张工作表（下注方式）第%1行").arg(c.row))) << refused.toStdString();
        EXPECT_TRUE(refused.contains(QStringLiteral("删除"))) << refused.toStdString();
        EXPECT_EQ(counts(), before);
        EXPECT_EQ(rowsOf(kRegisterTable, QStringLiteral("王五")), 0);
    }
}

// A kept text of the ledger edited so that it no longer holds its rows (its
// precision) never steers a change: the posting is read back from its rows,
// or the change refused, and the stakes never take the edited precision's
// 3.5.
TEST_F(ExchangeKept, AKeptTextThatNoLongerHoldsItsRowsNeverSteersAChange)
{
    ASSERT_NO_FATAL_FAILURE(postTwoNumbers());
    QString text = rows(kKeptTable).front().value("Posting").toString();
    ASSERT_TRUE(text.contains("\"decimals\":0"));
    ASSERT_TRUE(exec(db(), "UPDATE KeptPostings SET Posting = ?", {text.replace("\"decimals\":0", "\"decimals\":1")}));

    prompter.confirmations = {true};
    prompter.answers = {QStringLiteral("7")};
    mnuModfyZhuClick(ledger, {kWhen, QString(), 100});
    for (const QSqlRecord& r : rows("Tema"))
        EXPECT_NE(r.value("num5").toDouble(), 3.5);
}

// What an earlier version kept, bound to no rows, that no longer holds its
// rows (an amount its change left behind) stays out of the export, and so does
// a text longer than a cell holds; the workbook comes back whole, and the
// posting is read back from its rows.
TEST_F(ExchangeKept, AnEarlierVersionsKeptTextBehindItsRowsStaysOutOfTheExport)
{
    ASSERT_NO_FATAL_FAILURE(postTwoNumbers());
    QString text = rows(kKeptTable).front().value("Posting").toString();
    ASSERT_TRUE(text.contains("\"amount\":100"));
    ASSERT_TRUE(exec(db(), "UPDATE KeptPostings SET Posting = ?, Rows = NULL",
                     {text.replace("\"amount\":100", "\"amount\":200")}));
    ASSERT_TRUE(appendRow(db(), kKeptTable, {{"Name", "Ann"}, {"Time", kWhen}, {"Posting", QString(40000, u'x')}}));
    EXPECT_FALSE(everyKeptPostingHoldsItsRows());

    const auto book = exportAs("stale");
    EXPECT_TRUE(book[sheetAt(kKeptSheetTable - 1)].empty());
    ASSERT_NO_FATAL_FAILURE(clearAndImport(path("stale.xlsx")));
    EXPECT_EQ(rowCount(db(), kKeptTable), 0);
}

// A posting keeps the rows it stored: what is kept of it names each, table and
// rowid, in the order it stores them; rows renumbered since (a VACUUM, or a
// copy of the tables) are found again by what they hold.
TEST_F(ExchangeKept, APostingIsBoundToTheRowsItStored)
{
    ASSERT_NO_FATAL_FAILURE(postTwoNumbers());
    const double at307 = shareAt(307);
    ASSERT_NO_FATAL_FAILURE(postTwoNumbers());
    const auto bound = bindingFromText(rows(kKeptTable).front().value("Rows").toString());
    ASSERT_TRUE(bound.has_value());
    // Every row of the posting tables, each once.
    RowBinding expected;
    for (const QString& t : postingTableNames()) {
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT rowid FROM %1").arg(t)));
        while (q.next())
            expected.push_back({t, q.value(0).toLongLong()});
    }
    const auto order = [](const BoundRow& a, const BoundRow& b) {
        return std::tie(a.table, a.rowid) < std::tie(b.table, b.rowid);
    };
    RowBinding stored = *bound;
    std::sort(stored.begin(), stored.end(), order);
    std::sort(expected.begin(), expected.end(), order);
    EXPECT_EQ(stored, expected);

    // Every table's rows stored again, the last first: each row takes another rowid.
    for (const QString& t : postingTableNames())
        for (const QString& sql : {QStringLiteral("CREATE TEMP TABLE c AS SELECT * FROM %1 ORDER BY rowid DESC"),
                                   QStringLiteral("DELETE FROM %1"), QStringLiteral("INSERT INTO %1 SELECT * FROM c"),
                                   QStringLiteral("DROP TABLE c")})
            ASSERT_TRUE(exec(db(), sql.contains(u'%') ? sql.arg(t) : sql));
    EXPECT_FALSE(everyKeptPostingHoldsItsRows()) << "its rowids now name other rows";
    changeEach({{kWhen, 100}});
    EXPECT_EQ(numberFive(), std::vector<double>{at307});
    EXPECT_TRUE(rows(kKeptTable).front().value("Posting").toString().contains("\"amount\":307"));
    EXPECT_TRUE(everyKeptPostingHoldsItsRows()) << "bound again to the rows it holds";
}

// A ledger of an earlier version, without the kept postings' table, in a file
// that cannot take it: the table stands in for the connection, empty, and the
// export reads the ledger whole through that connection.
TEST_F(ExchangeKept, AnEarlierLedgerWhoseTableStandsInIsExportedWhole)
{
    ASSERT_NO_FATAL_FAILURE(postTwoNumbers());
    ASSERT_TRUE(exec(db(), "DROP TABLE KeptPostings"));
    standInOwnTables(db(), mainLayout());
    ASSERT_EQ(scalar(db(), "SELECT COUNT(*) FROM temp.sqlite_master WHERE name = 'KeptPostings'").toInt(), 1);
    const auto book = exportAs("earlier");
    EXPECT_EQ(book[sheetAt(0)].size(), 2u);
    EXPECT_TRUE(book[sheetAt(kKeptSheetTable - 1)].empty());
}

// A kept text edited by hand past what any posting holds, its binding kept,
// and past what a cell holds, is left out of the export, which is written.
TEST_F(ExchangeKept, AKeptTextLongerThanACellHoldsStaysOutOfTheExport)
{
    ASSERT_NO_FATAL_FAILURE(postTwoNumbers());
    ASSERT_TRUE(exec(db(), "UPDATE KeptPostings SET Posting = ?", {QString(40000, u'x')}));
    ASSERT_FALSE(rows(kKeptTable).front().value("Rows").toString().isEmpty());
    const auto book = exportAs("long");
    EXPECT_EQ(book[sheetAt(0)].size(), 2u);
    EXPECT_TRUE(book[sheetAt(kKeptSheetTable - 1)].empty());
}

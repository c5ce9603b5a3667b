// The rows of an exchange workbook appended back, renumbered from each table's
// count, in one transaction: sheets found by name or by place, the stake mirror
// kept in step, and a cancelled choice or import that leaves every table as it was.

#include "ExchangeFixture.h"

#include "ZipParts.h"

#include <QSqlRecord>
#include <algorithm>
#include <utility>

using namespace ost;
using namespace ost::test;

namespace {
// Answers the import's progress reports and cancels at the given one.
struct ScriptedProgress : ImportProgress {
    int cancelAt = -1;
    std::vector<std::pair<qint64, qint64>> reports;
    bool ended = false;
    bool progress(qint64 done, qint64 total) override
    {
        reports.emplace_back(done, total);
        return int(reports.size()) != cancelAt;
    }
    void finished() override { ended = true; }
};
} // namespace

// Each field keeps its stored type: numbers as number cells, texts (an amount
// "100" in the journal among them) as text cells, and they come back as they left.
TEST_F(Exchange, FieldsKeepTheirStoredTypesThroughTheRoundTrip)
{
    ASSERT_TRUE(appendRow(db(), "XiaZu",
                              {{"idx", 7}, {"Name", "Ann"}, {"Time", "2024-05-01 09:00:00"}, {"Bet", "码7"},
                               {"Money", "100"}, {"BeiZhu", "12"}, {"Meima", "是"}, {"bolTm", 1}}));
    ASSERT_TRUE(appendRow(db(), "Tema",
                              {{"idl", 7}, {"Name", "Ann"}, {"Time", "2024-05-01 09:00:00"}, {"Type", 0},
                               {"Huishui", 10}, {"Peilv", 42}, {"num7", 100.0}, {"num8", 12.5}}));
    const auto book = exportAs("types");
    ASSERT_GE(book.size(), 12u);
    const SheetRow& j = book[0].at(0);
    EXPECT_EQ(j[columnOf("XiaZu", "idx") - 1], QVariant(7.0));
    EXPECT_EQ(j[columnOf("XiaZu", "Money") - 1], QVariant(QString("100")));
    EXPECT_EQ(j[columnOf("XiaZu", "BeiZhu") - 1], QVariant(QString("12")));
    EXPECT_EQ(j[columnOf("XiaZu", "bolTm") - 1], QVariant(true));
    const SheetRow& t = book[4].at(0);
    EXPECT_EQ(t[columnOf("Tema", "Peilv") - 1], QVariant(42.0));
    EXPECT_EQ(t[columnOf("Tema", "num7") - 1], QVariant(100.0));
    EXPECT_EQ(t[columnOf("Tema", "num8") - 1], QVariant(12.5));
    // The list sheet: the amount shown as a number, as in the list export.
    EXPECT_EQ(book[11].at(1).at(4), QVariant(100.0));

    ASSERT_TRUE(importExchangeWorkbook(ledger, path("types.xlsx")));
    const auto journal = rows("XiaZu");
    ASSERT_EQ(journal.size(), 2u);
    for (int c = 1; c < journal[0].count(); ++c)
        EXPECT_EQ(journal[1].value(c), journal[0].value(c)) << journal[0].fieldName(c).toStdString();
    EXPECT_EQ(journal[1].value("Money").typeId(), QMetaType::QString);
    const auto tema = rows("Tema");
    ASSERT_EQ(tema.size(), 2u);
    for (int c = 1; c < tema[0].count(); ++c)
        EXPECT_EQ(tema[1].value(c), tema[0].value(c)) << tema[0].fieldName(c).toStdString();
}

TEST_F(Exchange, ImportRenumbersEachRowFromTheTablesCount)
{
    for (int i = 1; i <= 100; ++i)
        ASSERT_TRUE(appendRow(db(), "XiaZu", {{"idx", i}, {"Name", "Ann"}, {"Time", "t"}}));
    auto book = emptyBook();
    book[0] = tableSheet(0, {{1.0, "Bob", "2024-05-02 08:00:00", "码7", "是", true},
               {1.0, "Bob", "2024-05-02 08:00:00", "码8", "是", true},
               {2.0, "Bob", "2024-05-02 08:01:00", "码9", "否", true},
               {3.0, "Ann", "2024-05-02 08:02:00", "码1"},
               {}, {}}); // blank rows after the last one end the sheet
    book[4] = tableSheet(4, {postedRow(4, 5.0, "Bob", "2024-05-02 08:00:00"),
                             postedRow(4, 5.0, "Bob", "2024-05-02 08:01:00")});
    book[10] = tableSheet(10, {postedRow(10, QVariant(), "Bob", "ptx"), postedRow(10, QString(" 7 "), "Bob", "ptx3")});
    book[11] = {{"批次"}, {1.0, "Bob"}}; // the list sheet is never imported
    const AppendResult r = appendBook(book);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.rows[0], 4);

    const auto journal = rows("XiaZu");
    ASSERT_EQ(journal.size(), 104u);
    EXPECT_EQ(journal[100].value("idx").toLongLong(), 101);
    EXPECT_EQ(journal[101].value("idx").toLongLong(), 102);
    EXPECT_EQ(journal[102].value("idx").toLongLong(), 104);
    EXPECT_EQ(journal[102].value("Bet").toString(), "码9");
    EXPECT_EQ(journal[102].value("bolTm").toInt(), 1);
    EXPECT_EQ(journal[103].value("idx").toLongLong(), 106);
    EXPECT_EQ(journal[103].value("Name").toString(), "Ann");

    // Into an empty table the k-th row gets its value + k - 1; Tema numbers idl.
    const auto tema = rows("Tema");
    ASSERT_EQ(tema.size(), 2u);
    EXPECT_EQ(tema[0].value("idl").toLongLong(), 5);
    EXPECT_EQ(tema[1].value("idl").toLongLong(), 6);
    // An empty first cell counts 0, a text that reads as a number as that number.
    const auto ptx = rows("PtShengxiao");
    ASSERT_EQ(ptx.size(), 2u);
    EXPECT_EQ(ptx[0].value("idx").toLongLong(), 0);
    EXPECT_EQ(ptx[1].value("idx").toLongLong(), 8);
    EXPECT_EQ(rowCount(db(), "PtlShengxiao"), 0);
}

// A workbook laid out by position alone, as other ledgers write it: sheets
// named "Sheet1" …, no header row, the first record in row 1.
TEST_F(Exchange, AWorkbookLaidOutByPositionImports)
{
    std::vector<Sheet> book(12);
    book[0] = {{1.0, "Bob", "2024-05-02 08:00:00", "码7", "是", true}, {2.0, "Ann", "2024-05-02 08:01:00", "码8"}};
    book[4] = {{1.0, "Bob", "2024-05-02 08:00:00", false, 0.0, false, 10.0, 42.0, QVariant(), QVariant(), QVariant(),
                QVariant(), QVariant(), QVariant(), 100.0}};
    // The list's copy: its headings, and the journal's rows as it shows them.
    book[11] = {{"批次", "用户名", "下注时间", "下注项", "下注额", "每码", "散列", "合分", "备注"},
                {1.0, "Bob", "2024-05-02 08:00:00", "码7", QVariant(), "是"},
                {2.0, "Ann", "2024-05-02 08:01:00", "码8"}};
    ASSERT_TRUE(writeWorkbook(path("plain.xlsx"), book));
    ASSERT_TRUE(importExchangeWorkbook(ledger, path("plain.xlsx")));
    const auto journal = rows("XiaZu");
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].value("Name").toString(), "Bob");
    EXPECT_EQ(journal[0].value("Bet").toString(), "码7");
    EXPECT_EQ(journal[1].value("idx").toLongLong(), 3);
    const auto tema = rows("Tema");
    ASSERT_EQ(tema.size(), 1u);
    EXPECT_EQ(tema[0].value("Peilv").toInt(), 42);
    EXPECT_DOUBLE_EQ(tema[0].value("num7").toDouble(), 100.0);
    EXPECT_EQ(messages().front(), "已导入3行下注数据。");
}

TEST_F(Exchange, ARoundTripDoublesEveryRowAndKeepsTheMirrorInStep)
{
    fillTables();
    ASSERT_TRUE(ledger.mirror().load(db()));
    const auto before = counts();
    std::map<QString, std::vector<QSqlRecord>> stored;
    for (const QString& t : exchangeSheetTables())
        stored[t] = rows(t);
    exportAs("jilu");

    const int computations = view.computations;
    QString askedFolder;
    mnuImpClick(ledger, [&](const QString& folder) {
        askedFolder = folder;
        return path("jilu.xlsx");
    });
    EXPECT_EQ(askedFolder, store.folder());
    // The closing message counts the rows.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(prompter.shown.back().title, "导入完成");
    EXPECT_TRUE(messages()[0].startsWith("已导入25行下注数据。")) << messages()[0].toStdString();
    EXPECT_GT(view.computations, computations);
    EXPECT_GT(view.postingLists, 0);

    const auto after = counts();
    for (const QString& t : exchangeSheetTables()) {
        EXPECT_EQ(after.at(t), 2 * before.at(t)) << t.toStdString();
        // The appended rows are the exported ones, renumbered.
        const auto all = rows(t);
        const auto& old = stored[t];
        for (std::size_t r = 0; r < old.size(); ++r) {
            const QSqlRecord& copy = all[old.size() + r];
            EXPECT_EQ(copy.value(0).toLongLong(), old[r].value(0).toLongLong() + qint64(old.size() + r))
                << t.toStdString();
            for (int c = 1; c < old[r].count(); ++c)
                EXPECT_EQ(copy.value(c).toString(), old[r].value(c).toString())
                    << t.toStdString() << " " << old[r].fieldName(c).toStdString();
        }
    }
    EXPECT_EQ(after.at("PtlShengxiao"), 4);

    StakeMirror fresh;
    ASSERT_TRUE(fresh.load(db()));
    for (int t = 0; t < kStakeTables; ++t)
        EXPECT_EQ(ledger.mirror().rowCount(StakeTable(t)), fresh.rowCount(StakeTable(t)));
    EXPECT_EQ(ledger.mirror().rowCount(StakeTable::Tema), 6u);
}

// What the postings store, exported, imports again: the bets of every kind from
// the keypad, the amount menu's and a lay-off's, with what they leave blank (a
// 多肖 row's five-number odds, a 平特肖 row's running number, unstaked cells)
// and what they write in a 平特连肖 row (its positions, its chain size).
TEST_F(Exchange, EveryKindOfPostingExportedImportsAgain)
{
    ASSERT_NO_FATAL_FAILURE(postEveryKind(11));
    const auto zodiac = rows("Shengxiao");
    EXPECT_TRUE(std::any_of(zodiac.begin(), zodiac.end(), [](const QSqlRecord& r) {
        return r.value("DuoXiao").toInt() > 0 && r.value("peilv5").isNull();
    }));
    const auto before = counts();
    exportAs("posted");
    ASSERT_TRUE(importExchangeWorkbook(ledger, path("posted.xlsx"))) << messages().back().toStdString();
    const auto after = counts();
    for (const QString& t : exchangeSheetTables()) {
        EXPECT_GT(before.at(t), 0) << t.toStdString();
        EXPECT_EQ(after.at(t), 2 * before.at(t)) << t.toStdString();
    }
}

TEST_F(Exchange, ACancelledChoiceAppendsNothingAndStillRefreshes)
{
    fillTables();
    const auto before = counts();
    const int computations = view.computations;
    mnuImpClick(ledger, [](const QString&) { return QString(); });
    EXPECT_EQ(counts(), before);
    EXPECT_TRUE(messages().empty());
    EXPECT_GT(view.computations, computations);
}

// The sheets are found by their names: listed in reverse order, each still
// goes to its own table, never into another's.
TEST_F(Exchange, SheetsListedInAnyOrderGoToTheirOwnTables)
{
    fillTables();
    exportAs("good");
    ZipParts parts = readZipParts(path("good.xlsx"));
    QByteArray* book = zipPart(parts, "xl/workbook.xml");
    ASSERT_NE(book, nullptr);
    const int from = int(book->indexOf("<sheet ")), to = int(book->indexOf("</sheets>"));
    QList<QByteArray> listed = book->mid(from, to - from).split('>');
    listed.removeAll(QByteArray());
    std::reverse(listed.begin(), listed.end());
    book->replace(from, to - from, listed.join('>') + '>');
    ASSERT_TRUE(writeZipParts(path("reversed.xlsx"), parts));
    WorkbookReader reader(path("reversed.xlsx"));
    ASSERT_TRUE(reader.open()) << reader.error().toStdString();
    ASSERT_EQ(reader.sheetNames().first(), "KeptPostings");
    ASSERT_EQ(reader.sheetNames()[1], "PtlShengxiao");
    ASSERT_EQ(reader.sheetNames()[2], "Sheet12");

    const auto before = counts();
    EXPECT_TRUE(importExchangeWorkbook(ledger, path("reversed.xlsx")));
    for (const QString& t : exchangeSheetTables())
        EXPECT_EQ(counts().at(t), 2 * before.at(t)) << t.toStdString();
    EXPECT_EQ(rows("XiaZu").back().value("Name").toString(), "Bob");
    EXPECT_EQ(rows("XiaZu").back().value("Bet").toString(), rows("XiaZu")[1].value("Bet").toString());
}

// A long import reports its progress; cancelled at any report it leaves every
// table exactly as it was.
TEST_F(Exchange, ACancelledImportLeavesTheTablesAsTheyWere)
{
    fillTables();
    // Enough rows that the journal sheet comes in several pieces.
    {
        Transaction tx(db());
        for (int i = 0; i < 3000; ++i)
            ASSERT_TRUE(appendRow(db(), "XiaZu", sampleRow(def("XiaZu"), QStringLiteral("C%1").arg(i), i % 60)));
        ASSERT_TRUE(tx.commit());
    }
    exportAs("big");
    ASSERT_TRUE(ledger.mirror().load(db()));
    const auto before = counts();

    ScriptedProgress whole;
    EXPECT_TRUE(appendExchangeWorkbook(db(), st, path("big.xlsx"), ledger.mirror(), &whole).ok);
    ASSERT_GE(whole.reports.size(), 3u);
    for (std::size_t i = 0; i < whole.reports.size(); ++i) {
        EXPECT_GT(whole.reports[i].second, 0);
        EXPECT_LE(whole.reports[i].first, whole.reports[i].second);
        if (i > 0)
            EXPECT_GE(whole.reports[i].first, whole.reports[i - 1].first);
    }
    ASSERT_TRUE(exec(db(), "DELETE FROM XiaZu WHERE rowid > " + QString::number(before.at("XiaZu"))));
    for (const QString& t : exchangeSheetTables())
        if (t != "XiaZu")
            ASSERT_TRUE(exec(db(), "DELETE FROM " + t + " WHERE rowid > " + QString::number(before.at(t))));
    ASSERT_EQ(counts(), before);

    for (const int at : {1, 2, int(whole.reports.size())}) {
        SCOPED_TRACE(at);
        ScriptedProgress progress;
        progress.cancelAt = at;
        prompter.shown.clear();
        EXPECT_FALSE(importExchangeWorkbook(ledger, path("big.xlsx"), &progress));
        EXPECT_TRUE(progress.ended);
        EXPECT_EQ(counts(), before);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0], "导入已取消，没有导入任何数据。");
        EXPECT_EQ(ledger.mirror().rowCount(StakeTable::Tema), 3u);
    }
}

// A blank row with rows of data below it refuses the workbook, naming its
// sheet, its row, the rows below it and the blank rows among them: read down
// to it, the workbook would come in part, and whole a second time once the
// operator deleted the blank row. Blank rows after the last one, and rows of
// empty texts there, end the sheet.
TEST_F(Exchange, ABlankRowAboveRowsOfDataRefusesTheWorkbook)
{
    const auto row = [](double idx) { return SheetRow{idx, "Bob", "2024-05-02 08:00:00", "码7"}; };
    const SheetRow emptyTexts{QString(""), QString("")};
    struct Case {
        const char* what;
        int sheet; // of this table (from 0)
        Sheet rows; // under the header
        const char* reason; // "" when the workbook is appended
    };
    const Case cases[] = {
        {"a row inserted", 0, {row(1), row(2), {}, row(3), row(4), row(5)},
         "第1张工作表（下注记录）第4行是空行，它下面还有3行数据：请删除这个空行后再导入"},
        {"a row's contents cleared as empty texts", 0, {row(1), emptyTexts, row(3)},
         "第1张工作表（下注记录）第3行是空行，它下面还有1行数据：请删除这个空行后再导入"},
        {"blank rows further down", 0, {row(1), {}, row(2), {}, emptyTexts, row(3), {}},
         "第1张工作表（下注记录）第3行是空行，它下面还有2行数据，其间还有2个空行：请删除这些空行后再导入"},
        {"the first row blank", 4, {{}, postedRow(4, 1.0, "Bob", "t"), postedRow(4, 2.0, "Bob", "t")},
         "第5张工作表（特码）第2行是空行，它下面还有2行数据：请删除这个空行后再导入"},
        {"rows that would be refused below it", 6,
         {postedRow(6, 1.0, "Bob", "t"), {}, {QString("x"), "not", "checked"}},
         "第7张工作表（大小）第3行是空行，它下面还有1行数据：请删除这个空行后再导入"},
        {"blank rows after the last one", 9, {postedRow(9, 1.0, "Bob", "t"), {}, emptyTexts, {}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto book = emptyBook();
        book[sheetAt(c.sheet)] = tableSheet(c.sheet, c.rows);
        ASSERT_TRUE(writeBook(path("blank.xlsx"), book));
        if (*c.reason == '\0')
            expectImport(path("blank.xlsx"), "");
        else
            EXPECT_EQ(refusal(path("blank.xlsx")).toStdString(),
                      ("所选文件无法导入：" + QString::fromUtf8(c.reason) + "。\n\n没有导入任何数据。").toStdString());
    }
}

// The posting list's copy of an untouched export shows the journal rows it
// brings, whatever the list showed as a number (a small fraction, a whole
// amount) or kept as a text (a trailing zero, a leading one): nothing is said
// of it.
TEST_F(Exchange, TheListsCopyOfAnUntouchedExportShowsItsJournal)
{
    fillTables();
    ASSERT_TRUE(exec(db(), "UPDATE XiaZu SET BeiZhu = '0.000001', Money = '12.50' WHERE rowid = 1"));
    ASSERT_TRUE(exec(db(), "UPDATE XiaZu SET BeiZhu = '007', Money = '-20.5', hefen = '123456789012345' WHERE rowid = 2"));
    exportAs("numbers");
    prompter.shown.clear();
    ASSERT_TRUE(importExchangeWorkbook(ledger, path("numbers.xlsx")));
    ASSERT_FALSE(messages().empty());
    EXPECT_FALSE(messages().front().contains("下注列表的副本")) << messages().front().toStdString();
}

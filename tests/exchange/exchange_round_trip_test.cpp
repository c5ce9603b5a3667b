// What the program stores comes back through its own workbook: every stake
// table, 平特连肖 included, and blank odds, rebates and zodiac counts, exported,
// cleared and imported again give the same rows and the same settlement; and
// the closing message tells what a workbook brought that the posting list will
// not show or that came without its stakes.

#include "ExchangeFixture.h"

#include "entry/zodiac/ZodiacPicker.h"
#include "maintenance/Maintenance.h"
#include "settlement/Settlement.h"

#include <QSqlRecord>

using namespace ost;
using namespace ost::test;

namespace {

// A stored cell, telling an empty field from an empty text.
struct StoredCell {
    bool empty;
    QVariant value;
    bool operator==(const StoredCell&) const = default;
};
void PrintTo(const StoredCell& c, std::ostream* os)
{
    *os << (c.empty ? "empty" : c.value.toString().toStdString());
}
using StoredRows = std::vector<std::vector<StoredCell>>;

} // namespace

class ExchangeRoundTrip : public Exchange {
protected:
    // Every row of every posting table, each but its running number, which the
    // import counts on from the table's rows.
    std::map<QString, StoredRows> storedTables()
    {
        std::map<QString, StoredRows> out;
        for (const QString& t : postingTableNames() + QStringList{kKeptTable})
            for (const QSqlRecord& r : rows(t)) {
                std::vector<StoredCell> cells;
                for (int c = 1; c < r.count(); ++c)
                    cells.push_back({r.value(c).isNull(), r.value(c)});
                out[t].push_back(std::move(cells));
            }
        return out;
    }

    // Exports the ledger, clears the period and imports the workbook, after
    // resave (when given) has changed the file as a spreadsheet's save would.
    void exportClearImport(const QString& name, const std::function<void(const QString& file)>& resave = {})
    {
        exportAs(name);
        if (resave)
            ASSERT_NO_FATAL_FAILURE(resave(path(name + ".xlsx")));
        ASSERT_TRUE(Command12Click(ledger));
        for (const QString& t : postingTableNames())
            ASSERT_EQ(rowCount(db(), t), 0) << t.toStdString();
        prompter.shown.clear();
        ASSERT_TRUE(importExchangeWorkbook(ledger, path(name + ".xlsx")))
            << (messages().empty() ? "" : messages().back().toStdString());
    }

    // Every customer's settlement, field by field.
    static void expectSameSettlement(const std::vector<ResultRow>& again, const std::vector<ResultRow>& settled)
    {
        ASSERT_EQ(again.size(), settled.size());
        for (std::size_t i = 0; i < settled.size(); ++i) {
            SCOPED_TRACE(settled[i].Name.toStdString());
            EXPECT_EQ(again[i].Name, settled[i].Name);
            EXPECT_EQ(again[i].Xiazhu, settled[i].Xiazhu);
            EXPECT_EQ(again[i].Jiangjin, settled[i].Jiangjin);
            EXPECT_EQ(again[i].Huishui, settled[i].Huishui);
            EXPECT_EQ(again[i].Yingfu, settled[i].Yingfu);
            EXPECT_EQ(again[i].Shuying, settled[i].Shuying);
        }
    }

    std::vector<ResultRow> settle()
    {
        const DrawCheck check = checkDraw(DrawEntry{{"25", "2", "14", "27", "40", "6", "19"}, "2026018"});
        EXPECT_TRUE(check.accepted.has_value()) << check.message.toStdString();
        SettlementResult result;
        EXPECT_TRUE(check.accepted && JisuanCusJinE(db(), settings, st, *check.accepted, result))
            << result.error.toStdString();
        return result.rows;
    }
};

// Postings of every kind from the keypad, the amount menu's and a lay-off's,
// 平特连肖 among them, exported, cleared and imported come back row for row in
// every table, and settle to the same figures.
TEST_F(ExchangeRoundTrip, EveryKindOfPostingComesBackAndSettlesTheSame)
{
    ASSERT_NO_FATAL_FAILURE(postEveryKind(23));
    const auto stored = storedTables();
    for (const QString& t : postingTableNames())
        ASSERT_FALSE(stored.count(t) == 0) << t.toStdString() << " holds no row";
    const auto settled = settle();

    ASSERT_NO_FATAL_FAILURE(exportClearImport("every"));
    EXPECT_EQ(storedTables(), stored);
    expectSameSettlement(settle(), settled);
    // Every stake came with its posting.
    EXPECT_FALSE(messages().front().contains("下注金额")) << messages().front().toStdString();
}

// Postings brought back by the import change as those the ledger made do:
// each is made again from how it was made, which the workbook carries beside
// its rows (blank yes/no cells come back as no, a posting's journal rows
// numbered one by one).
TEST_F(ExchangeRoundTrip, ImportedPostingsChangeAsTheLedgersOwn)
{
    ASSERT_NO_FATAL_FAILURE(postEveryKind(23));
    exportAs("made");
    // Every posting's time and amount, as its first journal row holds them.
    std::vector<std::pair<QString, std::int32_t>> postings;
    for (const QSqlRecord& r : rows("XiaZu")) {
        const QString time = r.value("Time").toString();
        if (postings.empty() || postings.back().first != time)
            postings.emplace_back(time, std::int32_t(r.value("Money").toDouble()));
    }
    ASSERT_GE(postings.size(), 10u);
    const auto changeEach = [&] {
        for (const auto& [time, amount] : postings) {
            prompter.confirmations = {true};
            prompter.answers = {QString::number(amount * 3 + 7)};
            mnuModfyZhuClick(ledger, {time, QString(), amount});
        }
        return storedTables();
    };
    const auto changed = changeEach();
    ASSERT_TRUE(Command12Click(ledger));
    ASSERT_TRUE(importExchangeWorkbook(ledger, path("made.xlsx")));
    const auto again = changeEach();
    for (const auto& [table, rowsChanged] : changed) {
        const StoredRows& rowsAgain = again.at(table);
        ASSERT_EQ(rowsAgain.size(), rowsChanged.size()) << table.toStdString();
        for (std::size_t r = 0; r < rowsChanged.size(); ++r)
            EXPECT_EQ(rowsAgain[r], rowsChanged[r]) << table.toStdString() << " row " << r;
    }
}

// An exported workbook saved again by a spreadsheet program that holds every
// Time as a date (a number in a date format, as Calc saves one, or a date
// cell, as other programs write one) comes back row for row, each posting's
// rows tied together by its time text, and settles to the same figures.
TEST_F(ExchangeRoundTrip, TimesSavedAsDatesComeBackAsTheSamePostings)
{
    ASSERT_NO_FATAL_FAILURE(postEveryKind(29));
    const auto stored = storedTables();
    const auto settled = settle();

    int dated = 0;
    ASSERT_NO_FATAL_FAILURE(exportClearImport("dated", [&](const QString& file) {
        ASSERT_TRUE(saveCellsAs(file, datedStyles(R"(YYYY\-MM\-DD\ HH:MM:SS)", 0), false,
                                [&](int, QStringView column, const QString& cell) {
                                    const auto time = timeCell(column, cell);
                                    if (!time)
                                        return QString();
                                    QString t = time->second;
                                    return ++dated % 2 == 0
                                        ? QStringLiteral(R"(<c r="%1" s="1"><v>%2</v></c>)")
                                              .arg(time->first, serialOf(time->second))
                                        : QStringLiteral(R"(<c r="%1" t="d"><v>%2</v></c>)")
                                              .arg(time->first, t.replace(u' ', u'T'));
                                }));
    }));
    EXPECT_GT(dated, 20);
    EXPECT_EQ(storedTables(), stored);
    expectSameSettlement(settle(), settled);
    ASSERT_FALSE(messages().empty());
    EXPECT_FALSE(messages().front().contains("下注金额")) << messages().front().toStdString();
    EXPECT_FALSE(messages().front().contains("时间")) << messages().front().toStdString();
}

// Rows whose odds, rebates or zodiac count were stored empty (as earlier
// imports stored blank cells) are exported blank and come back empty.
TEST_F(ExchangeRoundTrip, BlankOddsRebatesAndZodiacCountsComeBackEmpty)
{
    const QString time = QStringLiteral("2026-03-01 10:00:00");
    ASSERT_TRUE(appendRow(db(), "XiaZu", {{"idx", 1}, {"Name", "Ann"}, {"Time", time}, {"Bet", "码3"}, {"bolTm", 1}}));
    ASSERT_TRUE(appendRow(db(), "Tema", {{"Name", "Ann"}, {"Time", time}, {"Type", 0}, {"num3", 50}}));
    ASSERT_TRUE(appendRow(db(), "Shengxiao", {{"Name", "Ann"}, {"Time", time}, {"Sx2", 20}, {"Peilv", 1100}}));
    ASSERT_TRUE(appendRow(db(), "Shengxiao", {{"Name", "Ann"}, {"Time", time}, {"DuoXiao", 4}, {"Sx3", 10}}));
    ASSERT_TRUE(appendRow(db(), "PtShengxiao", {{"Name", "Ann"}, {"Time", time}, {"Sx5", 10}, {"Huishui", 2}}));
    ASSERT_TRUE(appendRow(db(), "PtlShengxiao", {{"Name", "Ann"}, {"Time", time}, {"S1", 3}, {"S2", 4}, {"Sx2", 30}}));
    ASSERT_TRUE(appendRow(db(), "Bose", {{"Name", "Ann"}, {"Time", time}, {"Bs1", 5}}));
    ASSERT_TRUE(appendRow(db(), "DxDs", {{"Name", "Ann"}, {"Time", time}, {"Dxds3", 5}, {"Peilv", 300}}));
    const auto stored = storedTables();

    ASSERT_NO_FATAL_FAILURE(exportClearImport("blank"));
    EXPECT_EQ(storedTables(), stored);
    const auto tema = rows("Tema");
    ASSERT_EQ(tema.size(), 1u);
    EXPECT_TRUE(tema[0].value("Huishui").isNull() && tema[0].value("Peilv").isNull());
    EXPECT_TRUE(rows("Shengxiao").at(0).value("DuoXiao").isNull());
}

// Stake rows that hold a stake but whose posting has no journal row (the same
// Time and Name, in the workbook or in the ledger) are appended and counted in
// the closing message; rows that hold no stake are not counted.
TEST_F(ExchangeRoundTrip, StakesWithoutTheirPostingAreCounted)
{
    // Each posting's own time, as a posting writes it.
    const char *t1 = "2026-03-01 10:00:01", *t2 = "2026-03-01 10:00:02", *t3 = "2026-03-01 10:00:03",
               *t4 = "2026-03-01 10:00:04", *t5 = "2026-03-01 10:00:05", *t6 = "2026-03-01 10:00:06";
    ASSERT_TRUE(appendRow(db(), "XiaZu", {{"idx", 1}, {"Name", "Ann"}, {"Time", t1}, {"Bet", "码3"}}));
    const auto tema = [](const char* name, const char* time, const char* column, const QVariant& stake) {
        SheetRow row = postedRow(4, 1.0, name, time);
        if (column)
            row[std::size_t(columnOf("Tema", column) - 1)] = stake;
        return row;
    };
    auto book = emptyBook();
    book[0] = tableSheet(0, {{1.0, "Cat", t6, "码9"}});
    book[4] = tableSheet(4, {tema("Bob", t2, "num1", 100.0),   // no journal row: counted
                             tema("Bob", t2, "num2", -20.0),   // the same posting's next row: counted
                             tema("Ann", t1, "num3", 50.0),    // journaled in the ledger
                             tema("Bob", t3, nullptr, {}),     // a posting with nothing chosen
                             tema("Bob", t4, "num5", 0.0),     // a lay-off's row of 0
                             tema("Cat", t6, "num6", 10.0),    // journaled in the workbook
                             tema("Dan", t6, "num6", 10.0)});  // another customer's journal row: counted
    SheetRow zodiac = postedRow(5, 1.0, "Bob", t5);
    zodiac[std::size_t(columnOf("Shengxiao", "Sx3") - 1)] = 20.0;
    book[5] = tableSheet(5, {zodiac});
    ASSERT_TRUE(writeBook(path("unjournaled.xlsx"), book));

    ASSERT_TRUE(importExchangeWorkbook(ledger, path("unjournaled.xlsx")));
    EXPECT_EQ(rowCount(db(), "Tema"), 7);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().front(), "已导入9行下注数据。\n\n有4行下注金额没有同一时间、同一用户名的下注记录："
                                  "这些下注计入统计和结算，但下注列表中不显示。");

    // A workbook whose every stake comes with its posting says nothing of it.
    prompter.shown.clear();
    book = emptyBook();
    book[0] = tableSheet(0, {{1.0, "Bob", t2, "码1"}});
    book[4] = tableSheet(4, {tema("Bob", t2, "num1", 100.0), tema("Ann", t1, "num1", 100.0)});
    ASSERT_TRUE(writeBook(path("journaled.xlsx"), book));
    ASSERT_TRUE(importExchangeWorkbook(ledger, path("journaled.xlsx")));
    EXPECT_EQ(messages().front(), "已导入3行下注数据。");
}

// A workbook without the 平特连肖 sheet (another ledger's, or one of twelve
// sheets) imports as before, and the closing message says how many 平特连肖
// journal rows came without their stakes.
TEST_F(ExchangeRoundTrip, AWorkbookWithoutTheLinkedZodiacSheetSaysWhatItLacks)
{
    // Each posting's own time, as a posting writes it.
    const char *t1 = "2026-03-01 10:00:01", *t2 = "2026-03-01 10:00:02", *t3 = "2026-03-01 10:00:03",
               *t4 = "2026-03-01 10:00:04";
    std::vector<Sheet> book(12); // by position, as other ledgers write it
    book[0] = {{1.0, "Bob", t1, "平特2连肖", "否", false, true},
               {2.0, "Bob", t2, "平特3连肖", "否", false, true},
               {3.0, "Ann", t3, "平特2连肖", "否", false, true},
               {4.0, "Ann", t4, "码7", "是", true}};
    book[4] = {{1.0, "Ann", t4, false, 0.0, false, 10.0, 4200.0, QVariant(), QVariant(), QVariant(), QVariant(),
                QVariant(), QVariant(), 100.0}};
    ASSERT_TRUE(writeWorkbook(path("peer.xlsx"), book));
    ASSERT_TRUE(importExchangeWorkbook(ledger, path("peer.xlsx")));
    EXPECT_EQ(rowCount(db(), "XiaZu"), 4);
    EXPECT_EQ(rowCount(db(), "PtlShengxiao"), 0);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().front(), "已导入5行下注数据。\n\n该文件没有平特连肖工作表（PtlShengxiao），"
                                  "导入的3行平特连肖下注记录没有下注金额，不计入统计和结算。");

    // With the sheet, the same journal rows bring their stakes and nothing is said.
    prompter.shown.clear();
    auto named = emptyBook();
    named[0] = tableSheet(0, {{1.0, "Bob", t1, "平特2连肖", "否", false, true}});
    named[sheetAt(11)] = tableSheet(11, {{1.0, "Bob", t1, 3.0, 4.0, QVariant(), QVariant(), 12.0, QVariant(),
                                          QVariant(), 0.0, 0.0, 400.0}});
    ASSERT_TRUE(writeBook(path("named.xlsx"), named));
    ASSERT_TRUE(importExchangeWorkbook(ledger, path("named.xlsx")));
    EXPECT_EQ(rowCount(db(), "PtlShengxiao"), 1);
    EXPECT_EQ(messages().front(), "已导入2行下注数据。");
}

// Three zodiacs posted under "每项" with the box "每码" ticked keep shares the
// workbook writes to 17 digits, which may come back a bit apart: brought back
// and changed, they hold what the same posting made at the new amount holds.
TEST_F(ExchangeRoundTrip, SharesReadBackFromTheWorkbookChangeExactly)
{
    ASSERT_TRUE(ledger.startUp(nullptr));
    ledger.loadCustomer("Ann");
    const QDateTime when(QDate(2026, 3, 1), QTime(10, 0));
    const auto post = [&](std::int32_t amount) {
        st.bolMeima = true;
        st.entry.bolMeixiang = true;
        st.sel = Selection{};
        st.sel.bolSltSx[2] = st.sel.bolSltSx[5] = st.sel.bolSltSx[9] = true;
        st.entry.divisors = countedDivisors(st.sel, true);
        st.entry.Jine = amount;
        ASSERT_TRUE(Addict(ledger, when));
    };
    post(200);
    const auto madeAt200 = storedTables();
    ASSERT_TRUE(Command12Click(ledger));
    post(100);
    ASSERT_NO_FATAL_FAILURE(exportClearImport("shares"));
    prompter.confirmations = {true};
    prompter.answers = {QStringLiteral("200")};
    mnuModfyZhuClick(ledger, {QStringLiteral("2026-03-01 10:00:00"), QString(), 100});
    EXPECT_EQ(storedTables(), madeAt200);
}

// What is kept of how a posting was made comes in only where it reads as a
// posting: an edited text refuses the workbook, naming its sheet, row and
// column and what to do; a workbook without that sheet comes in whole, its
// postings read back from their rows when their amounts change.
TEST_F(ExchangeRoundTrip, WhatIsKeptOfAPostingComesInOnlyAsAPosting)
{
    ASSERT_NO_FATAL_FAILURE(postEveryKind(5));
    auto book = exportAs("kept");
    ASSERT_EQ(book.size(), 14u);
    Sheet& kept = book[13];
    ASSERT_GE(kept.size(), 2u);
    kept[1][3] = QStringLiteral("{\"amount\":100}");
    ASSERT_TRUE(writeBook(path("edited.xlsx"), book));
    EXPECT_EQ(refusal(path("edited.xlsx")).toStdString(),
              std::string("所选文件无法导入：第14张工作表（下注方式）第2行第4列不是本软件记下的下注方式：请改回导出时的内容，"
                          "或删除这一行（这笔下注修改金额时将由它的下注记录读回）。\n\n没有导入任何数据。"));

    book.pop_back();
    QStringList names = exportedSheetNames();
    names.removeLast();
    ASSERT_TRUE(writeWorkbook(path("without.xlsx"), book, names));
    const auto before = counts();
    prompter.shown.clear();
    ASSERT_TRUE(importExchangeWorkbook(ledger, path("without.xlsx")));
    EXPECT_EQ(counts().at(kKeptTable), before.at(kKeptTable));
    EXPECT_EQ(counts().at(kJournalTable), 2 * before.at(kJournalTable));
}

// The longest posting each path makes comes back whole: a lay-off of every
// number, every 平特肖 zodiac and every chain, at amounts of twelve digits,
// and a keypad posting of every item on the board, exported, cleared and
// imported, give the same rows and the same kept texts, the lay-off's longer
// than a cell of any other column may hold.
TEST_F(ExchangeRoundTrip, TheLongestPostingOfEachPathComesBackWhole)
{
    ASSERT_TRUE(ledger.startUp(nullptr));
    ledger.loadCustomer("Ann");
    st.SxName = buildSxNames(2024);
    for (bool* box : {&st.bolChkPtx, &st.bolChkPtlx, &st.bolChkDuoXiao})
        *box = true;
    Selection& s = st.sel;
    // A pick of each size, and a chain of each length, of the first zodiacs.
    for (std::size_t n = 2; n <= 6; ++n) {
        std::array<bool, 13> ticks{};
        QString names;
        for (std::size_t p = 1; p <= n; ++p) {
            ticks[p] = true;
            names += st.SxName[p];
        }
        if (n >= 4) {
            for (std::size_t p = 1; p <= n; ++p)
                s.DuoXiaoSx[n][p] = std::int16_t(p);
            s.DuoXiaoBeiZhu[n] = names;
            s.bolSltDuoXiao[n] = true;
        }
        if (n <= 4) {
            const LinkedOrder order = linkedOrder(ticks, int(n));
            for (std::size_t j = 1; j <= n; ++j)
                s.PtlSx[n][j] = std::int16_t(order.pos[j]);
            s.PtlBeiZhu[n] = names;
            s.bolSltPtlx[n] = true;
        }
    }
    s.bolSltNum.fill(true);
    s.bolSltNum[0] = false;
    s.nSltNum = 49;
    for (const BoardItem item : {BoardItem::Sx, BoardItem::Bs, BoardItem::Bsds, BoardItem::BsDx, BoardItem::DxDs,
                                 BoardItem::Dx, BoardItem::Ds, BoardItem::HeDs})
        for (bool& flag : itemFlags(s, item).subspan(1))
            flag = true;
    s.bolSltPtx = true;
    s.PtxIdx = 12;
    st.entry.bolMeixiang = true;
    st.entry.divisors = countedDivisors(s, true);
    st.entry.Jine = -999999;
    const QDateTime start(QDate(2026, 3, 1), QTime(10, 0));
    ASSERT_TRUE(Addict(ledger, start)) << prompter.lastMessage().toStdString();
    st.sel = Selection{};

    for (std::size_t n = 1; n <= 49; ++n) {
        st.exp.ChaoXian[n] = -1;
        st.exp.MaiJinE[n] = -std::int64_t(987'654'321'000 + n);
    }
    for (std::size_t z = 1; z <= 12; ++z) {
        st.exp.MaiPtx[z] = std::int64_t(987'654'321'000 + z);
        for (std::size_t size = 2; size <= 4; ++size)
            st.exp.MaiPtlx[size][z] = -std::int64_t(76'543'210'000 + z); // twelve chains share a column
    }
    ASSERT_TRUE(Paoshou(ledger, start.addSecs(1))) << prompter.lastMessage().toStdString();
    const auto stored = storedTables();
    const auto& kept = stored.at(kKeptTable);
    ASSERT_EQ(kept.size(), 2u);
    const qsizetype keypad = kept[0][2].value.toString().size(), layOff = kept[1][2].value.toString().size();
    EXPECT_GT(keypad, kImportTextLength);
    EXPECT_GT(layOff, 5800);
    EXPECT_LE(layOff, kMaxKeptText);

    ASSERT_NO_FATAL_FAILURE(exportClearImport("longest"));
    EXPECT_EQ(storedTables(), stored);
}

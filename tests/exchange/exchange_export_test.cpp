// The exchange workbook written: every row of the journal and of ten stake
// tables on eleven sheets named after them, from row 1 down with no header row,
// the posting list as shown on the twelfth, the linked-zodiac table on the
// thirteenth; a name asked for until one is given, and a failed export that
// leaves the earlier file as it was.

#include "ExchangeFixture.h"

#include "display/print/ListExports.h"

#include "FullDisk.h"
#include "UnwritableFolder.h"
#include "ZipParts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <deque>
#include <optional>

using namespace ost;
using namespace ost::test;

TEST_F(Exchange, EveryTableRowLandsOnItsSheetAtItsColumns)
{
    fillTables({"Hedanshuang"});
    // A row an earlier version stored without a customer: its Name cell empty.
    ASSERT_TRUE(appendRow(db(), "Tema", sampleRow(def("Tema"), "", 99)));
    const auto book = exportAs("jilu");
    ASSERT_EQ(book.size(), 14u);
    EXPECT_EQ(opened, std::vector<QString>{path("jilu.xlsx")});

    for (int k = 0; k < kExchangeTables; ++k) {
        const QString table = exchangeSheetTables()[k];
        const auto stored = rows(table);
        const Sheet& sheet = book[sheetAt(k)];
        ASSERT_EQ(sheet.size(), stored.size()) << table.toStdString(); // no header row
        const TableDef& t = def(table);
        for (std::size_t r = 0; r < stored.size(); ++r) {
            ASSERT_EQ(sheet[r].size(), t.columns.size()) << table.toStdString();
            for (std::size_t c = 0; c < t.columns.size(); ++c)
                EXPECT_EQ(sheet[r][c], expectedCell(t.columns[c], stored[r].value(int(c))))
                    << table.toStdString() << " row " << r << " column " << c + 1;
        }
    }
    // The places that follow no single pattern.
    EXPECT_EQ(exchangeSheetTables()[4], "Tema");
    EXPECT_EQ(columnOf("Tema", "idl"), 1);
    EXPECT_EQ(columnOf("Tema", "Sanlie"), 4);
    EXPECT_EQ(columnOf("Tema", "num1"), 9);
    EXPECT_EQ(columnOf("Tema", "num49"), 57);
    EXPECT_EQ(book[4][0][8].toDouble(), rows("Tema")[0].value("num1").toDouble());
    EXPECT_EQ(book[4][1][56].toDouble(), rows("Tema")[1].value("num49").toDouble());
    for (const char* t : {"BoseDs", "BoseDx"}) {
        EXPECT_EQ(columnOf(t, "Peilv"), 9);
        EXPECT_EQ(columnOf(t, "Bs4"), 10);
        EXPECT_EQ(columnOf(t, "Bs6"), 12);
    }
    EXPECT_EQ(columnOf("DxDs", "Dxds3"), 9);
    EXPECT_EQ(columnOf("Shengxiao", "Sx1"), 8);
    EXPECT_EQ(columnOf("Shengxiao", "Meima"), 20);
    EXPECT_EQ(book[5][0][19], QVariant(rows("Shengxiao")[0].value("Meima").toInt() != 0));
    EXPECT_EQ(columnOf("XiaZu", "Money"), 14);
    EXPECT_EQ(columnOf("XiaZu", "bolBsdx"), 18);
    EXPECT_EQ(exchangeSheetTables()[10], "PtShengxiao");
    // The linked-zodiac table follows the posting list, its columns in the
    // store's order.
    EXPECT_EQ(exchangeSheetTables()[11], "PtlShengxiao");
    EXPECT_EQ(sheetAt(11), 12u);
    EXPECT_EQ(book[11].at(0).at(0).toString(), "批次");
    EXPECT_EQ(book[12].size(), 2u);
    EXPECT_EQ(book[12][1][columnOf("PtlShengxiao", "S1") - 1],
              QVariant(rows("PtlShengxiao")[1].value("S1").toDouble()));
    EXPECT_EQ(columnOf("PtlShengxiao", "Sx4"), 10);
    EXPECT_EQ(columnOf("PtlShengxiao", "Peilv"), 13);
    // Each table sheet is named after its table.
    WorkbookReader reader(path("jilu.xlsx"));
    ASSERT_TRUE(reader.open());
    for (int k = 0; k < kExchangeTables; ++k)
        EXPECT_EQ(reader.sheetNames()[int(sheetAt(k))], exchangeSheetTables()[k]);
    EXPECT_EQ(reader.sheetNames()[11], "Sheet12");

    // The empty table keeps its sheet, empty.
    EXPECT_TRUE(book[7].empty());
    EXPECT_EQ(book[8].size(), 2u);
}

// Tables of more rows than are read and written at a time land on their
// sheets whole, every row in its place and every cell as stored.
TEST_F(Exchange, LongTablesLandOnTheirSheetsRowForRow)
{
    fillTables();
    {
        Transaction tx(db());
        for (int i = 0; i < 1300; ++i)
            for (const char* t : {"XiaZu", "Tema", "Shengxiao"})
                ASSERT_TRUE(appendRow(db(), t, sampleRow(def(t), QStringLiteral("C%1").arg(i), i)));
        ASSERT_TRUE(tx.commit());
    }
    const auto book = exportAs("long");
    ASSERT_EQ(book.size(), 14u);
    for (int k = 0; k < kExchangeTables; ++k) {
        const QString table = exchangeSheetTables()[k];
        const auto stored = rows(table);
        const Sheet& sheet = book[sheetAt(k)];
        ASSERT_EQ(sheet.size(), stored.size()) << table.toStdString();
        const TableDef& t = def(table);
        for (std::size_t r = 0; r < stored.size(); ++r)
            for (std::size_t c = 0; c < t.columns.size(); ++c)
                ASSERT_EQ(sheet[r][c], expectedCell(t.columns[c], stored[r].value(int(c))))
                    << table.toStdString() << " row " << r << " column " << c + 1;
    }
    EXPECT_EQ(book[0].size(), 1302u);
}

// An export made while a transaction is open writes the rows the transaction
// holds, as every other read of the program's connection sees them.
TEST_F(Exchange, AnExportInsideATransactionWritesItsRows)
{
    fillTables();
    Transaction tx(db());
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(appendRow(db(), "Tema", sampleRow(def("Tema"), QStringLiteral("Pending"), 7)));
    const qint64 held = rowCount(db(), "Tema");
    ASSERT_EQ(writeExchangeWorkbook(db(), st, shownList(), path("open.xlsx")), ExchangeExport::Written);
    const auto book = readWorkbook(path("open.xlsx"));
    ASSERT_TRUE(book.has_value());
    ASSERT_EQ(qint64((*book)[4].size()), held);
    EXPECT_EQ((*book)[4].back()[1].toString(), "Pending");
}

TEST_F(Exchange, SheetTwelveIsThePostingListAsShown)
{
    fillTables();
    st.bolCustomView = true;
    ledger.loadCustomer("Bob");
    const auto book = exportAs("bob");
    ASSERT_GE(book.size(), 12u);
    // Every customer's rows on the table sheets…
    EXPECT_EQ(book[0].size(), 2u);
    // …and only the current customer's on the list sheet, under the headers.
    const Sheet expected = postingListSheet(shownList());
    ASSERT_EQ(expected.size(), 2u);
    EXPECT_EQ(book[11], expected);
    EXPECT_EQ(book[11][0][0].toString(), "批次");
    EXPECT_EQ(book[11][0][8].toString(), "备注");
    EXPECT_EQ(book[11][1][1].toString(), "Bob");

    // With no postings at all: empty table sheets and the list's header row alone.
    for (const QString& t : exchangeSheetTables())
        ASSERT_TRUE(exec(db(), "DELETE FROM " + t));
    const auto none = exportAs("none");
    ASSERT_EQ(none.size(), 14u);
    for (int k = 0; k < kExchangeTables; ++k)
        EXPECT_TRUE(none[sheetAt(k)].empty()) << k;
    ASSERT_EQ(none[11].size(), 1u);
    EXPECT_EQ(none[11][0].size(), std::size_t(kPostingListColumns));
}

// The export writes each sheet part for part as the same cells written one
// after another would be: numbers, texts and yes/no values alike, an empty cell
// not at all, so a reader sees nothing of how it was written.
TEST_F(Exchange, TheWorkbookIsItsCellsWrittenOneAfterAnother)
{
    fillTables();
    ASSERT_TRUE(exec(db(), "UPDATE XiaZu SET BeiZhu = '0.25', Bet = '08' WHERE rowid = 1"));
    ASSERT_TRUE(exec(db(), "UPDATE XiaZu SET BeiZhu = '', Money = '-20.5' WHERE rowid = 2"));
    ASSERT_TRUE(exec(db(), "UPDATE Tema SET num7 = NULL, Name = '' WHERE rowid = 1"));
    const auto book = exportAs("bytes");
    ASSERT_EQ(book.size(), 14u);
    ASSERT_TRUE(writeWorkbook(path("inturn.xlsx"), book, exportedSheetNames()));

    ZipParts exported = readZipParts(path("bytes.xlsx"));
    const ZipParts inTurn = readZipParts(path("inturn.xlsx"));
    ASSERT_EQ(exported.size(), inTurn.size());
    for (std::size_t i = 0; i < inTurn.size(); ++i) {
        EXPECT_EQ(exported[i].first, inTurn[i].first);
        if (inTurn[i].first != QLatin1String("docProps/core.xml")) // holds the time it was written
            EXPECT_EQ(exported[i].second, inTurn[i].second) << inTurn[i].first.toStdString();
    }
    EXPECT_TRUE(zipPart(exported, "xl/worksheets/sheet12.xml")->contains("<v>0.25</v>"));
    EXPECT_TRUE(zipPart(exported, "xl/worksheets/sheet12.xml")->contains("<t>08</t>"));
}

TEST_F(Exchange, AnEmptyNameIsAskedAgainAndCancelWritesNothing)
{
    const PostingListModel& list = shownList();
    // Esc or the close box at once, or after an empty name: nothing written.
    for (const auto& answers : {std::deque<std::optional<QString>>{std::nullopt},
                                std::deque<std::optional<QString>>{QString(), std::nullopt}}) {
        prompter.shown.clear();
        prompter.answers = answers;
        EXPECT_FALSE(mnuExpClick(ledger, list, open));
        EXPECT_EQ(messages().size(), answers.size() - 1);
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(QDir(store.folder()).entryList({"*.xlsx"}, QDir::Files).isEmpty());
    }

    prompter.shown.clear();
    prompter.answers = {QString(), QString("   ")};
    EXPECT_TRUE(mnuExpClick(ledger, list, open));
    ASSERT_EQ(prompter.shown.size(), 3u);
    EXPECT_EQ(prompter.shown[0].text, "请输入需要保存的excel文件名（不包括后缀名）");
    EXPECT_EQ(prompter.shown[0].title, "文件名设置");
    EXPECT_EQ(prompter.shown[1].text, "文件名不能为空，请重新输入！");
    EXPECT_EQ(prompter.shown[1].title, "输入错误");
    EXPECT_EQ(prompter.shown[2].text, "请输入需要保存的excel文件名（不包括后缀名）");
    // Blanks are a name; a name given with its ending gets another.
    EXPECT_TRUE(QFile::exists(path("   .xlsx")));
    prompter.shown.clear();
    prompter.answers = {QString("jilu.xlsx")};
    EXPECT_TRUE(mnuExpClick(ledger, list, open));
    EXPECT_TRUE(QFile::exists(path("jilu.xlsx.xlsx")));
    EXPECT_TRUE(messages().empty());
}

TEST_F(Exchange, AFailedExportKeepsTheEarlierFileAndSaysSo)
{
    fillTables();
    exportAs("jilu");
    const QByteArray before = [&] {
        QFile f(path("jilu.xlsx"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The disk is too full for the new file: the operator is told so, and the
    // name he gave is not blamed.
    prompter.answers = {QString("jilu")};
    const PostingListModel& list = shownList();
    opened.clear();
    bool exported = true;
    {
        const FullDisk full(4096);
        exported = mnuExpClick(ledger, list, open);
    }
    EXPECT_FALSE(exported);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_TRUE(messages()[0].startsWith("文件夹“" + QDir::toNativeSeparators(QFileInfo(store.folder()).absoluteFilePath())
                                         + "”所在的磁盘已满"))
        << messages()[0].toStdString();
    EXPECT_FALSE(messages()[0].contains("文件名")) << messages()[0].toStdString();
    QFile f(path("jilu.xlsx"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    // A name that leads out of the data folder is not written, and the name
    // is what the operator is told to change.
    prompter.shown.clear();
    prompter.answers = {QString("../elsewhere")};
    EXPECT_FALSE(mnuExpClick(ledger, list, open));
    EXPECT_FALSE(QFile::exists(QDir(store.folder()).absoluteFilePath("../elsewhere.xlsx")));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "文件名“../elsewhere”中有“/”或“\\”，但文件只能保存在数据文件夹中，"
                             "下注数据没有导出。请换一个不含这两个符号的文件名后重新导出。");

    // Nothing can show the workbook: written, and the operator told where it is.
    prompter.shown.clear();
    prompter.answers = {QString("shown")};
    EXPECT_FALSE(mnuExpClick(ledger, list, [](const QUrl&) { return false; }));
    EXPECT_TRUE(QFile::exists(path("shown.xlsx")));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "文件已保存：" + QFileInfo(path("shown.xlsx")).absoluteFilePath() +
                                 "，但没有可以打开它的程序。");
    EXPECT_EQ(prompter.shown.back().title, "文件已保存"); // saved, not an error
}

// A workbook that cannot be written is told by its cause, never blamed on the
// name the operator gave: a folder the program may not write, a folder that
// holds the name. Nothing is opened, and what stood there stays.
TEST_F(Exchange, AnExportThatCannotBeWrittenSaysWhy)
{
    const PostingListModel& list = shownList();
    const QString folder = QFileInfo(store.folder()).absoluteFilePath();
    exportAs("jilu");
    const QByteArray before = [&] {
        QFile f(path("jilu.xlsx"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    prompter.shown.clear();
    opened.clear();
    prompter.answers = {QString("jilu")};
    bool exported = true;
    {
        const UnwritableFolder locked(store.folder());
        exported = mnuExpClick(ledger, list, open);
    }
    EXPECT_FALSE(exported);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "文件夹“" + folder + "”是只读的（本程序没有写入它的权限），下注数据没有保存到文件“" +
                                 folder + "/jilu.xlsx”。请给这个文件夹加上写入权限后重试。");
    EXPECT_EQ(prompter.shown.back().title, "导出错误");
    QFile f(path("jilu.xlsx"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    prompter.shown.clear();
    ASSERT_TRUE(QDir(store.folder()).mkpath("held.xlsx/inside"));
    prompter.answers = {QString("held")};
    EXPECT_FALSE(mnuExpClick(ledger, list, open));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "文件夹“" + folder + "”中已有一个名为“held.xlsx”的文件夹，下注数据没有保存到文件“" +
                                 folder + "/held.xlsx”。请把那个文件夹改名或移走后重试。");
    EXPECT_EQ(QDir(path("held.xlsx")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"inside"});
    EXPECT_TRUE(opened.empty());
}

// A table of more rows than a sheet holds is not cut short: nothing is
// written, and the operator is told which sheet it would have been.
TEST_F(Exchange, ATableLargerThanASheetIsNotExported)
{
    ASSERT_TRUE(exec(db(), "INSERT INTO Daxiao (Name, Time) SELECT 'Ann', 't' FROM "
                               "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "SELECT i FROM n)",
                         {kSheetRows + 1}));
    prompter.answers = {QString("jilu")};
    EXPECT_FALSE(mnuExpClick(ledger, shownList(), open));
    EXPECT_FALSE(QFile::exists(path("jilu.xlsx")));
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(prompter.shown.back().title, "导出错误");
    EXPECT_EQ(messages()[0], "第7张工作表（大小）的数据超过一张工作表最多能容纳的1048576行，没有导出。");
}

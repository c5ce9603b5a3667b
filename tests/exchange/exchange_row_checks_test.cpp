// Every row of an imported workbook checked against the table its sheet stands
// for: each cell takes its field's type, numbers are finite and within a
// posting's bound, and a workbook with anything wrong appends nothing.

#include "ExchangeFixture.h"

#include "ZipParts.h"

#include <QFile>

using namespace ost;
using namespace ost::test;

namespace {
// A book of the table sheets, each with its header, and one row on table
// sheet k (from 0), written to file with from changed to to in that sheet's
// XML where from is given.
bool writeOneRow(const QString& file, int k, const SheetRow& row, const QByteArray& from, const QByteArray& to)
{
    auto book = emptyBook();
    book[sheetAt(k)] = tableSheet(k, {row});
    if (!writeBook(file, book))
        return false;
    if (from.isEmpty())
        return true;
    ZipParts parts = readZipParts(file);
    QByteArray* sheet = zipPart(parts, sheetPart(k));
    if (!sheet || !sheet->contains(from))
        return false;
    sheet->replace(from, to);
    return writeZipParts(file, parts);
}
} // namespace

// Every row is checked against the table its sheet stands for, so sheets out
// of place are refused by what they hold; the message names the sheet by its
// position and what it holds.
TEST_F(Exchange, EveryRowIsCheckedAgainstItsTable)
{
    const SheetRow journalRow{1.0, "Bob", "t", "码7", "是", true};
    const SheetRow temaRow{1.0, "Bob", "t", false, 0.0, false, 10.0, 42.0, 100.0};
    struct Case {
        const char* what;
        int sheet;
        Sheet rows;
        const char* reason;
    };
    const Case cases[] = {
        {"journal rows on the special-number sheet", 4, {temaRow, journalRow}, "第5张工作表（特码）第2行第4列不是“是/否”值"},
        {"special-number rows on the journal sheet", 0, {temaRow}, "第1张工作表（下注记录）第1行第7列不是“是/否”值"},
        {"more cells than the table's columns", 6, {{1.0, "Bob", "t", 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}},
         "第7张工作表（大小）第1行有10个单元格，多于该表的9列"},
        {"a text as the running number", 4, {{QString("x"), "Bob", "t"}}, "第5张工作表（特码）第1行第1列不是数字"},
        {"a text as an amount", 6, {{1.0, "Bob", "t", QString("abc")}}, "第7张工作表（大小）第1行第4列不是数字"},
        {"a text as a yes/no", 0, {{1.0, "Bob", "t", "码7", "是", QString("nonsense")}},
         "第1张工作表（下注记录）第1行第6列不是“是/否”值"},
        {"a number as a yes/no", 0, {{1.0, "Bob", "t", "码7", "是", 2.0}}, "第1张工作表（下注记录）第1行第6列不是“是/否”值"},
        {"a yes/no as the journal's amount", 0,
         {{1.0, "Bob", "t", "码7", "是", true, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
           QVariant(), true}},
         "第1张工作表（下注记录）第1行第14列的金额不是数字"},
        {"no time", 10, {{1.0, "Bob", QVariant(), false}}, "第11张工作表（平特肖）第1行没有时间"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Sheet> book(12);
        book[std::size_t(c.sheet)] = c.rows;
        ASSERT_TRUE(writeWorkbook(path("wrong.xlsx"), book));
        prompter.shown.clear();
        const auto before = counts();
        EXPECT_FALSE(importExchangeWorkbook(ledger, path("wrong.xlsx")));
        EXPECT_EQ(counts(), before);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_TRUE(messages()[0].contains(QString::fromUtf8(c.reason))) << messages()[0].toStdString();
    }
}

TEST_F(Exchange, CellsTakeTheirFieldsTypes)
{
    auto book = emptyBook();
    // Journal: a number in a text column, yes/no given as text and as numbers.
    book[0] = tableSheet(0, {{1.0, "Bob", 20240502.0, "码7", "是", QString("True"), 0.0, QString(" FALSE "), -1.0,
                QVariant(), QVariant(), "否", "每码", 100.0, QVariant(), QVariant(), QVariant(), QVariant()}});
    // Daxiao with its last cell (Sanlie) empty; amounts as texts.
    book[6] = tableSheet(6, {{1.0, "Bob", "t", QString("12.5"), QVariant(), true, 10.0, 195.0}});
    ASSERT_TRUE(appendBook(book).ok);
    const auto j = rows("XiaZu")[0];
    EXPECT_EQ(j.value("Time").toString(), "20240502");
    EXPECT_EQ(j.value("Money").toString(), "100");
    EXPECT_EQ(j.value("bolTm").toInt(), 1);
    EXPECT_EQ(j.value("bolSx").toInt(), 0);
    EXPECT_EQ(j.value("bolBs").toInt(), 0);
    EXPECT_EQ(j.value("bolDx").toInt(), 1);
    const auto d = rows("Daxiao")[0];
    EXPECT_DOUBLE_EQ(d.value("Dx1").toDouble(), 12.5);
    EXPECT_TRUE(d.value("Dx2").isNull());
    EXPECT_EQ(d.value("Meima").toInt(), 1);
    EXPECT_EQ(d.value("Peilv").toInt(), 195);
    EXPECT_EQ(d.value("Sanlie").toInt(), 0);
}

TEST_F(Exchange, ABadWorkbookAppendsNothing)
{
    fillTables();
    ASSERT_TRUE(ledger.mirror().load(db()));
    const auto before = counts();

    // Not a workbook at all.
    {
        QFile f(path("notes.xlsx"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just some text");
    }
    EXPECT_FALSE(importExchangeWorkbook(ledger, path("notes.xlsx")));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(prompter.shown.back().title, "导入错误");

    // A workbook with too few sheets, its first sheets full of good rows.
    std::vector<Sheet> few = emptyBook();
    few.resize(5);
    few[0] = tableSheet(0, {{1.0, "Bob", "t", "码7"}});
    ASSERT_TRUE(writeBook(path("few.xlsx"), few));
    EXPECT_FALSE(importExchangeWorkbook(ledger, path("few.xlsx")));
    EXPECT_EQ(messages().size(), 2u);

    // A row the database refuses on a late sheet undoes the sheets before it,
    // and is told as the ledger's failure, not as a fault of the workbook.
    ASSERT_TRUE(exec(db(), "CREATE TRIGGER refuse BEFORE INSERT ON DxDs WHEN NEW.Name = 'bad' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto book = emptyBook();
    book[0] = tableSheet(0, {{1.0, "Bob", "t", "码7"}});
    book[4] = tableSheet(4, {postedRow(4, 1.0, "Bob", "t")});
    book[9] = tableSheet(9, {postedRow(9, 1.0, "ok", "t"), postedRow(9, 1.0, "bad", "t")});
    ASSERT_TRUE(writeBook(path("bad.xlsx"), book));
    const int computations = view.computations;
    mnuImpClick(ledger, [&](const QString&) { return path("bad.xlsx"); });
    ASSERT_EQ(messages().size(), 3u);
    EXPECT_EQ(messages().back(), "导入未能完成，没有导入任何数据。\n\n数据文件“"
                                     + QDir::toNativeSeparators(store.pathOf(Store::mainFileName()))
                                     + "”无法读写（SQLite：refused）。");
    EXPECT_EQ(prompter.shown.back().title, "导入失败");
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(ledger.mirror().rowCount(StakeTable::Tema), 3u);
    EXPECT_GT(view.computations, computations); // the refresh runs all the same
}

// An imported stake is held to the same bound as a posting's, so no figure
// computed from it can leave its range.
TEST_F(Exchange, ImportRefusesAmountsBeyondAPostingsBound)
{
    auto book = emptyBook();
    book[4] = tableSheet(4, {{1.0, "Ann", "t", false, 0.0, false, 10.0, 42.0, 1e15}});
    ASSERT_TRUE(writeBook(path("huge.xlsx"), book));
    const auto before = counts();
    EXPECT_FALSE(importExchangeWorkbook(ledger, path("huge.xlsx")));
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(prompter.shown.back().title, "导入错误");
    EXPECT_TRUE(messages().back().contains("数值超出范围")) << messages().back().toStdString();
}

// A number column holds a number or nothing, and the journal's amount reads
// as a number: anything else (a word, NaN) refuses the workbook as no number,
// whether the cell is a number or a text.
TEST_F(Exchange, ImportRefusesValuesThatAreNotFiniteNumbers)
{
    // The special-number row's num1 (column 9) as a number cell of the given text.
    const auto numberCell = [&](const QByteArray& value) {
        std::vector<Sheet> book(12);
        book[4] = {{1.0, "Ann", "t", false, 0.0, false, 10.0, 42.0, 12345.0}};
        EXPECT_TRUE(writeWorkbook(path("odd.xlsx"), book));
        ZipParts parts = readZipParts(path("odd.xlsx"));
        QByteArray* sheet = zipPart(parts, sheetPart(4));
        EXPECT_TRUE(sheet && sheet->contains("<v>12345</v>"));
        if (sheet)
            sheet->replace("<v>12345</v>", "<v>" + value + "</v>");
        EXPECT_TRUE(writeZipParts(path("odd.xlsx"), parts));
    };
    // The same as a text cell, and as the journal's amount.
    const auto textCell = [&](const QString& value, bool money) {
        std::vector<Sheet> book(12);
        if (money)
            book[0] = {{1.0, "Ann", "t", "码7", "是", true, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                        QVariant(), QVariant(), value}};
        else
            book[4] = {{1.0, "Ann", "t", false, 0.0, false, 10.0, 42.0, value}};
        EXPECT_TRUE(writeWorkbook(path("odd.xlsx"), book));
    };
    const auto before = counts();
    for (const char* value : {"NaN", "nan", "inf", "-inf", "Infinity"}) {
        for (int form = 0; form < 3; ++form) {
            SCOPED_TRACE(std::string(value) + " form " + std::to_string(form));
            if (form == 0)
                numberCell(value);
            else
                textCell(QString::fromLatin1(value), form == 2);
            prompter.shown.clear();
            EXPECT_FALSE(importExchangeWorkbook(ledger, path("odd.xlsx")));
            EXPECT_EQ(counts(), before);
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(prompter.shown.back().title, "导入错误");
            const char* reason = form == 0 ? "第5张工作表（特码）的单元格I1的数值无法读取"
                                 : form == 1 ? "第5张工作表（特码）第1行第9列不是数字"
                                             : "第1张工作表（下注记录）第1行第14列的金额不是数字";
            EXPECT_TRUE(messages()[0].contains(QString::fromUtf8(reason))) << messages()[0].toStdString();
        }
    }
    // An amount in words is no amount either; a numeric one is.
    textCell("一百", true);
    EXPECT_FALSE(importExchangeWorkbook(ledger, path("odd.xlsx")));
    textCell(" 100 ", true);
    EXPECT_TRUE(importExchangeWorkbook(ledger, path("odd.xlsx")));
    EXPECT_EQ(rows("XiaZu").back().value("Money").toString(), " 100 ");
}

// Every stake column's total over the stored rows and the appended ones, each
// stake counted by its size, is held to the bound a posting keeps it to.
TEST_F(Exchange, ImportKeepsEveryStakeColumnsTotalWithinAPostingsBound)
{
    const auto temaRow = [](double num1) { return SheetRow{1.0, "Ann", "t", false, 0.0, false, 10.0, 42.0, num1}; };
    struct Case {
        const char* what;
        double stored; // on num1, in a row stored before the import (0: none)
        Sheet rows;
        const char* reason; // "" when the workbook is appended (row 1 of the sheet is its header)
    };
    const Case cases[] = {
        {"two rows within the bound", 0, {temaRow(5e11), temaRow(4e11)}, ""},
        {"two rows past it", 0, {temaRow(6e11), temaRow(6e11)}, "第5张工作表（特码）第3行第9列的下注总额超出范围"},
        {"a sold stake counts by its size", 0, {temaRow(6e11), temaRow(-6e11)},
         "第5张工作表（特码）第3行第9列的下注总额超出范围"},
        {"a row past it with the stored rows", 6e11, {temaRow(6e11)}, "第5张工作表（特码）第2行第9列的下注总额超出范围"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(exec(db(), "DELETE FROM Tema"));
        if (c.stored != 0)
            ASSERT_TRUE(appendRow(db(), "Tema", {{"Name", "Ann"}, {"Time", "s"}, {"Type", 0}, {"num1", c.stored}}));
        ASSERT_TRUE(ledger.mirror().load(db()));
        auto book = emptyBook();
        book[4] = tableSheet(4, c.rows);
        ASSERT_TRUE(writeBook(path("totals.xlsx"), book));
        expectImport(path("totals.xlsx"), c.reason);
    }
}

// A value that no posting could make is refused with its sheet, row and column,
// and nothing is imported: each case is one row (after the header) on one
// sheet, its XML changed where from is given; "" where the row is appended.
TEST_F(Exchange, ImportRefusesValuesNoPostingMakes)
{
    // Special-number rows: Type, odds and rebate, num1 (column 9, cell I2).
    const auto tema = [](const QVariant& type, const QVariant& huishui, const QVariant& peilv, const QVariant& num1) {
        return SheetRow{1.0, "Ann", "t", false, type, false, huishui, peilv, num1};
    };
    const SheetRow plain = tema(0.0, 10.0, 4000.0, 12345.0);
    // Linked-zodiac rows of two positions: S1, S2, the stake Sx2 and DuoXiao.
    const auto chain = [](double s1, double s2, double sx2, double duoXiao) {
        return SheetRow{1.0, "Ann", "t", s1, s2, QVariant(), QVariant(), sx2, QVariant(), QVariant(), duoXiao, 0.0, 400.0};
    };
    // Zodiac rows: DuoXiao (column 5), Sx1, and peilv5 (column 22).
    const auto zodiac = [](const QVariant& duoXiao, const QVariant& peilv5) {
        SheetRow row{1.0, "Ann", "t", false, duoXiao, 5.0, 1000.0, 100.0};
        row.resize(22);
        row[21] = peilv5;
        return row;
    };
    struct Case {
        const char* what;
        int sheet; // of this table (from 0)
        SheetRow row;
        QByteArray from, to; // in the sheet's XML
        const char* reason;
    };
    const Case cases[] = {
        {"a plain row", 4, plain, "", "", ""},
        {"a yes/no as a number's stake", 4, tema(0.0, 10.0, 4000.0, true), "", "",
         "第5张工作表（特码）第2行第9列不是数字"},
        {"a yes/no as a colour's stake", 1, {1.0, "Ann", "t", true}, "", "", "第2张工作表（波色）第2行第4列不是数字"},
        {"a yes/no as odds", 4, tema(0.0, 10.0, true, 1.0), "", "", "第5张工作表（特码）第2行第8列不是数字"},
        {"odds of a half", 4, tema(0.0, 10.0, 0.5, 1.0), "", "", "第5张工作表（特码）第2行第8列的赔率不是0到32767之间的整数"},
        {"odds past 16 bits", 4, tema(0.0, 10.0, 2147483648.0, 1.0), "", "", "第2行第8列的赔率不是0到32767之间的整数"},
        {"negative odds", 4, tema(0.0, 10.0, -4000.0, 1.0), "", "", "第2行第8列的赔率不是0到32767之间的整数"},
        {"the largest odds", 4, tema(0.0, 0.0, 32767.0, 1.0), "", "", ""},
        {"odds as a text", 4, tema(0.0, 10.0, QString("4000.5"), 1.0), "", "", "第2行第8列的赔率不是0到32767之间的整数"},
        {"a rebate of a half", 4, tema(0.0, 0.5, 4000.0, 1.0), "", "", "第2行第7列的回水不是0到32767之间的整数"},
        {"the five-number zodiac's odds past 16 bits", 5, zodiac(0.0, 40000.0), "", "",
         "第6张工作表（生肖）第2行第22列的赔率不是0到32767之间的整数"},
        {"a row kind of 99", 4, tema(99.0, 10.0, 4000.0, 1.0), "", "", "第5张工作表（特码）第2行第5列的类型不是0到8之间的整数"},
        {"a row kind of -1", 4, tema(-1.0, 10.0, 4000.0, 1.0), "", "", "第2行第5列的类型不是0到8之间的整数"},
        {"a row kind of a half", 4, tema(2.5, 10.0, 4000.0, 1.0), "", "", "第2行第5列的类型不是0到8之间的整数"},
        {"the last row kind", 4, tema(8.0, 10.0, 4000.0, 1.0), "", "", ""},
        {"three zodiacs", 5, zodiac(3.0, 800.0), "", "", "第6张工作表（生肖）第2行第5列的多肖数不是0、4、5或6"},
        {"seven zodiacs", 5, zodiac(7.0, 800.0), "", "", "第2行第5列的多肖数不是0、4、5或6"},
        {"six zodiacs", 5, zodiac(6.0, 800.0), "", "", ""},
        {"a running number of a half", 4, {1.5, "Ann", "t"}, "", "", "第5张工作表（特码）第2行第1列的序号不是整数"},
        {"a journal number of a half", 0, {2.5, "Ann", "t", "码7"}, "", "", "第1张工作表（下注记录）第2行第1列的序号不是整数"},
        {"a time of blanks", 4, {1.0, "Ann", QString("   ")}, "", "", "第5张工作表（特码）第2行没有时间"},
        {"a formula without its value", 4, plain, "<v>12345</v>", "<f>SUM(A1:A9)</f>",
         "第5张工作表（特码）的单元格I2是没有保存计算结果的公式"},
        {"a formula with its value", 4, plain, "<v>12345</v>", "<f>SUM(A1:A9)</f><v>12345</v>", ""},
        {"an error value", 4, plain, R"(<c r="I2"><v>12345</v>)", R"(<c r="I2" t="e"><v>#DIV/0!</v>)",
         "第5张工作表（特码）的单元格I2是错误值“#DIV/0!”：请在电子表格软件中把它改为应有的值后再导入"},
        {"a formula's error value", 4, plain, R"(<c r="I2"><v>12345</v>)", R"(<c r="I2" t="e"><f>1/0</f><v>#N/A</v>)",
         "第5张工作表（特码）的单元格I2是错误值“#N/A”"},
        // What lies beyond a table's columns: nothing, or a value named by its cell.
        {"empty texts beyond the table's columns", 6,
         {1.0, "Ann", "t", 5.0, QVariant(), false, 10.0, 195.0, false, QString(""), QString("")}, "", "", ""},
        {"a value beyond the table's columns", 6,
         {1.0, "Ann", "t", 5.0, QVariant(), false, 10.0, 195.0, false, QString(""), 1.0}, "", "",
         "第7张工作表（大小）第2行有11个单元格，多于该表的9列：单元格K2在该表的列之外，请删除I列右边的列后再导入"},
        // A title or a row of column names put above the data.
        {"a title", 0, {QString("2026年3月1日 下注记录")}, "", "",
         "第1张工作表（下注记录）第2行没有时间（第3列）：一笔下注的各行靠相同的时间和用户名相连，请在这个单元格中填入"
         "这笔下注的时间（与它在下注记录中的时间相同，如2026-03-01 09:00:14），或删除这一行，再导入；"
         "如果这一行是标题或列名，请删除这一行后再导入"},
        {"column names of the operator's own", 0, {QString("序号"), QString("用户名"), QString("时间"), QString("下注项")},
         "", "", "第1张工作表（下注记录）第2行第1列不是数字：请填入数字（用半角数字，不加逗号、空格或单位，如1200或-35.5），"
         "或清空这个单元格，再导入；如果这一行是标题或列名，请删除这一行后再导入"},
        {"a cell naming another row", 4, plain, R"(r="I2")", R"(r="I5")",
         "第5张工作表（特码）的单元格I5写在第2行中，行号不符"},
        // Type is in every special-number row a posting stores. Odds, rebates
        // and DuoXiao left blank are taken as the empty fields that stores
        // hold from earlier imports; a 多肖 row has no five-number odds.
        {"no row kind", 4, tema(QVariant(), 10.0, 4000.0, 1.0), "", "", "第5张工作表（特码）第2行没有类型（第5列）"},
        {"no odds", 4, tema(0.0, 10.0, QVariant(), 1.0), "", "", ""},
        {"odds of an empty text", 4, tema(0.0, 10.0, QString(""), 1.0), "", "", ""},
        {"no rebate", 4, tema(0.0, QVariant(), 4000.0, 1.0), "", "", ""},
        {"no zodiac count", 5, zodiac(QVariant(), 800.0), "", "", ""},
        {"no odds on a colour row", 1, {1.0, "Ann", "t", 5.0, QVariant(), QVariant(), false, 10.0}, "", "", ""},
        {"no five-number odds", 5, zodiac(4.0, QVariant()), "", "", ""},
        // A linked-zodiac row: its positions S1 to S4 (columns 4 to 7), its
        // stake Sx2 (column 8), its DuoXiao (column 11): 0 from the keypad, the
        // chain's size from the amount menu.
        {"a chain from the amount menu", 11, chain(12.0, 1.0, 50.0, 2.0), "", "", ""},
        {"a chain of the last positions", 11, chain(11.0, 12.0, -50.0, 0.0), "", "", ""},
        {"a chain count of five", 11, chain(3.0, 4.0, 50.0, 5.0), "", "",
         "第13张工作表（平特连肖）第2行第11列的连肖数不是0、2、3或4"},
        {"a position of 13", 11, chain(12.0, 13.0, 50.0, 0.0), "", "", "第2行第5列的生肖位置不是1到12之间的整数"},
        {"a position of 0", 11, chain(0.0, 1.0, 50.0, 0.0), "", "", "第2行第4列的生肖位置不是1到12之间的整数"},
        {"a position of a half", 11, chain(1.5, 2.0, 50.0, 0.0), "", "", "第2行第4列的生肖位置不是1到12之间的整数"},
        {"a chain stake of a half", 11, chain(1.0, 2.0, 50.5, 0.0), "", "", "第2行第8列的下注金额不是整数"},
        {"no chain odds", 11, {1.0, "Ann", "t", 1.0, 2.0, QVariant(), QVariant(), 50.0}, "", "", ""},
        // A 平特肖 stake is whole in every posting (Sx1, column 8).
        {"a 平特肖 stake of a half", 10, {1.0, "Ann", "t", false, 0.0, 2.0, 206.0, 12.5}, "", "",
         "第11张工作表（平特肖）第2行第8列的下注金额不是整数"},
        {"a 平特肖 stake of a half as a text", 10, {1.0, "Ann", "t", false, 0.0, 2.0, 206.0, QString("12.5")}, "", "",
         "第2行第8列的下注金额不是整数"},
        {"a whole 平特肖 stake", 10, {1.0, "Ann", "t", false, 0.0, 2.0, 206.0, -12.0}, "", "", ""},
        // A row or a cell given twice would overwrite the first.
        {"a row given twice", 4, plain, R"(<row r="2")", R"(<row r="2"><c r="I2"><v>7</v></c></row><row r="2")",
         "第5张工作表（特码）的第2行出现了两次"},
        {"an empty row before its predecessor", 4, plain, R"(<row r="2")", R"(<row r="5"/><row r="2")",
         "第5张工作表（特码）的行顺序错乱（第2行）"},
        {"a cell given twice", 4, plain, R"(<c r="I2">)", R"(<c r="I2"><v>7</v></c><c r="I2">)",
         "第5张工作表（特码）的单元格I2在同一行中出现了两次"},
        {"a cell before its left neighbour", 4, plain, R"(<c r="I2">)", R"(<c r="J2"><v>7</v></c><c r="I2">)",
         "第5张工作表（特码）的单元格I2排在同一行的J2之后"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeOneRow(path("made.xlsx"), c.sheet, c.row, c.from, c.to));
        expectImport(path("made.xlsx"), c.reason);
    }
}

// A number beyond what its field takes is refused as out of range, with the
// range, never as no number: beyond the bound a posting keeps (a number too
// large for a double among them, written as a number cell or as a text), or
// outside what a posting writes in the column. A text that is no number is
// still no number. Each case is one row (after the header) on one sheet, its
// XML changed where from is given.
TEST_F(Exchange, NumbersBeyondTheirFieldsRangeAreRefusedAsOutOfRange)
{
    const auto tema = [](const QVariant& idx, const QVariant& type, const QVariant& peilv, const QVariant& num1) {
        return SheetRow{idx, "Ann", "t", false, type, false, 10.0, peilv, num1};
    };
    const SheetRow plain = tema(1.0, 0.0, 4000.0, 12345.0);
    const auto journal = [](const QVariant& money) {
        return SheetRow{1.0, "Ann", "t", "码7", "是", true, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                        QVariant(), QVariant(), money};
    };
    const QString outOfRange = QStringLiteral("超出范围（应在-999999999999到999999999999之间）：请改为这一范围内的数，"
                                              "或清空这个单元格，再导入");
    const QString amountOutOfRange = QStringLiteral("超出范围（应在-999999999999到999999999999之间）：请改为这一范围内的数，再导入");
    struct Case {
        const char* what;
        int sheet; // of this table (from 0)
        SheetRow row;
        QByteArray from, to; // in the sheet's XML
        QString reason;      // "" when the row is appended
    };
    const Case cases[] = {
        {"a stake of 1e300", 4, tema(1.0, 0.0, 4000.0, 1e300), "", "", "第5张工作表（特码）第2行第9列的数值" + outOfRange},
        {"a stake of -1e300", 4, tema(1.0, 0.0, 4000.0, -1e300), "", "", "第5张工作表（特码）第2行第9列的数值" + outOfRange},
        {"a stake of 1e300 as a text", 4, tema(1.0, 0.0, 4000.0, QString("1e300")), "", "",
         "第5张工作表（特码）第2行第9列的数值" + outOfRange},
        {"a stake beyond every double", 4, plain, "<v>12345</v>", "<v>1e400</v>",
         "第5张工作表（特码）第2行第9列的数值" + outOfRange},
        {"a stake beyond every double as a text", 4, tema(1.0, 0.0, 4000.0, QString(" -1E400 ")), "", "",
         "第5张工作表（特码）第2行第9列的数值" + outOfRange},
        {"a stake one past the bound", 4, tema(1.0, 0.0, 4000.0, 1e12), "", "",
         "第5张工作表（特码）第2行第9列的数值" + outOfRange},
        {"a stake at the bound", 4, tema(1.0, 0.0, 4000.0, -999999999999.0), "", "", ""},
        {"a running number of 1e300", 4, tema(1e300, 0.0, 4000.0, 1.0), "", "",
         "第5张工作表（特码）第2行第1列的数值" + outOfRange},
        {"a running number beyond every double", 4, tema(QString("1e400"), 0.0, 4000.0, 1.0), "", "",
         "第5张工作表（特码）第2行第1列的数值" + outOfRange},
        {"a 平特肖 stake of 1e300", 10, {1.0, "Ann", "t", false, 0.0, 2.0, 206.0, 1e300}, "", "",
         "第11张工作表（平特肖）第2行第8列的数值" + outOfRange},
        {"a row kind of 1e300", 4, tema(1.0, 1e300, 4000.0, 1.0), "", "",
         "第5张工作表（特码）第2行第5列的类型不是0到8之间的整数：请改为0到8之间的整数，再导入"},
        {"odds beyond every double", 4, plain, "<v>4000</v>", "<v>-1e400</v>",
         "第5张工作表（特码）第2行第8列的赔率不是0到32767之间的整数：请改为0到32767之间的整数，再导入"},
        {"an amount of 1e300", 0, journal(QString("1e300")), "", "", "第1张工作表（下注记录）第2行第14列的金额" + amountOutOfRange},
        {"an amount beyond every double", 0, journal(12345.0), "<v>12345</v>", "<v>1e400</v>",
         "第1张工作表（下注记录）第2行第14列的金额" + amountOutOfRange},
        {"a stake that is no number", 4, tema(1.0, 0.0, 4000.0, QString("1e300x")), "", "",
         "第5张工作表（特码）第2行第9列不是数字：请填入数字（用半角数字，不加逗号、空格或单位，如1200或-35.5），"
         "或清空这个单元格，再导入"},
        {"an amount that is no number", 0, journal(QString("1e")), "", "",
         "第1张工作表（下注记录）第2行第14列的金额不是数字：请填入金额（用半角数字，不加逗号、空格或单位，如1200或-35.5）后再导入"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeOneRow(path("range.xlsx"), c.sheet, c.row, c.from, c.to));
        if (c.reason.isEmpty())
            expectImport(path("range.xlsx"), "");
        else
            EXPECT_EQ(refusal(path("range.xlsx")).toStdString(),
                      ("所选文件无法导入：" + c.reason + "。\n\n没有导入任何数据。").toStdString());
    }
}

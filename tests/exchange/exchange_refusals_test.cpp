// Every refusal of a cell or a row says where it is and what to do there:
// what to type, or what to delete.

#include "ExchangeFixture.h"

using namespace ost;
using namespace ost::test;

namespace {

constexpr const char* kTime = "2026-03-01 10:00:00";

// A special-number row as a posting stores it: Type, odds and number 1's stake.
SheetRow temaRow(const QVariant& type, const QVariant& peilv, const QVariant& num1)
{
    SheetRow row = postedRow(4, 1.0, "Ann", kTime);
    row[4] = type;
    row[7] = peilv;
    row[8] = num1;
    return row;
}

// A journal row of the amount and the first yes/no (bolTm, column 6).
SheetRow journalRow(const QVariant& money, const QVariant& bolTm = true)
{
    SheetRow row{1.0, "Ann", kTime, "码7", "是", bolTm};
    row.resize(std::size_t(columnOf("XiaZu", "Money")));
    row.back() = money;
    return row;
}

} // namespace

// Each refusal names its sheet and its cell or row, then says what to type
// there or what to delete; nothing is appended.
TEST_F(Exchange, EveryRefusalSaysWhatToDoWhere)
{
    SheetRow zodiac = postedRow(5, 1.0, "Ann", kTime);
    zodiac[4] = 3.0; // a 多肖 count of three
    SheetRow shifted = journalRow("100");
    shifted.insert(shifted.begin(), QVariant()); // a blank column inserted at A
    struct Case {
        const char* what;
        int sheet; // of this table (from 0)
        Sheet rows;
        const char* where; // the cell or row named, after the sheet
        const char* toDo;  // what the refusal says to do
    };
    const Case cases[] = {
        {"a text too long", 0, {{1.0, "Ann", kTime, QString(kImportTextLength + 1, u'码')}},
         "第1张工作表（下注记录）的单元格D2的文字超过500个字符", "请把这个单元格的文字删减到500个字符以内后再导入"},
        {"a kept text too long", kKeptSheetTable - 1, {{1.0, "Ann", kTime, QString(kMaxKeptText + 1, u'{')}},
         "第14张工作表（下注方式）的单元格D2的文字超过16384个字符", "请改回导出时的内容，或删除这一行"},
        {"no time", 4, {postedRow(4, 1.0, "Ann", QString())}, "第5张工作表（特码）第2行没有时间（第3列）",
         "请在这个单元格中填入这笔下注的时间"},
        {"full-width digits", 4, {temaRow(0.0, 100.0, QStringLiteral("１２"))}, "第5张工作表（特码）第2行第9列不是数字",
         "请填入数字（用半角数字，不加逗号、空格或单位"},
        {"a thousands comma", 4, {temaRow(0.0, 100.0, QStringLiteral("1,200"))}, "第2行第9列不是数字",
         "请填入数字（用半角数字，不加逗号、空格或单位"},
        {"an amount typed with a comma", 0, {journalRow(QStringLiteral("1,200"))}, "第2行第14列的金额不是数字",
         "请填入金额（用半角数字"},
        {"a yes/no of 2", 0, {journalRow("100", 2.0)}, "第1张工作表（下注记录）第2行第6列不是“是/否”值",
         "请在这个单元格中填入TRUE（是）或FALSE（否），也可以填1或0"},
        {"a kind of 9", 4, {temaRow(9.0, 100.0, 10.0)}, "第2行第5列的类型不是0到8之间的整数",
         "请改为0到8之间的整数"},
        {"no kind", 4, {temaRow(QVariant(), 100.0, 10.0)}, "第2行没有类型（第5列）",
         "请在这个单元格中填入0到8之间的整数"},
        {"negative odds", 4, {temaRow(0.0, -1.0, 10.0)}, "第2行第8列的赔率不是0到32767之间的整数",
         "请改为0到32767之间的整数"},
        {"a 多肖 count of three", 5, {zodiac}, "第6张工作表（生肖）第2行第5列的多肖数不是0、4、5或6", "请改为0、4、5或6"},
        {"a running number of a half", 4, {postedRow(4, 1.5, "Ann", kTime)}, "第2行第1列的序号不是整数",
         "请改为整数，或清空这个单元格"},
        {"a stake out of range", 4, {temaRow(0.0, 100.0, 1e13)}, "第2行第9列的数值超出范围",
         "请改为这一范围内的数"},
        {"a column's total out of range", 4, {temaRow(0.0, 100.0, 6e11), temaRow(0.0, 100.0, 6e11)},
         "第5张工作表（特码）第3行第9列的下注总额超出范围", "请改正这一行的金额"},
        {"a blank column inserted at A", 0, {shifted}, "第1张工作表（下注记录）第2行的A列是空的",
         "请删除A列（插入的列）后再导入"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto book = emptyBook();
        book[sheetAt(c.sheet)] = tableSheet(c.sheet, c.rows);
        ASSERT_TRUE(writeBook(path("refused.xlsx"), book));
        const QString why = refusal(path("refused.xlsx"));
        const qsizetype where = why.indexOf(QString::fromUtf8(c.where));
        EXPECT_GE(where, 0) << why.toStdString();
        EXPECT_GT(why.indexOf(QString::fromUtf8(c.toDo)), where) << why.toStdString();
    }
}

// A blank column inserted before the data is told as such, not as cells
// beyond the table's columns: deleting the columns right of the table's would
// leave every cell one column off.
TEST_F(Exchange, ABlankColumnInsertedBeforeTheDataIsToldToBeDeleted)
{
    auto book = emptyBook();
    SheetRow wide = postedRow(6, 1.0, "Ann", kTime);
    wide.back() = 10.0; // the last column holds data, so the row is wider than the table
    wide.insert(wide.begin(), 2, QVariant());
    book[sheetAt(6)] = tableSheet(6, {wide});
    ASSERT_TRUE(writeBook(path("shifted.xlsx"), book));
    EXPECT_EQ(refusal(path("shifted.xlsx")).toStdString(),
              std::string("所选文件无法导入：第7张工作表（大小）第2行的A列到B列是空的，时间在第5列而不是第3列："
                          "这一行的数据比该表的列右移了2列，也许在前面插入了空列；请删除A列到B列（插入的列）后再导入。"
                          "\n\n没有导入任何数据。"));
}

// A workbook saved by a spreadsheet program that holds the Time cells as
// dates imports them as the ledger's own time text; a date cell in any other
// column keeps its number; a Time that is still not of the ledger's form is
// appended and counted in the closing message; and a workbook larger than the
// import reads is refused with its size.

#include "ExchangeFixture.h"

#include <QFile>

using namespace ost;
using namespace ost::test;

namespace {

const QString kTime = QStringLiteral("2026-03-01 09:00:14");

// Ann's journal row and special-number row of one posting, under their headers.
std::vector<Sheet> onePosting()
{
    auto book = emptyBook();
    book[0] = tableSheet(0, {{1.0, "Ann", kTime, "码1", "是", true}});
    SheetRow tema = postedRow(4, 1.0, "Ann", kTime);
    tema[std::size_t(columnOf("Tema", "num1") - 1)] = 100.0;
    book[4] = tableSheet(4, {tema});
    return book;
}

// The file's bytes with the size that the zip's directory declares for one
// part, unzipped, set to size.
bool declareSize(const QString& path, const QByteArray& part, quint32 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    // Each directory entry: its signature, the unzipped size at 24, the name's
    // length at 28 and the name at 46.
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4)) {
        const int nameLength = uchar(bytes[at + 28]) | uchar(bytes[at + 29]) << 8;
        if (bytes.mid(at + 46, nameLength) != part)
            continue;
        for (int i = 0; i < 4; ++i)
            bytes[at + 24 + i] = char(size >> (8 * i));
        return file.seek(0) && file.write(bytes) == bytes.size();
    }
    return false;
}

} // namespace

// Each case is Ann's posting with its two Time cells saved so: a date and a
// time of day the spreadsheet shows (a number in a built-in or an own date and
// time format, in the 1900 or the 1904 date system, or a date cell) comes in
// as the ledger's time text, ties the posting's rows together again and is not
// counted; a number without a date format, and a text, come in as they stand,
// counted where they are not of the ledger's form. What shows no time of day
// or no day of the calendar comes in as the spreadsheet shows it, in the
// ledger's layout, and is counted with its sheet, its first row and that
// value: a time of day alone (a number in a format of no date part, whatever
// its day; a date cell of a time) as the time, an elapsed time as its hours,
// a day alone (a date format, a date cell of a day) as the day, a negative
// number as the day it counts back to, or the time with a minus, and in the
// 1900 date system day 0 in a format that shows a date as 1900-01-00, day 60
// as 1900-02-29. Either way the posting's two rows hold the same text, and
// meet.
TEST_F(Exchange, TimesComeInAsTheSpreadsheetShowsThem)
{
    struct Case {
        const char* what;
        const char* code; // a format of the workbook's own, else
        int builtIn;      // the built-in format's id
        bool date1904;
        const char* cell; // the Time cell's XML; %1 its reference
        const char* stored;
        bool counted; // as not of the ledger's form
    };
    const Case cases[] = {
        {"a built-in date and time", nullptr, 22, false, R"(<c r="%1" s="1"><v>46082.375162037</v></c>)",
         "2026-03-01 09:00:14", false},
        {"a date and time of the workbook's own", "yyyy/m/d h:mm:ss", 0, false,
         R"(<c r="%1" s="1"><v>46082.375162037</v></c>)", "2026-03-01 09:00:14", false},
        {"a time alone shown, the date held", nullptr, 21, false, R"(<c r="%1" s="1"><v>46082.375162037</v></c>)",
         "09:00:14", true},
        {"1 in a time format", "h:mm:ss", 0, false, R"(<c r="%1" s="1"><v>1</v></c>)", "00:00:00", true},
        {"an elapsed time", "[h]:mm:ss", 0, false, R"(<c r="%1" s="1"><v>46082.375162037</v></c>)",
         "1105977:00:14", true},
        {"an elapsed time below a day", nullptr, 46, false, R"(<c r="%1" s="1"><v>0.520833333333333</v></c>)",
         "12:30:00", true},
        {"a day alone", "yyyy-mm-dd", 0, false, R"(<c r="%1" s="1"><v>46082.375162037</v></c>)", "2026-03-01", true},
        {"a day alone in a built-in format", nullptr, 14, false, R"(<c r="%1" s="1"><v>46082</v></c>)", "2026-03-01",
         true},
        {"a date cell of a day", nullptr, 0, false, R"(<c r="%1" t="d"><v>2026-03-01</v></c>)", "2026-03-01", true},
        {"a negative number in a date and time format", nullptr, 22, false, R"(<c r="%1" s="1"><v>-1.5</v></c>)",
         "1899-12-28 12:00:00", true},
        {"a negative number in a time format", nullptr, 21, false, R"(<c r="%1" s="1"><v>-0.25</v></c>)",
         "-06:00:00", true},
        {"the 1904 date system", nullptr, 22, true, R"(<c r="%1" s="1"><v>44620.375162037</v></c>)",
         "2026-03-01 09:00:14", false},
        {"a date cell", nullptr, 0, false, R"(<c r="%1" t="d"><v>2026-03-01T09:00:14</v></c>)",
         "2026-03-01 09:00:14", false},
        {"a number without a date format", nullptr, 22, false, R"(<c r="%1"><v>46082.375162037</v></c>)",
         "46082.375162037", true},
        {"a number in a number format", "0.000", 0, false, R"(<c r="%1" s="1"><v>46082.375162037</v></c>)",
         "46082.375162037", true},
        {"the ledger's text", nullptr, 22, false, R"(<c r="%1" t="inlineStr"><is><t>2026-03-01 09:00:14</t></is></c>)",
         "2026-03-01 09:00:14", false},
        {"another text", nullptr, 22, false, R"(<c r="%1" t="inlineStr"><is><t>2026-3-1 9:00:14</t></is></c>)",
         "2026-3-1 9:00:14", true},
        {"a time alone in a built-in time format", nullptr, 20, false,
         R"(<c r="%1" s="1"><v>0.520833333333333</v></c>)", "12:30:00", true},
        {"a time alone in a time format of the workbook's own", "hh:mm", 0, false,
         R"(<c r="%1" s="1"><v>0.520833333333333</v></c>)", "12:30:00", true},
        {"a time alone in the 1904 date system", nullptr, 21, true, R"(<c r="%1" s="1"><v>0.520833333333333</v></c>)",
         "12:30:00", true},
        {"a date cell of a time after a T", nullptr, 0, false, R"(<c r="%1" t="d"><v>T12:30:00</v></c>)", "12:30:00",
         true},
        {"a date cell of a time", nullptr, 0, false, R"(<c r="%1" t="d"><v>12:30:00</v></c>)", "12:30:00", true},
        {"day 0 in a date format", nullptr, 14, false, R"(<c r="%1" s="1"><v>0</v></c>)", "1900-01-00", true},
        {"a time of day 0 in a date and time format", nullptr, 22, false,
         R"(<c r="%1" s="1"><v>0.520833333333333</v></c>)", "1900-01-00 12:30:00", true},
        {"day 60 in a date format", nullptr, 14, false, R"(<c r="%1" s="1"><v>60</v></c>)", "1900-02-29", true},
        {"day 60 in a date and time format", nullptr, 22, false, R"(<c r="%1" s="1"><v>60.5</v></c>)",
         "1900-02-29 12:00:00", true},
        {"a time of day 60 in a time format", nullptr, 21, false, R"(<c r="%1" s="1"><v>60.5</v></c>)", "12:00:00",
         true},
        {"the 1904 date system's day 0, a day of the calendar", nullptr, 22, true,
         R"(<c r="%1" s="1"><v>0.520833333333333</v></c>)", "1904-01-01 12:30:00", false},
    };
    const QString file = path("dated.xlsx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeBook(file, onePosting()));
        ASSERT_TRUE(saveCellsAs(file, datedStyles(c.code, c.builtIn), c.date1904,
                                [&](int, QStringView column, const QString& cell) {
                                    const auto time = timeCell(column, cell);
                                    return time ? QString::fromUtf8(c.cell).arg(time->first) : QString();
                                }));
        ASSERT_TRUE(exec(db(), "DELETE FROM XiaZu") && exec(db(), "DELETE FROM Tema"));
        ledger.reloadStakes();
        expectImport(file, "");
        ASSERT_EQ(rows("XiaZu").size(), 1u);
        ASSERT_EQ(rows("Tema").size(), 1u);
        EXPECT_EQ(rows("XiaZu")[0].value("Time").toString().toStdString(), c.stored);
        EXPECT_EQ(rows("Tema")[0].value("Time").toString().toStdString(), c.stored);
        ASSERT_FALSE(messages().empty());
        // The stake meets its journal row: the message says nothing of stakes without one.
        const QString counted =
            QStringLiteral("已导入2行下注数据。\n\n"
                           "第1张工作表（下注记录）有1行的时间不是本软件的格式，第一行是第2行的“%1”。\n"
                           "第5张工作表（特码）有1行的时间不是本软件的格式，第一行是第2行的“%1”。\n"
                           "本软件的时间格式是“年-月-日 时:分:秒”（如2026-03-01 09:00:14）；"
                           "一笔下注的各行靠相同的时间和用户名相连，时间不同的行对不上。")
                .arg(QString::fromUtf8(c.stored));
        EXPECT_EQ(messages()[0].toStdString(),
                  (c.counted ? counted : QStringLiteral("已导入2行下注数据。")).toStdString());
    }
}

// A date the spreadsheet shows in a number, yes/no or amount column keeps the
// number the cell holds, as it did before dates were read: a stake, odds, a
// yes/no and the journal's amount.
TEST_F(Exchange, ADateInAnotherColumnKeepsItsNumber)
{
    auto book = onePosting();
    SheetRow& posted = book[0][1];
    posted.resize(std::size_t(columnOf("XiaZu", "Money")));
    posted[std::size_t(columnOf("XiaZu", "bolTm") - 1)] = 1.0;
    posted.back() = 46082.5; // Money
    const QString file = path("numbers.xlsx");
    ASSERT_TRUE(writeBook(file, book));
    // Every number cell of the posting's rows, and its Time, shown as a date.
    ASSERT_TRUE(saveCellsAs(file, datedStyles(nullptr, 22), false, [](int, QStringView column, const QString& cell) {
        if (const auto time = timeCell(column, cell))
            return QStringLiteral(R"(<c r="%1" s="1"><v>%2</v></c>)").arg(time->first, serialOf(time->second));
        if (!cell.contains(QLatin1String(" t=")))
            return QString(cell).replace(QRegularExpression(R"re(^<c r="(\w+)")re"), R"re(<c r="\1" s="1")re");
        return QString();
    }));
    expectImport(file, "");
    const auto journal = rows("XiaZu");
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].value("Time").toString(), kTime);
    EXPECT_EQ(journal[0].value("Money").toString(), "46082.5");
    EXPECT_EQ(journal[0].value("bolTm").toInt(), 1);
    const auto tema = rows("Tema");
    ASSERT_EQ(tema.size(), 1u);
    EXPECT_EQ(tema[0].value("Time").toString(), kTime);
    EXPECT_DOUBLE_EQ(tema[0].value("num1").toDouble(), 100.0);
    EXPECT_EQ(tema[0].value("Peilv").toInt(), 100);
    EXPECT_EQ(tema[0].value("Huishui").toInt(), 10);
    EXPECT_EQ(tema[0].value("Type").toInt(), 0);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages()[0], "已导入2行下注数据。");
}

// The rows whose Time is not the ledger's time text after the dates are read
// are appended, and the closing message counts them per sheet with the first
// one's row and text.
TEST_F(Exchange, TimesNotOfTheLedgersFormAreCountedWithTheirSheetAndRow)
{
    auto book = emptyBook();
    book[0] = tableSheet(0, {{1.0, "Ann", kTime, "码1"},
                             {2.0, "Ann", "2026-3-1 9:00:14", "码2"},
                             {3.0, "Ann", "2026-02-30 09:00:14", "码3"},
                             {4.0, "Ann", "2026-03-01 24:00:00", "码4"},
                             {5.0, "Ann", " 2026-03-01 09:00:14", "码5"},
                             {6.0, "Ann", 46082.375162037, "码6"}});
    book[4] = tableSheet(4, {postedRow(4, 1.0, "Ann", kTime),
                             postedRow(4, 2.0, "Ann", "2026-03-01\n09:00:14 and more")});
    ASSERT_TRUE(writeBook(path("odd.xlsx"), book));
    expectImport(path("odd.xlsx"), "");
    EXPECT_EQ(rowCount(db(), "XiaZu"), 6);
    EXPECT_EQ(rowCount(db(), "Tema"), 2);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages()[0].toStdString(),
              "已导入8行下注数据。\n\n"
              "第1张工作表（下注记录）有5行的时间不是本软件的格式，第一行是第3行的“2026-3-1 9:00:14”。\n"
              "第5张工作表（特码）有1行的时间不是本软件的格式，第一行是第3行的“2026-03-01 09:00:14 and more”。\n"
              "本软件的时间格式是“年-月-日 时:分:秒”（如2026-03-01 09:00:14）；一笔下注的各行靠相同的时间和用户名相连，"
              "时间不同的行对不上。");
}

// A workbook whose parts, unzipped, would take more than the import reads is
// refused before its rows are read, with its size, and told that a
// spreadsheet's own save makes a workbook larger.
TEST_F(Exchange, AWorkbookLargerThanTheImportReadsIsRefusedWithItsSize)
{
    const QString file = path("large.xlsx");
    ASSERT_TRUE(writeBook(file, onePosting()));
    ASSERT_TRUE(declareSize(file, sheetPart(4).toUtf8(), 0x60000000u)); // 1.5 GiB
    const QString why = refusal(file);
    EXPECT_TRUE(why.startsWith("所选文件无法导入：解压后的数据有1537 MB，超过1024 MB的上限；"
                               "用电子表格软件保存过的工作簿比本软件导出的大一半左右，约12万笔下注就会超过这一上限。"))
        << why.toStdString();
}

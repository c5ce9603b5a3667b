// A number cell that the spreadsheet shows as a date or a time, and a date
// cell, are read as the date they show, in the workbook's date system; every
// other cell as it stands.

#include "workbook/Workbook.h"

#include "CraftedBook.h"
#include "DatedParts.h"
#include "ZipParts.h"

#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <variant>

using namespace ost;
using ost::test::craftedBook;
using ost::test::lastRow;

namespace {

// A one-sheet workbook of these rows of XML, with styles whose cell format 1
// shows numbers in the given format (a code of the workbook's own, or else the
// built-in one of that id), and the date system 1904 where asked.
QString datedBook(const QTemporaryDir& dir, const QByteArray& rows, const char* code, int builtIn, bool date1904)
{
    const QString path = craftedBook(dir, rows);
    test::ZipParts parts = test::readZipParts(path);
    EXPECT_TRUE(test::useStyles(parts, test::datedStyles(code, builtIn), date1904));
    EXPECT_TRUE(test::writeZipParts(path, parts));
    return path;
}

QString shown(const WorkbookDate& date) { return date.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// One cell and the styles it is read with: a built-in or an own format, the
// date system.
struct DateCase {
    const char* what;
    const char* code; // a format of the workbook's own, else
    int builtIn;      // the built-in format's id
    QByteArray cell;
    bool date1904;
    const char* shows; // the date and time it counts to, "" when the cell is none
    QVariant kept;     // what a cell that is no date comes back as; a date's number
    WorkbookDate::Shows part = WorkbookDate::Shows::DateAndTime; // what its format shows of it
    WorkbookDate::Day day = WorkbookDate::Day::Calendar;         // the day it counts to
};

std::vector<DateCase> dateCases()
{
    using enum WorkbookDate::Day;
    using enum WorkbookDate::Shows;
    const auto number = [](const char* v) { return QByteArray(R"(<c r="A1" s="1"><v>)") + v + "</v></c>"; };
    const auto iso = [](const char* v) { return QByteArray(R"(<c r="A1" t="d"><v>)") + v + "</v></c>"; };
    const QByteArray calc = number("46082.375162037"); // 2026-03-01 09:00:14, as Calc saves it
    const double at = 46082.375162037;
    return std::vector<DateCase>{
        {"built-in date and time", nullptr, 22, calc, false, "2026-03-01 09:00:14", at},
        {"built-in date", nullptr, 14, number("46082"), false, "2026-03-01 00:00:00", 46082.0, Date},
        {"built-in date, the time held", nullptr, 14, calc, false, "2026-03-01 09:00:14", at, Date},
        {"built-in time alone", nullptr, 21, number("0.375162037"), false, "1899-12-31 09:00:14", 0.375162037, Time,
         January0},
        {"built-in time alone, the date held", nullptr, 21, calc, false, "2026-03-01 09:00:14", at, Time},
        {"built-in time alone of 12 hours", nullptr, 18, number("0.5"), false, "1899-12-31 12:00:00", 0.5, Time,
         January0},
        {"built-in date and time below day 1", nullptr, 22, number("0.5"), false, "1899-12-31 12:00:00", 0.5,
         DateAndTime, January0},
        {"built-in date, day 0", nullptr, 14, number("0"), false, "1899-12-31 00:00:00", 0.0, Date, January0},
        {"built-in time alone, day 0", nullptr, 20, number("0"), false, "1899-12-31 00:00:00", 0.0, Time, January0},
        {"built-in date, day 60", nullptr, 14, number("60"), false, "1900-03-01 00:00:00", 60.0, Date, February29},
        {"built-in time alone, day 60", nullptr, 21, number("60.5"), false, "1900-03-01 12:00:00", 60.5, Time,
         February29},
        {"built-in Chinese time alone", nullptr, 33, number("0.375162037"), false, "1899-12-31 09:00:14",
         0.375162037, Time, January0},
        {"built-in Chinese date, day 0", nullptr, 31, number("0.375162037"), false, "1899-12-31 09:00:14",
         0.375162037, Date, January0},
        {"built-in minutes and seconds", nullptr, 45, calc, false, "2026-03-01 09:00:14", at, Time},
        {"built-in elapsed time", nullptr, 46, calc, false, "2026-03-01 09:00:14", at, Elapsed},
        {"built-in East Asian date", nullptr, 31, calc, false, "2026-03-01 09:00:14", at, Date},
        {"built-in East Asian time", nullptr, 56, calc, false, "2026-03-01 09:00:14", at, Time},
        {"general", nullptr, 0, calc, false, "", at},
        {"built-in number", nullptr, 2, calc, false, "", at},
        {"built-in text", nullptr, 49, calc, false, "", at},
        {"own date and time", "yyyy-mm-dd hh:mm:ss", 0, calc, false, "2026-03-01 09:00:14", at},
        {"own, escaped, in capitals", R"(YYYY\-MM\-DD\ HH:MM:SS)", 0, calc, false, "2026-03-01 09:00:14", at},
        {"own, after a locale", R"([$-804]yyyy"年"m"月"d"日" h:mm:ss)", 0, calc, false, "2026-03-01 09:00:14", at},
        {"own date alone", "yyyy-mm-dd", 0, calc, false, "2026-03-01 09:00:14", at, Date},
        {"own elapsed hours", "[h]:mm:ss", 0, calc, false, "2026-03-01 09:00:14", at, Elapsed},
        {"own elapsed minutes", "[MM]:ss", 0, calc, false, "2026-03-01 09:00:14", at, Elapsed},
        {"own seconds alone", "ss", 0, calc, false, "2026-03-01 09:00:14", at, Time},
        {"own hours and minutes below day 1", "hh:mm", 0, number("0.520833333333333"), false, "1899-12-31 12:30:00",
         0.520833333333333, Time, January0},
        {"own minutes and seconds below day 1", "mm:ss", 0, number("0.5"), false, "1899-12-31 12:00:00", 0.5, Time,
         January0},
        {"own elapsed time below day 1", "[h]:mm", 0, number("0.5"), false, "1899-12-31 12:00:00", 0.5, Elapsed,
         January0},
        {"own 12-hour clock below day 1", "hh:mm:ss AM/PM", 0, number("0.5"), false, "1899-12-31 12:00:00", 0.5, Time,
         January0},
        {"own month alone below day 1", "mmmm", 0, number("0.5"), false, "1899-12-31 12:00:00", 0.5, Date, January0},
        {"own date and time below day 1", "yyyy-mm-dd hh:mm", 0, number("0.5"), false, "1899-12-31 12:00:00", 0.5,
         DateAndTime, January0},
        {"a negative number", nullptr, 22, number("-1.5"), false, "1899-12-28 12:00:00", -1.5, DateAndTime,
         BeforeEpoch},
        {"a negative number in a time format", nullptr, 21, number("-0.25"), false, "1899-12-29 18:00:00", -0.25, Time,
         BeforeEpoch},
        {"a negative number in the 1904 system", nullptr, 14, number("-1"), true, "1903-12-31 00:00:00", -1.0, Date,
         BeforeEpoch},
        {"a colour", "[Red]0.00", 0, calc, false, "", at},
        {"a locale", "[$-804]0.00", 0, calc, false, "", at},
        {"a currency and a condition", R"([>=100][$¥-804]#,##0.00)", 0, calc, false, "", at},
        {"a quoted text", R"(0.0" days")", 0, calc, false, "", at},
        {"an escaped letter", R"(0\h)", 0, calc, false, "", at},
        {"a space as wide as a letter", "0_s", 0, calc, false, "", at},
        {"a letter repeated to fill", "0*d", 0, calc, false, "", at},
        {"a date in the negative numbers' section only", "0.00;yyyy-mm-dd", 0, calc, false, "", at},
        {"own general", "General", 0, calc, false, "", at},
        {"no style", nullptr, 22, R"(<c r="A1"><v>46082.375162037</v></c>)", false, "", at},
        {"a style the workbook lacks", nullptr, 22, R"(<c r="A1" s="7"><v>46082.375162037</v></c>)", false, "", at},
        {"the 1904 date system", nullptr, 22, number("44620.375162037"), true, "2026-03-01 09:00:14",
         44620.375162037},
        {"the 1904 system's first day", nullptr, 14, number("0"), true, "1904-01-01 00:00:00", 0.0, Date},
        {"a time alone in the 1904 system", nullptr, 21, number("0.5"), true, "1904-01-01 12:00:00", 0.5, Time},
        {"the 1904 system's day 60", nullptr, 14, number("60"), true, "1904-03-01 00:00:00", 60.0, Date},
        {"1900's first day", nullptr, 14, number("1"), false, "1900-01-01 00:00:00", 1.0, Date},
        {"the day before the 29 February 1900 that never was", nullptr, 14, number("59"), false,
         "1900-02-28 00:00:00", 59.0, Date},
        {"the day after it", nullptr, 14, number("61"), false, "1900-03-01 00:00:00", 61.0, Date},
        {"half a second and more rounds up", nullptr, 22, number("46082.3751678241"), false, "2026-03-01 09:00:15",
         46082.3751678241},
        {"less than half a second rounds down", nullptr, 22, number("46082.3751666667"), false,
         "2026-03-01 09:00:14", 46082.3751666667},
        {"a number beyond the year 9999", nullptr, 22, number("1e9"), false, "", 1e9},
        {"a text of a date format", nullptr, 22,
         R"(<c r="A1" s="1" t="inlineStr"><is><t>2026-03-01 09:00:14</t></is></c>)", false, "",
         QString("2026-03-01 09:00:14")},
        {"a formula's text", nullptr, 22, R"(<c r="A1" s="1" t="str"><f>A2</f><v>x</v></c>)", false, "", QString("x")},
        {"a yes/no", nullptr, 22, R"(<c r="A1" s="1" t="b"><v>1</v></c>)", false, "", true},
        {"a date cell", nullptr, 0, iso("2026-03-01T09:00:14"), false, "2026-03-01 09:00:14",
         46082 + 32414 / 86400.0},
        {"a date cell with a fraction and a zone", nullptr, 0, iso("2026-03-01T09:00:14.6Z"), false,
         "2026-03-01 09:00:15", 46082 + 32414.6 / 86400.0},
        {"a date cell of a day", nullptr, 0, iso("2026-03-01"), false, "2026-03-01 00:00:00", 46082.0, Date},
        {"a date cell of a time", nullptr, 0, iso("09:00:14"), false, "1899-12-31 09:00:14", 32414 / 86400.0, Time,
         January0},
        {"a date cell of a time after a T", nullptr, 0, iso("T12:30:00"), false, "1899-12-31 12:30:00",
         0.5208333333333334, Time, January0},
        {"a date cell of the first day counted", nullptr, 0, iso("1899-12-31T12:30:00"), false, "1899-12-31 12:30:00",
         0.5208333333333334},
        {"a date cell in the 1904 system", nullptr, 0, iso("2026-03-01 09:00:14"), true, "2026-03-01 09:00:14",
         44620 + 32414 / 86400.0},
    };
}

} // namespace

// Each case is a small workbook of one cell, its format and its date system;
// a date is the date and time it counts to, to the second, keeps the number
// the cell holds, says what its format shows of it (a date and a time of day,
// a date alone, a time of day alone whatever its day, an elapsed time; a date
// cell's by its text) and the day it counts to (the 1900 system's day 0 and
// day 60, a day before the epoch); anything else comes back as before: a
// number, a text, a yes/no.
TEST(WorkbookDates, DateCellsAreReadAsTheDateTheyShow)
{
    for (const DateCase& c : dateCases()) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const auto last = lastRow(datedBook(dir, "<row r=\"1\">" + c.cell + "</row>", c.code, c.builtIn, c.date1904));
        ASSERT_TRUE(std::holds_alternative<SheetRow>(last)) << std::get<std::string>(last);
        const SheetRow& row = std::get<SheetRow>(last);
        ASSERT_EQ(row.size(), 1u);
        const WorkbookDate* date = workbookDate(row[0]);
        if (*c.shows == '\0') {
            EXPECT_EQ(date, nullptr);
            EXPECT_EQ(row[0], c.kept);
            EXPECT_EQ(row[0].typeId(), c.kept.typeId());
            continue;
        }
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(shown(*date), c.shows);
        EXPECT_EQ(date->shows, c.part);
        EXPECT_EQ(date->day, c.day);
        EXPECT_DOUBLE_EQ(date->serial, c.kept.toDouble());
        EXPECT_EQ(date->at.timeSpec(), Qt::UTC);
    }
}

// A date cell whose text is no date is as unreadable as a number cell that
// holds no number.
TEST(WorkbookDates, ADateCellThatHoldsNoDateIsRefused)
{
    for (const char* text : {"yesterday", "2026-02-30T09:00:14", "2026-03-01T24:00:00", "2026-03-01T09:00:14 x",
                             "2026/03/01", "46082.375"}) {
        SCOPED_TRACE(text);
        QTemporaryDir dir;
        const auto last =
            lastRow(craftedBook(dir, QByteArray(R"(<row r="1"><c r="B1" t="d"><v>)") + text + "</v></c></row>"));
        ASSERT_TRUE(std::holds_alternative<std::string>(last));
        EXPECT_EQ(std::get<std::string>(last), "第1张工作表“Sheet1”的单元格B1的日期无法读取：请在电子表格软件中重新输入这个日期后再导入");
    }
}

// Dates read ahead on a thread of their own, waiting in memory or in the
// spill file, come back as the dates read in turn, times of day alone among
// them.
TEST(WorkbookDates, DatesReadAheadAreTheDatesReadInTurn)
{
    QTemporaryDir dir;
    QByteArray rows;
    for (int r = 1; r <= 3000; ++r)
        rows += QStringLiteral(R"(<row r="%1"><c r="A%1" s="1"><v>%2</v></c>)"
                               R"(<c r="B%1" t="d"><v>2026-03-01T09:00:%3</v></c>)"
                               R"(<c r="C%1" t="d"><v>T09:00:%3</v></c></row>)")
                    .arg(r)
                    .arg(46082 + r / 7.0, 0, 'g', 17)
                    .arg(r % 60, 2, 10, QChar(u'0'))
                    .toUtf8();
    const QString path = datedBook(dir, rows, nullptr, 22, false);

    const auto read = [&](bool ahead) {
        WorkbookReader reader(path);
        EXPECT_TRUE(reader.open()) << reader.error().toStdString();
        if (ahead) {
            reader.readAhead({0});
            // The thread reads on while the caller waits: most batches go to the spill file.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        std::vector<WorkbookDate> dates;
        EXPECT_TRUE(reader.readSheet(0, [&](int, const SheetRow& cells) {
            for (const QVariant& cell : cells)
                if (const WorkbookDate* date = workbookDate(cell))
                    dates.push_back(*date);
            return true;
        }));
        return dates;
    };
    const auto inTurn = read(false);
    ASSERT_EQ(inTurn.size(), 9000u);
    EXPECT_EQ(shown(inTurn[1]), "2026-03-01 09:00:01");
    EXPECT_EQ(inTurn[2].shows, WorkbookDate::Shows::Time);
    EXPECT_TRUE(read(true) == inTurn);
}

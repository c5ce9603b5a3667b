// The exchange workbook: every row of the journal and of ten stake tables on
// eleven sheets named after them, from row 1 down with no header row, the
// posting list as shown on the twelfth, and the rows of such a workbook appended
// back, renumbered, in one transaction, or nothing when anything in it is wrong.

#include "LedgerFixture.h"

#include "display/PostingList.h"
#include "display/print/ListExports.h"
#include "exchange/Exchange.h"
#include "exchange/ImportedNames.h"
#include "model/Odds.h"
#include "store/Schema.h"

#include "app/PeakMemory.h"
#include "store/Sqlite.h"

#include "FullDisk.h"
#include "PeakReset.h"
#include "ZipParts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlRecord>
#include <algorithm>
#include <deque>
#include <functional>

using namespace ost;
using namespace ost::test;

namespace {

bool isYesNo(const ColumnDef& c) { return c.type == QLatin1String("INTEGER NOT NULL DEFAULT 0"); }

// A row with a value of its own in every column: yes/no columns alternate,
// whole-number columns seed*1000 + column, amounts the same plus one half, texts
// the column's name and the seed.
db::Row sampleRow(const TableDef& t, const QString& name, int seed)
{
    db::Row row;
    for (int i = 0; i < int(t.columns.size()); ++i) {
        const ColumnDef& c = t.columns[i];
        QVariant v;
        if (c.name == QLatin1String("Name"))
            v = name;
        else if (c.name == QLatin1String("Time"))
            v = QStringLiteral("2024-05-01 10:00:%1").arg(seed, 2, 10, QChar('0'));
        else if (c.name == QLatin1String("Money")) // the journal's amount, a text
            v = QString::number(seed * 100);
        else if (isYesNo(c))
            v = (i + seed) % 2;
        else if (c.type.startsWith(QLatin1String("INTEGER")))
            v = seed * 1000 + i;
        else if (c.type.startsWith(QLatin1String("REAL")))
            v = seed * 1000 + i + 0.5;
        else
            v = QStringLiteral("%1-%2").arg(c.name).arg(seed);
        row.emplace_back(c.name, v);
    }
    return row;
}

// The cell a stored value of sampleRow comes back as.
QVariant expectedCell(const ColumnDef& c, const QVariant& stored)
{
    if (isYesNo(c))
        return QVariant(stored.toInt() != 0);
    if (c.type.startsWith(QLatin1String("INTEGER")) || c.type.startsWith(QLatin1String("REAL")))
        return QVariant(stored.toDouble());
    return stored.toString().isEmpty() ? QVariant() : stored; // an empty text leaves its cell empty
}

const TableDef& def(const QString& table) { return *findTable(mainTables(), table); }

int columnOf(const QString& table, const QString& column)
{
    return int(def(table).columnNames().indexOf(column)) + 1; // from 1, as the sheets count
}

class Exchange : public ::testing::Test, public LedgerFixture {
public:
    Exchange() { prompter.okWhenUnscripted = true; } // a question past the script is answered OK
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        registerCustomers({"Ann", "Bob"});
        for (bool* box : {&st.bolChkTm, &st.bolChkSx, &st.bolChkBs, &st.bolChkBsDs, &st.bolChkBsDx,
                          &st.bolChkDxDs, &st.bolChkDx, &st.bolChkDs, &st.bolChkHeds})
            *box = true;
        open = [this](const QUrl& url) {
            opened.push_back(url.toLocalFile());
            return true;
        };
    }

    // Two rows (Ann, Bob) in every exchanged table but the empty ones, and one
    // linked-zodiac row, which the workbook does not carry.
    void fillTables(const QStringList& empty = {})
    {
        int seed = 1;
        for (const QString& t : exchangeSheetTables()) {
            if (empty.contains(t))
                continue;
            for (const char* who : {"Ann", "Bob"})
                ASSERT_TRUE(db::appendRow(db(), t, sampleRow(def(t), QString::fromLatin1(who), seed++)));
        }
        ASSERT_TRUE(db::appendRow(db(), "PtlShengxiao", sampleRow(def("PtlShengxiao"), "Ann", 99)));
        // A lay-off made without a current customer has an empty Name.
        if (!empty.contains("Tema"))
            ASSERT_TRUE(db::appendRow(db(), "Tema", sampleRow(def("Tema"), "", 98)));
        // The journal rows must show in the posting list: give each a kind.
        ASSERT_TRUE(db::exec(db(), "UPDATE XiaZu SET bolTm = 1"));
    }

    // The posting list as the window shows it now.
    const PostingListModel& shownList()
    {
        EXPECT_TRUE(list_.refill(db(), postingListQuery(st)));
        return list_;
    }

    QString path(const QString& file) const { return QDir(store.folder()).filePath(file); }

    std::vector<Sheet> exportAs(const QString& name)
    {
        prompter.answers = {name};
        const PostingListModel& list = shownList();
        EXPECT_TRUE(mnuExpClick(ledger, list, open));
        const auto book = readWorkbook(path(name + ".xlsx"));
        EXPECT_TRUE(book.has_value());
        return book.value_or(std::vector<Sheet>{});
    }

    std::vector<QString> messages() const
    {
        std::vector<QString> out;
        for (const auto& b : prompter.shown)
            if (b.kind == QLatin1String("message"))
                out.push_back(b.text);
        return out;
    }

    std::map<QString, qint64> counts()
    {
        std::map<QString, qint64> out;
        for (const QString& t : exchangeSheetTables())
            out[t] = db::rowCount(db(), t);
        out["PtlShengxiao"] = db::rowCount(db(), "PtlShengxiao");
        return out;
    }

    Opener open;
    std::vector<QString> opened;
    PostingListModel list_;
};

} // namespace

TEST_F(Exchange, EveryTableRowLandsOnItsSheetAtItsColumns)
{
    fillTables({"Hedanshuang"});
    const auto book = exportAs("jilu");
    ASSERT_GE(book.size(), 12u);
    EXPECT_EQ(opened, std::vector<QString>{path("jilu.xlsx")});

    for (int k = 0; k < kExchangeTables; ++k) {
        const QString table = exchangeSheetTables()[k];
        const auto stored = rows(table);
        const Sheet& sheet = book[k];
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
    // Each table sheet is named after its table.
    WorkbookReader reader(path("jilu.xlsx"));
    ASSERT_TRUE(reader.open());
    for (int k = 0; k < kExchangeTables; ++k)
        EXPECT_EQ(reader.sheetNames()[k], exchangeSheetTables()[k]);

    // The empty table keeps its sheet, empty; the linked-zodiac rows are carried nowhere.
    EXPECT_TRUE(book[7].empty());
    EXPECT_EQ(book[8].size(), 2u);
    for (std::size_t k = 0; k < 11; ++k)
        for (const auto& row : book[k])
            EXPECT_NE(row.at(1).toString(), "S1-99");
}

// Tables of more rows than are read and written at a time land on their
// sheets whole, every row in its place and every cell as stored.
TEST_F(Exchange, LongTablesLandOnTheirSheetsRowForRow)
{
    fillTables();
    {
        db::Transaction tx(db());
        for (int i = 0; i < 1300; ++i)
            for (const char* t : {"XiaZu", "Tema", "Shengxiao"})
                ASSERT_TRUE(db::appendRow(db(), t, sampleRow(def(t), QStringLiteral("C%1").arg(i), i)));
        ASSERT_TRUE(tx.commit());
    }
    const auto book = exportAs("long");
    ASSERT_GE(book.size(), 12u);
    for (int k = 0; k < kExchangeTables; ++k) {
        const QString table = exchangeSheetTables()[k];
        const auto stored = rows(table);
        const Sheet& sheet = book[k];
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
    db::Transaction tx(db());
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(db::appendRow(db(), "Tema", sampleRow(def("Tema"), QStringLiteral("Pending"), 7)));
    const qint64 held = db::rowCount(db(), "Tema");
    ASSERT_EQ(writeExchangeWorkbook(db(), shownList(), path("open.xlsx")), ExchangeExport::Written);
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
        ASSERT_TRUE(db::exec(db(), "DELETE FROM " + t));
    const auto none = exportAs("none");
    ASSERT_GE(none.size(), 12u);
    for (int k = 0; k < kExchangeTables; ++k)
        EXPECT_TRUE(none[k].empty()) << k;
    ASSERT_EQ(none[11].size(), 1u);
    EXPECT_EQ(none[11][0].size(), std::size_t(kPostingListColumns));
}

// The export writes each sheet part for part as the same cells written one
// after another would be: numbers, texts and yes/no values alike, an empty cell
// not at all, so a reader sees nothing of how it was written.
TEST_F(Exchange, TheWorkbookIsItsCellsWrittenOneAfterAnother)
{
    fillTables();
    ASSERT_TRUE(db::exec(db(), "UPDATE XiaZu SET BeiZhu = '0.25', Bet = '08' WHERE rowid = 1"));
    ASSERT_TRUE(db::exec(db(), "UPDATE XiaZu SET BeiZhu = '', Money = '-20.5' WHERE rowid = 2"));
    ASSERT_TRUE(db::exec(db(), "UPDATE Tema SET num7 = NULL, Name = '' WHERE rowid = 1"));
    const auto book = exportAs("bytes");
    ASSERT_EQ(book.size(), 12u);
    QStringList names(exchangeSheetTables().begin(), exchangeSheetTables().end());
    ASSERT_TRUE(writeWorkbook(path("inturn.xlsx"), book, names));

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
    ASSERT_TRUE(QDir(store.folder()).mkpath("jilu.xlsx.tmp.xlsx/inside")); // the new file cannot be made
    prompter.answers = {QString("jilu")};
    const PostingListModel& list = shownList();
    opened.clear();
    EXPECT_FALSE(mnuExpClick(ledger, list, open));
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(messages().size(), 1u);
    QFile f(path("jilu.xlsx"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    // A name that leads out of the data folder is not written.
    prompter.shown.clear();
    prompter.answers = {QString("../elsewhere")};
    EXPECT_FALSE(mnuExpClick(ledger, list, open));
    EXPECT_FALSE(QFile::exists(QDir(store.folder()).absoluteFilePath("../elsewhere.xlsx")));
    EXPECT_EQ(messages().size(), 1u);

    // Nothing can show the workbook: written, and the operator told where it is.
    prompter.shown.clear();
    prompter.answers = {QString("shown")};
    EXPECT_FALSE(mnuExpClick(ledger, list, [](const QUrl&) { return false; }));
    EXPECT_TRUE(QFile::exists(path("shown.xlsx")));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "文件已保存：" + QFileInfo(path("shown.xlsx")).absoluteFilePath() +
                                 "，但没有可以打开它的程序。");
}

// Each field keeps its stored type: numbers as number cells, texts (an amount
// "100" in the journal among them) as text cells, and they come back as they left.
TEST_F(Exchange, FieldsKeepTheirStoredTypesThroughTheRoundTrip)
{
    ASSERT_TRUE(db::appendRow(db(), "XiaZu",
                              {{"idx", 7}, {"Name", "Ann"}, {"Time", "2024-05-01 09:00:00"}, {"Bet", "码7"},
                               {"Money", "100"}, {"BeiZhu", "12"}, {"Meima", "是"}, {"bolTm", 1}}));
    ASSERT_TRUE(db::appendRow(db(), "Tema",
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

namespace {
// A workbook of eleven table sheets, each with its header only, and a list sheet.
std::vector<Sheet> emptyBook()
{
    std::vector<Sheet> book(12);
    for (int k = 0; k < kExchangeTables; ++k)
        book[k] = {exchangeHeader(exchangeSheetTables()[k])};
    return book;
}

// Table sheet k (from 0): its header, then the rows.
Sheet tableSheet(int k, const Sheet& rows)
{
    Sheet sheet{exchangeHeader(exchangeSheetTables()[k])};
    sheet.insert(sheet.end(), rows.begin(), rows.end());
    return sheet;
}

// The book as a file, its table sheets named as the export names them.
bool writeBook(const QString& path, const std::vector<Sheet>& book)
{
    QStringList names;
    for (const QString& t : exchangeSheetTables())
        names << t;
    return writeWorkbook(path, book, names);
}
} // namespace

TEST_F(Exchange, ImportRenumbersEachRowFromTheTablesCount)
{
    for (int i = 1; i <= 100; ++i)
        ASSERT_TRUE(db::appendRow(db(), "XiaZu", {{"idx", i}, {"Name", "Ann"}, {"Time", "t"}}));
    auto book = emptyBook();
    book[0] = tableSheet(0, {{1.0, "Bob", "2024-05-02 08:00:00", "码7", "是", true},
               {1.0, "Bob", "2024-05-02 08:00:00", "码8", "是", true},
               {2.0, "Bob", "2024-05-02 08:01:00", "码9", "否", true},
               {3.0, QVariant(), "2024-05-02 08:02:00", "码1"}, // no customer: still a row
               {},                                               // an empty row ends the sheet
               {4.0, "Bob", "never read"}});
    book[4] = tableSheet(4, {{5.0, "Bob", "2024-05-02 08:00:00", false, 0.0}, {5.0, "Bob", "2024-05-02 08:01:00"}});
    book[10] = tableSheet(10, {{QVariant(), "Bob", "ptx"}, {QString(" 7 "), "Bob", "ptx3"}});
    book[11] = {{"批次"}, {1.0, "Bob"}}; // the list sheet is never read
    const AppendResult r = appendExchangeSheets(db(), book);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.rows[0], 4);
    EXPECT_EQ(r.unnamed, 1);

    const auto journal = rows("XiaZu");
    ASSERT_EQ(journal.size(), 104u);
    EXPECT_EQ(journal[100].value("idx").toLongLong(), 101);
    EXPECT_EQ(journal[101].value("idx").toLongLong(), 102);
    EXPECT_EQ(journal[102].value("idx").toLongLong(), 104);
    EXPECT_EQ(journal[102].value("Bet").toString(), "码9");
    EXPECT_EQ(journal[102].value("bolTm").toInt(), 1);
    EXPECT_EQ(journal[103].value("idx").toLongLong(), 106);
    EXPECT_EQ(journal[103].value("Name"), QVariant(QString("")));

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
    EXPECT_EQ(db::rowCount(db(), "PtlShengxiao"), 0);
}

// A workbook laid out by position alone, as other ledgers write it: sheets
// named "Sheet1" …, no header row, the first record in row 1.
TEST_F(Exchange, AWorkbookLaidOutByPositionImports)
{
    std::vector<Sheet> book(12);
    book[0] = {{1.0, "Bob", "2024-05-02 08:00:00", "码7", "是", true}, {2.0, "Ann", "2024-05-02 08:01:00", "码8"}};
    book[4] = {{1.0, "Bob", "2024-05-02 08:00:00", false, 0.0, false, 10.0, 42.0, QVariant(), QVariant(), QVariant(),
                QVariant(), QVariant(), QVariant(), 100.0}};
    book[11] = {{"批次"}, {1.0, "Bob"}};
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
    ASSERT_TRUE(appendExchangeSheets(db(), book).ok);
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
    // The closing message counts the rows, and those without a customer.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(prompter.shown.back().title, "导入完成");
    EXPECT_TRUE(messages()[0].contains("其中1行没有用户名")) << messages()[0].toStdString();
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
    EXPECT_EQ(after.at("PtlShengxiao"), before.at("PtlShengxiao"));

    StakeMirror fresh;
    ASSERT_TRUE(fresh.load(db()));
    for (int t = 0; t < kStakeTables; ++t)
        EXPECT_EQ(ledger.mirror().rowCount(StakeTable(t)), fresh.rowCount(StakeTable(t)));
    EXPECT_EQ(ledger.mirror().rowCount(StakeTable::Tema), 6u);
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

    // A row the database refuses on a late sheet undoes the sheets before it.
    ASSERT_TRUE(db::exec(db(), "CREATE TRIGGER refuse BEFORE INSERT ON DxDs WHEN NEW.Name = 'bad' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto book = emptyBook();
    book[0] = tableSheet(0, {{1.0, "Bob", "t", "码7"}});
    book[4] = tableSheet(4, {{1.0, "Bob", "t"}});
    book[9] = tableSheet(9, {{1.0, "ok", "t"}, {1.0, "bad", "t"}});
    ASSERT_TRUE(writeBook(path("bad.xlsx"), book));
    const int computations = view.computations;
    mnuImpClick(ledger, [&](const QString&) { return path("bad.xlsx"); });
    ASSERT_EQ(messages().size(), 3u);
    EXPECT_TRUE(messages().back().contains("第10张工作表（大小单双）第3行无法保存")) << messages().back().toStdString();
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(ledger.mirror().rowCount(StakeTable::Tema), 3u);
    EXPECT_GT(view.computations, computations); // the refresh runs all the same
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

QString sheetPart(int k) { return QStringLiteral("xl/worksheets/sheet%1.xml").arg(k + 1); }

// The workbook's inline texts moved into a shared-text part, as other
// spreadsheet programs write them.
void shareTexts(ZipParts& parts)
{
    static const QRegularExpression inlineText(R"re(t="inlineStr"><is><t(?: xml:space="preserve")?>([^<]*)</t></is>)re");
    QStringList texts;
    for (auto& [name, data] : parts) {
        if (!name.startsWith("xl/worksheets/"))
            continue;
        QString xml = QString::fromUtf8(data), out;
        qsizetype from = 0;
        for (auto it = inlineText.globalMatch(xml); it.hasNext();) {
            const auto m = it.next();
            out += xml.mid(from, m.capturedStart() - from) + QStringLiteral(R"(t="s"><v>%1</v>)").arg(texts.size());
            texts << m.captured(1);
            from = m.capturedEnd();
        }
        data = (out + xml.mid(from)).toUtf8();
    }
    QString sst = R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
    for (const QString& t : texts)
        sst += "<si><t>" + t + "</t></si>";
    parts.emplace_back("xl/sharedStrings.xml", (sst + "</sst>").toUtf8());
}
} // namespace

// Workbooks broken in one place each (a cell far beyond the sheet, a huge
// shared text in every Name, rows that would land empty or misplaced …): each
// is refused with its reason, and nothing is appended.
TEST_F(Exchange, ABrokenWorkbookIsRefusedWithItsReasonAndAppendsNothing)
{
    fillTables();
    exportAs("good");
    ZipParts good = readZipParts(path("good.xlsx"));
    ASSERT_FALSE(good.empty());
    shareTexts(good);
    const auto before = counts();

    // A copy of the good workbook with one part changed (a null change removes it).
    using Change = std::function<void(ZipParts&)>;
    const auto editPart = [](const QString& name, std::function<void(QByteArray&)> edit) -> Change {
        return [=](ZipParts& parts) {
            QByteArray* part = zipPart(parts, name);
            ASSERT_NE(part, nullptr) << name.toStdString();
            edit(*part);
        };
    };
    const auto replaceIn = [&](const QString& name, const QByteArray& from, const QByteArray& to) {
        return editPart(name, [=](QByteArray& data) {
            ASSERT_TRUE(data.contains(from)) << from.toStdString();
            data.replace(from, to);
        });
    };
    // One cell appended to the last row of a sheet.
    const auto addCell = [&](int k, const QByteArray& cell) {
        return editPart(sheetPart(k), [=](QByteArray& data) {
            const int end = int(data.lastIndexOf("</row>"));
            ASSERT_GT(end, 0);
            data.insert(end, cell);
        });
    };
    // A new last row on sheet k.
    const auto addRow = [&](int k, const QByteArray& row) {
        return editPart(sheetPart(k), [=](QByteArray& data) {
            const int end = int(data.indexOf("</sheetData>"));
            ASSERT_GT(end, 0);
            data.insert(end, row);
        });
    };
    const QByteArray longName(600, 'x');
    struct Case {
        const char* what;
        Change change;
        const char* reason;
    };
    const Case cases[] = {
        {"cell far beyond the rows", addCell(0, R"(<c r="A2000000000"><v>1</v></c>)"), "超出表格范围"},
        {"cell taking gigabytes", addCell(0, R"(<c r="A99999999"><v>1</v></c>)"), "超出表格范围"},
        {"cell at the largest int", addCell(0, R"(<c r="A2147483647"><v>1</v></c>)"), "超出表格范围"},
        {"column beyond the sheet", addCell(0, R"(<c r="ZZZZZZ1"><v>1</v></c>)"), "超出表格范围"},
        {"column overflowing", addCell(0, R"(<c r="ZZZZZZZZZZ1"><v>1</v></c>)"), "超出表格范围"},
        {"row beyond the sheet", addRow(0, R"(<row r="1048577"><c r="A1048577"><v>1</v></c></row>)"),
         "超出表格范围"},
        {"shared texts missing", [](ZipParts& parts) {
             std::erase_if(parts, [](const auto& p) { return p.first == "xl/sharedStrings.xml"; });
         }, "共享文本不存在"},
        {"shared texts cut short", editPart("xl/sharedStrings.xml", [](QByteArray& d) { d.truncate(d.size() / 2); }),
         "内容不完整"},
        {"shared texts malformed", replaceIn("xl/sharedStrings.xml", "</si>", "</s>"), "XML内容有误"},
        {"sheet malformed", replaceIn(sheetPart(4), "</row>", "</rw>"), "XML内容有误"},
        {"shared text index out of range", addCell(0, R"(<c r="B3" t="s"><v>99999</v></c>)"),
         "共享文本不存在"},
        {"rows out of order", addRow(0, R"(<row r="1"><c r="A1"><v>1</v></c></row>)"), "行顺序错乱"},
        {"a sheet listed twice",
         replaceIn("xl/workbook.xml", R"(<sheet name="Bose" sheetId="2" r:id="rId2"/>)",
                   R"(<sheet name="Bose" sheetId="2" r:id="rId1"/>)"),
         "重复"},
        {"a sheet in a table's place named after another table",
         [&](ZipParts& parts) {
             replaceIn("xl/workbook.xml", R"(name="Tema" )", R"(name="Tmp" )")(parts);
             replaceIn("xl/workbook.xml", R"(name="Bose" )", R"(name="Tema" )")(parts);
         },
         "第2张工作表应是波色，但它的名称“Tema”是第5张工作表（特码）的名称"},
        {"journal sheet under the stake table's name",
         [&](ZipParts& parts) {
             replaceIn("xl/workbook.xml", R"(name="XiaZu" )", R"(name="Tmp" )")(parts);
             replaceIn("xl/workbook.xml", R"(name="Bose" )", R"(name="XiaZu" )")(parts);
             replaceIn("xl/workbook.xml", R"(name="Tmp" )", R"(name="Bose" )")(parts);
         },
         "第2张工作表（下注记录）第1行第6列不是“是/否”值"},
        {"a row without its Time", addRow(1, R"(<row r="3"><c r="A3"><v>1</v></c><c r="B3" t="inlineStr"><is><t>Ann</t></is></c></row>)"),
         "第2张工作表（波色）第3行没有时间"},
        {"a row wider than its table",
         addRow(1, R"(<row r="3"><c r="B3" t="inlineStr"><is><t>Ann</t></is></c><c r="C3" t="inlineStr"><is><t>t</t></is></c><c r="Z3"><v>1</v></c></row>)"),
         "第2张工作表（波色）第3行有26个单元格，多于该表的10列"},
        {"a name too long", addRow(1, R"(<row r="3"><c r="B3" t="inlineStr"><is><t>)" + longName +
                                          R"(</t></is></c><c r="C3" t="inlineStr"><is><t>t</t></is></c></row>)"),
         "第2张工作表（波色）的单元格B3的文字超过500个字符"},
        {"a shared name too long", replaceIn("xl/sharedStrings.xml", "<t>Ann</t>", "<t>" + longName + "</t>"),
         "超过500个字符"},
        {"not a number", replaceIn(sheetPart(0), R"(<c r="A1"><v>1000</v>)", R"(<c r="A1"><v>1e</v>)"),
         "数值无法读取"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZipParts parts = good;
        c.change(parts);
        ASSERT_TRUE(writeZipParts(path("broken.xlsx"), parts));
        prompter.shown.clear();
        EXPECT_FALSE(importExchangeWorkbook(ledger, path("broken.xlsx")));
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(prompter.shown.back().title, "导入错误");
        EXPECT_TRUE(messages()[0].contains(QString::fromUtf8(c.reason))) << messages()[0].toStdString();
        EXPECT_TRUE(messages()[0].contains("没有导入任何数据"));
        EXPECT_EQ(counts(), before);
    }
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
    ASSERT_EQ(reader.sheetNames().first(), "Sheet12");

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
        db::Transaction tx(db());
        for (int i = 0; i < 3000; ++i)
            ASSERT_TRUE(db::appendRow(db(), "XiaZu", sampleRow(def("XiaZu"), QStringLiteral("C%1").arg(i), i % 60)));
        ASSERT_TRUE(tx.commit());
    }
    exportAs("big");
    ASSERT_TRUE(ledger.mirror().load(db()));
    const auto before = counts();

    ScriptedProgress whole;
    EXPECT_TRUE(appendExchangeWorkbook(db(), path("big.xlsx"), &whole).ok);
    ASSERT_GE(whole.reports.size(), 3u);
    for (std::size_t i = 0; i < whole.reports.size(); ++i) {
        EXPECT_GT(whole.reports[i].second, 0);
        EXPECT_LE(whole.reports[i].first, whole.reports[i].second);
        if (i > 0)
            EXPECT_GE(whole.reports[i].first, whole.reports[i - 1].first);
    }
    ASSERT_TRUE(db::exec(db(), "DELETE FROM XiaZu WHERE rowid > " + QString::number(before.at("XiaZu"))));
    for (const QString& t : exchangeSheetTables())
        if (t != "XiaZu")
            ASSERT_TRUE(db::exec(db(), "DELETE FROM " + t + " WHERE rowid > " + QString::number(before.at(t))));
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

// A workbook may bring postings of names the register lacks: they join the
// register in the import's own transaction, each with the odds the settings
// hold for it or else the defaults, and the operator is told which took which.
// A failed import adds none.
TEST_F(Exchange, ImportAddsTheNamesTheRegisterLacks)
{
    auto book = emptyBook();
    book[0] = tableSheet(0, {{1.0, "Wang01", "2024-05-02 08:00:00", "码7"},
               {1.0, "bob", "2024-05-02 08:00:00", "码8"}, // Bob, to the tables
               {2.0, QString(""), "2024-05-02 08:01:00", "码9"},
               {3.0, QVariant(), "2024-05-02 08:02:00", "码1"}});
    book[4] = tableSheet(4, {{1.0, "Li", "2024-05-02 08:00:00"}, {2.0, "Wang01", "2024-05-02 08:00:00"}});
    ASSERT_TRUE(writeBook(path("new.xlsx"), book));
    settings.setValue("Tumvec", "Li", "TmPeilv", "4200"); // his own, kept by these settings
    const int shown = view.customers;
    ASSERT_TRUE(importExchangeWorkbook(ledger, path("new.xlsx")));

    EXPECT_EQ(registerRows(), QStringList({"Ann", "Bob", "Wang01", "Li"}));
    EXPECT_EQ(st.customers, QStringList({"Ann", "Bob", "Wang01", "Li"}));
    EXPECT_GT(view.customers, shown);
    EXPECT_EQ(readOdds(settings, "Wang01"), OddsSet::defaults());
    OddsSet his = OddsSet::defaults();
    his.peilv[RowTm] = 4200;
    EXPECT_EQ(readOdds(settings, "Li"), his);
    EXPECT_EQ(settings.value("Tumvec", "Li", "TmPeilv"), "4200");
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages().front(), "已导入6行下注数据。其中2行没有用户名。");
    EXPECT_EQ(prompter.shown.back().title, "导入客户");
    EXPECT_EQ(messages().back(), "导入的下注数据中有以下客户不在客户列表中，已加入客户列表。\n"
                                 "\n按默认赔率：Wang01"
                                 "\n保留设置中原有的赔率：Li");

    // A row the database refuses undoes the rows and the names alike.
    ASSERT_TRUE(db::exec(db(), "CREATE TRIGGER refuse BEFORE INSERT ON DxDs WHEN NEW.Name = 'bad' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    book = emptyBook();
    book[0] = tableSheet(0, {{1.0, "Zhao", "t", "码7"}});
    book[9] = tableSheet(9, {{1.0, "bad", "t"}});
    ASSERT_TRUE(writeBook(path("bad.xlsx"), book));
    EXPECT_FALSE(importExchangeWorkbook(ledger, path("bad.xlsx")));
    EXPECT_EQ(registerRows(), QStringList({"Ann", "Bob", "Wang01", "Li"}));
    EXPECT_EQ(st.customers, QStringList({"Ann", "Bob", "Wang01", "Li"}));
    EXPECT_EQ(prompter.shown.back().title, "导入错误");
}

// Customers an import brought whose default odds cannot be written are said to be so.
TEST_F(Exchange, AddedCustomersWhoseOddsCannotBeWrittenAreToldSo)
{
    {
        test::FullDisk full;
        takeAddedCustomers(ledger, {QStringLiteral("Wang01")});
    }
    EXPECT_TRUE(st.customers.contains("Wang01"));
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(prompter.shown.back().title, "导入客户");
    EXPECT_EQ(messages().back(), "导入的下注数据中有以下客户不在客户列表中，已加入客户列表。\n"
                                 "\n默认赔率未能保存，请用“修改客户”检查他们的赔率：Wang01");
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

// The total row's name never becomes a customer through an import either, nor a
// name that differs from a customer's, or from another new name's, only in
// letter case the tables do not fold (it would share his odds, and its stakes
// would settle under neither), nor a name with blanks at either end.
TEST_F(Exchange, ImportRefusesNamesThatCanNeverBeAnotherCustomer)
{
    const struct {
        const char* first;
        const char* name;
        const char* why;
    } cases[] = {{"Wang01", " 总计 ", "合计行名称"},
                 {"Wang01", "Änne", "与客户列表中的“änne”只有大小写不同"},
                 {"Ωmega", "ωMEGA", "用户名“Ωmega”与“ωMEGA”只有大小写不同，不能作为两个客户加入"},
                 {"Wang01", " 总", "用户名“ 总”的开头或结尾有空格"},
                 {"Wang01", "Wang02\t", "开头或结尾有空格"}};
    ASSERT_TRUE(db::appendRow(db(), "Custom", {{"Name", "änne"}}));
    OddsSet own = OddsSet::defaults();
    own.peilv[1] = 4300;
    ASSERT_TRUE(writeOdds(settings, "änne", own));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto book = emptyBook();
        book[0] = tableSheet(0, {{1.0, c.first, "t", "码7"}, {2.0, c.name, "t", "码8"}});
        ASSERT_TRUE(writeBook(path("names.xlsx"), book));
        const auto before = counts();
        EXPECT_FALSE(importExchangeWorkbook(ledger, path("names.xlsx")));
        EXPECT_EQ(counts(), before);
        EXPECT_EQ(registerRows(), QStringList({"Ann", "Bob", "änne"}));
        EXPECT_EQ(prompter.shown.back().title, "导入错误");
        EXPECT_TRUE(messages().back().contains(QString::fromUtf8(c.why))) << messages().back().toStdString();
    }
    EXPECT_EQ(readOdds(settings, "änne"), own);
}

// A number column holds a finite number or nothing, and the journal's amount
// reads as a finite number: anything else refuses the workbook, whether the
// cell is a number or a text.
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
    for (const char* value : {"NaN", "nan", "inf", "-inf", "Infinity", "1e400", "-1e400"}) {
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

// The export holds no more than the row it writes: a table of 100 000 rows is
// written in the memory of a few, and every row lands on its sheet.
TEST_F(Exchange, TheExportsMemoryDoesNotGrowWithTheBook)
{
    constexpr int kRows = 100000;
    {
        db::Transaction tx(db());
        db::Statement insert(db::sqliteHandle(db()),
                             "INSERT INTO Tema (idl, Name, Time, Type, Huishui, Peilv, num1, num7, num49) "
                             "VALUES (?, ?, ?, 0, 10, 42, ?, ?, ?)");
        ASSERT_TRUE(insert.ok());
        for (int i = 0; i < kRows; ++i)
            ASSERT_TRUE(insert.rerun({i + 1, QStringLiteral("C%1").arg(i % 60),
                                      QStringLiteral("2024-05-01 10:%1").arg(i), 100.0, 12.5, double(i)}));
        ASSERT_TRUE(tx.commit());
    }
    const PostingListModel& list = shownList();
    if (!test::resetPeakResident())
        GTEST_SKIP() << "the peak resident set cannot be reset here";
    const long before = peakResidentKiB();
    ASSERT_EQ(writeExchangeWorkbook(db(), list, path("big.xlsx")), ExchangeExport::Written);
    EXPECT_LT(peakResidentKiB() - before, 24 * 1024) << "KiB taken by the export";

    WorkbookReader reader(path("big.xlsx"));
    ASSERT_TRUE(reader.open());
    int rows = 0;
    SheetRow last;
    ASSERT_TRUE(reader.readSheet(4, [&](int, const SheetRow& cells) {
        ++rows;
        last = cells;
        return true;
    }));
    EXPECT_EQ(rows, kRows);
    ASSERT_EQ(last.size(), 57u);
    EXPECT_EQ(last[1].toString(), "C39");
    EXPECT_EQ(last[56].toDouble(), double(kRows - 1));
}

// A table of more rows than a sheet holds is not cut short: nothing is
// written, and the operator is told which sheet it would have been.
TEST_F(Exchange, ATableLargerThanASheetIsNotExported)
{
    ASSERT_TRUE(db::exec(db(), "INSERT INTO Daxiao (Name, Time) SELECT 'Ann', 't' FROM "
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

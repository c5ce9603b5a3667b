// The lists written for the operator: the posting list as shown (Print.xlsx)
// and the two lay-off lists (Paochu.xlsx, or the plain document Paochu.txt when
// the workbook cannot be written or shown).

#include "LedgerFixture.h"

#include "display/PostingList.h"
#include "display/print/ListExports.h"
#include "model/Numbers.h"
#include "store/PeakMemory.h"
#include "store/Sqlite.h"

#include "FullDisk.h"
#include "PeakReset.h"
#include "Sanitizers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace ost;
using namespace ost::test;

namespace {

class ListExports : public ::testing::Test, public LedgerFixture {
public:
    ListExports() { prompter.okWhenUnscripted = true; } // a question past the script is answered OK
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        st.SxName = buildSxNames(2008);
        ASSERT_EQ(st.SxName[1], "鼠");
        for (bool* box : {&st.bolChkTm, &st.bolChkSx, &st.bolChkBs, &st.bolChkBsds, &st.bolChkBsDx,
                          &st.bolChkDxDs, &st.bolChkDx, &st.bolChkDs, &st.bolChkHeds})
            *box = true;
    }
    QString path(const QString& file) const { return QDir(store.folder()).filePath(file); }
    Opener recorder(bool workbooksOpen = true, bool documentsOpen = true)
    {
        return [this, workbooksOpen, documentsOpen](const QUrl& url) {
            opened << QFileInfo(url.toLocalFile()).fileName();
            return url.toLocalFile().endsWith(".xlsx") ? workbooksOpen : documentsOpen;
        };
    }
    Sheet sheet1(const QString& file)
    {
        const auto book = readWorkbook(path(file));
        EXPECT_TRUE(book.has_value());
        return book && !book->empty() ? book->front() : Sheet{};
    }
    void journal(int idx, const QString& name, const char* kind, const QString& bet, const QString& money)
    {
        ASSERT_TRUE(appendRow(db(), "XiaZu",
                                  {{"idx", idx}, {"Name", name}, {"Time", "2024-05-01 09:00:00"}, {"Bet", bet},
                                   {"Money", money}, {"Meima", "是"}, {"Sanlie", "否"}, {"hefen", "每码"},
                                   {QString::fromLatin1(kind), 1}}));
    }
    QStringList opened;
};

// Texts of a sheet, row by row.
std::vector<QStringList> texts(const Sheet& sheet)
{
    std::vector<QStringList> out;
    for (const auto& row : sheet) {
        QStringList cells;
        for (const auto& v : row)
            cells << v.toString();
        out.push_back(cells);
    }
    return out;
}

const QStringList kListHeaders = {"批次", "用户名", "下注时间", "下注项", "下注额", "每码", "散列", "合分", "备注"};

} // namespace

TEST_F(ListExports, ThePostingListIsWrittenAsShown)
{
    journal(1, "Ann", "bolTm", "码7", "100");
    journal(2, "Bob", "bolTm", "码8", "-20.5");
    journal(3, "Ann", "bolBs", "红波", "30");
    st.bolChkBs = false; // the list shows only ticked kinds…
    st.bolCustomView = true; // …of the current customer
    st.CusName = "Ann";
    PostingListModel list;
    ASSERT_TRUE(list.refill(db(), postingListQuery(st)));
    ASSERT_TRUE(mnuDaoChuClick(ledger, list, recorder()));
    EXPECT_EQ(opened, QStringList{"Print.xlsx"});
    EXPECT_TRUE(prompter.shown.empty());
    const auto rows = texts(sheet1("Print.xlsx"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], kListHeaders);
    // The empty remark leaves its cell empty.
    EXPECT_EQ(rows[1], QStringList({"1", "Ann", "2024-05-01 09:00:00", "码7", "100", "是", "否", "每码"}));

    // An empty list: the header row alone, replacing the earlier file.
    list.clear();
    ASSERT_TRUE(mnuDaoChuClick(ledger, list, recorder()));
    EXPECT_EQ(texts(sheet1("Print.xlsx")), std::vector<QStringList>{kListHeaders});
}

// Amounts and other numbers are number cells, so that a sum over them adds up;
// every other cell, numbers written otherwise than a spreadsheet shows them
// among them, stays text.
TEST_F(ListExports, NumbersAreWrittenAsNumberCells)
{
    journal(1, "Ann", "bolTm", "码7", "100");
    journal(2, "Bob", "bolTm", "码8", "-20.5");
    journal(3, "Wang01", "bolTm", "码9", "3620");
    PostingListModel list;
    ASSERT_TRUE(list.refill(db(), postingListQuery(st)));
    ASSERT_TRUE(mnuDaoChuClick(ledger, list, recorder()));
    const Sheet sheet = sheet1("Print.xlsx");
    ASSERT_EQ(sheet.size(), 4u);
    double sum = 0;
    for (std::size_t r = 1; r < sheet.size(); ++r) {
        EXPECT_EQ(sheet[r][0].typeId(), QMetaType::Double) << r; // 批次
        EXPECT_EQ(sheet[r][4].typeId(), QMetaType::Double) << r; // 下注额
        EXPECT_EQ(sheet[r][1].typeId(), QMetaType::QString) << r;
        EXPECT_EQ(sheet[r][2].typeId(), QMetaType::QString) << r; // the time
        sum += sheet[r][4].toDouble();
    }
    EXPECT_DOUBLE_EQ(sum, 3699.5);
    EXPECT_EQ(sheet[0][4], QVariant(QString("下注额")));

    const struct {
        const char* shown;
        QVariant cell;
    } cases[] = {
        {"100", 100.0}, {"-20.5", -20.5}, {"0", 0.0}, {"3620", 3620.0}, {"0.25", 0.25},
        {"08", QString("08")}, {"1.50", QString("1.50")}, {"-0", QString("-0")}, {"1e5", QString("1e5")},
        {" 100", QString(" 100")}, {"100元", QString("100元")}, {"", QString("")}, {"Wang01", QString("Wang01")},
        {"1234567890123456", QString("1234567890123456")}, {"2024-05-01 09:00:00", QString("2024-05-01 09:00:00")},
        {"100\n", QString("100\n")}, {"1.", QString("1.")}, {"0.0", QString("0.0")}, {"-", QString("-")},
        {"123456789012.345", 123456789012.345}, {"123456789012.3456", QString("123456789012.3456")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(displayedCell(QString::fromUtf8(c.shown)), c.cell) << c.shown;
}

TEST_F(ListExports, APostingListThatCannotBeShownIsReported)
{
    PostingListModel list;
    ASSERT_TRUE(mnuDaoChuClick(ledger, list, recorder()));
    // Nothing opens workbooks: the file is written, and the operator told where.
    EXPECT_FALSE(mnuDaoChuClick(ledger, list, recorder(false)));
    // The workbook cannot be written (the disk is full): the earlier file stays.
    bool shown = true;
    {
        const FullDisk full(1024);
        shown = mnuDaoChuClick(ledger, list, recorder());
    }
    EXPECT_FALSE(shown);
    EXPECT_EQ(texts(sheet1("Print.xlsx")), std::vector<QStringList>{kListHeaders});
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].text,
              "文件已保存：" + QFileInfo(path("Print.xlsx")).absoluteFilePath() + "，但没有可以打开它的程序。");
    EXPECT_EQ(prompter.shown[0].title, "文件已保存");
    // Only a list neither shown nor saved is an error, and its cause is said:
    // the file, not a spreadsheet program.
    EXPECT_EQ(prompter.shown[1].text, "列表无法显示。\n"
                                      "文件夹“" + QFileInfo(store.folder()).absoluteFilePath() +
                                          "”所在的磁盘已满，列表没有保存到文件“" +
                                          QFileInfo(path("Print.xlsx")).absoluteFilePath() +
                                          "”。请腾出磁盘空间后重试。");
    EXPECT_EQ(prompter.shown[1].title, "列表显示错误");
}

namespace {
void layOffAmounts(Exposure& e)
{
    e.MaiJinE[7] = -250;
    e.MaiJinE[20] = 30; // not a sale
    e.MaiJinE[49] = -1;
    e.MaiJinEPer[3] = -40;
    e.MaiJinEPer[7] = -75;
    e.MaiPtx[1] = 120;
    e.MaiPtx[12] = 5;
    e.MaiPtx[6] = -9; // not a sale
    e.MaiPtlxSum[2] = -600;
    e.MaiPtlxSum[3] = 0;
    e.MaiPtlxSum[4] = -35;
}
} // namespace

TEST_F(ListExports, TheLayOffListsHoldTheirAmountsAsSales)
{
    layOffAmounts(st.exp);
    EXPECT_EQ(printLayOff(ledger, LayOffList::Payout, recorder(), nullptr), ListShown::Workbook);
    EXPECT_EQ(opened, QStringList{"Paochu.xlsx"});
    const Sheet payout = sheet1("Paochu.xlsx");
    const Sheet expected = {{"抛出号码", "抛出金额"},
                            {7.0, 250.0},
                            {49.0, 1.0},
                            {"平特肖-" + st.SxName[1], 120.0},
                            {"平特肖-" + st.SxName[12], 5.0},
                            {"平特2连肖", 600.0},
                            {"平特4连肖", 35.0}};
    EXPECT_EQ(payout, expected);

    // The per-number list: numbers only, the same file replaced.
    EXPECT_EQ(printLayOff(ledger, LayOffList::PerNumber, recorder(), nullptr), ListShown::Workbook);
    EXPECT_EQ(sheet1("Paochu.xlsx"), (Sheet{{"抛出号码", "抛出金额"}, {3.0, 40.0}, {7.0, 75.0}}));

    // Nothing to sell: the heading alone.
    st.exp = Exposure{};
    EXPECT_EQ(printLayOff(ledger, LayOffList::Payout, recorder(), nullptr), ListShown::Workbook);
    EXPECT_EQ(sheet1("Paochu.xlsx"), (Sheet{{"抛出号码", "抛出金额"}}));
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(ListExports, TheDocumentStandsInWhenTheWorkbookCannotBeShown)
{
    layOffAmounts(st.exp);
    const QDateTime when(QDate(2024, 5, 1), QTime(9, 5, 7));
    const QString expected = "打印时间:2024-05-01 09:05:07\n"
                             "号码7   抛出：250元\n"
                             "号码49   抛出：1元\n"
                             "平特肖-" + st.SxName[1] + "   抛出：120元\n"
                             "平特肖-" + st.SxName[12] + "   抛出：5元\n"
                             "平特2连肖   抛出：600元\n"
                             "平特4连肖   抛出：35元\n";
    QString clipboard;
    const auto toClipboard = [&](const QString& t) { clipboard = t; };

    // Nothing opens workbooks.
    EXPECT_EQ(printLayOff(ledger, LayOffList::Payout, recorder(false), toClipboard, when), ListShown::Document);
    EXPECT_EQ(opened, QStringList({"Paochu.xlsx", "Paochu.txt"}));
    EXPECT_EQ(clipboard, expected);
    QFile doc(path("Paochu.txt"));
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(doc.readAll()), expected);
    doc.close();

    // The workbook cannot be written (the disk has room for the document
    // alone): the document, without opening a workbook.
    opened.clear();
    ListShown shown = ListShown::Nothing;
    {
        const FullDisk full(1024);
        shown = printLayOff(ledger, LayOffList::PerNumber, recorder(), toClipboard, when);
    }
    EXPECT_EQ(shown, ListShown::Document);
    EXPECT_EQ(opened, QStringList{"Paochu.txt"});
    EXPECT_EQ(clipboard, "打印时间:2024-05-01 09:05:07\n号码3   抛出：40元\n号码7   抛出：75元\n");
    EXPECT_TRUE(prompter.shown.empty());

    // Nothing shows either: the operator is told where the list is, the full
    // paths of both files written, and that it is on the clipboard.
    clipboard.clear();
    EXPECT_EQ(printLayOff(ledger, LayOffList::Payout, recorder(false, false), toClipboard, when),
              ListShown::Nothing);
    EXPECT_EQ(clipboard, expected);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, "文件已保存");
    EXPECT_EQ(prompter.shown[0].text, "抛售列表已保存：" + QFileInfo(path("Paochu.xlsx")).absoluteFilePath() + "和" +
                                          QFileInfo(path("Paochu.txt")).absoluteFilePath() +
                                          "，也已复制到剪贴板，但没有可以打开它们的程序。");

    // The workbook alone is written, and nothing shows it: that file is named,
    // and why the document is not there.
    prompter.shown.clear();
    ASSERT_TRUE(QFile::remove(path("Paochu.txt")));
    ASSERT_TRUE(QDir(store.folder()).mkpath("Paochu.txt"));
    EXPECT_EQ(printLayOff(ledger, LayOffList::Payout, recorder(false, false), toClipboard, when),
              ListShown::Nothing);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, "文件已保存");
    EXPECT_EQ(prompter.shown[0].text, "抛售列表已保存：" + QFileInfo(path("Paochu.xlsx")).absoluteFilePath() +
                                          "，也已复制到剪贴板，但没有可以打开它的程序。\n"
                                          "文件夹“" + QFileInfo(store.folder()).absoluteFilePath() +
                                          "”中已有一个名为“Paochu.txt”的文件夹，抛售列表没有保存到文件“" +
                                          QFileInfo(path("Paochu.txt")).absoluteFilePath() +
                                          "”。请把那个文件夹改名或移走后重试。");

    // Nothing can be written: the list is on the clipboard alone, and each
    // file's cause is said.
    prompter.shown.clear();
    clipboard.clear();
    {
        const FullDisk full(1024);
        shown = printLayOff(ledger, LayOffList::Payout, recorder(false, false), toClipboard, when);
    }
    EXPECT_EQ(shown, ListShown::Nothing);
    EXPECT_EQ(clipboard, expected);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, "列表显示错误");
    EXPECT_EQ(prompter.shown[0].text, "抛售列表无法显示，已复制到剪贴板。\n"
                                      "文件夹“" + QFileInfo(store.folder()).absoluteFilePath() +
                                          "”所在的磁盘已满，抛售列表没有保存到文件“" +
                                          QFileInfo(path("Paochu.xlsx")).absoluteFilePath() +
                                          "”。请腾出磁盘空间后重试。\n"
                                          "文件夹“" + QFileInfo(store.folder()).absoluteFilePath() +
                                          "”中已有一个名为“Paochu.txt”的文件夹，抛售列表没有保存到文件“" +
                                          QFileInfo(path("Paochu.txt")).absoluteFilePath() +
                                          "”。请把那个文件夹改名或移走后重试。");
}

// The printed list holds no more than the row it writes: a list of 100 000
// postings is written in the memory of a few, every row on the sheet.
TEST_F(ListExports, ALongListIsWrittenWithoutHoldingIt)
{
    OST_SKIP_MEMORY_MEASURE_UNDER_SANITIZER();
    constexpr int kRows = 100000;
    {
        Transaction tx(db());
        Statement insert(sqliteHandle(db()),
                         "INSERT INTO XiaZu (idx, Name, Time, Bet, Money, Meima, Sanlie, hefen, bolTm) "
                         "VALUES (?, ?, '2024-05-01 09:00:00', ?, '100', '是', '否', '每码', 1)");
        ASSERT_TRUE(insert.ok());
        for (int i = 0; i < kRows; ++i)
            ASSERT_TRUE(insert.rerun({i + 1, QStringLiteral("C%1").arg(i % 60), QStringLiteral("码%1").arg(i % 49 + 1)}));
        ASSERT_TRUE(tx.commit());
    }
    PostingListModel list;
    ASSERT_TRUE(list.refill(db(), postingListQuery(st)));
    ASSERT_EQ(list.rowCount(), kRows);
    if (!test::resetPeakResident())
        GTEST_SKIP() << "the peak resident set cannot be reset here";
    const long before = peakResidentKiB();
    ASSERT_TRUE(mnuDaoChuClick(ledger, list, recorder()));
    EXPECT_LT(peakResidentKiB() - before, 24 * 1024) << "KiB taken by the printed list";

    WorkbookReader reader(path("Print.xlsx"));
    ASSERT_TRUE(reader.open());
    int rows = 0;
    SheetRow last;
    ASSERT_TRUE(reader.readSheet(0, [&](int, const SheetRow& cells) {
        ++rows;
        last = cells;
        return true;
    }));
    EXPECT_EQ(rows, kRows + 1); // and the header row
    ASSERT_GE(last.size(), 4u);
    EXPECT_EQ(last[1].toString(), "C39");
}

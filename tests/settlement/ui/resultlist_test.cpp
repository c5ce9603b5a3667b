/*
 * Tests the window that lists the last settlement. Three customers' rows are settled on "3", and
 * the list shows one row per customer plus a 总计 row. The tests check the listing and column
 * widths. They also check sorting by double click and export of the shown order to Duijiang.xlsx
 * in the store folder, then opening it. Finally they check how export failures are reported, where
 * the window opens, and that showResultList reuses and refreshes an open list.
 */
#include "workbook/Workbook.h"
#include "settlement/SettlementFixture.h"
#include "settlement/ui/ResultGrid.h"
#include "settlement/ui/frmDuiJiang.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <tuple>

using namespace ost;
using ost::test::SettlementFixture;

namespace {

using Grid = std::vector<std::vector<QString>>;

// The header row, always row 0 of the grid, whatever the sort order.
const std::vector<QString> kHeaders = {"期号", "开奖", "用户名", "下注额", "奖金", "回水", "应付", "输赢"};

// The data cells of column c, skipping the header row.
std::vector<QString> column(const Grid& g, int c)
{
    std::vector<QString> out;
    for (std::size_t r = 1; r < g.size(); ++r)
        out.push_back(g[r][std::size_t(c)]);
    return out;
}

void doubleClickCell(QTableWidget* grid, int row, int column)
{
    // visualItemRect is relative to the viewport, so the clicks go to the viewport at the cell's
    // centre.
    const QRect cell = grid->visualItemRect(grid->item(row, column));
    // A double click as the operator makes it: a click, then the second press.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

// Settling on "3" gives one data row for each of the three customers plus the 总计 row, five grid
// rows with the header.
struct ResultListWindow : SettlementFixture {
    void SetUp() override
    {
        SettlementFixture::SetUp();
        addCustomer("张三");
        addCustomer("李四");
        addCustomer("阿强");
        temaRow("张三", 0, 4000, 10, {{3, 10}});
        temaRow("李四", 0, 4000, 0, {{4, 30.5}});
        temaRow("阿强", 0, 4000, 0, {{3, 1}});
        settle("3");
    }
};

TEST_F(ResultListWindow, ListsTheLastSettlement)
{
    frmDuiJiang w(f.ledger);
    EXPECT_EQ(w.windowTitle(), "兑奖（双击任意列可就该列排序）");
    EXPECT_EQ(w.Command1->text(), "导出到excel表打印");
    const Grid g = gridTexts(w.MSFlexGrid1);
    ASSERT_EQ(g.size(), 5u);
    EXPECT_EQ(g[0], kHeaders);
    // The draw is listed without leading zeros: "5" and "+3".
    EXPECT_EQ(g[1], (std::vector<QString>{"2006018", "5 12 23 34 41 48+3", "张三", "10", "400", "1",
                                          "401", "-391"}));
    EXPECT_EQ(g[2], (std::vector<QString>{"2006018", "5 12 23 34 41 48+3", "李四", "30.5", "0", "0",
                                          "0", "30"}));
    EXPECT_EQ(column(g, 2), (std::vector<QString>{"张三", "李四", "阿强", "总计"}));
    // The draw and period columns take fixed widths of 160 and 80 pixels here.
    EXPECT_EQ(w.MSFlexGrid1->columnWidth(1), 160);
    EXPECT_EQ(w.MSFlexGrid1->columnWidth(0), 80);
}

TEST_F(ResultListWindow, DoubleClickSortsByThatColumnLargestFirst)
{
    frmDuiJiang w(f.ledger);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // A double click on the header row sorts by that column, largest first.
    doubleClickCell(w.MSFlexGrid1, 0, 7);
    // Results: 张三 −391, 李四 30, 阿强 −39, 总计 −400.
    EXPECT_EQ(column(gridTexts(w.MSFlexGrid1), 2), (std::vector<QString>{"李四", "阿强", "张三", "总计"}));
    doubleClickCell(w.MSFlexGrid1, 0, 2);
    EXPECT_EQ(column(gridTexts(w.MSFlexGrid1), 2), (std::vector<QString>{"总计", "张三", "李四", "阿强"}));
    // A double click on a data cell sorts its column too, and the header row stays at the top.
    doubleClickCell(w.MSFlexGrid1, 2, 3);
    EXPECT_EQ(column(gridTexts(w.MSFlexGrid1), 3), (std::vector<QString>{"41", "30.5", "10", "1"}));
    EXPECT_EQ(gridTexts(w.MSFlexGrid1)[0], kHeaders);
}

TEST_F(ResultListWindow, ExportWritesTheListAsShownAndOpensIt)
{
    frmDuiJiang w(f.ledger);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    std::vector<QUrl> opened;
    w.setOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    // Sorting by the results column first shows that the export follows the shown order, not the
    // settled one.
    w.sortByColumn(7);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_TRUE(f.prompter.messages.empty());
    const QString path = QDir(f.store.folder()).filePath("Duijiang.xlsx");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(path));
    const auto book = readWorkbook(path);
    ASSERT_TRUE(book.has_value());
    ASSERT_GE(book->size(), 1u);
    const Grid shown = gridTexts(w.MSFlexGrid1);
    const Sheet& sheet = (*book)[0];
    ASSERT_EQ(sheet.size(), shown.size());
    for (std::size_t r = 0; r < shown.size(); ++r)
        for (std::size_t c = 0; c < 8; ++c)
            EXPECT_EQ(sheet[r].at(c).toString(), shown[r][c]) << r << "," << c;
    // After the sort, 李四, with the largest result, is row 1 in the workbook.
    EXPECT_EQ(sheet[1][2].toString(), "李四");
    // Numbers are number cells, the rest text: a sum over a column adds up.
    for (std::size_t r = 1; r < shown.size(); ++r) {
        // Period and amount cells are written as numbers, while the draw and the name are written
        // as text.
        for (std::size_t c : {0u, 3u, 4u, 5u, 6u, 7u})
            EXPECT_EQ(sheet[r][c].typeId(), QMetaType::Double) << r << "," << c;
        EXPECT_EQ(sheet[r][1].typeId(), QMetaType::QString) << r; // the draw
        EXPECT_EQ(sheet[r][2].typeId(), QMetaType::QString) << r;
    }
    EXPECT_EQ(sheet[0][3], QVariant(QString("下注额")));
}

TEST_F(ResultListWindow, ExportFailuresAreReported)
{
    frmDuiJiang w(f.ledger);
    bool openerCalled = false;
    w.setOpener([&](const QUrl&) {
        openerCalled = true;
        // Returning false from the opener makes export report that the file was saved but nothing
        // could open it.
        return false; // nothing can show the workbook
    });
    EXPECT_FALSE(w.exportList());
    EXPECT_TRUE(openerCalled);
    // Written, but nothing opens it: the operator is told where it is.
    ASSERT_EQ(f.prompter.messages.size(), 1u);
    EXPECT_EQ(f.prompter.messages[0].text, "文件已保存：" +
                                               QFileInfo(QDir(f.store.folder()).filePath("Duijiang.xlsx"))
                                                   .absoluteFilePath() +
                                               "，但没有可以打开它的程序。");
    EXPECT_EQ(f.prompter.messages[0].title, "文件已保存");

    // The file cannot be written: a folder stands in its place.
    openerCalled = false;
    // A non-empty folder now stands in the workbook's place, so writing fails.
    ASSERT_TRUE(QDir(f.store.folder()).remove("Duijiang.xlsx"));
    ASSERT_TRUE(QDir(f.store.folder()).mkpath("Duijiang.xlsx"));
    ASSERT_TRUE(QDir(f.store.folder()).mkpath("Duijiang.xlsx/inside"));
    EXPECT_FALSE(w.exportList());
    // When writing fails, the opener is never called.
    EXPECT_FALSE(openerCalled);
    ASSERT_EQ(f.prompter.messages.size(), 2u);
    EXPECT_EQ(f.prompter.messages[1].text,
              "列表无法显示。\n文件夹“" +
                  QFileInfo(f.store.folder()).absoluteFilePath() + "”中已有一个名为“Duijiang.xlsx”的文件夹，"
                  "列表没有保存到文件“" + QFileInfo(QDir(f.store.folder()).filePath("Duijiang.xlsx")).absoluteFilePath() +
                  "”。请把那个文件夹改名或移走后重试。");
    EXPECT_EQ(f.prompter.messages[1].title, "列表显示错误");
}

TEST_F(ResultListWindow, OpensCentredOnTheScreen)
{
    QWidget mainWindow;
    // A small main window at the origin shows that the result list centres on the screen, not on
    // its owner.
    mainWindow.setGeometry(0, 0, 300, 200);
    frmDuiJiang* w = showResultList(f.ledger, &mainWindow);
    const QRect screen = w->screen()->availableGeometry();
    const QRect frame = w->frameGeometry();
    // In the middle of the screen; on a screen smaller than the window, from its top left.
    for (const auto& [start, size, middle, area] :
         {std::tuple{frame.left(), frame.width(), screen.center().x(), screen.width()},
          std::tuple{frame.top(), frame.height(), screen.center().y(), screen.height()}}) {
        // Each axis is checked on its own. Where the window fits, its centre must lie near the
        // screen's centre; otherwise it must start at 0.
        if (size <= area) // placed before the desktop adds its frame: to within its size
            EXPECT_LE(std::abs(start + size / 2 - middle), 2 + frame.width() - w->width());
        else
            EXPECT_EQ(start, 0);
    }
    EXPECT_GE(frame.top(), screen.top());
    w->close();
}

TEST_F(ResultListWindow, ANewSettlementRefreshesTheOpenList)
{
    QWidget mainWindow;
    frmDuiJiang* first = showResultList(f.ledger, &mainWindow);
    // Settling again on "4" must update the list already open: the same window comes back showing
    // "+4".
    exec(db(), "DELETE FROM Tema");
    settle("4");
    frmDuiJiang* again = showResultList(f.ledger, &mainWindow);
    EXPECT_EQ(first, again);
    EXPECT_EQ(gridTexts(again->MSFlexGrid1)[1][1], "5 12 23 34 41 48+4");
}

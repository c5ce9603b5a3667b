/*
 * Tests the profit-and-loss history windows. The viewer lists either one customer's rows or the 总计
 * rows, with a sums strip under them. The editor lists every row and deletes a range of periods
 * after asking. The ranking window sorts the results held in memory. Every test starts from six
 * history rows: the base fixture's three plus the three added in SetUp. The tests check what is
 * listed and what the bound boxes and sums show. They also check which prompts are raised, what
 * stays in the database, and how the windows are sized, placed and scrolled.
 */
#include "settlement/HistoryFixture.h"
#include "TypedText.h"
#include "settlement/ui/ResultGrid.h"
#include "settlement/ui/SettlementMenus.h"
#include "settlement/ui/frmYingKui.h"
#include "settlement/ui/frmYkarr.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <memory>

using namespace ost;
using ost::test::HistoryFixture;
using ost::test::commitText;
using ost::test::typeText;

namespace {

// The listed rows as "Qihao:Name".
std::vector<QString> listed(QTableWidget* grid)
{
    std::vector<QString> out;
    // Row 0 of gridTexts is the header row, so listing starts at row 1; column 0 holds the period
    // and column 2 the name.
    const auto g = gridTexts(grid);
    for (std::size_t r = 1; r < g.size(); ++r)
        out.push_back(g[r][0] + ":" + g[r][2]);
    return out;
}

// Reads the one sums row of the lower grid across its eight columns. A cell with no item reads as
// an empty string, so a blank sum and an absent one compare alike.
std::vector<QString> strip(QTableWidget* grid)
{
    std::vector<QString> out;
    for (int c = 0; c < 8; ++c)
        out.push_back(grid->item(0, c) ? grid->item(0, c)->text() : QString());
    return out;
}

// The lower and upper period bounds, as the two boxes show them after a window has acted.
std::pair<QString, QString> boxes(const HistoryWindow& w) { return {w.Text1[0]->text(), w.Text1[1]->text()}; }

} // namespace

// With the base fixture's rows, history holds 张三 and 总计 for 2006017, 张三 and 总计 for 2006018, and 李四
// and 总计 for 2006019. The current customer 张三 therefore appears in the first two periods only.
struct HistoryWindows : HistoryFixture {
    void SetUp() override
    {
        HistoryFixture::SetUp();
        addHistory(2006018, "总计", 20, 0, 2, 18);
        addHistory(2006019, "李四", 5, 0, 0, 5);
        addHistory(2006019, "总计", 5, 0, 0, 5);
        f.state.CusName = "张三";
    }
};

TEST_F(HistoryWindows, ViewerListsTheCustomerWithSums)
{
    // In customer mode only CusName's rows are listed, and the boxes show the first and last
    // period found.
    frmYingKui w(f.ledger, frmYingKui::Rows::Customer);
    EXPECT_EQ(w.windowTitle(), "历史盈亏");
    EXPECT_EQ(w.height(), 638);
    EXPECT_GE(w.width(), 674); // wider when the columns need it
    EXPECT_EQ(listed(w.MSFlexGrid1), (std::vector<QString>{"2006017:张三", "2006018:张三"}));
    EXPECT_EQ(boxes(w), std::make_pair(QString("2006017"), QString("2006018")));
    // The strip adds up 张三's two rows column by column; columns 1 and 2 hold no sums and stay
    // blank.
    EXPECT_EQ(strip(w.MSFlexGrid2),
              (std::vector<QString>{"总计", "", "", "30.5", "400", "3", "403", "-373"}));
    EXPECT_EQ(gridTexts(w.MSFlexGrid1)[0][7], "输赢");
}

TEST_F(HistoryWindows, ViewerRangeQueryInTheTotalsMode)
{
    // In totals mode only the 总计 row of each period is listed.
    frmYingKui w(f.ledger, frmYingKui::Rows::Total);
    EXPECT_EQ(listed(w.MSFlexGrid1),
              (std::vector<QString>{"2006017:总计", "2006018:总计", "2006019:总计"}));
    struct Case {
        QString from, to;
        std::vector<QString> rows;
        std::pair<QString, QString> boxesAfter;
        std::vector<QString> sums;
    };
    // First case: 20+5=25 in column 3 and 18+5=23 in column 7; the trailing 期 in the lower bound
    // is still read as 2006018. In the second case the boxes are rewritten to the periods actually
    // found, so 1 and 99999999 become 2006017 and 2006019.
    const Case cases[] = {
        {"2006018期", "2006019", {"2006018:总计", "2006019:总计"}, {"2006018", "2006019"},
         {"总计", "", "", "25", "0", "2", "2", "23"}},
        {"1", "99999999", {"2006017:总计", "2006018:总计", "2006019:总计"}, {"2006017", "2006019"},
         {"总计", "", "", "36", "400", "3", "403", "-367"}},
        // Upside down or empty: nothing listed, the typed bounds stay.
        {"2006019", "2006017", {}, {"2006019", "2006017"}, {"总计", "", "", "", "", "", "", ""}},
        {"", "", {}, {"", ""}, {"总计", "", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        w.Text1[0]->setText(c.from);
        w.Text1[1]->setText(c.to);
        // The same window is reused across cases, so each click must replace the previous listing
        // and sums, not add to them.
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        EXPECT_EQ(listed(w.MSFlexGrid1), c.rows) << c.from.toStdString();
        EXPECT_EQ(boxes(w), c.boxesAfter);
        EXPECT_EQ(strip(w.MSFlexGrid2), c.sums);
    }
}

TEST_F(HistoryWindows, ViewerWithNoCustomerOrNoRowsKeepsTheDesignTexts)
{
    // With no current customer, customer mode finds nothing and leaves the boxes at their design
    // values.
    f.state.CusName.clear();
    frmYingKui w(f.ledger, frmYingKui::Rows::Customer);
    EXPECT_TRUE(listed(w.MSFlexGrid1).empty());
    EXPECT_EQ(boxes(w), std::make_pair(QString("2005001"), QString("2005100")));
}

TEST_F(HistoryWindows, EditorDeletesAPeriodRangeAfterAsking)
{
    // The editor lists rows of every name, all six, with the boxes spanning 2006017 to 2006019.
    frmYingKuiEdit w(f.ledger);
    EXPECT_EQ(w.height(), 592);
    EXPECT_GE(w.width(), 674); // wider when the columns need it
    EXPECT_EQ(listed(w.MSFlexGrid1).size(), 6u);
    EXPECT_EQ(boxes(w), std::make_pair(QString("2006017"), QString("2006019")));

    w.Text1[0]->setText("2006018");
    w.Text1[1]->setText("2006018");
    // Each entry in confirmations answers the next question. Declining deletes nothing and leaves
    // the typed bounds in the boxes.
    f.prompter.confirmations = {false};
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_EQ(wholeHistory(db()).rows.size(), 6u);
    EXPECT_EQ(boxes(w), std::make_pair(QString("2006018"), QString("2006018")));

    f.prompter.confirmations = {true};
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    // Both clicks asked, so the question from the accepted click is at index 1.
    ASSERT_EQ(f.prompter.questions.size(), 2u);
    EXPECT_EQ(f.prompter.questions[1].text, "是否删除指定期数盈亏纪录？");
    EXPECT_EQ(f.prompter.questions[1].title, "删除盈亏");
    const std::vector<QString> remaining = {"2006017:张三", "2006017:总计", "2006019:李四", "2006019:总计"};
    EXPECT_EQ(listed(w.MSFlexGrid1), remaining);
    // After a deletion the list is reloaded and the boxes are reset to the range that remains.
    EXPECT_EQ(boxes(w), std::make_pair(QString("2006017"), QString("2006019")));

    // An empty lower box reads 0: everything up to the upper bound goes.
    w.Text1[0]->clear();
    w.Text1[1]->setText("2006019");
    f.prompter.confirmations = {true};
    w.Command1Click();
    EXPECT_TRUE(listed(w.MSFlexGrid1).empty());
    // Once nothing is left, the boxes keep what was typed rather than showing a remaining range.
    EXPECT_EQ(boxes(w), std::make_pair(QString(""), QString("2006019")));
}

// A box holding anything but a period number is refused in both windows: a
// message under the window's title, nothing deleted, the list left as it was.
TEST_F(HistoryWindows, BoundsThatAreNoPeriodAreRefused)
{
    // Every value breaks the 1 to 2147483647 rule. 1e400 and the 310 nines overflow; 0 and -5 are
    // too small; 2006018.5 is not whole; 2147483648 is one past the limit; a lone 期 holds no
    // number. Typed 0 is refused even though an empty lower box reads as 0.
    const QString notPeriods[] = {"1e400", QString(310, u'9'), "0", "-5", "2006018.5", "2147483648", "期"};
    frmYingKuiEdit editor(f.ledger);
    frmYingKui viewer(f.ledger, frmYingKui::Rows::Total);
    const auto shownBefore = listed(viewer.MSFlexGrid1);
    for (const QString& typed : notPeriods) {
        for (int box = 0; box < 2; ++box) {
            SCOPED_TRACE(typed.left(20).toStdString() + " in box " + std::to_string(box));
            // Both windows get the same bounds, so one pass checks every value in each box for the
            // editor and the viewer alike.
            for (HistoryWindow* w : {static_cast<HistoryWindow*>(&editor), static_cast<HistoryWindow*>(&viewer)}) {
                w->Text1[0]->setText("2006017");
                w->Text1[1]->setText("2006019");
                w->Text1[std::size_t(box)]->setText(typed);
            }
            f.prompter.messages.clear();
            // A yes is queued, so only the refusal can stop the deletion.
            f.prompter.confirmations = {true};
            editor.Command1Click();
            ASSERT_EQ(f.prompter.messages.size(), 1u);
            EXPECT_EQ(f.prompter.messages[0].text, "期号应为1到2147483647之间的整数，请重新输入。");
            EXPECT_EQ(f.prompter.messages[0].title, "删除盈亏");
            // The history still holds all six rows.
            EXPECT_EQ(wholeHistory(db()).rows.size(), 6u);

            // The viewer raises its own message under its own title and keeps the earlier listing.
            viewer.Command1Click();
            ASSERT_EQ(f.prompter.messages.size(), 2u);
            EXPECT_EQ(f.prompter.messages[1].title, "历史盈亏");
            EXPECT_EQ(listed(viewer.MSFlexGrid1), shownBefore);
        }
    }
}

TEST_F(HistoryWindows, EditorBoxesTakeDigitsOnly)
{
    frmYingKuiEdit w(f.ledger);
    w.show();
    QLineEdit* box = w.Text1[0];
    box->setFocus();
    box->clear();
    // Letters, the point, the minus and the space are dropped; only the digits reach the box.
    QTest::keyClicks(box, "20a06.0-1 8");
    EXPECT_EQ(box->text(), "2006018");
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "2006018");
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->text(), "006018");
    // Digits typed in full width are digits too.
    box->clear();
    typeText(box, QStringLiteral("２０a０６．０－1 8"));
    // Full-width digits are kept as typed, not turned into ASCII digits.
    EXPECT_EQ(box->text(), QStringLiteral("２００６０18"));
    // What an input method hands over at once keeps its digits alone, as the
    // same characters typed key by key would.
    box->clear();
    commitText(box, QStringLiteral("２０a０６．０－1 8期"));
    EXPECT_EQ(box->text(), QStringLiteral("２００６０18"));
    // A commit holding no digit leaves the box unchanged.
    commitText(box, QStringLiteral("期"));
    EXPECT_EQ(box->text(), QStringLiteral("２００６０18"));
}

TEST_F(HistoryWindows, ClearAllFromTheMenu)
{
    // A row in Duijiang shows that clearing the history leaves that table alone.
    appendRow(db(), "Duijiang", {{"Qihao", 2006019}, {"Name", "总计"}});
    f.prompter.confirmations = {false};
    // Declined first: all six history rows remain.
    mnuQingKongClick(f.ledger, nullptr);
    EXPECT_EQ(wholeHistory(db()).rows.size(), 6u);
    f.prompter.confirmations = {true};
    mnuQingKongClick(f.ledger, nullptr);
    EXPECT_TRUE(wholeHistory(db()).rows.empty());
    EXPECT_EQ(tableRows("Duijiang").size(), 1u);
    // Clearing raises the question only; no message follows it.
    EXPECT_TRUE(f.prompter.messages.empty());
    frmYingKui w(f.ledger, frmYingKui::Rows::Total);
    EXPECT_TRUE(listed(w.MSFlexGrid1).empty());
}

TEST_F(HistoryWindows, RankingListsTheResultsInMemorySmallestFirst)
{
    // Slots of PeiFuNum not set here read as 0 in the ranking.
    auto& results = f.state.exp.PeiFuNum;
    results[20] = -200;
    results[7] = -900;
    results[33] = 150;
    QWidget mainWindow;
    frmYkarr* w = showRanking(f.ledger, &mainWindow);
    QEvent activate(QEvent::WindowActivate);
    // Activation refills the grid from PeiFuNum, so the values read below are those at this
    // moment.
    QCoreApplication::sendEvent(w, &activate);
    const auto cell = [&](int r, int c) { return w->MSFlexGrid1->item(r, c)->text(); };
    EXPECT_EQ(w->windowTitle(), "盈亏排序");
    EXPECT_EQ(w->MSFlexGrid1->rowCount(), 49);
    EXPECT_EQ(w->MSFlexGrid1->horizontalHeaderItem(0)->text(), "序号");
    // Rows are sorted by value, smallest first. Column 0 is the rank, column 1 the slot and column
    // 2 the value, so slot 7 with -900 ranks first and slot 33 with 150 last.
    EXPECT_EQ(cell(0, 0) + " " + cell(0, 1) + " " + cell(0, 2), "1 7 -900");
    EXPECT_EQ(cell(1, 0) + " " + cell(1, 1) + " " + cell(1, 2), "2 20 -200");
    EXPECT_EQ(cell(2, 2), "0");
    EXPECT_EQ(cell(48, 0) + " " + cell(48, 1) + " " + cell(48, 2), "49 33 150");

    // Coming back to the window lists the results of that moment.
    results[33] = -1000;
    QCoreApplication::sendEvent(w, &activate);
    EXPECT_EQ(cell(0, 1) + " " + cell(0, 2), "33 -1000");
    // A second call hands back the window already open instead of creating another.
    EXPECT_EQ(showRanking(f.ledger, &mainWindow), w);
}

// The ranking opens centred on the main window; the draw column of the history
// is wide enough for the whole draw, with the sums still under their columns.
TEST_F(HistoryWindows, TheRankingOpensCentredOnTheMainWindow)
{
    QWidget mainWindow;
    mainWindow.setGeometry(60, 8, 640, 584); // within the test screen, the ranking fits inside
    frmYkarr* w = showRanking(f.ledger, &mainWindow);
    // Placed before the desktop adds its frame: centred to within the frame's size.
    const QSize frame = w->frameGeometry().size() - w->size();
    EXPECT_LE((w->frameGeometry().center() - mainWindow.frameGeometry().center()).manhattanLength(),
              2 + frame.width() + frame.height());
    w->close();
}

TEST_F(HistoryWindows, TheDrawColumnShowsTheWholeDraw)
{
    addHistory(2006020, "张三", 5, 0, 0, 5);
    ASSERT_TRUE(exec(db(), "UPDATE Lishi SET Kaijiang = '05 12 23 34 41 48+03'"));
    frmYingKui w(f.ledger, frmYingKui::Rows::Customer);
    const QFontMetrics fm(w.MSFlexGrid1->font());
    // The 6 pixels leave a margin beside the text, so neither the full draw nor the period is cut
    // off.
    EXPECT_GE(w.MSFlexGrid1->columnWidth(1), fm.horizontalAdvance("05 12 23 34 41 48+03") + 6);
    EXPECT_GE(w.MSFlexGrid1->columnWidth(0), fm.horizontalAdvance("2006020") + 6);
    // The sums grid copies each column width so every sum sits under its column.
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(w.MSFlexGrid2->columnWidth(c), w.MSFlexGrid1->columnWidth(c)) << c;
    // Scrolled sideways, the sums stay under their columns.
    w.show();
    QScrollBar* bar = w.MSFlexGrid1->horizontalScrollBar();
    bar->setValue(bar->maximum());
    // Scrolling the list sideways moves the sums grid by the same amount.
    EXPECT_EQ(w.MSFlexGrid2->horizontalScrollBar()->value(), bar->value());
}

// On a 1366×768 screen the history windows grow to show every column with its
// whole text, "输赢" the last, and stay on the screen.
TEST_F(HistoryWindows, EveryColumnIsInViewOnA1366x768Screen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(1366, 768)) << "the test program runs on a 1366x768 screen";
    // Very large amounts and a long name force the columns wider than the sample data would.
    addHistory(2006020, "总计", 123456789.5, 987654321, 12345678, -1234567890);
    addHistory(2006020, "Zhangsan2024-Wangwu", 123456789.5, 987654321, 12345678, -1234567890);
    ASSERT_TRUE(exec(db(), "UPDATE Lishi SET Kaijiang = '05 12 23 34 41 48+03'"));
    std::vector<std::unique_ptr<HistoryWindow>> windows;
    windows.push_back(std::make_unique<frmYingKui>(f.ledger, frmYingKui::Rows::Total));
    windows.push_back(std::make_unique<frmYingKuiEdit>(f.ledger));
    for (auto& w : windows) {
        const std::string name = w->objectName().toStdString();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get())) << name;
        QTableWidget* grid = w->MSFlexGrid1;
        EXPECT_LE(grid->columnViewportPosition(7) + grid->columnWidth(7), grid->viewport()->width()) << name;
        // A horizontal scroll maximum of 0 means all eight columns fit without scrolling.
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << name;
        const QFontMetrics fm(grid->font());
        EXPECT_GE(grid->columnWidth(7), fm.horizontalAdvance("-1234567890") + 6) << name;
        const QAbstractItemView* items = grid; // the size hints are public here
        for (int c = 0; c < 8; ++c) // every text whole
            EXPECT_GE(grid->columnWidth(c), items->sizeHintForColumn(c)) << name << " " << c;
        // The window, frame included, must lie within the screen's available area.
        EXPECT_TRUE(screen.contains(w->frameGeometry())) << name;
        w->close();
    }
}

// A history of more than 27 rows opens at its end, the latest periods in view;
// one of 27 rows at its top.
TEST_F(HistoryWindows, ALongHistoryOpensAtItsEnd)
{
    // 27 rows open at the top; 30 rows, more than 27, open scrolled to the end.
    for (int rows : {27, 30}) {
        ASSERT_TRUE(exec(db(), "DELETE FROM Lishi"));
        for (int i = 0; i < rows; ++i)
            addHistory(2006001 + i, "总计", 5, 0, 0, 5);
        frmYingKuiEdit w(f.ledger);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // Lets queued events run before the scroll bar is read.
        QCoreApplication::processEvents();
        QScrollBar* bar = w.MSFlexGrid1->verticalScrollBar();
        if (rows > 27) {
            EXPECT_GT(bar->maximum(), 0);
            EXPECT_EQ(bar->value(), bar->maximum());
        } else {
            EXPECT_EQ(bar->value(), 0);
        }
    }
}

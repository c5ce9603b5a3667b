// Bet maintenance through the main window: the buttons beside the keypad, the
// commands of the posting list's menu "管理" on the picked row, and what the
// window shows after each.

#include "MainRoadFixture.h"
#include "ShownPixels.h"
#include "display/PostingList.h"
#include "maintenance/Maintenance.h"
#include "store/Db.h"
#include "widgets/ui/SteadyScrollBar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace ost;

namespace {

const QString kT1 = QStringLiteral("2024-05-01 09:30:00");
const QString kT2 = QStringLiteral("2024-05-01 09:31:07");
const QString kT3 = QStringLiteral("2024-05-01 09:32:15");

class MaintenanceWindow : public ost::test::MainRoad {
protected:
    void SetUp() override
    {
        MainRoad::SetUp();
        if (HasFatalFailure())
            return;
        addCustomers({"甲"});
        post(kT1, "码3", 100, 3);
        post(kT2, "码4", 25, 4);
        post(kT3, "码5", 50, 5);
        ASSERT_TRUE(ledger.mirror().load(store.main()));
        ledger.refreshByView();
        ASSERT_EQ(listedBets(), (QStringList{"码3", "码4", "码5"}));
    }
    void TearDown() override
    {
        ui().mnuMang->hide();
        MainRoad::TearDown();
    }

    // A posting of one number for the current customer, straight into the tables.
    void post(const QString& time, const QString& bet, int money, int num)
    {
        ASSERT_TRUE(appendRow(store.main(), "XiaZu",
                                  {{"idx", num}, {"Name", "甲"}, {"Time", time}, {"Bet", bet},
                                   {"Money", QString::number(money)}, {"bolTm", 1}}));
        ASSERT_TRUE(appendRow(store.main(), "Tema",
                                  {{"Name", "甲"}, {"Time", time}, {"Type", 0}, {"Peilv", 4000},
                                   {"Huishui", 10}, {QStringLiteral("num%1").arg(num), money}}));
    }

    QAction* action(const char* name) { return ui().mnuMang->findChild<QAction*>(QLatin1String(name)); }

    QStringList listedAmounts()
    {
        QStringList out;
        for (int r = 0; r < ui().postingModel->rowCount(); ++r)
            out << ui().postingModel->text(r, 3) + u'=' + ui().postingModel->text(r, 4);
        return out;
    }

    // A left click on a row of the list, then a right click elsewhere on it.
    void pickRow(int row)
    {
        QWidget* viewport = ui().MSFlexGrid1->viewport();
        if (row >= 0)
            QTest::mouseClick(viewport, Qt::LeftButton, {},
                              ui().MSFlexGrid1->visualRect(ui().postingModel->index(row, 0)).center());
        QTest::mouseClick(viewport, Qt::RightButton);
        ui().mnuMang->hide();
    }
};

TEST_F(MaintenanceWindow, TheButtonDeletesTheLastPostingAndTheMenuThePickedOne)
{
    EXPECT_EQ(text("lblYa_5"), "50");
    prompter.confirmations = {true};
    QTest::mouseClick(ui().Command9, Qt::LeftButton);
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "是否删除上次投注记录？");
    EXPECT_EQ(prompter.questions[0].title, "删除投注");
    EXPECT_EQ(listedBets(), (QStringList{"码3", "码4"}));
    EXPECT_EQ(text("lblYa_5"), "");

    pickRow(0);
    prompter.confirmations = {true};
    action("mnuDelZhu")->trigger();
    ASSERT_EQ(prompter.questions.size(), 2u);
    EXPECT_EQ(prompter.questions[1].text, "是否删除投注时间为" + kT1 + "的投注记录？");
    EXPECT_EQ(listedBets(), QStringList{"码4"});
    EXPECT_EQ(text("lblYa_3"), "");
    EXPECT_EQ(text("lblYa_4"), "25");

    // After the redisplay the header row is current again: the pick is refused.
    pickRow(-1);
    EXPECT_EQ(window->pickedPosting().SltTime, "下注时间");
    for (const char* name : {"mnuDelZhu", "mnuModfyZhu"}) {
        prompter.messages.clear();
        action(name)->trigger();
        ASSERT_EQ(prompter.messages.size(), 1u) << name;
        EXPECT_EQ(prompter.messages[0].text, "请先用鼠标左键选择某一期然后再是用鼠标右键弹出管理本菜单");
        EXPECT_EQ(prompter.messages[0].title, "错误,没有相关选项");
    }
    EXPECT_EQ(prompter.questions.size(), 2u);
    EXPECT_EQ(listedBets(), QStringList{"码4"});
}

TEST_F(MaintenanceWindow, TheButtonChangesTheLastPostingAndTheMenuThePickedOne)
{
    prompter.answers = {QString("200")};
    QTest::mouseClick(ui().Command11, Qt::LeftButton);
    EXPECT_TRUE(prompter.questions.empty());
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].prompt, "请输入修改上次投注金额：");
    EXPECT_EQ(prompter.asked[0].title, "设置金额");
    EXPECT_EQ(prompter.asked[0].defaultText, "50");
    EXPECT_EQ(listedAmounts(), (QStringList{"码3=100", "码4=25", "码5=200"}));
    EXPECT_EQ(text("lblYa_5"), "200");

    pickRow(1);
    prompter.confirmations = {true};
    prompter.answers = {QString("30")};
    action("mnuModfyZhu")->trigger();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "是否修改投注时间为" + kT2 + "的投注记录？");
    EXPECT_EQ(prompter.questions[0].title, "修改投注");
    EXPECT_EQ(prompter.asked[1].defaultText, "25");
    EXPECT_EQ(listedAmounts(), (QStringList{"码3=100", "码4=30", "码5=200"}));
    EXPECT_EQ(text("lblYa_4"), "30");
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(MaintenanceWindow, ClearingShowsAnEmptyLedger)
{
    ASSERT_TRUE(appendRow(store.main(), "Lishi", {{"Qihao", 2024018}, {"Name", "甲"}}));
    QTest::mouseClick(window->findChild<QLabel*>("lblNum_9"), Qt::LeftButton);
    ASSERT_TRUE(ui().chkNum[9]->isChecked());
    ASSERT_FALSE(text("lblKai_3").isEmpty());

    prompter.confirmations = {false};
    QTest::mouseClick(ui().Command12, Qt::LeftButton);
    EXPECT_EQ(prompter.questions.back().text, "是否清空该期所有投注记录？");
    EXPECT_EQ(prompter.questions.back().title, "清空投注");
    EXPECT_EQ(listedBets().size(), 3);

    prompter.confirmations = {true};
    QTest::mouseClick(ui().Command12, Qt::LeftButton);
    EXPECT_EQ(ui().postingModel->rowCount(), 0);
    EXPECT_EQ(rowCount(store.main(), "XiaZu"), 0);
    EXPECT_EQ(rowCount(store.main(), "Tema"), 0);
    EXPECT_EQ(rowCount(store.main(), "Lishi"), 1);
    EXPECT_EQ(ui().Combo1->currentText(), "甲");
    for (int n = 1; n <= 49; ++n) {
        EXPECT_EQ(ui().MSFlexGrid2->item(n - 1, 0)->text(), QString::number(n));
        EXPECT_EQ(ui().MSFlexGrid2->item(n - 1, 1)->text(), "0");
        EXPECT_EQ(text(QStringLiteral("lblYa_%1").arg(n)), "");
        EXPECT_EQ(text(QStringLiteral("lblKai_%1").arg(n)), "");
        EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblKai_%1").arg(n))->toolTip(), "");
        EXPECT_EQ(text(QStringLiteral("lblCe_%1").arg(n)), "");
    }
    for (const char* name : {"lblSxJin_1", "lblBs_1", "lblBsDS_6", "lblDx_2", "lblDxDs_4", "lblHeDs_1",
                             "lblDuoXiao_4", "lblPtlXiao_3"})
        EXPECT_EQ(text(name), "0") << name;
    for (QLabel* l : {ui().lblPtXiao, ui().lblZdlr, ui().lblZxlr, ui().lblPjlr, ui().lblYm, ui().lblHeji,
                      ui().lblHeshui})
        EXPECT_EQ(l->text(), "0") << l->objectName().toStdString();
    for (QLabel* l : {ui().lblCe[50], ui().lblMai[50], ui().lblMaiPer[50], ui().lblMaiPtx[1], ui().lblMaiPtlx[2]})
        EXPECT_EQ(l->text(), "") << l->objectName().toStdString();
    // The selection is cleared as by "清除".
    EXPECT_FALSE(ui().chkNum[9]->isChecked());
    EXPECT_TRUE(ui().Text1->text().isEmpty());
    EXPECT_TRUE(prompter.messages.empty());
}

// A posting deleted from the middle of a list longer than the grid, kept at
// its newest row: the list's scroll bar looks, in the window, as a fresh
// painting of it, in a short list, whose handle grows, and in a long one,
// whose handle stays where it was and is not painted again.
TEST_F(MaintenanceWindow, TheListsScrollBarLooksAsFreshlyPaintedAfterAMiddlePostingIsDeleted)
{
    auto* bar = dynamic_cast<SteadyScrollBar*>(ui().MSFlexGrid1->verticalScrollBar());
    ASSERT_NE(bar, nullptr);
    int posted = 0;
    for (const auto& [postings, skips] : {std::pair{12, false}, std::pair{400, true}}) {
        {
            Transaction tx(store.main());
            for (; posted < postings; ++posted)
                post(QStringLiteral("2024-05-01 10:%1:00").arg(posted, 3, 10, QLatin1Char('0')), "码6", 10, 6);
            ASSERT_TRUE(tx.commit());
        }
        ASSERT_TRUE(ledger.mirror().load(store.main()));
        ledger.refreshByView();
        ost::test::paintPending();
        ASSERT_TRUE(bar->isVisible()) << postings;
        ASSERT_EQ(bar->value(), bar->maximum()) << postings;
        const int rows = ui().postingModel->rowCount();
        const std::size_t skipped = bar->repaintsSkipped();
        prompter.confirmations = {true};
        const QString middle = QStringLiteral("2024-05-01 10:%1:00").arg(posted / 2, 3, 10, QLatin1Char('0'));
        mnuDelZhuClick(ledger, PostingPick{middle, QStringLiteral("码6"), 10});
        ost::test::paintPending();
        ASSERT_EQ(ui().postingModel->rowCount(), rows - 1) << postings;
        EXPECT_EQ(bar->value(), bar->maximum()) << postings;
        EXPECT_EQ(bar->repaintsSkipped() > skipped, skips) << postings;
        const QImage shown = ost::test::shownPixels(bar);
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(shown == ost::test::freshPixels(bar)) << postings;
    }
}

// Counts the paintings of a widget.
class PaintCount : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// A posting deleted from the middle of a long list refills the list, but its
// header keeps its titles, columns and widths and is not painted again: what
// it shows is a fresh painting of it.
TEST_F(MaintenanceWindow, TheListsHeaderIsNotPaintedAgainAfterAMiddlePostingIsDeleted)
{
    QTableView* grid = ui().MSFlexGrid1;
    QHeaderView* header = grid->horizontalHeader();
    {
        Transaction tx(store.main());
        for (int i = 0; i < 400; ++i)
            post(QStringLiteral("2024-05-01 10:%1:00").arg(i, 3, 10, QLatin1Char('0')), "码6", 10, 6);
        ASSERT_TRUE(tx.commit());
    }
    ASSERT_TRUE(ledger.mirror().load(store.main()));
    ledger.refreshByView();
    ost::test::paintPending();
    ost::test::paintPending(); // the window's scroll area settles after the first

    std::vector<int> places;
    for (int c = 0; c < kPostingListColumns; ++c)
        places.push_back(grid->columnViewportPosition(c));
    const int rows = ui().postingModel->rowCount();
    PaintCount count;
    header->viewport()->installEventFilter(&count);
    prompter.confirmations = {true};
    mnuDelZhuClick(ledger, PostingPick{QStringLiteral("2024-05-01 10:200:00"), QStringLiteral("码6"), 10});
    ost::test::paintPending();
    ASSERT_EQ(ui().postingModel->rowCount(), rows - 1);
    EXPECT_EQ(count.paints, 0);
    ASSERT_EQ(header->count(), kPostingListColumns);
    for (int c = 0; c < kPostingListColumns; ++c) {
        EXPECT_EQ(header->model()->headerData(c, Qt::Horizontal).toString(), PostingListModel::headerText(c));
        EXPECT_EQ(grid->columnViewportPosition(c), places[std::size_t(c)]) << c;
    }
    const QImage shown = ost::test::shownPixels(header);
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(shown == ost::test::freshPixels(header));
}

// A posting changed in the middle of a long list, out of view, leaves the list
// where it was: its rows, scroll position and columns, not painted again. A
// posting changed in view shows its new amount, as a fresh painting shows it.
// With the list scrolled away from the newest posting, a change shows it again.
TEST_F(MaintenanceWindow, AChangedPostingOutOfViewLeavesTheListUnpaintedAndOneInViewShowsItsAmount)
{
    QTableView* grid = ui().MSFlexGrid1;
    const auto time = [](int i) { return QStringLiteral("2024-05-01 10:%1:00").arg(i, 3, 10, QLatin1Char('0')); };
    {
        Transaction tx(store.main());
        for (int i = 0; i < 400; ++i)
            post(time(i), "码6", 10, 6);
        ASSERT_TRUE(tx.commit());
    }
    ASSERT_TRUE(ledger.mirror().load(store.main()));
    ledger.refreshByView();
    ost::test::paintPending();
    ost::test::paintPending(); // the window's scroll area settles after the first
    const int rows = ui().postingModel->rowCount();
    const int scrolled = grid->verticalScrollBar()->value();
    ASSERT_EQ(scrolled, grid->verticalScrollBar()->maximum());
    std::vector<int> widths;
    for (int c = 0; c < kPostingListColumns; ++c)
        widths.push_back(grid->columnWidth(c));
    // The row that lists a posting's time.
    const auto rowOf = [&](const QString& t) {
        for (int r = 0; r < rows; ++r)
            if (ui().postingModel->text(r, 2) == t)
                return r;
        return -1;
    };
    // "修改该次下注" of the posting at a time, answered OK and with an amount.
    const auto change = [&](int i, const char* amount) {
        prompter.confirmations = {true};
        prompter.answers = {QString::fromLatin1(amount)};
        mnuModfyZhuClick(ledger, PostingPick{time(i), QStringLiteral("码6"), 10});
        ost::test::paintPending();
    };

    PaintCount count;
    grid->viewport()->installEventFilter(&count);
    change(200, "77");
    EXPECT_EQ(count.paints, 0);
    EXPECT_EQ(grid->verticalScrollBar()->value(), scrolled);
    for (int c = 0; c < kPostingListColumns; ++c)
        EXPECT_EQ(grid->columnWidth(c), widths[std::size_t(c)]) << c;
    ASSERT_EQ(ui().postingModel->rowCount(), rows);
    const int middle = rowOf(time(200));
    ASSERT_GE(middle, 0);
    EXPECT_EQ(ui().postingModel->text(middle, 4), "77");

    const int newest = rowOf(time(399));
    ASSERT_GE(newest, 0);
    change(399, "88");
    EXPECT_GT(count.paints, 0);
    EXPECT_EQ(grid->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(ui().postingModel->text(newest, 4), "88");
    const QRect cell = grid->visualRect(ui().postingModel->index(newest, 4));
    ASSERT_TRUE(grid->viewport()->rect().contains(cell));
    const QImage shown = ost::test::shownPixels(grid->viewport());
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(shown == ost::test::freshPixels(grid->viewport()));

    // Scrolled away from the newest posting, as any refresh of the list.
    grid->verticalScrollBar()->setValue(0);
    ost::test::paintPending();
    change(3, "99");
    EXPECT_EQ(grid->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(ui().postingModel->text(rowOf(time(3)), 4), "99");
    EXPECT_TRUE(prompter.messages.empty());
}

} // namespace

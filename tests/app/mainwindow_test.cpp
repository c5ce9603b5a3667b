// The main window's frame: fitting to the work area, the view and panel strips,
// the flags taken from the boxes at load, the switch ticks, the menus and the
// keys typed on the tab strips.

#include "FakePrompter.h"
#include "LedgerFiles.h"
#include "ledger/AppState.h"
#include "coordinator/Ledger.h"
#include "ledger/Prompter.h"
#include "store/SettingsStore.h"
#include "store/Store.h"
#include "app/ui/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <utility>
#include <gtest/gtest.h>

using namespace ost;
using ost::test::FakePrompter;

namespace {

// The window with what the ledger asks of it and what the tab strips hand on counted.
class CountingWindow : public MainWindow {
public:
    using MainWindow::MainWindow;
    // Each key the tab strips hand on is appended in arrival order, so the key test can compare
    // one string; Return and Escape show up as their control characters.
    void formKeyPress(QChar key) override { keys += key; }
    // The view-strip tests compare these counts as running totals.
    void showComputation() override { ++computations; }
    void showPostingList() override { ++lists; }
    // A fresh window is built for every test in SetUp, so the keys start empty and both counters
    // start at zero.
    QString keys;
    int computations = 0;
    int lists = 0;
};

// SetUp aborts the test before any window exists if the two data folders are unusable or the store
// cannot open; otherwise each test gets its own CountingWindow over the ledger.
class MainWindowTest : public ::testing::Test, protected test::LedgerFiles {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid() && config.isValid());
        // The store's own error text is streamed as the failure message, so a failed open says
        // why.
        ASSERT_TRUE(store.open()) << store.error().toStdString();
        // The window is built only after the store has opened; the load-step tests read flags that
        // are already set by construction, before any click.
        window = std::make_unique<CountingWindow>(ledger);
    }

    // The lookup searches the window's whole child tree by object name. EXPECT rather than ASSERT
    // records the missing name and lets the test go on.
    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        T* w = window->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // isHidden reports the widget's own hidden flag, so this works while the window itself is not
    // shown, when isVisible would be false for every child.
    bool shown(const QString& name) const { return !find(name)->isHidden(); }
    // QAction is a QObject child of the window, so the same name search finds menu items.
    QAction* action(const QString& name) const { return find<QAction>(name); }

    std::unique_ptr<CountingWindow> window;
};

// --- fitting ---------------------------------------------------------------------------

TEST(FitWindow, TakesTheWorkAreaOnlyWhereTheSizesDiffer)
{
    // Every case is measured against this 1280x720 design: a factor is the work size divided by
    // the design size.
    const QRect design(0, 0, 1280, 720);
    // Each case gives a work area, the window rectangle expected from it and the two scale
    // factors; for example, a width of 1366 gives kx = 1366/1280 = 1.0671875.
    const struct {
        QRect work;
        QRect window;
        float kx, ky;
    } cases[] = {
        {QRect(0, 0, 1280, 720), QRect(0, 0, 1280, 720), 1.0f, 1.0f},
        {QRect(10, 20, 1280, 720), QRect(0, 0, 1280, 720), 1.0f, 1.0f},     // same size: nothing moves
        {QRect(0, 0, 2560, 720), QRect(0, 0, 2560, 720), 2.0f, 1.0f},
        {QRect(50, 30, 1280, 600), QRect(0, 30, 1280, 600), 1.0f, 600.0f / 720.0f}, // width equal
        {QRect(50, 30, 1366, 720), QRect(50, 0, 1366, 720), 1366.0f / 1280.0f, 1.0f}, // height equal
        {QRect(0, 40, 1366, 728), QRect(0, 40, 1366, 728), 1366.0f / 1280.0f, 728.0f / 720.0f},
        {QRect(), QRect(0, 0, 1280, 720), 1.0f, 1.0f},                          // no work area
    };
    // The failure message names the work size, because several cases share a position.
    for (const auto& c : cases) {
        const WindowFit fit = fitWindow(design, c.work);
        EXPECT_EQ(fit.window, c.window) << c.work.width() << "x" << c.work.height();
        EXPECT_FLOAT_EQ(fit.kx, c.kx);
        EXPECT_FLOAT_EQ(fit.ky, c.ky);
    }
}

// The frame the desktop draws (title bar, borders) fits in the work area with
// the window: at 1366x768 and 1920x1080 the title bar is on the screen.
TEST(FitWindow, TheFrameStaysWithinTheWorkArea)
{
    // The frame margins are subtracted from the work area before scaling. In the first case, 740
    // high less 24 and 1 leaves 715, so ky = 715/720.
    const QRect design(0, 0, 1280, 720);
    const struct {
        QRect work;
        QMargins frame;
    } cases[] = {
        {QRect(0, 0, 1366, 740), QMargins(1, 24, 1, 1)},
        {QRect(0, 28, 1366, 740), QMargins(4, 28, 4, 4)}, // a panel above
        {QRect(0, 0, 1920, 1050), QMargins(1, 24, 1, 1)},
        {QRect(0, 0, 1282, 745), QMargins(1, 24, 1, 1)},  // frame and design fill it exactly
        {QRect(0, 0, 1366, 768), QMargins()},             // no frame: the whole work area
    };
    // Adding the frame back to the client rectangle must fill the work area from top to bottom.
    // Left and right are looser.
    for (const auto& c : cases) {
        const WindowFit fit = fitFramedWindow(design, c.work, c.frame);
        const QRect framed = fit.window.marginsAdded(c.frame);
        EXPECT_EQ(framed.top(), c.work.top()) << c.work.width() << "x" << c.work.height();
        EXPECT_EQ(framed.bottom(), c.work.bottom()) << c.work.width() << "x" << c.work.height();
        // The left edge is pinned only when the width changed. In the 1282x745 case the client is
        // exactly 1280 wide, so it may keep its left like the unframed width-equal case.
        if (fit.window.width() != design.width())
            EXPECT_EQ(framed.left(), c.work.left()) << c.work.width() << "x" << c.work.height();
        // The framed right edge may pass the work area only by the frame's own right margin.
        EXPECT_LE(framed.right(), c.work.right() + c.frame.right());
        EXPECT_FLOAT_EQ(fit.ky, float(c.work.height() - c.frame.top() - c.frame.bottom()) / 720.0f);
    }
    EXPECT_EQ(fitFramedWindow(design, QRect(0, 0, 1366, 768), QMargins()).window, QRect(0, 0, 1366, 768));
}

TEST_F(MainWindowTest, OnTheDesignSizeNothingMoves)
{
    // Fitting to the design rectangle must leave each factor at 1 and each recorded widget at its
    // recorded geometry and point size.
    window->fitToWorkArea(MainWindow::designRect());
    EXPECT_FLOAT_EQ(window->kx(), 1.0f);
    EXPECT_FLOAT_EQ(window->ky(), 1.0f);
    EXPECT_EQ(window->geometry(), MainWindow::designRect());
    const auto& scaler = window->scaler();
    int checked = 0;
    // Only widgets the scaler recorded are compared; the rest are skipped and not counted.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!scaler.contains(w))
            continue;
        ++checked;
        EXPECT_EQ(w->geometry(), scaler.designGeometry(w)) << w->objectName().toStdString();
        EXPECT_DOUBLE_EQ(w->font().pointSizeF(), scaler.designPointSize(w)) << w->objectName().toStdString();
    }
    // Equal counts mean every recorded widget is still a child of the window.
    EXPECT_EQ(checked, scaler.count());
    EXPECT_GT(checked, 700); // the board, the panels and the sheet are all recorded
}

TEST_F(MainWindowTest, TwiceAsWideDoublesLeftAndWidthButNotOptionButtons)
{
    // A 2560x720 work area gives kx = 2 and ky = 1, so lefts and widths double while tops and
    // heights stay.
    window->fitToWorkArea(QRect(0, 0, 2560, 720));
    EXPECT_EQ(window->geometry(), QRect(0, 0, 2560, 720));
    const auto& scaler = window->scaler();

    // The list covers labels, boxes, buttons, frames, both grids, the panels, both strips and the
    // text and combo boxes.
    const char* scaled[] = {"lblNum_5", "chkNum_7", "lblSx_3", "lblCe_0", "lblMai_56", "cmdNum_10", "cmdNumOK",
                            "Command9", "Frame1", "Frame2", "fraChiTu", "MSFlexGrid1", "MSFlexGrid2",
                            "chkTm", "Check4", "PicCe_2", "PicRect_9", "Picture1", "TabStrip1", "TabStrip2",
                            "Text1", "Text2", "Combo1", "txtInNum_1", "txtInHeDs_2"};
    for (const char* name : scaled) {
        QWidget* w = find(QLatin1String(name));
        const QRect d = scaler.designGeometry(w);
        EXPECT_EQ(w->geometry(), QRect(2 * d.x(), d.y(), 2 * d.width(), d.height())) << name;
    }
    // Text and combo boxes double their font; labels and buttons keep theirs.
    for (const char* name : {"Text1", "Text2", "Combo1", "txtInNum_1"}) {
        QWidget* w = find(QLatin1String(name));
        EXPECT_DOUBLE_EQ(w->font().pointSizeF(), 2 * scaler.designPointSize(w)) << name;
    }
    for (const char* name : {"lblSx_3", "cmdNum_3", "chkTm", "lblYa_7"}) {
        QWidget* w = find(QLatin1String(name));
        EXPECT_DOUBLE_EQ(w->font().pointSizeF(), scaler.designPointSize(w)) << name;
    }
    // The option buttons keep their design geometry even at double width.
    for (const char* name : {"Option3_0", "Option3_1", "Option2_1", "Option1_2"}) {
        QWidget* w = find(QLatin1String(name));
        EXPECT_EQ(w->geometry(), scaler.designGeometry(w)) << name;
    }
    // Column widths are not scaled.
    auto* grid = find<QTableWidget>(QStringLiteral("MSFlexGrid2"));
    // Integer division: 800/15 is 53 and 1600/15 is 106, unchanged by kx.
    EXPECT_EQ(grid->columnWidth(0), 800 / 15);
    EXPECT_EQ(grid->columnWidth(1), 1600 / 15);
}

// The controls then follow the height, never lower than designed: a lower
// window scrolls to them.
TEST_F(MainWindowTest, WidthAlreadyEqualKeepsLeftAndWidthButTakesTopAndHeight)
{
    // At 600 high, ky is held at 1 instead of 600/720, so controls keep their design height. At
    // 900, ky = 1.25: a design top of 100 would become 125. The window's left is 0 because the
    // width already matches.
    for (const auto& [height, ky] : {std::pair{600, 1.0f}, std::pair{900, 900.0f / 720.0f}}) {
        window->fitToWorkArea(QRect(50, 30, 1280, height));
        EXPECT_EQ(window->geometry(), QRect(0, 30, 1280, height));
        QWidget* w = find(QStringLiteral("lblNum_49"));
        const QRect d = window->scaler().designGeometry(w);
        EXPECT_EQ(w->geometry(), QRect(d.x(), qRound(d.y() * ky), d.width(), qRound(d.height() * ky))) << height;
    }
}

TEST_F(MainWindowTest, RefittingStartsFromTheDesign)
{
    // The first fit to 2560x1440 must leave no trace: fitting twice to 1366x768 gives the same
    // Frame2 geometry, so each fit scales from the recorded design values and not from the
    // previous result.
    window->fitToWorkArea(QRect(0, 0, 2560, 1440));
    window->fitToWorkArea(QRect(0, 0, 1366, 768));
    const QRect twice = find(QStringLiteral("Frame2"))->geometry();
    window->fitToWorkArea(QRect(0, 0, 1366, 768));
    EXPECT_EQ(find(QStringLiteral("Frame2"))->geometry(), twice);
}

// On the 1366x768 screen the screenshot shows, no scaled control leaves the window.
TEST_F(MainWindowTest, EveryRegionFitsTheWindowOnA1366x768WorkArea)
{
    window->fitToWorkArea(QRect(0, 0, 1366, 768));
    // The window is shown so that the central widget's rect and mapTo use the laid-out geometry.
    window->show();
    const QRect client = window->centralWidget()->rect();
    for (const char* name : {"MSFlexGrid1", "MSFlexGrid2", "Frame1", "Frame2", "PicCe_0", "TabStrip2", "Picture1"}) {
        QWidget* w = find(QLatin1String(name));
        // Each region is mapped into the central widget's coordinates and must lie wholly inside
        // its rectangle.
        const QRect r(w->mapTo(window->centralWidget(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(client.contains(r)) << name;
    }
    // Hiding leaves no visible window behind for later tests.
    window->hide();
}

// --- tab strips ------------------------------------------------------------------------

TEST_F(MainWindowTest, AtStartOnlyTheFirstPanelShowsAndTheSheetIsHidden)
{
    // Before any strip is touched, only panel 0 is shown, the sheet and its menu are hidden, both
    // strips sit at index 0 and the custom view is off.
    EXPECT_TRUE(shown(QStringLiteral("PicCe_0")));
    for (const char* name : {"PicCe_1", "PicCe_2", "PicCe_3", "Picture1"})
        EXPECT_FALSE(shown(QLatin1String(name))) << name;
    EXPECT_FALSE(window->ui().mnuWeishu->menuAction()->isVisible());
    EXPECT_EQ(window->ui().TabStrip1->currentIndex(), 0);
    EXPECT_EQ(window->ui().TabStrip2->currentIndex(), 0);
    EXPECT_FALSE(state.bolCustomView);
}

TEST_F(MainWindowTest, ResultStripShowsOnePanelAndRecomputesNothing)
{
    // The tabs are visited out of order, so each switch must also hide the panel shown before it.
    for (int tab : {2, 1, 3, 0}) {
        window->ui().TabStrip1->setCurrentIndex(tab);
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(shown(QStringLiteral("PicCe_%1").arg(p)), p == tab) << tab << " " << p;
    }
    EXPECT_EQ(window->computations, 0);
}

TEST_F(MainWindowTest, ViewStripSwitchesTheViewAndShowsTheSheetOnlyWithItsTab)
{
    // The rows trace running totals. Tab 1 sets the custom view and counts one computation and one
    // list. Tab 2 keeps whatever view came before and adds nothing. Tab 0 clears the view and
    // counts again. That gives 1,1 then 1,1, 2,2, 2,2 and 3,3.
    QTabBar* strip = window->ui().TabStrip2;
    QAction* weishu = window->ui().mnuWeishu->menuAction();
    const struct {
        int tab;
        bool customView, sheet;
        int computations, lists; // totals so far
    } steps[] = {
        {1, true, false, 1, 1},
        {2, true, true, 1, 1},   // the sheet keeps the current-customer view, no recomputation
        {0, false, false, 2, 2},
        {2, false, true, 2, 2},  // ... and the overall view
        {1, true, false, 3, 3},
    };
    for (const auto& s : steps) {
        strip->setCurrentIndex(s.tab);
        EXPECT_EQ(state.bolCustomView, s.customView) << s.tab;
        EXPECT_EQ(shown(QStringLiteral("Picture1")), s.sheet) << s.tab;
        // The mnuWeishu menu is visible exactly when the sheet is.
        EXPECT_EQ(weishu->isVisible(), s.sheet) << s.tab;
        EXPECT_EQ(window->computations, s.computations) << s.tab;
        EXPECT_EQ(window->lists, s.lists) << s.tab;
    }
}

TEST_F(MainWindowTest, ChoosingTheSheetPutsTheFocusIntoItsFirstBox)
{
    // Focus exists only in an active window, so the window is shown and activated first. The
    // ASSERT stops the test if the desktop never activates it.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->ui().TabStrip2->setCurrentIndex(2);
    // The box expected to get focus is the one at index 1 of txtInNum.
    EXPECT_TRUE(window->ui().txtInNum[1]->hasFocus());
    window->hide();
}

TEST_F(MainWindowTest, KeysTypedOnEitherTabStripReachTheKeyboardEntry)
{
    // Both strips feed the same sink, so characters typed on either arrive in one sequence.
    QTest::keyClicks(window->ui().TabStrip1, QStringLiteral("12+"));
    QTest::keyClick(window->ui().TabStrip2, Qt::Key_5);
    QTest::keyClick(window->ui().TabStrip2, Qt::Key_Return);
    QTest::keyClick(window->ui().TabStrip1, Qt::Key_Escape);
    EXPECT_EQ(window->keys, QStringLiteral("12+5\r\x1b"));
}

// --- load step -------------------------------------------------------------------------

TEST_F(MainWindowTest, LoadCopiesTheDesignStatesOfTheBoxes)
{
    // With no clicks made, every flag holds its box's design state: all on except bolSanlie.
    EXPECT_TRUE(state.bolMeimaSaved);
    EXPECT_TRUE(state.bolMeima);
    EXPECT_FALSE(state.bolSanlie);
    EXPECT_TRUE(state.bolKcHuishui);
    for (bool flag : {state.bolChkTm, state.bolChkSx, state.bolChkPtx, state.bolChkPtlx, state.bolChkBs,
                      state.bolChkBsDs, state.bolChkBsDx, state.bolChkDxDs, state.bolChkDx, state.bolChkDs,
                      state.bolChkHeds, state.bolChkDuoXiao})
        EXPECT_TRUE(flag);
}

TEST_F(MainWindowTest, EachBoxFeedsItsOwnFlag)
{
    const struct {
        const char* box;
        // A member pointer ties each box name to the AppState flag it must feed.
        bool AppState::*flag;
    } boxes[] = {
        {"Check1", &AppState::bolMeima},       {"Check4", &AppState::bolSanlie},
        {"Check2", &AppState::bolKcHuishui},   {"chkTm", &AppState::bolChkTm},
        {"chkSx", &AppState::bolChkSx},        {"chkPtx", &AppState::bolChkPtx},
        {"chkPtlx", &AppState::bolChkPtlx},    {"chkBs", &AppState::bolChkBs},
        {"chkBsDs", &AppState::bolChkBsDs},    {"chkBsDx", &AppState::bolChkBsDx},
        {"chkDxDs", &AppState::bolChkDxDs},    {"chkDx", &AppState::bolChkDx},
        {"chkDs", &AppState::bolChkDs},        {"chkHeds", &AppState::bolChkHeds},
        {"chkDuoXiao", &AppState::bolChkDuoXiao},
    };
    for (const auto& b : boxes) {
        auto* box = find<QCheckBox>(QLatin1String(b.box));
        const Qt::CheckState designed = box->checkState();
        // A partially checked box counts as set; only Unchecked clears the flag.
        for (Qt::CheckState s : {Qt::Unchecked, Qt::PartiallyChecked, Qt::Checked}) {
            box->setCheckState(s);
            window->copyBoxesToFlags();
            EXPECT_EQ(state.*b.flag, s != Qt::Unchecked) << b.box << " " << s;
            for (const auto& other : boxes)
                if (other.flag != b.flag)
                    EXPECT_EQ(state.*other.flag, other.flag != &AppState::bolSanlie) << b.box << " moved " << other.box;
        }
        // Restoring the box matters because the check on the other flags assumes every other box
        // is at its design state.
        box->setCheckState(designed);
    }
}

// --- menus -----------------------------------------------------------------------------

TEST_F(MainWindowTest, SwitchTicksFollowTheState)
{
    // startUp must succeed, since the ticks reflect the stored settings it loads.
    ASSERT_TRUE(window->startUp());
    const auto ticks = [&] {
        return QString("%1%2%3 %4%5%6")
            .arg(int(action("mnuIgnore")->isChecked()))
            .arg(int(action("mnuSxHm")->isChecked()))
            .arg(int(action("mnuTyjs")->isChecked()))
            .arg(int(action("mnuJqw_0")->isChecked()))
            .arg(int(action("mnuJqw_1")->isChecked()))
            .arg(int(action("mnuJqw_2")->isChecked()));
    };
    // The string holds the three switch ticks, a space, then the three precision items.
    EXPECT_EQ(ticks(), QStringLiteral("111 100")); // switches on unless stored off; precision 元

    // Each trigger toggles bolIgn49 and writes the new value under Qelvar/Ign49 in the settings;
    // "Default" is only the fallback read when the key is absent.
    action("mnuIgnore")->trigger();
    EXPECT_FALSE(state.bolIgn49);
    EXPECT_EQ(ticks(), QStringLiteral("011 100"));
    EXPECT_EQ(settings.value("Qelvar", "Ign49", "Default"), QStringLiteral("False"));
    action("mnuIgnore")->trigger();
    EXPECT_EQ(ticks(), QStringLiteral("111 100"));
    EXPECT_EQ(settings.value("Qelvar", "Ign49", "Default"), QStringLiteral("True"));

    action("mnuSxHm")->trigger();
    action("mnuTyjs")->trigger();
    EXPECT_FALSE(state.bolSxRHm);
    EXPECT_FALSE(state.bolSzty);
    EXPECT_EQ(ticks(), QStringLiteral("100 100"));

    // The precision items act as a group: choosing item 2 sets JqFormat to "0.00" and unticks the
    // others.
    action("mnuJqw_2")->trigger();
    EXPECT_EQ(state.JqFormat, QStringLiteral("0.00"));
    EXPECT_EQ(ticks(), QStringLiteral("100 001"));
    action("mnuJqw_2")->trigger(); // choosing the ticked item again keeps it ticked
    EXPECT_EQ(ticks(), QStringLiteral("100 001"));

    // showSwitches derives the ticks from the state again, so setting TzJq directly is enough to
    // test an out-of-range value.
    state.TzJq = 3; // a stored precision outside 0..2 ticks none
    window->showSwitches();
    EXPECT_EQ(ticks(), QStringLiteral("100 000"));
}

TEST_F(MainWindowTest, ZodiacNamesGoToTheBoardThePanelTheSheetAndTheMenu)
{
    // The year is stored before startUp, since the names are placed at start-up. With 2000,
    // position 1 gets 龙 and position 12 gets 蛇.
    settings.setValue("Tumvec", "Custom", "Year", "2000");
    ASSERT_TRUE(window->startUp());
    const QStringList names = {"龙", "兔", "虎", "牛", "鼠", "猪", "狗", "鸡", "猴", "羊", "马", "蛇"};
    for (int i = 1; i <= 12; ++i) {
        // The same name must appear on the board, the panel and the sheet label at position i, and
        // on the mnuPtx item at position i.
        for (const char* label : {"lblSx", "lblMaiPtxName", "lblInSx"})
            EXPECT_EQ(find<QLabel>(QStringLiteral("%1_%2").arg(label).arg(i))->text(), names[i - 1]) << label << i;
        EXPECT_EQ(action(QStringLiteral("mnuPtx_%1").arg(i))->text(), names[i - 1]);
    }
}

TEST_F(MainWindowTest, MenuBarHoldsItsMenusInOrder)
{
    QStringList titles;
    // Titles are compared with their & mnemonic markers, in menu-bar order.
    for (QAction* a : window->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"系统设置(&S)", "盈亏统计(&Y)", "软件帮助(&H)", "操作命令(&C)",
                                   "填单输入位数设定(&U)", "显示更新"}));
    QStringList setup;
    for (QAction* a : find<QMenu>(QStringLiteral("mnuSetup"))->actions())
        setup << a->text();
    EXPECT_EQ(setup, QStringList({"设置年份(&Y)", "默认赔率(&D)", "系统密码(&S)", "管理员设置(&M)",
                                  "特码赔付金额限额设置(&L)", "平特肖赔付金额限额设置(&N)",
                                  "平特连肖单项赔付限额设置(&E)", "单码金额投注限额设置(&X)",
                                  "大小单双生肖不计49码(&I)", "生肖按照映射号码计算赔率回水(&G)",
                                  "资金散列数额按照统一数额计算(&U)", "投注金额精确位数设定(&W)"}));
}

// The amount menu's captions are the amounts its entries post.
TEST_F(MainWindowTest, AmountMenuListsTheAmountOfEachEntry)
{
    // The captions follow steps: i 0..3 give 1..4, i 4 gives 5, i 5..8 give 10..40, i 9..18 give
    // 50..500, i 19..23 give 600..1000 and i 24..32 give 2000..10000.
    const auto amountOf = [](int i) {
        if (i <= 3) return i + 1;
        if (i == 4) return 5;
        if (i <= 8) return (i - 4) * 10;
        if (i <= 18) return (i - 8) * 50;
        if (i <= 23) return (i - 18) * 100 + 500;
        return (i - 23) * 1000 + 1000;
    };
    QMenu* menu = find<QMenu>(QStringLiteral("mnuXZ"));
    EXPECT_EQ(menu->title(), QStringLiteral("下注"));
    // ASSERT stops the test before indexing if the count differs.
    ASSERT_EQ(menu->actions().size(), 33);
    for (int i = 0; i < 33; ++i) {
        EXPECT_EQ(menu->actions()[i]->text(), QString::number(amountOf(i))) << i;
        EXPECT_EQ(menu->actions()[i]->objectName(), QStringLiteral("mnuXiazhu_%1").arg(i));
    }
}

TEST_F(MainWindowTest, RefreshCommandRefreshesByView)
{
    // The refresh item, named nnuNew, recomputes and relists once in the default view.
    action("nnuNew")->trigger();
    EXPECT_EQ(window->computations, 1);
    EXPECT_EQ(window->lists, 1);
}

} // namespace

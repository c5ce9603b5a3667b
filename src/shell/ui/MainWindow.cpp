/*
 * Builds the main window and passes what happens on it to the Ledger. The constructor registers
 * the window as the ledger's view, builds the menus, popup menus, panels and tab strips into ui_,
 * then runs formLoad, which reads those controls. Menu items and tab changes call the ledger's
 * handlers, and the show* methods copy the ledger's AppState back into labels, ticks and the
 * customer box. Tab strip 2 switches between the totals, the current customer's figures and the
 * fill-in entry panel. The destructor removes the window as the ledger's view, and closing the
 * window quits the application.
 */
#include "shell/ui/MainWindow.h"

#include "shell/Prompter.h"
#include "shell/ui/LoginDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableWidget>

namespace ost {

namespace {

// Starts from the application font and uses the CJK family only when it is installed; otherwise
// the application's family stays. The size is always 9 points.
QFont windowFont()
{
    QFont f = QApplication::font();
    const QString cjk = QStringLiteral("Noto Sans CJK SC");
    if (QFontDatabase::families().contains(cjk))
        f.setFamily(cjk);
    f.setPointSize(9);
    return f;
}

QMenu* addMenu(QWidget* owner, QMenuBar* bar, const char* name, const QString& title)
{
    auto* m = new QMenu(title, owner);
    m->setObjectName(QLatin1String(name));
    // Makes the menu take its font and palette from the owner window, so it uses the font set on
    // the main window.
    m->setAttribute(Qt::WA_WindowPropagation);
    bar->addMenu(m);
    return m;
}

QMenu* addSubMenu(QMenu* parent, const char* name, const QString& title)
{
    // The submenu belongs to its parent menu and is created through it.
    QMenu* m = parent->addMenu(title);
    m->setObjectName(QLatin1String(name));
    m->setAttribute(Qt::WA_WindowPropagation);
    return m;
}

QMenu* popupMenu(QWidget* owner, const char* name, const QString& title)
{
    auto* m = new QMenu(title, owner);
    m->setObjectName(QLatin1String(name));
    m->setAttribute(Qt::WA_WindowPropagation);
    return m;
}

// An item; without a handler it stays inert until its command is built.
QAction* addItem(QMenu* menu, const QString& name, const QString& text,
                 std::function<void()> handler = {})
{
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    if (handler)
        QObject::connect(a, &QAction::triggered, menu, [h = std::move(handler)] { h(); });
    return a;
}

} // namespace

MainWindow::MainWindow(Ledger& ledger, QWidget* parent) : QMainWindow(parent), ledger_(ledger)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Ostrevan"));
    setFont(windowFont());
    // The destructor clears this again, so the ledger never keeps a view that has been destroyed.
    ledger_.setView(this);

    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("workArea"));
    setCentralWidget(area);

    // Every builder runs before formLoad, because formLoad reads controls they put into ui_.
    buildMenus();
    buildPopupMenus();
    buildBoard(area);
    buildFigures(area);
    buildEntryFrame(area);
    buildFilterFrame(area);
    buildPostingList(area);
    buildResultPanels(area);
    buildSheet(area);
    buildTabStrips(area);

    formLoad();
}

MainWindow::~MainWindow() { ledger_.setView(nullptr); }

bool MainWindow::startUp()
{
    // Passes the ledger a function that runs the login dialog on this window. The result of the
    // start-up is returned as the ledger gives it.
    return ledger_.startUp([this] { return runLogin(ledger_, this); });
}

// --- load step -------------------------------------------------------------

void MainWindow::formLoad()
{
    // The ranking grid's column widths: 800 and 1600 twips.
    ui_.MSFlexGrid2->setColumnWidth(0, 800 / 15);
    // Dividing by 15 turns twips into pixels by integer division: 800 gives 53 and 1600 gives 106.
    ui_.MSFlexGrid2->setColumnWidth(1, 1600 / 15);

    // Fitting and scaling; without a screen the window stays as designed.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        fitToWorkArea(s->availableGeometry());
    else
        fitToWorkArea(designRect());

    // The fill-in menu and panel start hidden; tabStrip2Click shows them only for index 2.
    ui_.mnuWeishu->menuAction()->setVisible(false);
    ui_.Picture1->hide();
    // Shows PicCe[0] and hides the other panels. The call is made directly because TabStrip1 was
    // already connected when its tabs were added.
    tabStrip1Click(0);

    // The per-number data counts as saved at start. The check boxes' first states are then copied
    // into the flags, so the state matches the screen.
    ledger_.state().bolMeimaSaved = true;
    copyBoxesToFlags();
}

void MainWindow::fitToWorkArea(const QRect& workArea)
{
    // fitWindow derives the window rectangle and the x and y factors from the design rectangle and
    // the work area. The factors are kept in kx_ and ky_ and given to scaler_.
    const WindowFit fit = fitWindow(designRect(), workArea);
    kx_ = fit.kx;
    ky_ = fit.ky;
    setGeometry(fit.window);
    scaler_.scale(kx_, ky_);
}

void MainWindow::copyBoxesToFlags()
{
    // A partly checked box counts as on, because only Unchecked reads false.
    const auto on = [](const QCheckBox* box) { return box->checkState() != Qt::Unchecked; };
    AppState& st = ledger_.state();
    st.bolMeima = on(ui_.Check1);
    st.bolSanlie = on(ui_.Check4);
    st.bolKcHuishui = on(ui_.Check2);
    st.bolChkTm = on(ui_.chkTm);
    st.bolChkSx = on(ui_.chkSx);
    st.bolChkPtx = on(ui_.chkPtx);
    st.bolChkPtlx = on(ui_.chkPtlx);
    st.bolChkBs = on(ui_.chkBs);
    st.bolChkBsDs = on(ui_.chkBsDs);
    st.bolChkBsDx = on(ui_.chkBsDx);
    st.bolChkDxDs = on(ui_.chkDxDs);
    st.bolChkDx = on(ui_.chkDx);
    st.bolChkDs = on(ui_.chkDs);
    st.bolChkHeds = on(ui_.chkHeds);
    st.bolChkDuoXiao = on(ui_.chkDuoXiao);
}

// --- tab strips ------------------------------------------------------------------

void MainWindow::buildTabStrips(QWidget* area)
{
    ui_.TabStrip1 = placed(new QTabBar(area), QStringLiteral("TabStrip1"), ControlKind::TabStrip,
                           QRect(618, 462, 660, 24));
    // The caption order sets the indexes: tab k shows PicCe[k] in tabStrip1Click.
    for (const char* caption : {"亏损超额统计", "盈亏图形显示", "推荐最忧抛售", "每码超限额统计"})
        ui_.TabStrip1->addTab(QString::fromUtf8(caption));
    ui_.TabStrip1->setExpanding(false);
    ui_.TabStrip1->setDrawBase(false);

    ui_.TabStrip2 = placed(new QTabBar(area), QStringLiteral("TabStrip2"), ControlKind::TabStrip,
                           QRect(4, 2, 610, 24));
    // The indexes matter to tabStrip2Click: 0 shows the totals, 1 the current customer and 2 the
    // fill-in panel.
    for (const char* caption : {"所有用户总计", "当前用户统计", "当前用户填单式投注"})
        ui_.TabStrip2->addTab(QString::fromUtf8(caption));
    ui_.TabStrip2->setExpanding(false);
    ui_.TabStrip2->setDrawBase(false);

    // Key presses on either strip go through eventFilter to formKeyPress.
    for (QTabBar* strip : {ui_.TabStrip1, ui_.TabStrip2})
        strip->installEventFilter(this);
    // Connected after the tabs are added, so the currentChanged signal sent as the first tab is
    // added calls neither handler.
    connect(ui_.TabStrip1, &QTabBar::currentChanged, this, &MainWindow::tabStrip1Click);
    connect(ui_.TabStrip2, &QTabBar::currentChanged, this, &MainWindow::tabStrip2Click);
}

void MainWindow::tabStrip1Click(int index)
{
    // Every panel is hidden first. An index outside PicCe, such as -1 when a strip has no current
    // tab, therefore leaves them all hidden.
    for (QFrame* panel : ui_.PicCe)
        panel->hide();
    if (index >= 0 && index < int(ui_.PicCe.size()))
        ui_.PicCe[std::size_t(index)]->show();
}

void MainWindow::tabStrip2Click(int index)
{
    AppState& st = ledger_.state();
    // Index 2 only shows the fill-in panel and its menu and puts focus on txtInNum[1].
    // bolCustomView and the computed figures stay as they were.
    if (index == 2) {
        ui_.mnuWeishu->menuAction()->setVisible(true);
        ui_.Picture1->show();
        ui_.Picture1->raise();
        ui_.txtInNum[1]->setFocus();
        return;
    }
    ui_.mnuWeishu->menuAction()->setVisible(false);
    ui_.Picture1->hide();
    // Index 1 computes and lists the current customer's figures. Any other index, 0 included,
    // computes and lists the totals.
    if (index == 1) {
        st.bolCustomView = true;
        ledger_.JisuanCustom();
        ledger_.XianShiFlexCustom();
    } else {
        st.bolCustomView = false;
        ledger_.Jisuan();
        ledger_.XianShiFlex();
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the two strips are handled, and only the first character of their text
    // is passed on. Keys that give no text, such as arrows, are skipped. The event still goes to
    // the base class afterwards.
    if (event->type() == QEvent::KeyPress
        && (watched == ui_.TabStrip1 || watched == ui_.TabStrip2)) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (!text.isEmpty())
            formKeyPress(text.at(0));
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::formKeyPress(QChar) {}

// --- menus --------------------------------------------------------------------------

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    // Handlers that only need the ledger capture L by reference. Handlers that also refresh the
    // ticks capture this.
    Ledger& L = ledger_;

    QMenu* setup = addMenu(this, bar, "mnuSetup", QStringLiteral("系统设置(&S)"));
    addItem(setup, QStringLiteral("mnuYearSet"), QStringLiteral("设置年份(&Y)"), [&L] { L.mnuYearSetClick(); });
    addItem(setup, QStringLiteral("mnuPlSetup"), QStringLiteral("默认赔率(&D)"));
    addItem(setup, QStringLiteral("mnuPsw"), QStringLiteral("系统密码(&S)"));
    addItem(setup, QStringLiteral("mnuManager"), QStringLiteral("管理员设置(&M)"));
    addItem(setup, QStringLiteral("mnuMax"), QStringLiteral("特码赔付金额限额设置(&L)"), [&L] { L.mnuMaxClick(); });
    addItem(setup, QStringLiteral("mnuPtMax"), QStringLiteral("平特肖赔付金额限额设置(&N)"), [&L] { L.mnuPtMaxClick(); });
    addItem(setup, QStringLiteral("mnuPtlMax"), QStringLiteral("平特连肖单项赔付限额设置(&E)"), [&L] { L.mnuPtlMaxClick(); });
    addItem(setup, QStringLiteral("mnuMaxPer"), QStringLiteral("单码金额投注限额设置(&X)"), [&L] { L.mnuMaxPerClick(); });
    // The switches: the handler writes the flag; the ticks always follow the state.
    ui_.mnuIgnore = addItem(setup, QStringLiteral("mnuIgnore"), QStringLiteral("大小单双生肖不计49码(&I)"),
                            [this] { ledger_.mnuIgnoreClick(); showSwitches(); });
    ui_.mnuSxHm = addItem(setup, QStringLiteral("mnuSxHm"), QStringLiteral("生肖按照映射号码计算赔率回水(&G)"),
                          [this] { ledger_.mnuSxHmClick(); showSwitches(); });
    ui_.mnuTyjs = addItem(setup, QStringLiteral("mnuTyjs"), QStringLiteral("资金散列数额按照统一数额计算(&U)"),
                          [this] { ledger_.mnuTyjsClick(); showSwitches(); });
    QMenu* jqw = addSubMenu(setup, "mnuJqwSet", QStringLiteral("投注金额精确位数设定(&W)"));
    const QString jqwText[3] = {QStringLiteral("精确至元(&Y)"), QStringLiteral("精确至角(&J)"),
                                QStringLiteral("精确至分(&F)")};
    for (int i = 0; i < 3; ++i)
        ui_.mnuJqw[std::size_t(i)] = addItem(jqw, QStringLiteral("mnuJqw_%1").arg(i), jqwText[i],
                                             [this, i] { ledger_.mnuJqwClick(i); showSwitches(); });
    // Made checkable after creation. Clicking toggles the tick, but the handler then calls
    // showSwitches, which sets every tick from the state again.
    for (QAction* a : {ui_.mnuIgnore, ui_.mnuSxHm, ui_.mnuTyjs, ui_.mnuJqw[0], ui_.mnuJqw[1], ui_.mnuJqw[2]})
        a->setCheckable(true);

    QMenu* yk = addMenu(this, bar, "mnuYingkui", QStringLiteral("盈亏统计(&Y)"));
    addItem(yk, QStringLiteral("mnuYKarr"), QStringLiteral("盈亏排序(&A)"));
    addItem(yk, QStringLiteral("mnuJiesuan"), QStringLiteral("本期结算(&C)"));
    addItem(yk, QStringLiteral("mnuCusYk"), QStringLiteral("查询该用户(&S)"));
    addItem(yk, QStringLiteral("mnuSyYk"), QStringLiteral("查询总盈亏(&T)"));
    addItem(yk, QStringLiteral("mnuEditYk"), QStringLiteral("编辑所有盈亏(&E)"));
    addItem(yk, QStringLiteral("mnuQingKong"), QStringLiteral("清空所有盈亏(&D)"));

    QMenu* help = addMenu(this, bar, "mnuHelp", QStringLiteral("软件帮助(&H)"));
    addItem(help, QStringLiteral("mnuAbout"), QStringLiteral("关于软件(&A)"));
    addItem(help, QStringLiteral("mnuContact"), QStringLiteral("联系作者(&C)"));
    addItem(help, QStringLiteral("mnuHome"), QStringLiteral("软件主页(&H)"));
    addItem(help, QStringLiteral("mnuDownLoad"), QStringLiteral("演示录像下载(&D)"));

    QMenu* control = addMenu(this, bar, "mnuControl", QStringLiteral("操作命令(&C)"));
    addItem(control, QStringLiteral("mnuDaoChu"), QStringLiteral("列表导出(&E)"));
    // Quitting goes through close(), so closeEvent runs and ends the application.
    ui_.mnuQuit = addItem(control, QStringLiteral("mnuQuit"), QStringLiteral("退出系统(&Q)"), [this] { close(); });
    QMenu* churu = addSubMenu(control, "mnuChuru", QStringLiteral("数据导出导入(&P)"));
    addItem(churu, QStringLiteral("mnuExp"), QStringLiteral("下注数据导出到EXCEL(&E)"));
    addItem(churu, QStringLiteral("mnuImp"), QStringLiteral("下注数据从EXCEL导入(&I)"));

    // Kept in ui_ because formLoad and tabStrip2Click show and hide its menu action.
    ui_.mnuWeishu = addMenu(this, bar, "mnuWeishu", QStringLiteral("填单输入位数设定(&U)"));
    addItem(ui_.mnuWeishu, QStringLiteral("mnuWsMa"), QStringLiteral("下码位数设置(&M)"), [&L] { L.mnuWsMaClick(); });
    addItem(ui_.mnuWeishu, QStringLiteral("mnuWsSx"), QStringLiteral("生肖位数设置(&X)"), [&L] { L.mnuWsSxClick(); });
    addItem(ui_.mnuWeishu, QStringLiteral("mnuWsDxds"), QStringLiteral("大小单双位数设置(&D)"), [&L] { L.mnuWsDxdsClick(); });
    addItem(ui_.mnuWeishu, QStringLiteral("mnuWsBsDxds"), QStringLiteral("波色大小单双位数设置(&B)"),
            [&L] { L.mnuWsBsDxdsClick(); });

    // "显示更新" is a command on the bar itself.
    ui_.nnuNew = bar->addAction(QStringLiteral("显示更新"));
    ui_.nnuNew->setObjectName(QStringLiteral("nnuNew"));
    // The bar command hands the redraw to the ledger, which refreshes by the current view.
    connect(ui_.nnuNew, &QAction::triggered, this, [this] { ledger_.refreshByView(); });
}

const std::array<int, 33>& MainWindow::menuAmounts()
{
    // The amounts of the 下注 popup in order: item k shows amounts[k], so mnuXiazhu_5 shows 10. The
    // array is static, so the returned reference stays valid.
    static const std::array<int, 33> amounts = {1,    2,    3,    4,    5,    10,   20,   30,   40,
                                                50,   100,  150,  200,  250,  300,  350,  400,  450,
                                                500,  600,  700,  800,  900,  1000, 2000, 3000, 4000,
                                                5000, 6000, 7000, 8000, 9000, 10000};
    return amounts;
}

void MainWindow::buildPopupMenus()
{
    ui_.mnuCusmsg = popupMenu(this, "mnuCusmsg", QStringLiteral("客户管理"));
    addItem(ui_.mnuCusmsg, QStringLiteral("mnuAddcus"), QStringLiteral("添加客户"));
    addItem(ui_.mnuCusmsg, QStringLiteral("msgRivcus"), QStringLiteral("修改客户"));
    addItem(ui_.mnuCusmsg, QStringLiteral("mnuDelcus"), QStringLiteral("删除客户"));

    // The zodiac names come with the start-up (showZodiacNames).
    ui_.mnuPt = popupMenu(this, "mnuPt", QStringLiteral("平特肖"));
    // mnuPtx is filled at indexes 1 to 12, and slot 0 is never set here. Texts stay empty until
    // showZodiacNames runs.
    for (int i = 1; i <= 12; ++i)
        ui_.mnuPtx[std::size_t(i)] = addItem(ui_.mnuPt, QStringLiteral("mnuPtx_%1").arg(i), QString());

    ui_.mnuXZ = popupMenu(this, "mnuXZ", QStringLiteral("下注"));
    for (int i = 0; i < 33; ++i)
        ui_.mnuXiazhu[std::size_t(i)] = addItem(ui_.mnuXZ, QStringLiteral("mnuXiazhu_%1").arg(i),
                                                QString::number(menuAmounts()[std::size_t(i)]));

    ui_.mnuMang = popupMenu(this, "mnuMang", QStringLiteral("管理"));
    // Other code finds these items by object name; wireMaintenance connects mnuDelZhu and
    // mnuModfyZhu that way.
    addItem(ui_.mnuMang, QStringLiteral("mnuDelZhu"), QStringLiteral("删除该次下注(&D)"));
    addItem(ui_.mnuMang, QStringLiteral("mnuModfyZhu"), QStringLiteral("修改该次下注(&M)"));
}

// --- what the ledger shows ----------------------------------------------------------

void MainWindow::showSwitches()
{
    const AppState& st = ledger_.state();
    ui_.mnuIgnore->setChecked(st.bolIgn49);
    ui_.mnuSxHm->setChecked(st.bolSxRHm);
    ui_.mnuTyjs->setChecked(st.bolSzty);
    for (int i = 0; i < 3; ++i)
        ui_.mnuJqw[std::size_t(i)]->setChecked(st.TzJq == i);
}

void MainWindow::showZodiacNames()
{
    const AppState& st = ledger_.state();
    // SxName and the four control arrays share indexes 1 to 12. Each zodiac name therefore goes to
    // three labels and one popup item.
    for (std::size_t i = 1; i <= 12; ++i) {
        ui_.lblSx[i]->setText(st.SxName[i]);
        ui_.lblMaiPtxName[i]->setText(st.SxName[i]);
        ui_.lblInSx[i]->setText(st.SxName[i]);
        ui_.mnuPtx[i]->setText(st.SxName[i]);
    }
}

void MainWindow::showCustomers()
{
    const AppState& st = ledger_.state();
    // Combo1's signals are blocked while it is refilled, so clear, addItems and setEditText fire
    // none of its change handlers. The blocker releases them when the function returns.
    const QSignalBlocker block(ui_.Combo1);
    ui_.Combo1->clear();
    ui_.Combo1->addItems(st.customers);
    // The edit text shows CusName even when that name is not among the listed customers.
    ui_.Combo1->setEditText(st.CusName);
}

// --- ending -------------------------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program at once, whatever else is open.
    event->accept();
    QCoreApplication::quit();
}

} // namespace ost

#include "app/ui/MainWindow.h"

#include "coordinator/Commands.h"
#include "customers/Customers.h"
#include "customers/ui/CusAddDialog.h"
#include "customers/ui/CustomerMenus.h"
#include "display/ExposureTexts.h"
#include "display/JineXianshi.h"
#include "entry/Board.h"
#include "entry/Keypad.h"
#include "ledger/Prompter.h"
#include "store/Store.h"
#include "app/ui/AccessMenus.h"
#include "quickpost/QuickPost.h"
#include "settlement/ui/SettlementMenus.h"
#include "app/ui/LoginDialog.h"
#include "app/ui/MainWindowBars.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>

namespace ost {

namespace {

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
    m->setAttribute(Qt::WA_WindowPropagation);
    bar->addMenu(m);
    return m;
}

QMenu* addSubMenu(QMenu* parent, const char* name, const QString& title)
{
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
    ledger_.setView(this);

    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("workArea"));
    setCentralWidget(area);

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
    setWorkTabOrder();

    wireBoard();
    wireEntry();
    wireFilters();
    wireLists();
    wireQuickPost();
    wireSheet();
    wireMaintenance();
    wireExports();

    formLoad();
}

MainWindow::~MainWindow() { ledger_.setView(nullptr); }

bool MainWindow::startUp()
{
    return ledger_.startUp([this] { return runLogin(ledger_, this); });
}

// --- load step -------------------------------------------------------------

void MainWindow::formLoad()
{
    // The ranking grid's column widths: 800 and 1600 twips.
    ui_.MSFlexGrid2->setColumnWidth(0, 800 / 15);
    ui_.MSFlexGrid2->setColumnWidth(1, 1600 / 15);

    // Fitting and scaling; without a screen the window stays as designed.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        fitToWorkArea(s->availableGeometry());
    else
        fitToWorkArea(designRect());

    ui_.mnuWeishu->menuAction()->setVisible(false);
    ui_.Picture1->hide();
    tabStrip1Click(0);

    AppState& st = ledger_.state();
    st.entry.chkMeima = ui_.Check1->isChecked();
    st.entry.chkSanlie = ui_.Check4->isChecked();
    entryLoad(st);
    copyBoxesToFlags();
}

void MainWindow::fitToWorkArea(const QRect& workArea)
{
    fittedArea_ = workArea;
    fittedFrame_ = frameNow();
    const WindowFit fit = fitFramedWindow(designRect(), workArea, fittedFrame_);
    kx_ = fit.kx;
    ky_ = fit.ky;
    setGeometry(fit.window);
    scaler_.scale(kx_, ky_);
    showNewestPosting(ui_.MSFlexGrid1); // the list may have become shorter
    postingListWidths(ui_.MSFlexGrid1); // and show other rows
}

QMargins MainWindow::frameNow() const
{
    return windowHandle() ? windowHandle()->frameMargins() : QMargins();
}

bool MainWindow::event(QEvent* event)
{
    const bool done = QMainWindow::event(event);
    if (event->type() == QEvent::Show && fittedArea_.isValid())
        watchFrame(40);
    return done;
}

void MainWindow::watchFrame(int tries)
{
    // The desktop frames the window a moment after it is shown and sends no
    // event for it: look a few times, and fit again to the same work area once
    // the frame is known.
    QTimer::singleShot(50, this, [this, tries] {
        if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
            return;
        if (frameNow() != fittedFrame_)
            fitToWorkArea(fittedArea_);
        else if (tries > 1)
            watchFrame(tries - 1);
    });
}

void MainWindow::copyBoxesToFlags()
{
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
    for (const char* caption : {"亏损超额统计", "盈亏图形显示", "推荐最忧抛售", "每码超限额统计"})
        ui_.TabStrip1->addTab(QString::fromUtf8(caption));
    ui_.TabStrip1->setExpanding(false);
    ui_.TabStrip1->setDrawBase(false);

    ui_.TabStrip2 = placed(new QTabBar(area), QStringLiteral("TabStrip2"), ControlKind::TabStrip,
                           QRect(4, 2, 610, 24));
    for (const char* caption : {"所有用户总计", "当前用户统计", "当前用户填单式投注"})
        ui_.TabStrip2->addTab(QString::fromUtf8(caption));
    ui_.TabStrip2->setExpanding(false);
    ui_.TabStrip2->setDrawBase(false);

    forwardKeys({ui_.TabStrip1, ui_.TabStrip2});
    connect(ui_.TabStrip1, &QTabBar::currentChanged, this, &MainWindow::tabStrip1Click);
    connect(ui_.TabStrip2, &QTabBar::currentChanged, this, &MainWindow::tabStrip2Click);
}

void MainWindow::tabStrip1Click(int index)
{
    for (QFrame* panel : ui_.PicCe)
        panel->hide();
    if (index >= 0 && index < int(ui_.PicCe.size()))
        ui_.PicCe[std::size_t(index)]->show();
}

void MainWindow::tabStrip2Click(int index)
{
    AppState& st = ledger_.state();
    if (index == 2) {
        ui_.mnuWeishu->menuAction()->setVisible(true);
        ui_.Picture1->show();
        ui_.Picture1->raise();
        ui_.txtInNum[1]->setFocus();
        return;
    }
    ui_.mnuWeishu->menuAction()->setVisible(false);
    ui_.Picture1->hide();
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

void MainWindow::formKeyPress(QChar key) { ost::formKeyPress(ledger_, key); }

// --- menus --------------------------------------------------------------------------

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    Ledger& L = ledger_;

    QMenu* setup = addMenu(this, bar, "mnuSetup", QStringLiteral("系统设置(&S)"));
    addItem(setup, QStringLiteral("mnuYearSet"), QStringLiteral("设置年份(&Y)"), [&L] { L.mnuYearSetClick(); });
    addItem(setup, QStringLiteral("mnuPlSetup"), QStringLiteral("默认赔率(&D)"),
            [this] { mnuPlSetupClick(ledger_, this); });
    addItem(setup, QStringLiteral("mnuPsw"), QStringLiteral("系统密码(&S)"), [this] { mnuPswClick(ledger_, this); });
    addItem(setup, QStringLiteral("mnuManager"), QStringLiteral("管理员设置(&M)"),
            [this] { mnuManagerClick(ledger_, this); });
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
    for (QAction* a : {ui_.mnuIgnore, ui_.mnuSxHm, ui_.mnuTyjs, ui_.mnuJqw[0], ui_.mnuJqw[1], ui_.mnuJqw[2]})
        a->setCheckable(true);

    QMenu* yk = addMenu(this, bar, "mnuYingkui", QStringLiteral("盈亏统计(&Y)"));
    addItem(yk, QStringLiteral("mnuYKarr"), QStringLiteral("盈亏排序(&A)"), [this] { mnuYKarrClick(ledger_, this); });
    addItem(yk, QStringLiteral("mnuJiesuan"), QStringLiteral("本期结算(&C)"), [this] { mnuJiesuanClick(ledger_, this); });
    addItem(yk, QStringLiteral("mnuCusYk"), QStringLiteral("查询该用户(&S)"), [this] { mnuCusYkClick(ledger_, this); });
    addItem(yk, QStringLiteral("mnuSyYk"), QStringLiteral("查询总盈亏(&T)"), [this] { mnuSyYkClick(ledger_, this); });
    addItem(yk, QStringLiteral("mnuEditYk"), QStringLiteral("编辑所有盈亏(&E)"), [this] { mnuEditYkClick(ledger_, this); });
    addItem(yk, QStringLiteral("mnuQingKong"), QStringLiteral("清空所有盈亏(&D)"),
            [this] { mnuQingKongClick(ledger_, this); });

    QMenu* help = addMenu(this, bar, "mnuHelp", QStringLiteral("软件帮助(&H)"));
    addItem(help, QStringLiteral("mnuAbout"), QStringLiteral("关于软件(&A)"), [this] { mnuAboutClick(ledger_, this); });
    addItem(help, QStringLiteral("mnuContact"), QStringLiteral("联系作者(&C)"), [this] { mnuContactClick(ledger_, this); });
    addItem(help, QStringLiteral("mnuHome"), QStringLiteral("软件主页(&H)"), [this] { mnuHomeClick(ledger_, this); });
    addItem(help, QStringLiteral("mnuDownLoad"), QStringLiteral("演示录像下载(&D)"),
            [this] { mnuDownLoadClick(ledger_, this); });

    QMenu* control = addMenu(this, bar, "mnuControl", QStringLiteral("操作命令(&C)"));
    addItem(control, QStringLiteral("mnuDaoChu"), QStringLiteral("列表导出(&E)"));
    ui_.mnuQuit = addItem(control, QStringLiteral("mnuQuit"), QStringLiteral("退出系统(&Q)"), [this] { close(); });
    QMenu* churu = addSubMenu(control, "mnuChuru", QStringLiteral("数据导出导入(&P)"));
    addItem(churu, QStringLiteral("mnuExp"), QStringLiteral("下注数据导出到EXCEL(&E)"));
    addItem(churu, QStringLiteral("mnuImp"), QStringLiteral("下注数据从EXCEL导入(&I)"));

    ui_.mnuWeishu = addMenu(this, bar, "mnuWeishu", QStringLiteral("填单输入位数设定(&U)"));
    addItem(ui_.mnuWeishu, QStringLiteral("mnuWsMa"), QStringLiteral("下码位数设置(&M)"), [&L] { L.mnuWsMaClick(); });
    addItem(ui_.mnuWeishu, QStringLiteral("mnuWsSx"), QStringLiteral("生肖位数设置(&X)"), [&L] { L.mnuWsSxClick(); });
    addItem(ui_.mnuWeishu, QStringLiteral("mnuWsDxds"), QStringLiteral("大小单双位数设置(&D)"), [&L] { L.mnuWsDxdsClick(); });
    addItem(ui_.mnuWeishu, QStringLiteral("mnuWsBsDxds"), QStringLiteral("波色大小单双位数设置(&B)"),
            [&L] { L.mnuWsBsDxdsClick(); });

    // "显示更新" is a command on the bar itself.
    ui_.nnuNew = bar->addAction(QStringLiteral("显示更新"));
    ui_.nnuNew->setObjectName(QStringLiteral("nnuNew"));
    connect(ui_.nnuNew, &QAction::triggered, this, [this] { ledger_.refreshByView(); });
}

const std::array<std::int32_t, kQuickAmountCount>& MainWindow::menuAmounts() { return quickAmounts(); }

void MainWindow::buildPopupMenus()
{
    ui_.mnuCusmsg = popupMenu(this, "mnuCusmsg", QStringLiteral("客户管理"));
    addItem(ui_.mnuCusmsg, QStringLiteral("mnuAddcus"), QStringLiteral("添加客户"), [this] { showAddDialog(); });
    addItem(ui_.mnuCusmsg, QStringLiteral("msgRivcus"), QStringLiteral("修改客户"),
            [this] { msgRivcusClick(ledger_, this); });
    addItem(ui_.mnuCusmsg, QStringLiteral("mnuDelcus"), QStringLiteral("删除客户"), [this] {
        if (mnuDelcusClick(ledger_))
            ui_.MSFlexGrid1->setFocus();
    });

    // The zodiac names come with the start-up (showZodiacNames).
    ui_.mnuPt = popupMenu(this, "mnuPt", QStringLiteral("平特肖"));
    for (int i = 1; i <= 12; ++i)
        ui_.mnuPtx[std::size_t(i)] = addItem(ui_.mnuPt, QStringLiteral("mnuPtx_%1").arg(i), QString(),
                                             [this, i] { mnuPtxClick(ledger_, i); });

    ui_.mnuXZ = popupMenu(this, "mnuXZ", QStringLiteral("下注"));
    for (int i = 0; i < 33; ++i)
        ui_.mnuXiazhu[std::size_t(i)] = addItem(ui_.mnuXZ, QStringLiteral("mnuXiazhu_%1").arg(i),
                                                QString::number(menuAmounts()[std::size_t(i)]));

    ui_.mnuMang = popupMenu(this, "mnuMang", QStringLiteral("管理"));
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
    const QSignalBlocker block(ui_.Combo1);
    ui_.Combo1->clear();
    ui_.Combo1->addItems(st.customers);
    ui_.Combo1->setEditText(st.CusName);
}

namespace {

template <std::size_t N, std::size_t M>
void setTexts(const std::array<QLabel*, N>& labels, const std::array<QString, M>& texts, std::size_t from,
              std::size_t to)
{
    for (std::size_t i = from; i <= to && i < N && i < M; ++i)
        if (labels[i])
            labels[i]->setText(texts[i]);
}

// A board label's look: flat with a single line, or raised while its item is chosen.
void setMarked(QLabel* label, bool marked)
{
    if (!label)
        return;
    label->setFrameStyle(marked ? QFrame::WinPanel | QFrame::Raised : QFrame::Box | QFrame::Plain);
}

template <std::size_t N, std::size_t M>
void setMarks(const std::array<QLabel*, N>& labels, const std::array<bool, M>& marks)
{
    for (std::size_t i = 0; i < N && i < M; ++i)
        setMarked(labels[i], marks[i]);
}

QColor kaiColour(KaiTone tone)
{
    switch (tone) {
    case KaiTone::Breach: return QColor(64, 64, 255);
    case KaiTone::Loss: return QColor(0, 128, 0);
    case KaiTone::Win: break;
    }
    return QColor(255, 64, 64);
}

} // namespace

void MainWindow::showPostingList()
{
    // The model adds new postings, and reads the whole list again when rows were
    // deleted or changed or the kind filters are others.
    if (!ui_.postingModel->refresh(ledger_.store().main(), postingListQuery(ledger_.state())))
        return; // the list stays as it was
    // The header row is current again: a right click now picks the header.
    ui_.MSFlexGrid1->selectionModel()->clear();
    showNewestPosting(ui_.MSFlexGrid1);
    // The columns fit the rows in view, which are the newest.
    postingListWidths(ui_.MSFlexGrid1);
}

void MainWindow::showNewestPosting(QTableView* view)
{
    // The newest posting is the last row: scroll whenever it would be hidden.
    const int last = view->model()->rowCount() - 1;
    if (last < 0)
        return;
    view->doItemsLayout();
    const int bottom = view->rowViewportPosition(last) + view->rowHeight(last);
    if (view->rowViewportPosition(last) < 0 || bottom > view->viewport()->height())
        view->scrollToBottom();
}

void MainWindow::showComputation()
{
    const Exposure& e = ledger_.state().exp;
    const ExposureTexts t = exposureTexts(e);
    setTexts(ui_.lblYa, t.lblYa, 1, 49);
    for (std::size_t n = 1; n <= 49; ++n) {
        QLabel* kai = ui_.lblKai[n];
        kai->setText(t.lblKai[n]);
        kai->setToolTip(t.lblKai[n]);
        QPalette p = kai->palette();
        p.setColor(QPalette::WindowText, kaiColour(e.kaiTone[n]));
        kai->setPalette(p);
    }
    setTexts(ui_.lblCe, t.lblCe, 1, 50);
    setTexts(ui_.lblMai, t.lblMai, 1, 50);
    setTexts(ui_.lblMaiPer, t.lblMaiPer, 1, 50);
    // The zodiac lay-off: a cut position or chain length shows its sale.
    setTexts(ui_.lblMaiPtx, e.MaiPtxText, 1, 12);
    setTexts(ui_.lblMaiPtlx, e.MaiPtlxText, 2, 4);

    fillRanking(e.ranking);
    showFigures(e);
}

void MainWindow::showFigures(const Exposure& e)
{
    const ResultFigures& f = e.fig;
    setTexts(ui_.lblSxJin, f.lblSxJin, 1, 12);
    setTexts(ui_.lblBs, f.lblBs, 1, 3);
    setTexts(ui_.lblBsDS, f.lblBsDS, 1, 6);
    setTexts(ui_.lblBsDX, f.lblBsDX, 1, 6);
    setTexts(ui_.lblDx, f.lblDx, 1, 2);
    setTexts(ui_.lblDxDs, f.lblDxDs, 1, 4);
    setTexts(ui_.lblDs, f.lblDs, 1, 2);
    setTexts(ui_.lblHeDs, f.lblHeDs, 1, 2);
    setTexts(ui_.lblDuoXiao, f.lblDuoXiao, 4, 6);
    ui_.lblPtXiao->setText(f.lblPtXiao);
    setTexts(ui_.lblPtlXiao, f.lblPtlXiao, 2, 4);

    ui_.lblZdlr->setText(f.lblZdlr);
    ui_.lblZxlr->setText(f.lblZxlr);
    ui_.lblPjlr->setText(f.lblPjlr);
    ui_.lblYm->setText(f.lblYm);
    ui_.lblCe[50]->setText(f.lblCeTotal);
    ui_.lblHeji->setText(f.lblHeji);
    ui_.lblHeshui->setText(f.lblHeshui);

    // Without a profit anywhere the tiles stay blank.
    for (std::size_t n = 1; n <= 49; ++n) {
        if (f.barsDrawn)
            ui_.PicRect[n]->setBar(f.bars[n], f.barScale);
        else
            ui_.PicRect[n]->clearBar();
    }
}

void MainWindow::fillRanking(const std::vector<RankRow>& rows)
{
    QTableWidget* grid = ui_.MSFlexGrid2;
    const auto put = [grid](int row, int col, const QString& text) {
        if (QTableWidgetItem* item = grid->item(row, col))
            item->setText(text);
        else
            grid->setItem(row, col, new QTableWidgetItem(text));
    };
    // An empty number or result leaves its cell as it was; the grid has room for 49 rows.
    for (int i = 0; i < int(rows.size()) && i < grid->rowCount(); ++i) {
        if (rows[std::size_t(i)].num)
            put(i, 0, QString::number(*rows[std::size_t(i)].num));
        if (rows[std::size_t(i)].result)
            put(i, 1, QString::number(*rows[std::size_t(i)].result));
    }
}

void MainWindow::showSelection()
{
    const Selection& sel = ledger_.state().sel;
    for (std::size_t n = 1; n <= 49; ++n)
        ui_.chkNum[n]->setChecked(sel.marks.chkNum[n]);
    const auto& m = sel.marks;
    setMarks(ui_.lblSx, m.lblSx);
    setMarks(ui_.lblBs, m.lblBs);
    setMarks(ui_.lblBsDS, m.lblBsDS);
    setMarks(ui_.lblBsDX, m.lblBsDX);
    setMarks(ui_.lblDxDs, m.lblDxDs);
    setMarks(ui_.lblDx, m.lblDx);
    setMarks(ui_.lblDs, m.lblDs);
    setMarks(ui_.lblHeDs, m.lblHeDs);
    setMarks(ui_.lblDuoXiao, m.lblDuoXiao);
    setMarks(ui_.lblPtlXiao, m.lblPtlXiao);
    setMarked(ui_.lblPtx, m.lblPtx);
    setMarked(ui_.lblPtXiao, m.lblPtXiao);
    ui_.lblPtx->setText(sel.ptxCaption);
    if (ui_.Text1->text() != sel.strXuanzhe)
        ui_.Text1->setText(sel.strXuanzhe);
}

void MainWindow::showEntry()
{
    const Entry& e = ledger_.state().entry;
    if (ui_.Text2->text() != e.Text2)
        ui_.Text2->setText(e.Text2);
    const QSignalBlocker b1(ui_.Check1), b4(ui_.Check4), o30(ui_.Option3[0]), o31(ui_.Option3[1]),
        o20(ui_.Option2[0]), o21(ui_.Option2[1]);
    ui_.Check1->setChecked(e.chkMeima);
    ui_.Check4->setChecked(e.chkSanlie);
    ui_.Option3[e.bolMeixiang ? 1 : 0]->setChecked(true);
    ui_.Option2[e.bolTuma ? 1 : 0]->setChecked(true);
}

void MainWindow::jineXianshi()
{
    const JineTexts t = jineXianshiTexts(ledger_.state().totals);
    setTexts(ui_.lblYa, t.lblYa, 1, 49);
    setTexts(ui_.lblSxJin, t.lblSxJin, 1, 12);
    setTexts(ui_.lblBs, t.lblBs, 1, 3);
    setTexts(ui_.lblDx, t.lblDx, 1, 2);
    setTexts(ui_.lblDs, t.lblDs, 1, 2);
    setTexts(ui_.lblHeDs, t.lblHeDs, 1, 2);
}

void MainWindow::popupAmountMenu() { ui_.mnuXZ->exec(QCursor::pos()); }

void MainWindow::popupPtxMenu() { ui_.mnuPt->exec(QCursor::pos()); }

void MainWindow::showAddDialog(const QString& name)
{
    CusAddDialog dialog(ledger_, this);
    if (!name.isEmpty())
        dialog.setName(name);
    dialog.exec();
}

// --- ending -------------------------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program at once, whatever else is open.
    event->accept();
    QCoreApplication::quit();
}

} // namespace ost

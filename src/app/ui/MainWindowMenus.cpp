// The main window's menus: the menu bar ("系统设置(&S)", "盈亏统计(&Y)",
// "软件帮助(&H)", "操作命令(&C)", "填单输入位数设定(&U)" and the command
// "显示更新"), the pop-up menus "客户管理", "平特肖", "下注" and "管理", and the
// add dialog that "添加客户" and a new name typed in the customer box open.

#include "app/ui/MainWindow.h"

#include "coordinator/Commands.h"
#include "customers/Customers.h"
#include "customers/ui/CusAddDialog.h"
#include "customers/ui/CustomerMenus.h"
#include "entry/Board.h"
#include "quickpost/QuickPost.h"
#include "settlement/ui/SettlementMenus.h"
#include "app/ui/AccessMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>

namespace ost {

namespace {

// A menu named, taking the window's font; menus on the bar and submenus are
// these, added to their bar or menu.
QMenu* popupMenu(QWidget* owner, const char* name, const QString& title)
{
    // The owner becomes the Qt parent, so the menu is deleted with it. A menu opens as its own
    // window, and WA_WindowPropagation is what lets the owner's font reach it.
    auto* m = new QMenu(title, owner);
    m->setObjectName(QLatin1String(name));
    m->setAttribute(Qt::WA_WindowPropagation);
    return m;
}

// The menu's parent is the owner window, not the bar; the bar only shows it.
QMenu* addMenu(QWidget* owner, QMenuBar* bar, const char* name, const QString& title)
{
    QMenu* m = popupMenu(owner, name, title);
    bar->addMenu(m);
    return m;
}

// A submenu is parented to its menu and added to it as a cascading entry.
QMenu* addSubMenu(QMenu* parent, const char* name, const QString& title)
{
    QMenu* m = popupMenu(parent, name, title);
    parent->addMenu(m);
    return m;
}

// An item; without a handler it stays inert until its command is built.
QAction* addItem(QMenu* menu, const QString& name, const QString& text,
                 std::function<void()> handler = {})
{
    // The handler is moved into the lambda, and the menu is the connection's context. Items built
    // without a handler are found later by their object name and wired by wireExports or
    // wireMaintenance.
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    if (handler)
        QObject::connect(a, &QAction::triggered, menu, [h = std::move(handler)] { h(); });
    return a;
}

} // namespace

// L and the this-captures refer to ledger_, a member, so the handlers stay valid as long as the
// window that owns these menus lives.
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
    // The three precision items form one submenu: mnuJqw_0 to mnuJqw_2 pass 0 to 2 to mnuJqwClick.
    QMenu* jqw = addSubMenu(setup, "mnuJqwSet", QStringLiteral("投注金额精确位数设定(&W)"));
    const QString jqwText[3] = {QStringLiteral("精确至元(&Y)"), QStringLiteral("精确至角(&J)"),
                                QStringLiteral("精确至分(&F)")};
    for (int i = 0; i < 3; ++i)
        ui_.mnuJqw[std::size_t(i)] = addItem(jqw, QStringLiteral("mnuJqw_%1").arg(i), jqwText[i],
                                             [this, i] { ledger_.mnuJqwClick(i); showSwitches(); });
    // Only these six items are made checkable; the rest of the bar's items never show a tick.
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
    // This item gets no handler here; wireExports connects it by the name mnuDaoChu, and likewise
    // mnuExp and mnuImp below.
    addItem(control, QStringLiteral("mnuDaoChu"), QStringLiteral("列表导出(&E)"));
    // close() goes through the window's normal close event rather than quitting the application
    // directly.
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
    // The name lets findChild locate this bar-level action like the menu items.
    ui_.nnuNew->setObjectName(QStringLiteral("nnuNew"));
    // Triggering the action only asks the ledger to refresh by the current view.
    connect(ui_.nnuNew, &QAction::triggered, this, [this] { ledger_.refreshByView(); });
}

// buildPopupMenus reads the first 33 entries of this array, so kQuickAmountCount needs to be at
// least 33.
const std::array<std::int32_t, kQuickAmountCount>& MainWindow::menuAmounts() { return quickAmounts(); }

// None of these menus is added to the bar; they are parented to the window and kept in ui_ to be
// popped up elsewhere. mnuMang must exist before wireMaintenance looks up its two items.
void MainWindow::buildPopupMenus()
{
    ui_.mnuCusmsg = popupMenu(this, "mnuCusmsg", QStringLiteral("客户管理"));
    addItem(ui_.mnuCusmsg, QStringLiteral("mnuAddcus"), QStringLiteral("添加客户"), [this] { showAddDialog(); });
    addItem(ui_.mnuCusmsg, QStringLiteral("msgRivcus"), QStringLiteral("修改客户"),
            [this] { msgRivcusClick(ledger_, this); });
    addItem(ui_.mnuCusmsg, QStringLiteral("mnuDelcus"), QStringLiteral("删除客户"), [this] {
        // Focus moves to the posting list only when the delete reports success.
        if (mnuDelcusClick(ledger_))
            ui_.MSFlexGrid1->setFocus();
    });

    // The zodiac names come with the start-up (showZodiacNames).
    ui_.mnuPt = popupMenu(this, "mnuPt", QStringLiteral("平特肖"));
    // The zodiac items are numbered 1 to 12 and start without text; slot 0 of mnuPtx is not filled
    // here.
    for (int i = 1; i <= 12; ++i)
        ui_.mnuPtx[std::size_t(i)] = addItem(ui_.mnuPt, QStringLiteral("mnuPtx_%1").arg(i), QString(),
                                             [this, i] { mnuPtxClick(ledger_, i); });

    ui_.mnuXZ = popupMenu(this, "mnuXZ", QStringLiteral("下注"));
    // Each of the 33 items is captioned with its amount, so an entry of 100 reads "100". None gets
    // a handler here.
    for (int i = 0; i < 33; ++i)
        ui_.mnuXiazhu[std::size_t(i)] = addItem(ui_.mnuXZ, QStringLiteral("mnuXiazhu_%1").arg(i),
                                                QString::number(menuAmounts()[std::size_t(i)]));

    ui_.mnuMang = popupMenu(this, "mnuMang", QStringLiteral("管理"));
    // Both items are wired by object name in wireMaintenance and act on the posting held in
    // picked_.
    addItem(ui_.mnuMang, QStringLiteral("mnuDelZhu"), QStringLiteral("删除该次下注(&D)"));
    addItem(ui_.mnuMang, QStringLiteral("mnuModfyZhu"), QStringLiteral("修改该次下注(&M)"));
}

// The add dialog opened by "添加客户" and by a new name typed in the customer box.

void MainWindow::showAddDialog(const QString& name)
{
    // The dialog is modal and lives on the stack until exec returns, and the result of exec is not
    // used. A name is filled in only when one was passed, so "添加客户" opens it blank.
    CusAddDialog dialog(ledger_, this);
    if (!name.isEmpty())
        dialog.setName(name);
    dialog.exec();
}

} // namespace ost

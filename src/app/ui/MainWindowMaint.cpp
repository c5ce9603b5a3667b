// Bet maintenance on the main window: the buttons "删除上一投注(&D)",
// "修改上一投注(&R)" and "清空已下注(&P)", and the two commands of the posting
// list's menu "管理", which work on the posting picked by the last right click.

#include "maintenance/Maintenance.h"
#include "app/ui/MainWindow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace ost {

void MainWindow::wireMaintenance()
{
    Ledger& L = ledger_;
    connect(ui_.Command9, &QPushButton::clicked, this, [&L] { Command9Click(L); });
    connect(ui_.Command11, &QPushButton::clicked, this, [&L] { Command11Click(L); });
    connect(ui_.Command12, &QPushButton::clicked, this, [this] {
        // The redisplay of the cleared figures leaves the panels' totals empty.
        if (Command12Click(ledger_))
            for (QLabel* total : {ui_.lblCe[50], ui_.lblMai[50], ui_.lblMaiPer[50]})
                total->clear();
    });
    if (auto* del = ui_.mnuMang->findChild<QAction*>(QStringLiteral("mnuDelZhu")))
        connect(del, &QAction::triggered, this, [this] { mnuDelZhuClick(ledger_, picked_); });
    if (auto* change = ui_.mnuMang->findChild<QAction*>(QStringLiteral("mnuModfyZhu")))
        connect(change, &QAction::triggered, this, [this] { mnuModfyZhuClick(ledger_, picked_); });
}

} // namespace ost

// Bet maintenance on the main window: the buttons "删除上一投注(&D)",
// "修改上一投注(&R)" and "清空已下注(&P)", and the two commands of the posting
// list's menu "管理", which work on the posting picked by the last right click.

#include "maintenance/Maintenance.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MainWindowBars.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace ost {

namespace {

// What clearing all postings resets beyond what the redisplay of the figures
// shows: the statistics, the totals of the result panels, the zodiac lay-offs
// and the result bars.
void showClearedLedger(MainWindow::Controls& ui, const Exposure& e)
{
    ui.lblZdlr->setText(e.fig.lblZdlr);
    ui.lblZxlr->setText(e.fig.lblZxlr);
    ui.lblPjlr->setText(e.fig.lblPjlr);
    ui.lblYm->setText(e.fig.lblYm);
    ui.lblHeji->setText(e.fig.lblHeji);
    ui.lblHeshui->setText(e.fig.lblHeshui);
    for (auto* total : {ui.lblCe[50], ui.lblMai[50], ui.lblMaiPer[50]})
        total->clear();
    for (std::size_t z = 1; z <= 12; ++z)
        ui.lblMaiPtx[z]->setText(e.MaiPtxText[z]);
    for (std::size_t s = 2; s <= 4; ++s)
        ui.lblMaiPtlx[s]->setText(e.MaiPtlxText[s]);
    for (std::size_t n = 1; n <= 49; ++n)
        ui.PicRect[n]->update();
}

} // namespace

void MainWindow::wireMaintenance()
{
    Ledger& L = ledger_;
    connect(ui_.Command9, &QPushButton::clicked, this, [&L] { Command9Click(L); });
    connect(ui_.Command11, &QPushButton::clicked, this, [&L] { Command11Click(L); });
    connect(ui_.Command12, &QPushButton::clicked, this, [this] {
        if (Command12Click(ledger_))
            showClearedLedger(ui_, ledger_.state().exp);
    });
    if (auto* del = ui_.mnuMang->findChild<QAction*>(QStringLiteral("mnuDelZhu")))
        connect(del, &QAction::triggered, this, [this] { mnuDelZhuClick(ledger_, picked_); });
    if (auto* change = ui_.mnuMang->findChild<QAction*>(QStringLiteral("mnuModfyZhu")))
        connect(change, &QAction::triggered, this, [this] { mnuModfyZhuClick(ledger_, picked_); });
}

} // namespace ost

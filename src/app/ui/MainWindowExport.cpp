// The main window's list outputs and the exchange workbook: "列表导出(&E)",
// "打印(&P)", "抛售列表打印(&P)", "下注数据导出到EXCEL(&E)" and
// "下注数据从EXCEL导入(&I)".

#include "app/ui/MainWindow.h"

#include "display/print/ListExports.h"
#include "exchange/Exchange.h"
#include "exchange/ExchangeImport.h"
#include "exchange/ui/ImportProgressDialog.h"
#include "widgets/ui/DesktopLauncher.h"
#include "app/ui/Translations.h"

#include <QAction>
#include <QGuiApplication>
#include <QClipboard>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QTableView>

namespace ost {

// The hooks are filled before any action is connected, and each handler reads them from
// exportHooks_ when it fires. The three menu actions are looked up by object name, so buildMenus
// must have created them before this runs. If it has not, findChild returns null and that action
// stays unconnected.
void MainWindow::wireExports()
{
    exportHooks_.open = desktopOpener();
    exportHooks_.chooseWorkbook = [this](const QString& folder) { return chooseWorkbook(this, folder); };
    // The clipboard hook is used only by the lay-off printing of the two buttons below.
    exportHooks_.toClipboard = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };

    // The posting list's current cell ends on its last cell, as after walking it.
    const auto toLastCell = [this] {
        // On an empty list nothing moves. With 5 rows, current becomes row 4, column
        // kPostingListColumns - 1. NoUpdate moves only the current index and leaves the selection
        // as it was.
        PostingListModel* model = ui_.postingModel;
        if (model->rowCount() > 0)
            ui_.MSFlexGrid1->selectionModel()->setCurrentIndex(
                model->index(model->rowCount() - 1, kPostingListColumns - 1), QItemSelectionModel::NoUpdate);
    };

    auto* daoChu = findChild<QAction*>(QStringLiteral("mnuDaoChu"));
    connect(daoChu, &QAction::triggered, this, [this, toLastCell] {
        mnuDaoChuClick(ledger_, *ui_.postingModel, exportHooks_.open);
        toLastCell();
    });
    auto* exp = findChild<QAction*>(QStringLiteral("mnuExp"));
    connect(exp, &QAction::triggered, this, [this, toLastCell] {
        mnuExpClick(ledger_, *ui_.postingModel, exportHooks_.open);
        toLastCell();
    });
    auto* imp = findChild<QAction*>(QStringLiteral("mnuImp"));
    connect(imp, &QAction::triggered, this, [this] {
        // The progress dialog lives on the stack only for the length of the import call, which
        // gets its address.
        ImportProgressDialog progress(this);
        mnuImpClick(ledger_, exportHooks_.chooseWorkbook, &progress);
    });

    // Both print buttons share this; Command4 prints the Payout list and Command14 the PerNumber
    // list.
    const auto printList = [this](LayOffList list) {
        printLayOff(ledger_, list, exportHooks_.open, exportHooks_.toClipboard);
    };
    connect(ui_.Command4, &QPushButton::clicked, this, [printList] { printList(LayOffList::Payout); });
    connect(ui_.Command14, &QPushButton::clicked, this, [printList] { printList(LayOffList::PerNumber); });
}

} // namespace ost

// The amount menu "下注" tied to the quick posting: each of its 33 entries posts
// the selection with its own amount.

#include "quickpost/QuickPost.h"
#include "app/ui/MainWindow.h"

#include <QAction>

namespace ost {

void MainWindow::wireQuickPost()
{
    for (std::size_t i = 0; i < ui_.mnuXiazhu.size(); ++i)
        connect(ui_.mnuXiazhu[i], &QAction::triggered, this, [this, i] { mnuXiazhuClick(ledger_, int(i)); });
}

} // namespace ost

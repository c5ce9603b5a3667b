#include "shell/ui/MainWindow.h"

#include "shell/Prompter.h"

namespace ost {

MainWindow::MainWindow(Ledger& ledger, QWidget* parent) : QMainWindow(parent), ledger_(ledger)
{
    setWindowTitle(QStringLiteral("Ostrevan"));
    ledger_.setView(this);
}

MainWindow::~MainWindow() { ledger_.setView(nullptr); }

bool MainWindow::startUp()
{
    return ledger_.startUp([this] {
        ledger_.prompter().message(QStringLiteral("本机要求操作员登录，但登录窗口尚未提供，程序将退出。"),
                                   QStringLiteral("登录"), MsgIcon::Warning);
        return false;
    });
}

} // namespace ost

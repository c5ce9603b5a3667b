#include "shell/AppState.h"
#include "shell/Ledger.h"
#include "shell/settings/SettingsStore.h"
#include "shell/store/FolderLock.h"
#include "shell/store/Store.h"
#include "shell/ui/DialogPrompter.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/WheelFilter.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ostrevan"));
    ost::installWheelScrolling(&app);

    ost::DialogPrompter prompter;
    const QString dataFolder = ost::Store::defaultDataFolder();
    ost::FolderLock folderLock(dataFolder);
    if (!folderLock.acquire()) {
        QMessageBox::warning(nullptr, QStringLiteral("Ostrevan"), ost::FolderLock::heldMessage());
        return 1;
    }
    ost::Store store(dataFolder);
    if (!store.open()) {
        QMessageBox::critical(nullptr, QStringLiteral("数据文件错误"),
                              store.error() + QStringLiteral("\n程序将退出。"));
        return 1;
    }
    ost::SettingsStore settings(ost::SettingsStore::defaultFolder());
    ost::AppState state;
    ost::Ledger ledger(state, store, settings, prompter);

    ost::MainWindow window(ledger);
    prompter.setParent(&window);
    if (!window.startUp())
        return 1;
    window.show();
    return app.exec();
}

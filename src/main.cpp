#include "shell/AppState.h"
#include "shell/Ledger.h"
#include "shell/settings/SettingsStore.h"
#include "shell/store/Store.h"
#include "shell/ui/DialogPrompter.h"
#include "shell/ui/DisplayCheck.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/Translations.h"
#include "shell/ui/WheelFilter.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    if (const int rc = ost::checkDisplay(argc, argv))
        return rc;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ostrevan"));
    ost::installQtTranslations(app);
    ost::installWheelScrolling(&app);

    ost::DialogPrompter prompter;
    ost::Store store(ost::Store::defaultDataFolder());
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

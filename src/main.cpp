/*
 * Starts the program. The data store is opened before any window exists, and the program ends with
 * code 1 when it cannot be opened. Then the settings, state, ledger and main window are wired
 * together and the event loop runs. The window's startUp returns false when the program must end,
 * and the window is never shown then.
 */
#include "shell/AppState.h"
#include "shell/Ledger.h"
#include "shell/settings/SettingsStore.h"
#include "shell/store/Store.h"
#include "shell/ui/DialogPrompter.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/WheelFilter.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ostrevan"));
    ost::installWheelScrolling(&app);

    ost::DialogPrompter prompter;
    // The store is opened first, so that its error can be shown in a bare message box with no
    // parent window.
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
    // The prompter gets the window after it is built and before startUp, whose questions, the
    // login among them, go through the prompter.
    prompter.setParent(&window);
    if (!window.startUp())
        return 1;
    window.show();
    // For measuring the start-up only: with OSTREVAN_EXIT_WHEN_SHOWN set, the
    // program says "window shown" and leaves once the shown window is painted.
    if (qEnvironmentVariableIsSet("OSTREVAN_EXIT_WHEN_SHOWN"))
        QTimer::singleShot(0, &app, [] {
            std::fputs("window shown\n", stdout);
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    return app.exec();
}

/*
 * Starts the program in stages, and each stage may end it with an exit code: the command-line
 * answer, the display check, the folder lock, the store and the main window's start-up, before the
 * event loop runs. The command line is read under a short-lived core application, made only when
 * there are arguments, so help, version and usage faults need no display.
 */
#include "app/CommandLine.h"
#include "app/DisplayCheck.h"
#include "store/PeakMemory.h"
#include "app/ui/DialogPrompter.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ProgramIcon.h"
#include "app/ui/Translations.h"
#include "app/ui/WheelFilter.h"
#include "ledger/AccessHelp.h"
#include "ledger/AppState.h"
#include "coordinator/Ledger.h"
#include "store/FolderLock.h"
#include "store/SettingsStore.h"
#include "store/Store.h"
#include "widgets/ui/WindowPlacement.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

namespace {
void nameTheProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("Ostrevan"));
    QCoreApplication::setApplicationVersion(ost::versionNumber());
}
} // namespace

int main(int argc, char* argv[])
{
    ost::keepResidentSetFlat();
    // --help and --version answer on the terminal, without a display.
    if (argc > 1) {
        // This object is destroyed at the end of the block, before the QApplication below is made,
        // because only one application object may exist at a time.
        QCoreApplication cli(argc, argv);
        nameTheProgram();
        if (const auto rc = ost::answerOnTerminal(QCoreApplication::arguments()))
            return *rc;
    }
    // This must run before the QApplication is made, since it can rewrite the -platform argument
    // or QT_QPA_PLATFORM that the toolkit reads while it starts.
    if (const int rc = ost::checkDisplay(argc, argv))
        return rc;

    QApplication app(argc, argv);
    nameTheProgram();
    ost::setProgramIcon(app);
    ost::useChineseLocale();
    ost::installQtTranslations(app);
    ost::installWheelScrolling(&app);
    ost::installDialogFrames(&app);

    ost::DialogPrompter prompter;
    const QString dataFolder = ost::Store::defaultDataFolder();
    ost::FolderLock folderLock(dataFolder);
    if (!folderLock.acquire()) {
        QMessageBox::warning(nullptr, QStringLiteral("Ostrevan"), folderLock.refusal());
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
    // Locals are destroyed in reverse order, so the window goes before the ledger, the ledger
    // before the store, and the folder lock is released last.
    ost::Ledger ledger(state, store, settings, prompter);

    ost::MainWindow window(ledger);
    prompter.setParent(&window);
    if (!window.startUp())
        return 1;
    window.show();
    // For measuring the start-up only: with OSTREVAN_EXIT_WHEN_SHOWN set, the
    // program says "window shown" with its peak resident set so far, and leaves
    // once the shown window is painted.
    if (qEnvironmentVariableIsSet("OSTREVAN_EXIT_WHEN_SHOWN"))
        QTimer::singleShot(0, &app, [] {
            std::printf("window shown (peak resident set %ld KiB)\n", ost::peakResidentKiB());
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    return app.exec();
}

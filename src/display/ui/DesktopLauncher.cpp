/*
 * Passes the desktop launcher's calls straight to Qt's desktop services, process and path lookup,
 * and hands out one shared launcher for the help menu and for opening written files.
 */
#include "display/ui/DesktopLauncher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace ost {

bool DesktopLauncher::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool DesktopLauncher::startProgram(const QString& program)
{
    return QProcess::startDetached(program, {});
}

QString DesktopLauncher::findProgram(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

Launcher& desktopLauncher()
{
    // A function-local static, so every caller of desktopLauncher() and every opener gets the same
    // instance.
    static DesktopLauncher launcher;
    return launcher;
}

Opener desktopOpener()
{
    return [](const QUrl& url) { return desktopLauncher().openUrl(url); };
}

} // namespace ost

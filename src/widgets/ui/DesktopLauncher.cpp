#include "widgets/ui/DesktopLauncher.h"

#include "widgets/ui/DesktopTypes.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace ost {

DesktopLauncher::DesktopLauncher(QString toolFolder, TypeQuery query)
    : toolFolder_(std::move(toolFolder)), query_(std::move(query))
{
    if (!query_)
        query_ = [](const QString& type) { return programForType(DesktopEnv::current(), type); };
}

bool DesktopLauncher::openUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return QDesktopServices::openUrl(url);
    const QString path = url.toLocalFile();
    if (query_(QMimeDatabase().mimeTypeForFile(path).name()).isEmpty())
        return false;
    const QString xdgOpen = toolFolder_.isEmpty()
                                ? QStandardPaths::findExecutable(QStringLiteral("xdg-open"))
                                : QStandardPaths::findExecutable(QStringLiteral("xdg-open"), {toolFolder_});
    return !xdgOpen.isEmpty() && QProcess::startDetached(xdgOpen, {path});
}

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
    // One for the program, made at first use: it holds nothing that changes
    // (xdg-open is looked for on the PATH, the desktop's own lists answer), so
    // the help menu given no other launcher and the windows' openers of the
    // files they write share it rather than each making their own.
    static DesktopLauncher launcher;
    return launcher;
}

Opener desktopOpener()
{
    return [](const QUrl& url) { return desktopLauncher().openUrl(url); };
}

} // namespace ost

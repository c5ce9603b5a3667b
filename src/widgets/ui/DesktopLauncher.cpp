#include "widgets/ui/DesktopLauncher.h"

#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace ost {

namespace {

// Runs a short program and waits for it with the windows still painting (the
// operator's input waits); its output, or nothing when it did not start, failed
// or took longer than ms.
std::optional<QString> outputOf(const QString& program, const QStringList& args, int ms)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setStandardInputFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    process.start();
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// Whether a desktop entry ("libreoffice-calc.desktop") is installed; an entry
// named with a vendor prefix may stand in a subfolder ("kde4-x" as "kde4/x").
bool entryInstalled(const QString& entry)
{
    QStringList names{entry};
    if (const int dash = entry.indexOf(u'-'); dash > 0)
        names << entry.left(dash) + u'/' + entry.mid(dash + 1);
    for (const QString& name : names)
        if (!QStandardPaths::locate(QStandardPaths::ApplicationsLocation, name).isEmpty())
            return true;
    return false;
}

} // namespace

DesktopLauncher::DesktopLauncher(QString toolFolder) : toolFolder_(std::move(toolFolder)) {}

QString DesktopLauncher::tool(const QString& name) const
{
    if (toolFolder_.isEmpty())
        return QStandardPaths::findExecutable(name);
    return QStandardPaths::findExecutable(name, {toolFolder_});
}

std::optional<QString> DesktopLauncher::defaultProgramFor(const QString& path) const
{
    const QString xdgMime = tool(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return std::nullopt;
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    const auto entry = outputOf(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type}, kQueryMs);
    // A desktop that does not answer names no program.
    return entry.value_or(QString());
}

bool DesktopLauncher::openUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return QDesktopServices::openUrl(url);
    const QString path = url.toLocalFile();
    const auto entry = defaultProgramFor(path);
    if (!entry) // no way to ask: the toolkit's way, which cannot tell
        return QDesktopServices::openUrl(url);
    if (entry->isEmpty() || !entryInstalled(*entry))
        return false;
    const QString xdgOpen = tool(QStringLiteral("xdg-open"));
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
    static DesktopLauncher launcher;
    return launcher;
}

Opener desktopOpener()
{
    return [](const QUrl& url) { return desktopLauncher().openUrl(url); };
}

} // namespace ost

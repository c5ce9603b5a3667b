#include "app/DisplayCheck.h"

#include "app/ToolkitOptions.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace ost {

namespace {

// Where the value of "-platform value" or "-display value" (also with two
// dashes) stands on the command line, as the toolkit reads it (the last one
// counts); 0 when it is not there.
int argumentIndex(int argc, char** argv, const char* option)
{
    int at = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] == '-' && arg[1] == '-')
            ++arg;
        if (std::strcmp(arg + 1, option) == 0 && arg[0] == '-')
            at = i + 1;
    }
    return at;
}

std::optional<QString> argumentValue(int argc, char** argv, const char* option)
{
    const int at = argumentIndex(argc, argv, option);
    return at > 0 ? std::optional(QString::fromLocal8Bit(argv[at])) : std::nullopt;
}

// What the platform plugins named need, tried in the order named.
struct Needs {
    bool x11 = false;
    bool wayland = false;
    bool none = false; // a plugin that draws without a desktop: offscreen, vnc, eglfs …
};

Needs needsOf(const QString& platform)
{
    if (platform.trimmed().isEmpty())
        return {.x11 = true, .wayland = true};
    Needs needs;
    for (const QString& plugin : platform.split(u';', Qt::SkipEmptyParts)) {
        const QString name = plugin.section(u':', 0, 0).trimmed();
        if (name.startsWith(QLatin1String("xcb")))
            needs.x11 = true;
        else if (name.startsWith(QLatin1String("wayland")))
            needs.wayland = true;
        else
            needs.none = true;
    }
    return needs;
}

// A name from the environment, on one line whatever it holds.
QString oneLine(QString text)
{
    for (QChar& c : text)
        if (c.unicode() < 0x20)
            c = u'?';
    return text;
}

bool x11Answers(const QString& display)
{
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// As the Wayland client library finds a compositor: a name that is a path is
// the socket, any other names a socket in XDG_RUNTIME_DIR.
bool waylandAnswers(const QString& waylandDisplay)
{
    QByteArray path = QFile::encodeName(waylandDisplay);
    if (!path.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

} // namespace

DisplayProbes namedDisplaysAnswer()
{
    const auto answers = [](const QString&) { return true; };
    return {answers, answers};
}

DisplayProbes connectingProbes() { return {x11Answers, waylandAnswers}; }

bool displayAvailable(const QString& platform, const QString& display, const QString& waylandDisplay,
                      const DisplayProbes& probes)
{
    const Needs needs = needsOf(platform);
    return needs.none || (needs.wayland && !waylandDisplay.isEmpty() && probes.wayland(waylandDisplay))
        || (needs.x11 && !display.isEmpty() && probes.x11(display));
}

QString noDisplayText()
{
    return QStringLiteral("本程序需要图形桌面（DISPLAY 和 WAYLAND_DISPLAY 都没有设置），无法启动。"
                          " Ostrevan needs a graphical desktop (neither DISPLAY nor WAYLAND_DISPLAY is set).");
}

QString deadDisplayText(const QString& display, const QString& waylandDisplay)
{
    QStringList tried;
    if (!display.isEmpty())
        tried << QStringLiteral("DISPLAY=") + oneLine(display);
    if (!waylandDisplay.isEmpty())
        tried << QStringLiteral("WAYLAND_DISPLAY=") + oneLine(waylandDisplay);
    return QStringLiteral("本程序需要图形桌面，但无法连接到 %1，无法启动。"
                          " Ostrevan needs a graphical desktop but cannot connect to %2.")
        .arg(tried.join(QStringLiteral("、")), tried.join(QStringLiteral(" or ")));
}

QString noPlatformPluginText(const QString& platform, const QString& namedBy, const QStringList& installed)
{
    return QStringLiteral("本程序无法启动：显示插件“%1”（%2）没有安装，已安装的显示插件有：%3。"
                          " Ostrevan cannot start: the platform plugin %1 (%2) is not installed; installed are: %4.")
        .arg(oneLine(platform), namedBy, installed.join(QStringLiteral("、")), installed.join(QStringLiteral(", ")));
}

namespace {

// The platform plugins named, without those not installed, where the toolkit
// reads them: the command line's value, or QT_QPA_PLATFORM. The argument
// vector keeps a pointer to the new value until the toolkit has read it, as
// long as the program runs: so the value lives in a static.
void nameOnly(const QString& platforms, char** argv, int at)
{
    if (at == 0) {
        qputenv("QT_QPA_PLATFORM", platforms.toLocal8Bit());
        return;
    }
    static QByteArray argument;
    argument = platforms.toLocal8Bit();
    argv[at] = argument.data();
}

} // namespace

int checkDisplay(int argc, char** argv)
{
    const int platformAt = argumentIndex(argc, argv, "platform");
    QString platform = platformAt > 0 ? QString::fromLocal8Bit(argv[platformAt]) : qEnvironmentVariable("QT_QPA_PLATFORM");
    // A platform plugin that is not installed: the toolkit would abort on it
    // (none of those named there) or warn of it (one of several).
    if (!platform.trimmed().isEmpty()) {
        const QString pluginPath = argumentValue(argc, argv, "platformpluginpath")
                                       .value_or(qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"));
        const QStringList installed = installedPlugins(QStringLiteral("platforms"), pluginPath);
        const QString usable = installedPlatforms(platform, installed);
        if (usable.isEmpty()) {
            const QString namedBy = platformAt > 0 ? QStringLiteral("-platform") : QStringLiteral("QT_QPA_PLATFORM");
            std::fputs((noPlatformPluginText(platform, namedBy, installed).toUtf8() + '\n').constData(), stderr);
            return 2;
        }
        if (usable != platform)
            nameOnly(usable, argv, platformAt);
        platform = usable;
    }
    const Needs needs = needsOf(platform);
    // The X11 plugin takes the display from -display before DISPLAY.
    const QString display = argumentValue(argc, argv, "display").value_or(qEnvironmentVariable("DISPLAY"));
    const QString waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (displayAvailable(platform, display, waylandDisplay, connectingProbes()))
        return 0;
    const QString line = displayAvailable(platform, display, waylandDisplay)
        ? deadDisplayText(needs.x11 ? display : QString(), needs.wayland ? waylandDisplay : QString())
        : noDisplayText();
    std::fputs((line.toUtf8() + '\n').constData(), stderr);
    return 2;
}

} // namespace ost

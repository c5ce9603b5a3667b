#include "app/DisplayCheck.h"

#include <QByteArray>
#include <cstdio>
#include <cstring>

namespace ost {

namespace {

// The plugin named by "-platform name[:options]" on the command line, else by
// QT_QPA_PLATFORM; only its name, without options.
QString platformName(int argc, char** argv)
{
    QString named = qEnvironmentVariable("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            named = QString::fromLocal8Bit(argv[i + 1]);
    return named.section(u':', 0, 0).trimmed();
}

} // namespace

bool displayAvailable(const QString& platform, const QString& display, const QString& waylandDisplay)
{
    if (platform.startsWith(QLatin1String("xcb")))
        return !display.isEmpty();
    if (platform.startsWith(QLatin1String("wayland")))
        return !waylandDisplay.isEmpty();
    if (!platform.isEmpty())
        return true; // offscreen, vnc, eglfs … draw without a desktop
    return !display.isEmpty() || !waylandDisplay.isEmpty();
}

QString noDisplayText()
{
    return QStringLiteral("本程序需要图形桌面（DISPLAY 和 WAYLAND_DISPLAY 都没有设置），无法启动。"
                          " Ostrevan needs a graphical desktop (neither DISPLAY nor WAYLAND_DISPLAY is set).");
}

int checkDisplay(int argc, char** argv)
{
    if (displayAvailable(platformName(argc, argv), qEnvironmentVariable("DISPLAY"),
                         qEnvironmentVariable("WAYLAND_DISPLAY")))
        return 0;
    const QByteArray line = noDisplayText().toUtf8() + '\n';
    std::fputs(line.constData(), stderr);
    return 2;
}

} // namespace ost

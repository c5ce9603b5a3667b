#include "widgets/ui/DesktopTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTextStream>

namespace ost {

namespace {

// The folders a variable lists, else its default.
QStringList folders(const QProcessEnvironment& env, const QString& name, const QString& fallback)
{
    const QString value = env.value(name);
    QStringList out;
    for (const QString& dir : (value.isEmpty() ? fallback : value).split(u':', Qt::SkipEmptyParts))
        out << QDir::cleanPath(dir);
    return out;
}

// The value of key in [group] of a desktop file, a mimeapps list or a cache;
// a null string when the file, the group or the key is not there.
QString valueIn(const QString& path, const QString& group, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    bool inGroup = false;
    QString line;
    while (in.readLineInto(&line)) {
        const QString t = line.trimmed();
        if (t.startsWith(u'[')) {
            inGroup = t == u'[' + group + u']';
            continue;
        }
        const qsizetype eq = t.indexOf(u'=');
        if (inGroup && eq > 0 && QStringView(t).left(eq).trimmed() == key)
            return t.mid(eq + 1).trimmed();
    }
    return QString();
}

// The program a command line starts, found as the shell would find it; "" when
// it is not there.
QString executable(const DesktopEnv& env, const QString& commandLine)
{
    QString program = commandLine.section(u' ', 0, 0, QString::SectionSkipEmpty);
    if (program.size() > 1 && program.startsWith(u'"') && program.endsWith(u'"'))
        program = program.mid(1, program.size() - 2);
    if (program.isEmpty())
        return QString();
    const auto runnable = [](const QString& path) {
        const QFileInfo info(path);
        return info.isFile() && info.isExecutable();
    };
    if (program.contains(u'/'))
        return runnable(program) ? program : QString();
    for (const QString& dir : env.path)
        if (const QString path = QDir(dir).filePath(program); runnable(path))
            return path;
    return QString();
}

// The file of a desktop entry; one named with a vendor prefix may stand in a
// subfolder ("kde4-x.desktop" as "kde4/x.desktop"). "" when not installed.
QString entryFile(const DesktopEnv& env, const QString& entry)
{
    QStringList names{entry};
    if (const qsizetype dash = entry.indexOf(u'-'); dash > 0)
        names << entry.left(dash) + u'/' + entry.mid(dash + 1);
    for (const QString& dir : env.dataDirs)
        for (const QString& name : names)
            if (const QString path = dir + QStringLiteral("/applications/") + name; QFileInfo(path).isFile())
                return path;
    return QString();
}

// Whether the entry's program is installed.
bool installed(const DesktopEnv& env, const QString& file)
{
    return !file.isEmpty() &&
           !executable(env, valueIn(file, QStringLiteral("Desktop Entry"), QStringLiteral("Exec"))).isEmpty();
}

// Whether the installed entry's program shows a window: one that runs in a
// terminal needs a terminal program to run in.
bool showsAWindow(const DesktopEnv& env, const QString& file)
{
    if (valueIn(file, QStringLiteral("Desktop Entry"), QStringLiteral("Terminal")) != QLatin1String("true"))
        return true;
    const QString terminal = env.terminal.isEmpty() ? QStringLiteral("x-terminal-emulator") : env.terminal;
    return !executable(env, terminal).isEmpty();
}

// The lists that name a default program for a type, in the order the desktop
// reads them, each with the group that holds the names.
std::vector<std::pair<QString, QString>> defaultLists(const DesktopEnv& env)
{
    QStringList prefixes;
    for (const QString& desktop : env.desktops)
        prefixes << desktop + u'-';
    prefixes << QString();
    std::vector<std::pair<QString, QString>> lists;
    const QString defaults = QStringLiteral("Default Applications");
    QStringList mimeappsDirs = env.configDirs;
    for (const QString& dir : env.dataDirs)
        mimeappsDirs << dir + QStringLiteral("/applications");
    for (const QString& dir : mimeappsDirs)
        for (const QString& prefix : prefixes)
            lists.emplace_back(dir + u'/' + prefix + QStringLiteral("mimeapps.list"), defaults);
    for (const QString& dir : env.dataDirs)
        for (const QString& prefix : prefixes) {
            lists.emplace_back(dir + QStringLiteral("/applications/") + prefix + QStringLiteral("defaults.list"),
                               defaults);
            lists.emplace_back(dir + QStringLiteral("/applications/") + prefix + QStringLiteral("mimeinfo.cache"),
                               QStringLiteral("MIME Cache"));
        }
    return lists;
}

} // namespace

DesktopEnv DesktopEnv::current()
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = QDir::homePath();
    DesktopEnv out;
    const QString configHome = env.value(QStringLiteral("XDG_CONFIG_HOME"));
    out.configDirs << (configHome.isEmpty() ? home + QStringLiteral("/.config") : configHome);
    out.configDirs << folders(env, QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg"));
    const QString dataHome = env.value(QStringLiteral("XDG_DATA_HOME"));
    out.dataDirs << (dataHome.isEmpty() ? home + QStringLiteral("/.local/share") : dataHome);
    out.dataDirs << folders(env, QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
    for (const QString& desktop : env.value(QStringLiteral("XDG_CURRENT_DESKTOP")).split(u':', Qt::SkipEmptyParts))
        out.desktops << desktop.toLower();
    out.path = env.value(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts);
    out.terminal = env.value(QStringLiteral("TERMINAL"));
    return out;
}

QString programForType(const DesktopEnv& env, const QString& mimeType)
{
    // The first list that names an installed program for the type decides,
    // and only its first name counts: that is the program xdg-open starts.
    for (const auto& [path, group] : defaultLists(env)) {
        const QString names = valueIn(path, group, mimeType);
        const QString entry = names.section(u';', 0, 0, QString::SectionSkipEmpty).trimmed();
        const QString file = entry.isEmpty() ? QString() : entryFile(env, entry);
        if (installed(env, file))
            return showsAWindow(env, file) ? entry : QString();
    }
    return QString();
}

} // namespace ost

/*
 * Holds the toolkit's own command-line options and checks what their values name against what is
 * installed. The option table goes to the command-line parser as a span. installedPlugins collects
 * plugin keys of one kind from the toolkit's plugin folders. installedPlatforms and
 * toolkitValueProblem then match a value's plugin name against those keys, taking the part before
 * the first colon, trimmed and lower-cased.
 */
#include "app/ToolkitOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QStyleFactory>
#include <array>

namespace ost {

namespace {

// Names carry no dash. takesValue decides whether the command-line parser takes the next argument
// as the option's value, so a wrong flag here shifts the reading of every argument after it.
constexpr std::array kToolkitOptions = {
    ToolkitOption{"platform", true},     ToolkitOption{"platformpluginpath", true},
    ToolkitOption{"platformtheme", true}, ToolkitOption{"plugin", true},
    ToolkitOption{"qwindowgeometry", true}, ToolkitOption{"qwindowicon", true},
    ToolkitOption{"qwindowtitle", true}, ToolkitOption{"session", true},
    ToolkitOption{"display", true},      ToolkitOption{"geometry", true},
    ToolkitOption{"style", true},        ToolkitOption{"stylesheet", true},
    ToolkitOption{"qmljsdebugger", true}, ToolkitOption{"dialogs", true},
    ToolkitOption{"fontengine", true},   ToolkitOption{"reverse", false},
    ToolkitOption{"nograb", false},      ToolkitOption{"dograb", false},
    ToolkitOption{"sync", false},
};

// A plugin's name in a value that may carry its settings ("evdevmouse:/dev/input/mice").
QString pluginName(const QString& entry) { return entry.section(u':', 0, 0).trimmed().toLower(); }

} // namespace

std::span<const ToolkitOption> toolkitOptions() { return kToolkitOptions; }

QStringList installedPlugins(const QString& kind, const QString& extraFolder)
{
    QStringList folders;
    // Each library path gets the kind as a subfolder: a path /usr/lib/plugins with kind
    // "platforms" gives /usr/lib/plugins/platforms. The extra folder is used as given, with no
    // kind appended.
    for (const QString& path : QCoreApplication::libraryPaths())
        folders << path + u'/' + kind;
    if (!extraFolder.isEmpty())
        folders << extraFolder;
    QStringList keys;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& file : dir.entryList(QDir::Files)) {
            // Read from the file's metadata: no plugin is loaded.
            const QPluginLoader plugin(dir.filePath(file));
            for (const auto key : plugin.metaData().value(QLatin1String("MetaData")).toObject()
                                      .value(QLatin1String("Keys")).toArray())
                keys << key.toString().toLower();
        }
    }
    // Sorting comes first, so removeDuplicates leaves one copy of a key found in several folders
    // and the list stays in order.
    keys.sort();
    keys.removeDuplicates();
    return keys;
}

QString installedPlatforms(const QString& platform, const QStringList& installed)
{
    const QStringList named = platform.split(u';', Qt::SkipEmptyParts);
    QStringList kept;
    for (const QString& entry : named)
        if (installed.contains(pluginName(entry)))
            kept << entry;
    // Entries are kept as typed, settings included: with "wayland;xcb" and only xcb installed, the
    // result is "xcb". When every entry is kept, the value comes back untouched, and an empty
    // value gives an empty one.
    return kept.size() == named.size() ? platform : kept.join(u';');
}

QString toolkitValueProblem(const QString& option, const QString& value)
{
    if (option == QLatin1String("style")) {
        const QStringList styles = QStyleFactory::keys();
        // The style is matched without regard to case, but the message shows the value as typed.
        if (!styles.contains(value, Qt::CaseInsensitive))
            return QStringLiteral("没有这个界面风格 / no such style: %1（可用 / available: %2）")
                .arg(value, styles.join(QStringLiteral(", ")));
    } else if (option == QLatin1String("plugin")) {
        const QStringList plugins = installedPlugins(QStringLiteral("generic"));
        if (!plugins.contains(pluginName(value)))
            return QStringLiteral("没有这个输入插件 / no such input plugin: %1（可用 / available: %2）")
                .arg(value, plugins.join(QStringLiteral(", ")));
    } else if (option == QLatin1String("stylesheet")) {
        const QFileInfo file(value);
        if (!file.isFile() || !file.isReadable())
            return QStringLiteral("无法读取样式表文件 / cannot read the style sheet: %1").arg(value);
    }
    return QString();
}

} // namespace ost

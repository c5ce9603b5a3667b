#pragma once
// The toolkit's own command-line options (-platform, -style, -display …),
// which its application objects take from the command line themselves: which
// there are, with a value or without, and whether a value names something
// installed (a platform plugin, an input plugin, a style) or readable (a
// style sheet). The command line (CommandLine.h) knows them and checks their
// values, and the display check (DisplayCheck.h) the platform plugins named,
// before the toolkit starts: the toolkit would print its own English about a
// value it cannot use, or abort on a platform plugin it cannot find, where the
// program says what is wrong in its own words.

#include <QString>
#include <QStringList>
#include <span>

namespace ost {

struct ToolkitOption {
    const char* name; // without its dash
    bool takesValue;
};

// Every toolkit option the program passes on (-widgetcount is not among
// them: the toolkit prints its count in English as the program ends).
std::span<const ToolkitOption> toolkitOptions();

// The keys of the toolkit's plugins of a kind ("platforms", "generic"): those
// in its plugin folders and in the extra folder, when one is given, in lower
// case, sorted.
QStringList installedPlugins(const QString& kind, const QString& extraFolder = QString());

// A platform value as the toolkit reads it ("xcb", "wayland;xcb",
// "offscreen:configfile=…") without the plugins that are not installed (the
// toolkit passes over those with a warning of its own); the value itself when
// every one is installed, empty when none is.
QString installedPlatforms(const QString& platform, const QStringList& installed);

// What is wrong with the value of a toolkit option (named without its dash):
// a style, an input plugin (-plugin) that is not installed or a style sheet
// that cannot be read, said in Chinese and English on one line; empty when the
// value can be used (or is not checked here: the platform is the display
// check's).
QString toolkitValueProblem(const QString& option, const QString& value);

} // namespace ost

#pragma once
// Which program the desktop opens a type of file with, read straight from the
// desktop's own lists (the mimeapps lists, then defaults.list and
// mimeinfo.cache, as xdg-mime reads them) and the program's desktop entry, so
// that the answer comes at once, without starting a program and waiting for
// it. The desktop launcher asks it before it hands a written file to xdg-open.

#include <QString>
#include <QStringList>

namespace ost {

// The folders and settings of the desktop that the answer depends on.
struct DesktopEnv {
    QStringList configDirs; // $XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS
    QStringList dataDirs;   // $XDG_DATA_HOME, then $XDG_DATA_DIRS
    QStringList desktops;   // $XDG_CURRENT_DESKTOP, in lower case
    QStringList path;       // $PATH
    QString terminal;       // $TERMINAL: the terminal a terminal program runs in

    // The environment of this process, with the defaults the desktop's
    // specifications give for unset variables.
    static DesktopEnv current();
};

// The desktop entry ("libreoffice-calc.desktop") of the program the desktop
// opens files of the type with, when that program is installed and can show a
// window (a terminal program needs a terminal to run in); "" when none.
QString programForType(const DesktopEnv& env, const QString& mimeType);

} // namespace ost

#pragma once
// Whether the program has a graphical desktop to open its window on. Without
// one the toolkit would abort while starting; the program says so in one line
// instead and ends. main() asks before it makes the application object.

#include <QString>

namespace ost {

// Whether a window can be shown on the platform plugin named (from -platform or
// QT_QPA_PLATFORM, "" when neither names one) with the given DISPLAY and
// WAYLAND_DISPLAY values. Plugins other than X11 and Wayland need neither.
bool displayAvailable(const QString& platform, const QString& display, const QString& waylandDisplay);

// The one line said when there is no desktop (Chinese, then English).
QString noDisplayText();

// Checks the command line and the environment; 0 when a window can be shown,
// else writes noDisplayText() to the error output and returns the exit code.
int checkDisplay(int argc, char** argv);

} // namespace ost

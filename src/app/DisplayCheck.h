#pragma once
// Whether the program has a graphical desktop to open its window on. Without
// one the toolkit would abort while starting: neither DISPLAY nor
// WAYLAND_DISPLAY set, or a display named there that nothing answers at (an X
// server gone, a compositor not running). The program says so in one line
// instead and ends with status 2, as it does when the platform plugin named
// (-platform, QT_QPA_PLATFORM) is not installed. main() asks before it makes
// the application object.

#include <QString>
#include <QStringList>
#include <functional>

namespace ost {

// Whether a display answers at a name: an X server at a DISPLAY value, a
// Wayland compositor at a WAYLAND_DISPLAY value.
using DisplayProbe = std::function<bool(const QString& name)>;
struct DisplayProbes {
    DisplayProbe x11;
    DisplayProbe wayland;
};

// Probes that take every display named for one that answers.
DisplayProbes namedDisplaysAnswer();
// The probes main() uses: an X server answers when a connection to it (as the
// toolkit makes it) is accepted, a compositor when its socket takes one.
DisplayProbes connectingProbes();

// Whether a window can be shown on the platform plugins named (from -platform
// or QT_QPA_PLATFORM, "" when neither names one; several are tried in turn,
// separated by ';') with the given DISPLAY and WAYLAND_DISPLAY values: X11 for
// xcb, Wayland for wayland*, either with none named (Wayland first when both
// are set, as the toolkit does). Plugins other than X11 and Wayland need
// neither.
bool displayAvailable(const QString& platform, const QString& display, const QString& waylandDisplay,
                      const DisplayProbes& probes = namedDisplaysAnswer());

// The one line said when there is no desktop (Chinese, then English).
QString noDisplayText();
// The one line said when the display named there does not answer; display
// and waylandDisplay are the names that were tried ("" for one not tried).
QString deadDisplayText(const QString& display, const QString& waylandDisplay);

// The one line said when none of the platform plugins named is installed:
// the value as named, where it was named ("-platform", "QT_QPA_PLATFORM"), and
// the plugins that are installed.
QString noPlatformPluginText(const QString& platform, const QString& namedBy, const QStringList& installed);

// Checks the command line and the environment; 0 when a window can be shown,
// else writes one line to the error output and returns the exit code. The
// platform plugins named must be installed: where some of several are not,
// they are left out of the value the toolkit reads (it would warn of them);
// where none is, that is said instead of the toolkit's abort.
int checkDisplay(int argc, char** argv);

} // namespace ost

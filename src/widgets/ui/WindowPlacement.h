#pragma once
// Small helpers shared by the windows: the frame every dialog of the program
// gets (set once for the whole application by the program's start), and the
// placement with which the login, the about and message windows and the
// settlement's windows centre themselves.

#include <QRect>
#include <QtCore/qnamespace.h>

class QCoreApplication;
class QWidget;

namespace ost {

// A dialog's frame: title and close box, no minimise, maximise or help button.
Qt::WindowFlags dialogFrameFlags();

// Gives every dialog of the application (a QDialog shown as a window: the
// program's own, the message boxes, the file and progress dialogs) the frame
// of dialogFrameFlags() before it is first shown, whatever flags it was made
// with. Called once, right after the application is made.
void installDialogFrames(QCoreApplication* app);

// Sizes the window to its layout and places it in the middle of its screen.
void centreOnScreen(QWidget* w);

// Places the window, at its present size, in the middle of the area (a
// screen's work area, or another window's frame), kept within the work area of
// its screen so that its title bar stays on the screen.
void centreIn(QWidget* w, const QRect& area);

// The work area of the screen the widget is on (else the primary screen's);
// an empty rectangle without a screen.
QRect workAreaOf(const QWidget* w);

} // namespace ost

#pragma once
// Small helpers shared by the fixed dialogs: the login, the about and message
// windows and the settlement's windows place themselves with them.

#include <QRect>
#include <QtCore/qnamespace.h>

class QWidget;

namespace ost {

// A fixed dialog: title and close box, no minimise, maximise or help button.
Qt::WindowFlags fixedDialogFlags();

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

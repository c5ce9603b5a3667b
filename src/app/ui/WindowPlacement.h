#pragma once
// Small helpers shared by the fixed dialogs.

#include <QtCore/qnamespace.h>

class QWidget;

namespace ost {

// A fixed dialog: title and close box, no minimise, maximise or help button.
Qt::WindowFlags fixedDialogFlags();

// Sizes the window to its layout and places it in the middle of its screen.
void centreOnScreen(QWidget* w);

} // namespace ost

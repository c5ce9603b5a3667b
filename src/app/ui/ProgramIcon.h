#pragma once
// The program's icon, drawn at the sizes a desktop asks for (the menu entry's
// icon rendered to pictures and built into the program). Set on the
// application at start, it is the icon of every window, dialog and message box.

#include <QIcon>

class QApplication;

namespace ost {

// The icon at 16, 24, 32, 48, 64, 128 and 256 pixels.
QIcon programIcon();

// Makes the icon the one every window of the application carries.
void setProgramIcon(QApplication& app);

} // namespace ost

/*
 * Gives fixed dialogs their window flags, and centres a window on its own screen (or the primary
 * screen when it has none) after sizing it to its layout.
 */
#include "app/ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ost {

Qt::WindowFlags fixedDialogFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
           | Qt::MSWindowsFixedSizeDialogHint;
}

void centreOnScreen(QWidget* w)
{
    w->adjustSize();
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame geometry, title bar included, is what gets centred, so the whole window sits in
    // the middle of the available area.
    QRect r = w->frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    w->move(r.topLeft());
}

} // namespace ost

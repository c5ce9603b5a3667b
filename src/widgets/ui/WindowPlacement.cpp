#include "widgets/ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace ost {

Qt::WindowFlags fixedDialogFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
           | Qt::MSWindowsFixedSizeDialogHint;
}

void centreOnScreen(QWidget* w)
{
    w->adjustSize();
    centreIn(w, workAreaOf(w));
}

QRect workAreaOf(const QWidget* w)
{
    QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void centreIn(QWidget* w, const QRect& area)
{
    if (area.isEmpty())
        return;
    QRect r = w->frameGeometry();
    r.moveCenter(area.center());
    // Never past the work area's top or left edge: the title bar stays reachable.
    const QRect work = workAreaOf(w);
    if (!work.isEmpty()) {
        r.moveRight(std::min(r.right(), work.right()));
        r.moveBottom(std::min(r.bottom(), work.bottom()));
        r.moveLeft(std::max(r.left(), work.left()));
        r.moveTop(std::max(r.top(), work.top()));
    }
    w->move(r.topLeft());
}

} // namespace ost

#include "widgets/ui/WindowPlacement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace ost {

Qt::WindowFlags dialogFrameFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

namespace {
// Every widget is polished once, before it is first shown: there a dialog
// window takes the dialog's frame, on the widget and on its native window when
// that is already made (the window manager reads it when the window is mapped).
class DialogFrames : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow() && dialog->windowFlags() != dialogFrameFlags()) {
                dialog->overrideWindowFlags(dialogFrameFlags());
                if (QWindow* native = dialog->windowHandle())
                    native->setFlags(dialogFrameFlags());
            }
        }
        return false;
    }
};
} // namespace

void installDialogFrames(QCoreApplication* app)
{
    app->installEventFilter(new DialogFrames(app));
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

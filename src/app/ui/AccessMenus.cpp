#include "app/ui/AccessMenus.h"

#include "ledger/Access.h"
#include "ledger/AccessHelp.h"
#include "coordinator/Ledger.h"
#include "app/ui/AboutDialog.h"
#include "widgets/ui/DesktopLauncher.h"
#include "app/ui/UserMsgWindow.h"

#include <QPointer>

namespace ost {

namespace {
// The operator list and the About box, one of each for the program: their menu
// item opens one, or brings the one already open to the front. Each deletes
// itself when closed, and its pointer then reads null. They are kept here, not
// by a window, because these menu procedures are all that opens them and they
// are called with any parent (the tests give none).
QPointer<UserMsgWindow> g_userMsg;
QPointer<AboutDialog> g_about;

Launcher& chosen(Launcher* launcher) { return launcher ? *launcher : desktopLauncher(); }

void bringToFront(QWidget* w)
{
    w->show();
    w->raise();
    w->activateWindow();
}
} // namespace

void mnuPswClick(Ledger& ledger, QWidget*) { changeSuperAdminPassword(ledger); }

UserMsgWindow* mnuManagerClick(Ledger& ledger, QWidget* parent)
{
    if (!ledger.superAdminCheck())
        return nullptr;
    if (!g_userMsg) {
        g_userMsg = new UserMsgWindow(ledger, parent);
        g_userMsg->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        g_userMsg->refresh();
    }
    bringToFront(g_userMsg);
    return g_userMsg;
}

AboutDialog* mnuAboutClick(Ledger& ledger, QWidget* parent, Launcher* launcher)
{
    if (!g_about) {
        g_about = new AboutDialog(ledger, chosen(launcher), parent);
        g_about->setAttribute(Qt::WA_DeleteOnClose);
    }
    bringToFront(g_about);
    return g_about;
}

bool mnuContactClick(Ledger& ledger, QWidget*, Launcher* launcher)
{
    return openLink(chosen(launcher), mailUrl(ledger.settings()));
}

bool mnuHomeClick(Ledger& ledger, QWidget*, Launcher* launcher)
{
    return openLink(chosen(launcher), homeUrl(ledger.settings()));
}

bool mnuDownLoadClick(Ledger& ledger, QWidget*, Launcher* launcher)
{
    return openLink(chosen(launcher), demoUrl(ledger.settings()));
}

} // namespace ost

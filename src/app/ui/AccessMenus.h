#pragma once
// What the main window's menu items of access control and help do:
//   "系统密码(&S)"      mnuPswClick
//   "管理员设置(&M)"    mnuManagerClick
//   "关于软件(&A)"      mnuAboutClick
//   "联系作者(&C)"      mnuContactClick
//   "软件主页(&H)"      mnuHomeClick
//   "演示录像下载(&D)"  mnuDownLoadClick
// The help items open their addresses through the launcher given, else the desktop's.

class QWidget;

namespace ost {

class Launcher;
class Ledger;
class AboutDialog;
class UserMsgWindow;

// The super-administrator password dialogue.
void mnuPswClick(Ledger& ledger, QWidget* parent);

// The super-administrator check, then the operator list (not modal; one window,
// brought to the front when open already). Returns the window, or nullptr when
// the check failed.
UserMsgWindow* mnuManagerClick(Ledger& ledger, QWidget* parent);

// The About box, not modal (one box, brought to the front when open already).
AboutDialog* mnuAboutClick(Ledger& ledger, QWidget* parent, Launcher* launcher = nullptr);

// The help links; each returns whether something was opened (an empty address opens nothing).
bool mnuContactClick(Ledger& ledger, QWidget* parent, Launcher* launcher = nullptr);
bool mnuHomeClick(Ledger& ledger, QWidget* parent, Launcher* launcher = nullptr);
bool mnuDownLoadClick(Ledger& ledger, QWidget* parent, Launcher* launcher = nullptr);

} // namespace ost

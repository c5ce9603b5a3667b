/*
 * Builds the login box: the operator name starts as kSuperAdminName, the password is masked, and
 * there are 确定 and 取消 buttons. runLogin runs the box modally and reports whether it was accepted.
 * 确定 passes the two fields to checkLogin once and accepts only on LoggedIn. Any other result
 * rejects, so a failed attempt closes the box just as cancelling does.
 */
#include "app/ui/LoginDialog.h"

#include "coordinator/Ledger.h"
#include "widgets/ui/WindowPlacement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ost {

LoginDialog::LoginDialog(Ledger& ledger, QWidget* parent)
    : QDialog(parent), ledger_(ledger)
{
    setWindowTitle(QStringLiteral("登录"));

    txtUserName_ = new QLineEdit(kSuperAdminName, this);
    txtUserName_->setObjectName(QStringLiteral("txtUserName"));
    txtPassword_ = new QLineEdit(this);
    txtPassword_->setObjectName(QStringLiteral("txtPassword"));
    txtPassword_->setEchoMode(QLineEdit::Password);

    cmdOK_ = new QPushButton(QStringLiteral("确定"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, Enter in either field clicks 确定.
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("操作员名称:"), this), 0, 0);
    fields->addWidget(txtUserName_, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("密码:"), this), 1, 0);
    fields->addWidget(txtPassword_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The box takes its layout's size and cannot be resized by the operator.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    txtUserName_->setMinimumWidth(180);

    connect(cmdOK_, &QPushButton::clicked, this, &LoginDialog::cmdOKClick);
    // "取消", Esc and the close box all reject: the program ends.
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
    centreOnScreen(this);
}

void LoginDialog::cmdOKClick()
{
    // Every result other than LoggedIn rejects, the same as 取消.
    if (checkLogin(ledger_, txtUserName_->text(), txtPassword_->text()) == LoginResult::LoggedIn)
        accept();
    else
        reject();
}

bool runLogin(Ledger& ledger, QWidget* parent)
{
    LoginDialog dlg(ledger, parent);
    // exec blocks until the box closes. Only accept(), reached through a LoggedIn check, yields
    // true.
    return dlg.exec() == QDialog::Accepted;
}

} // namespace ost

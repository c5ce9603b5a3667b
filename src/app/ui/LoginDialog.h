#pragma once
// The operator's login at start-up (frmLogin): one attempt only; a refused or
// cancelled login (the close box included) ends the program.

#include "ledger/Access.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace ost {

class Ledger;

class LoginDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoginDialog(Ledger& ledger, QWidget* parent = nullptr);

    QLineEdit* txtUserName() const { return txtUserName_; }
    QLineEdit* txtPassword() const { return txtPassword_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

private:
    void cmdOKClick();

    Ledger& ledger_;
    QLineEdit* txtUserName_;
    QLineEdit* txtPassword_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
};

// Shows the login dialog modally; true when the operator logged in, false when
// the program must end.
bool runLogin(Ledger& ledger, QWidget* parent = nullptr);

} // namespace ost

#pragma once
// The About box (frmAbout): title, version, description, the maker's contact
// details, the data folder in use and a warning line; "系统信息(&S)..." starts the
// system-information tool.

#include <QDialog>

class QLabel;
class QPushButton;

namespace ost {

class Launcher;
class Ledger;

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(Ledger& ledger, Launcher& launcher, QWidget* parent = nullptr);

    QLabel* lblTitle() const { return lblTitle_; }
    QLabel* lblVersion() const { return lblVersion_; }
    QLabel* lblDescription() const { return lblDescription_; }
    QLabel* lblDataFolder() const { return lblDataFolder_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdSysInfo() const { return cmdSysInfo_; }

private:
    Ledger& ledger_;
    Launcher& launcher_;
    QLabel* lblTitle_;
    QLabel* lblVersion_;
    QLabel* lblDescription_;
    QLabel* lblDataFolder_;
    QPushButton* cmdOK_;
    QPushButton* cmdSysInfo_;
};

} // namespace ost

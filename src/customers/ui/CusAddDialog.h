#pragma once
// "添加用户": a new customer's name and odds. Each OK adds one customer, who
// becomes current; the dialog stays open until Cancel.

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace ost {

class LedgerContext;
class OddsGridEditor;

class CusAddDialog : public QDialog {
    Q_OBJECT
public:
    explicit CusAddDialog(LedgerContext& ledger, QWidget* parent = nullptr);

    // The name box, filled by the customer box when a typed name is to be created.
    void setName(const QString& name);
    OddsGridEditor* grid() const { return grid_; }

private:
    void Command2Click();

    LedgerContext& ledger_;
    QLineEdit* Text1_;
    QComboBox* Combo1_;
    OddsGridEditor* grid_;
};

} // namespace ost

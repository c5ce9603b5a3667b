#pragma once
// "编辑用户": the odds and rebates of any registered customer, picked in the
// dialog's own name box. Picking a name from the list shows his values; typing
// changes only the name. "确定(&K)" saves the grid under the box's name and
// closes. The current customer stays the same.

#include <QDialog>

class QComboBox;

namespace ost {

class LedgerContext;
class OddsGridEditor;

class CusEditDialog : public QDialog {
    Q_OBJECT
public:
    explicit CusEditDialog(LedgerContext& ledger, QWidget* parent = nullptr);

    OddsGridEditor* grid() const { return grid_; }
    QComboBox* nameBox() const { return Combo1_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showOddsOf(const QString& name);
    void Command2Click();

    LedgerContext& ledger_;
    QComboBox* Combo1_;
    OddsGridEditor* grid_;
};

} // namespace ost

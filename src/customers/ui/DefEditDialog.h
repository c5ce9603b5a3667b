#pragma once
// "设置缺省值": the current customer's odds and rebates, which "应用到全部客户(&A)"
// also copies to every registered customer (the dialog then stays open).
// "确定(&K)" saves them for the current customer and closes.

#include <QDialog>

namespace ost {

class LedgerContext;
class OddsGridEditor;

class DefEditDialog : public QDialog {
    Q_OBJECT
public:
    explicit DefEditDialog(LedgerContext& ledger, QWidget* parent = nullptr);

    OddsGridEditor* grid() const { return grid_; }

private:
    void Command2Click();
    void Command3Click();

    LedgerContext& ledger_;
    OddsGridEditor* grid_;
};

} // namespace ost

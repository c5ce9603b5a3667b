#pragma once
// "盈亏排序": the numbers ranked by the banker's result as last computed, refilled
// each time the window becomes active.

#include <QWidget>

class QTableWidget;

namespace ost {

class LedgerContext;

class frmYkarr : public QWidget {
    Q_OBJECT
public:
    explicit frmYkarr(LedgerContext& ledger, QWidget* parent = nullptr);

    // Stores the results per number into Ykarr and lists them, smallest first.
    void refill();

    QTableWidget* MSFlexGrid1 = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    LedgerContext& ledger_;
};

// Shows the ranking, modeless; an open one (a window of parent) comes to the front.
frmYkarr* showRanking(LedgerContext& ledger, QWidget* parent);

} // namespace ost

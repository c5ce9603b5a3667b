/*
 * Builds the default-odds dialog around the odds grid, loaded from the current customer's stored
 * set when there is one. OK saves through saveCurrentOdds and closes only on Saved. The
 * apply-to-all button writes every registered customer and leaves the dialog open whatever the
 * outcome.
 */
#include "customers/ui/DefEditDialog.h"

#include "customers/OddsDialogs.h"
#include "customers/ui/OddsDialogParts.h"
#include "customers/ui/OddsGridEditor.h"
#include "ledger/LedgerContext.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ost {

DefEditDialog::DefEditDialog(LedgerContext& ledger, QWidget* parent)
    : QDialog(parent), ledger_(ledger), grid_(new OddsGridEditor(ledger.prompter(), this))
{
    setObjectName(QStringLiteral("frmDefEdit"));
    setWindowTitle(QStringLiteral("设置缺省值"));
    setModal(true);

    auto* all = oddsDialogButton(this, QStringLiteral("应用到全部客户(&A)"), "Command3");
    auto* ok = oddsDialogButton(this, QStringLiteral("确定(&K)"), "Command2");
    auto* cancel = oddsDialogButton(this, QStringLiteral("取消(&C)"), "Command1");
    connect(all, &QPushButton::clicked, this, &DefEditDialog::Command3Click);
    connect(ok, &QPushButton::clicked, this, &DefEditDialog::Command2Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addWidget(stakeNote(this));
    layout->addLayout(buttonRow({all, ok, cancel}));

    // loadCurrentOdds also refreshes the in-memory set from the settings before the grid shows it.
    grid_->setOdds(loadCurrentOdds(ledger_));
    grid_->setCurrentOddsCell(1, kOddsColPeilv);
}

void DefEditDialog::Command2Click()
{
    if (saveCurrentOdds(ledger_, grid_->cells()) == OddsSave::Saved)
        accept();
}

// The result is ignored: the out-of-range and no-customer messages come from the save path, and
// the dialog stays open either way.
void DefEditDialog::Command3Click() { applyDefaultsToAll(ledger_, grid_->cells()); }

} // namespace ost

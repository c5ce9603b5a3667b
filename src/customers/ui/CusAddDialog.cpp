/*
 * Builds the add-customer dialog: a name box, a list of existing customers, the odds grid, and OK
 * and Cancel. OK hands the name and the grid's text to addCustomer. On success the name is
 * appended to the list and selected, and the dialog stays open for the next customer.
 */
#include "customers/ui/CusAddDialog.h"

#include "customers/Customers.h"
#include "customers/ui/OddsDialogParts.h"
#include "customers/ui/OddsGridEditor.h"
#include "ledger/LedgerContext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ost {

CusAddDialog::CusAddDialog(LedgerContext& ledger, QWidget* parent)
    : QDialog(parent), ledger_(ledger), Text1_(new QLineEdit(this)), Combo1_(new QComboBox(this)),
      grid_(new OddsGridEditor(ledger.prompter(), this))
{
    setWindowTitle(QStringLiteral("添加用户"));
    setModal(true);

    Text1_->setObjectName(QStringLiteral("Text1"));
    Combo1_->setObjectName(QStringLiteral("Combo1"));
    auto* label1 = new QLabel(QStringLiteral("新增客户姓名"), this);
    auto* label2 = new QLabel(QStringLiteral("现有客户"), this);
    label1->setBuddy(Text1_);
    label2->setBuddy(Combo1_);

    auto* ok = oddsDialogButton(this, QStringLiteral("确定(&K)"), "Command2");
    auto* cancel = oddsDialogButton(this, QStringLiteral("取消(&C)"), "Command1");
    connect(ok, &QPushButton::clicked, this, &CusAddDialog::Command2Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* names = new QGridLayout;
    names->addWidget(label1, 0, 0);
    names->addWidget(Text1_, 0, 1);
    names->addWidget(label2, 1, 0);
    names->addWidget(Combo1_, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(names);
    layout->addWidget(grid_);
    layout->addWidget(stakeNote(this));
    layout->addLayout(buttonRow({ok, cancel}));

    // The starting values, the register for reference, an odds cell current.
    grid_->setOdds(startingOdds(ledger_.settings()));
    Combo1_->addItems(ledger_.state().customers);
    // A current cell is needed before a typed digit can open the edit box, so row 1's odds cell is
    // chosen here.
    grid_->setCurrentOddsCell(1, kOddsColPeilv);
}

void CusAddDialog::setName(const QString& name) { Text1_->setText(name); }

void CusAddDialog::Command2Click()
{
    const QString name = Text1_->text();
    // Any result other than Added leaves the name box and the list as they are, so the operator
    // can correct the entry and press OK again.
    if (addCustomer(ledger_, name, grid_->cells()) != AddResult::Added)
        return;
    Combo1_->addItem(name);
    Combo1_->setCurrentIndex(Combo1_->count() - 1);
}

} // namespace ost

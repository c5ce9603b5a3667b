#include "customers/ui/CusEditDialog.h"

#include "customers/OddsDialogs.h"
#include "customers/ui/OddsDialogParts.h"
#include "customers/ui/OddsGridEditor.h"
#include "ledger/LedgerContext.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ost {

CusEditDialog::CusEditDialog(LedgerContext& ledger, QWidget* parent)
    : QDialog(parent), ledger_(ledger), Combo1_(new QComboBox(this)),
      grid_(new OddsGridEditor(ledger.prompter(), this))
{
    setObjectName(QStringLiteral("frmCusEdit"));
    setWindowTitle(QStringLiteral("编辑用户"));
    setModal(true);

    // A plain editable box: typing neither completes a name nor adds one to the list.
    Combo1_->setObjectName(QStringLiteral("Combo1"));
    Combo1_->setEditable(true);
    Combo1_->setCompleter(nullptr);
    Combo1_->setInsertPolicy(QComboBox::NoInsert);
    Combo1_->lineEdit()->installEventFilter(this);
    auto* label1 = new QLabel(QStringLiteral("客户姓名"), this);
    label1->setBuddy(Combo1_);

    auto* ok = oddsDialogButton(this, QStringLiteral("确定(&K)"), "Command2");
    auto* cancel = oddsDialogButton(this, QStringLiteral("取消(&C)"), "Command1");
    connect(ok, &QPushButton::clicked, this, &CusEditDialog::Command2Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* name = new QHBoxLayout;
    name->addWidget(label1);
    name->addWidget(Combo1_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(name);
    layout->addWidget(grid_);
    layout->addWidget(stakeNote(this));
    layout->addLayout(buttonRow({ok, cancel}));

    // The first registered customer, whoever is current.
    Combo1_->addItems(registerNames(ledger_));
    Combo1_->setCurrentIndex(Combo1_->count() > 0 ? 0 : -1);
    showOddsOf(Combo1_->currentText());
    grid_->setCurrentOddsCell(1, kOddsColPeilv);

    connect(Combo1_, &QComboBox::activated, this,
            [this](int index) { showOddsOf(Combo1_->itemText(index)); });
}

bool CusEditDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the name box would pick the listed name it matches and
    // refill the grid over the operator's edits; a typed name stays as typed.
    if (watched == Combo1_->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CusEditDialog::showOddsOf(const QString& name)
{
    grid_->setOdds(readOdds(ledger_.settings(), name));
}

void CusEditDialog::Command2Click()
{
    if (saveCustomerOdds(ledger_, Combo1_->currentText(), grid_->cells()) == OddsSave::Saved)
        accept();
}

} // namespace ost

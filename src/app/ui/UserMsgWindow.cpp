/*
 * Shows the operators in a two-column grid of name and masked password, with boxes below to add
 * one and a double click on a row to delete one. The constructor builds the widgets, wires the add
 * button and the grid's double click, and fills the grid once through refresh. Each handler calls
 * the ledger's store and reloads the whole list through refresh only when the change succeeds.
 */
#include "app/ui/UserMsgWindow.h"

#include "coordinator/Ledger.h"
#include "ledger/Access.h"
#include "app/ui/WheelFilter.h"
#include "widgets/ui/WindowPlacement.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ost {

namespace {
// Every password cell shows this text; refresh reads only names from the store.
const QString kMasked = QStringLiteral("******");

// The busy pointer over a window while a change is stored.
class BusyPointer {
public:
    // The wait cursor is set on construction and unset on destruction, so it ends with the
    // enclosing scope, even on an early return.
    explicit BusyPointer(QWidget* w) : w_(w) { w_->setCursor(Qt::WaitCursor); }
    ~BusyPointer() { w_->unsetCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
private:
    QWidget* w_;
};
} // namespace

UserMsgWindow::UserMsgWindow(Ledger& ledger, QWidget* parent)
    : QWidget(parent, Qt::Window), ledger_(ledger)
{
    setWindowTitle(QStringLiteral("人事管理(双击姓名删除)"));
    // The wheel filter goes on the application only once; a second window gets the filter already
    // there.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        installWheelScrolling(app);

    grid_ = new QTableWidget(0, 2, this);
    grid_->setObjectName(QStringLiteral("DataGrid1"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("姓名"), QStringLiteral("密码")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->setVisible(false);
    grid_->horizontalHeader()->setStretchLastSection(true);

    text1_ = new QLineEdit(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text2_ = new QLineEdit(this);
    text2_->setObjectName(QStringLiteral("Text2"));
    text2_->setEchoMode(QLineEdit::Password);
    command1_ = new QPushButton(QStringLiteral("添加(&A)"), this);
    command1_->setObjectName(QStringLiteral("Command1"));

    auto* frame = new QGroupBox(QStringLiteral("添加新管理员"), this);
    auto* fields = new QGridLayout(frame);
    fields->addWidget(new QLabel(QStringLiteral("操作员姓名"), frame), 0, 0);
    fields->addWidget(text1_, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("授权密码"), frame), 1, 0);
    fields->addWidget(text2_, 1, 1);
    fields->addWidget(command1_, 0, 2, 2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addWidget(frame);

    connect(command1_, &QPushButton::clicked, this, &UserMsgWindow::Command1Click);
    connect(grid_, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { DataGrid1DblClick(row); });

    refresh();
    resize(360, 320);
    centreOnScreen(this);
}

void UserMsgWindow::refresh()
{
    // A store that cannot be read shows an empty list.
    const QStringList names = operatorNames(ledger_).value_or(QStringList());
    // clearContents keeps the row count, so setRowCount then fits the grid to the names, or to
    // none.
    grid_->clearContents();
    grid_->setRowCount(int(names.size()));
    for (int r = 0; r < names.size(); ++r) {
        grid_->setItem(r, 0, new QTableWidgetItem(names[r]));
        grid_->setItem(r, 1, new QTableWidgetItem(kMasked));
    }
}

void UserMsgWindow::Command1Click()
{
    AddOperatorResult result;
    {
        // The inner block ends the busy pointer before the boxes are cleared.
        BusyPointer busy(this);
        result = addOperator(ledger_, text1_->text(), text2_->text());
        if (result == AddOperatorResult::Added)
            refresh();
    }
    // Any result but Added leaves both boxes as typed.
    if (result != AddOperatorResult::Added)
        return;
    text1_->clear();
    text2_->clear();
    text1_->setFocus();
}

void UserMsgWindow::DataGrid1DblClick(int row)
{
    const QTableWidgetItem* item = grid_->item(row, 0);
    // A row with no name cell does nothing.
    if (!item)
        return;
    if (deleteOperator(ledger_, item->text())) {
        BusyPointer busy(this);
        refresh();
    }
}

} // namespace ost

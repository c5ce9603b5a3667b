/*
 * Shows the result list of the last settlement in a window of its own, which is deleted when it is
 * closed. Every listing, sorted or not, reads resultList afresh, so the window keeps no rows of
 * its own. The export reads the grid itself, so the workbook holds what is on screen, in the order
 * shown.
 */
#include "settlement/ui/frmDuiJiang.h"

#include "display/print/ListExports.h"
#include "settlement/ui/ResultGrid.h"
#include "ledger/LedgerContext.h"
#include "ledger/Prompter.h"
#include "widgets/ui/DesktopLauncher.h"
#include "widgets/ui/Fitting.h"
#include "widgets/ui/WindowPlacement.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

namespace ost {

frmDuiJiang::frmDuiJiang(LedgerContext& ledger, QWidget* parent)
    : QWidget(parent, Qt::Window), ledger_(ledger),
      opener_(desktopOpener())
{
    setObjectName(QStringLiteral("frmDuiJiang"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("兑奖（双击任意列可就该列排序）"));
    resize(tw(12015), tw(9375));

    MSFlexGrid1 = makeResultGrid(this, twRect(0, 0, 12015, 8895));
    // A double click on a cell or on a header sorts by that column.
    connect(MSFlexGrid1, &QTableWidget::cellDoubleClicked, this,
            [this](int, int column) { sortByColumn(column); });
    connect(MSFlexGrid1->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &frmDuiJiang::sortByColumn);

    Command1 = new QPushButton(QStringLiteral("导出到excel表打印"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twRect(7440, 9000, 2295, 375));
    connect(Command1, &QPushButton::clicked, this, [this] { exportList(); });

    reload();
}

void frmDuiJiang::list(std::vector<StoredRow> rows)
{
    fillResultGrid(MSFlexGrid1, rows, 1200, GridScroll::Top);
    // Column 1 is held to at least 2400 twips, that is (2400+7)/15 = 160 pixels, twice the 1200 of
    // the other columns.
    MSFlexGrid1->setColumnWidth(1, std::max(tw(2400), MSFlexGrid1->columnWidth(1)));
    showAllColumns(this, MSFlexGrid1, workAreaOf(parentWidget() ? parentWidget() : this));
}

void frmDuiJiang::reload()
{
    list(resultList(ledger_));
}

void frmDuiJiang::sortByColumn(int column)
{
    // Each sort starts from the stored order, so the order shown comes from this one column alone
    // and not from an earlier sort.
    auto rows = resultList(ledger_);
    sortResultRows(rows, column);
    list(std::move(rows));
}

bool frmDuiJiang::exportList()
{
    // The wait cursor covers only the building of the sheet; it is restored before
    // showListWorkbook, which may tell the operator something.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Sheet sheet;
    for (const auto& row : gridTexts(MSFlexGrid1)) {
        SheetRow cells;
        for (const QString& text : row)
            cells.push_back(displayedCell(text));
        sheet.push_back(cells);
    }
    QApplication::restoreOverrideCursor();
    return showListWorkbook(ledger_, QStringLiteral("Duijiang.xlsx"), sheet, opener_);
}

frmDuiJiang* showResultList(LedgerContext& ledger, QWidget* parent)
{
    // Only a direct child of parent is found; with no parent, or an open window under another
    // parent, a new window is made.
    frmDuiJiang* w = parent ? parent->findChild<frmDuiJiang*>(QString(), Qt::FindDirectChildrenOnly)
                            : nullptr;
    if (w) {
        w->reload();
    } else {
        w = new frmDuiJiang(ledger, parent);
        centreIn(w, workAreaOf(parent ? parent : w)); // opens in the middle of the screen
    }
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace ost

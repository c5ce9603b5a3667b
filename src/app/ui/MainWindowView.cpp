// What the main window redraws when the ledger asks it to (LedgerView): the
// posting list, the computation's figures on the board and the result panels,
// the ranking, the switches' ticks, the zodiac names, the customers, the
// selection's marks, the entry frame, the staked totals, and the two pop-up
// menus the rules open.

#include "app/ui/MainWindow.h"

#include "display/ExposureTexts.h"
#include "display/JineXianshi.h"
#include "store/Store.h"
#include "app/ui/ResultBarTile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTableWidget>
#include <QScopedValueRollback>
#include <QScopeGuard>

namespace ost {

void MainWindow::showSwitches()
{
    const AppState& st = ledger_.state();
    ui_.mnuIgnore->setChecked(st.bolIgn49);
    ui_.mnuSxHm->setChecked(st.bolSxRHm);
    ui_.mnuTyjs->setChecked(st.bolSzty);
    for (int i = 0; i < 3; ++i)
        ui_.mnuJqw[std::size_t(i)]->setChecked(st.TzJq == i);
}

void MainWindow::showZodiacNames()
{
    const AppState& st = ledger_.state();
    for (std::size_t i = 1; i <= 12; ++i) {
        ui_.lblSx[i]->setText(st.SxName[i]);
        ui_.lblMaiPtxName[i]->setText(st.SxName[i]);
        ui_.lblInSx[i]->setText(st.SxName[i]);
        ui_.mnuPtx[i]->setText(st.SxName[i]);
    }
}

void MainWindow::showCustomers()
{
    const AppState& st = ledger_.state();
    const QSignalBlocker block(ui_.Combo1);
    ui_.Combo1->clear();
    ui_.Combo1->addItems(st.customers);
    ui_.Combo1->setEditText(st.CusName);
}

namespace {

template <std::size_t N, std::size_t M>
void setTexts(const std::array<QLabel*, N>& labels, const std::array<QString, M>& texts, std::size_t from,
              std::size_t to)
{
    for (std::size_t i = from; i <= to && i < N && i < M; ++i)
        if (labels[i])
            labels[i]->setText(texts[i]);
}

// A board label's look: flat with a single line, or raised while its item is chosen.
void setMarked(QLabel* label, bool marked)
{
    if (!label)
        return;
    label->setFrameStyle(marked ? QFrame::WinPanel | QFrame::Raised : QFrame::Box | QFrame::Plain);
}

template <std::size_t N, std::size_t M>
void setMarks(const std::array<QLabel*, N>& labels, const std::array<bool, M>& marks)
{
    for (std::size_t i = 0; i < N && i < M; ++i)
        setMarked(labels[i], marks[i]);
}

QColor kaiColour(KaiTone tone)
{
    switch (tone) {
    case KaiTone::Breach: return QColor(64, 64, 255);
    case KaiTone::Loss: return QColor(0, 128, 0);
    case KaiTone::Win: break;
    }
    return QColor(255, 64, 64);
}

} // namespace

void MainWindow::showPostingList()
{
    QTableView* view = ui_.MSFlexGrid1;
    PostingListModel* model = ui_.postingModel;
    // Whether a row the model reports changed is in view.
    bool changedInView = false;
    const QMetaObject::Connection changed = connect(
        model, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
            changedInView = changedInView || topLeft != bottomRight
                            || view->visualRect(topLeft).intersects(view->viewport()->rect());
        });
    const auto disconnectChanged = qScopeGuard([&] { disconnect(changed); });
    {
        // A refill scrolls to the top before the newest rows are shown again:
        // the columns are fitted once, to the rows finally in view.
        const QScopedValueRollback holdFit(fitOnScroll_, false);
        // The model adds new postings, reads again only the rows changed where
        // they stand, and reads the whole list again when rows were deleted or
        // moved or the kind filters are others.
        if (!model->refresh(ledger_.store().main(), postingListQuery(ledger_.state())))
            return; // the list stays as it was
        // The header row is current again: a right click now picks the header.
        view->selectionModel()->clear();
    }
    // Rows changed where they stand leave the list in place, the newest
    // posting still in view: the columns fit again only to a changed row in
    // view. Scrolled away from it, the list shows it again, as after any refresh.
    if (model->refreshed() != PostingListModel::Refreshed::InPlace || !newestInView(view))
        showNewestPostingFitted();
    else if (changedInView)
        postingListWidths(view);
}

bool MainWindow::newestInView(const QTableView* view)
{
    const int last = view->model()->rowCount() - 1;
    if (last < 0)
        return true;
    const int top = view->rowViewportPosition(last);
    return top >= 0 && top + view->rowHeight(last) <= view->viewport()->height();
}

void MainWindow::showNewestPostingFitted()
{
    {
        const QScopedValueRollback holdFit(fitOnScroll_, false);
        showNewestPosting(ui_.MSFlexGrid1);
    }
    // The columns fit the rows in view, which are the newest.
    postingListWidths(ui_.MSFlexGrid1);
}

void MainWindow::showNewestPosting(QTableView* view)
{
    // The newest posting is the last row: scroll whenever it would be hidden.
    const int last = view->model()->rowCount() - 1;
    if (last < 0)
        return;
    view->doItemsLayout();
    if (!newestInView(view))
        view->scrollToBottom();
}

void MainWindow::showComputation()
{
    const Exposure& e = ledger_.state().exp;
    const ExposureTexts t = exposureTexts(e);
    setTexts(ui_.lblYa, t.lblYa, 1, 49);
    for (std::size_t n = 1; n <= 49; ++n) {
        QLabel* kai = ui_.lblKai[n];
        kai->setText(t.lblKai[n]);
        // Only what changed is set again: most results keep their tone.
        if (kai->toolTip() != t.lblKai[n])
            kai->setToolTip(t.lblKai[n]);
        if (const QColor tone = kaiColour(e.kaiTone[n]); kai->palette().color(QPalette::WindowText) != tone) {
            QPalette p = kai->palette();
            p.setColor(QPalette::WindowText, tone);
            kai->setPalette(p);
        }
    }
    setTexts(ui_.lblCe, t.lblCe, 1, 50);
    setTexts(ui_.lblMai, t.lblMai, 1, 50);
    setTexts(ui_.lblMaiPer, t.lblMaiPer, 1, 50);
    // The zodiac lay-off: a cut position or chain length shows its sale.
    setTexts(ui_.lblMaiPtx, e.MaiPtxText, 1, 12);
    setTexts(ui_.lblMaiPtlx, e.MaiPtlxText, 2, 4);

    fillRanking(e.ranking);
    showFigures(e);
}

void MainWindow::showFigures(const Exposure& e)
{
    const ResultFigures& f = e.fig;
    setTexts(ui_.lblSxJin, f.lblSxJin, 1, 12);
    setTexts(ui_.lblBs, f.lblBs, 1, 3);
    setTexts(ui_.lblBsds, f.lblBsds, 1, 6);
    setTexts(ui_.lblBsDX, f.lblBsDX, 1, 6);
    setTexts(ui_.lblDx, f.lblDx, 1, 2);
    setTexts(ui_.lblDxDs, f.lblDxDs, 1, 4);
    setTexts(ui_.lblDs, f.lblDs, 1, 2);
    setTexts(ui_.lblHeDs, f.lblHeDs, 1, 2);
    setTexts(ui_.lblDuoXiao, f.lblDuoXiao, 4, 6);
    ui_.lblPtXiao->setText(f.lblPtXiao);
    setTexts(ui_.lblPtlXiao, f.lblPtlXiao, 2, 4);

    ui_.lblZdlr->setText(f.lblZdlr);
    ui_.lblZxlr->setText(f.lblZxlr);
    ui_.lblPjlr->setText(f.lblPjlr);
    ui_.lblYm->setText(f.lblYm);
    ui_.lblCe[50]->setText(f.lblCeTotal);
    ui_.lblHeji->setText(f.lblHeji);
    ui_.lblHeshui->setText(f.lblHeshui);

    // Without a profit anywhere the tiles stay blank.
    for (std::size_t n = 1; n <= 49; ++n) {
        if (f.barsDrawn)
            ui_.PicRect[n]->setBar(f.bars[n], f.barScale);
        else
            ui_.PicRect[n]->clearBar();
    }
}

void MainWindow::fillRanking(const std::vector<RankRow>& rows)
{
    QTableWidget* grid = ui_.MSFlexGrid2;
    const auto put = [grid](int row, int col, const QString& text) {
        if (QTableWidgetItem* item = grid->item(row, col))
            item->setText(text);
        else
            grid->setItem(row, col, new QTableWidgetItem(text));
    };
    // An empty number or result leaves its cell as it was; the grid has room for 49 rows.
    for (int i = 0; i < int(rows.size()) && i < grid->rowCount(); ++i) {
        if (rows[std::size_t(i)].num)
            put(i, 0, QString::number(*rows[std::size_t(i)].num));
        if (rows[std::size_t(i)].result)
            put(i, 1, QString::number(*rows[std::size_t(i)].result));
    }
}

void MainWindow::showSelection()
{
    const Selection& sel = ledger_.state().sel;
    for (std::size_t n = 1; n <= 49; ++n)
        ui_.chkNum[n]->setChecked(sel.marks.chkNum[n]);
    const auto& m = sel.marks;
    setMarks(ui_.lblSx, m.lblSx);
    setMarks(ui_.lblBs, m.lblBs);
    setMarks(ui_.lblBsds, m.lblBsds);
    setMarks(ui_.lblBsDX, m.lblBsDX);
    setMarks(ui_.lblDxDs, m.lblDxDs);
    setMarks(ui_.lblDx, m.lblDx);
    setMarks(ui_.lblDs, m.lblDs);
    setMarks(ui_.lblHeDs, m.lblHeDs);
    setMarks(ui_.lblDuoXiao, m.lblDuoXiao);
    setMarks(ui_.lblPtlXiao, m.lblPtlXiao);
    setMarked(ui_.lblPtx, m.lblPtx);
    setMarked(ui_.lblPtXiao, m.lblPtXiao);
    ui_.lblPtx->setText(sel.ptxCaption);
    if (ui_.Text1->text() != sel.strXuanzhe)
        ui_.Text1->setText(sel.strXuanzhe);
}

void MainWindow::showEntry()
{
    const StakeEntry& e = ledger_.state().entry;
    if (ui_.Text2->text() != e.Text2)
        ui_.Text2->setText(e.Text2);
    const QSignalBlocker b1(ui_.Check1), b4(ui_.Check4), o30(ui_.Option3[0]), o31(ui_.Option3[1]),
        o20(ui_.Option2[0]), o21(ui_.Option2[1]);
    ui_.Check1->setChecked(e.chkMeima);
    ui_.Check4->setChecked(e.chkSanlie);
    ui_.Option3[e.bolMeixiang ? 1 : 0]->setChecked(true);
    ui_.Option2[e.bolTuma ? 1 : 0]->setChecked(true);
}

void MainWindow::jineXianshi()
{
    const JineTexts t = jineXianshiTexts(ledger_.state().totals);
    setTexts(ui_.lblYa, t.lblYa, 1, 49);
    setTexts(ui_.lblSxJin, t.lblSxJin, 1, 12);
    setTexts(ui_.lblBs, t.lblBs, 1, 3);
    setTexts(ui_.lblDx, t.lblDx, 1, 2);
    setTexts(ui_.lblDs, t.lblDs, 1, 2);
    setTexts(ui_.lblHeDs, t.lblHeDs, 1, 2);
}

void MainWindow::popupAmountMenu() { ui_.mnuXZ->exec(QCursor::pos()); }

void MainWindow::popupPtxMenu() { ui_.mnuPt->exec(QCursor::pos()); }

} // namespace ost

// The main window's controls tied to their handlers: the board's mouse
// handlers, the keypad and the entry boxes, the keys handed to the keyboard
// entry, the customer box, the kind boxes with their presets, the two tab
// strips, the amount menu "下注" (each of its 33 entries posts the selection
// with its own amount), the posting list's right click and the ranking grid's
// click. Each handler is a core routine; the window redraws what it leaves in
// the state when the ledger asks it to.

#include "customers/Customers.h"
#include "display/KindFilters.h"
#include "display/Ranking.h"
#include "entry/Board.h"
#include "entry/Keypad.h"
#include "entry/zodiac/ui/ZodiacPickerDialog.h"
#include "maintenance/Maintenance.h"
#include "posting/Paoshou.h"
#include "quickpost/QuickPost.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ResultBarTile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>

namespace ost {

namespace {
// Every button but the right one clicks as the left one.
Qt::MouseButton leftOrRight(Qt::MouseButton b) { return b == Qt::RightButton ? Qt::RightButton : Qt::LeftButton; }
} // namespace

void MainWindow::onMouse(QWidget* control, std::function<void(Qt::MouseButton)> handler, MouseOn on)
{
    if (!control)
        return;
    mouse_.insert(control, MouseHandler{std::move(handler), on == MouseOn::Press});
    control->installEventFilter(this);
}

void MainWindow::forwardKeys(std::initializer_list<QWidget*> controls)
{
    for (QWidget* w : controls) {
        keyForwarders_.insert(w);
        w->installEventFilter(this);
    }
}

// --- board -----------------------------------------------------------------------------

void MainWindow::wireBoard()
{
    Ledger& L = ledger_;
    const auto number = [&L](int n) {
        return [&L, n](Qt::MouseButton b) { lblNumMouseUp(L, n, leftOrRight(b)); };
    };
    for (std::size_t n = 1; n <= 49; ++n) {
        const int num = int(n);
        onMouse(ui_.lblNum[n], number(num));
        onMouse(ui_.chkNum[n], number(num));
        onMouse(ui_.lblYa[n], number(num));
        onMouse(ui_.lblKai[n], number(num));
        onMouse(ui_.PicRect[n], number(num));
        onMouse(ui_.lblCe[n], number(num));
        onMouse(ui_.lblMai[n], number(num), MouseOn::Press);
        onMouse(ui_.lblMaiPer[n], number(num), MouseOn::Press);
        forwardKeys({ui_.chkNum[n]});
    }

    const auto item = [&L](BoardItem kind, int index) {
        return [&L, kind, index](Qt::MouseButton b) { itemMouseUp(L, kind, index, leftOrRight(b)); };
    };
    const auto items = [&](const auto& labels, BoardItem kind) {
        for (std::size_t i = 1; i < labels.size(); ++i)
            onMouse(labels[i], item(kind, int(i)));
    };
    items(ui_.lblSx, BoardItem::Sx);
    items(ui_.lblSxJin, BoardItem::Sx);
    items(ui_.lblBs, BoardItem::Bs);
    items(ui_.lblBsds, BoardItem::Bsds);
    items(ui_.lblBsDX, BoardItem::BsDx);
    items(ui_.lblDxDs, BoardItem::DxDs);
    items(ui_.lblDx, BoardItem::Dx);
    items(ui_.lblDs, BoardItem::Ds);
    items(ui_.lblHeDs, BoardItem::HeDs);
    onMouse(ui_.lblPtx, [&L](Qt::MouseButton b) { lblPtxMouseUp(L, leftOrRight(b)); });
    onMouse(ui_.lblPtXiao, [&L](Qt::MouseButton b) { lblPtXiaoMouseUp(L, leftOrRight(b)); });
    // The zodiac picks: each label opens its picker over the window.
    for (int k = 4; k <= 6; ++k)
        onMouse(ui_.lblDuoXiao[std::size_t(k)],
                [this, k](Qt::MouseButton b) { duoXiaoLabelMouseUp(ledger_, k, leftOrRight(b), this); });
    for (int k = 2; k <= 4; ++k)
        onMouse(ui_.lblPtlXiao[std::size_t(k)],
                [this, k](Qt::MouseButton b) { ptlXiaoLabelMouseUp(ledger_, k, leftOrRight(b), this); });

    connect(ui_.Command6, &QPushButton::clicked, this, [&L] { Command6Click(L); });
    connect(ui_.Command7, &QPushButton::clicked, this, [&L] { Command7Click(L); });
}

// --- entry frame ---------------------------------------------------------------------------

void MainWindow::wireEntry()
{
    Ledger& L = ledger_;
    for (std::size_t k = 0; k < ui_.cmdNum.size(); ++k) {
        connect(ui_.cmdNum[k], &QPushButton::clicked, this, [&L, k] { cmdNumClick(L, int(k)); });
        forwardKeys({ui_.cmdNum[k]});
    }
    connect(ui_.cmdNumOK, &QPushButton::clicked, this, [this] { cmdNumOKClick(ledger_, ui_.Text2->text()); });
    forwardKeys({ui_.cmdNumOK, ui_.Option2[0], ui_.Option2[1], ui_.Command8, ui_.Command9, ui_.Command10,
                 ui_.Command11, ui_.Command12});
    // The amount box is the operator's to type in; the stake is read from it.
    connect(ui_.Text2, &QLineEdit::textEdited, this, [&L](const QString& text) { L.state().entry.Text2 = text; });
    ui_.Text1->installEventFilter(this);

    connect(ui_.Check1, &QCheckBox::toggled, this, [&L](bool on) { check1Click(L, on); });
    connect(ui_.Check4, &QCheckBox::toggled, this, [&L](bool on) { check4Click(L, on); });
    for (int i = 0; i < 2; ++i) {
        connect(ui_.Option3[std::size_t(i)], &QRadioButton::toggled, this, [&L, i](bool on) {
            if (on)
                option3Click(L, i);
        });
        connect(ui_.Option2[std::size_t(i)], &QRadioButton::toggled, this, [&L, i](bool on) {
            if (on)
                option2Click(L, i);
        });
    }

    // The customer box: a name picked from the list, a typed name checked on
    // leaving; either way the box then shows the current customer.
    ui_.Combo1->completer()->setCaseSensitivity(Qt::CaseSensitive);
    connect(ui_.Combo1, &QComboBox::activated, this, [this](int index) {
        Combo1Click(ledger_, ui_.Combo1->itemText(index));
        ui_.Combo1->setEditText(ledger_.state().CusName);
        ui_.MSFlexGrid1->setFocus();
    });
    ui_.Combo1->installEventFilter(this);
    connect(ui_.Command5, &QPushButton::clicked, this, [this] { ui_.mnuCusmsg->popup(QCursor::pos()); });

    connect(ui_.Command10, &QPushButton::clicked, this, [&L] { Command10Click(L); });

    // The lay-off panels post what the last computation recommends.
    for (QPushButton* b : {ui_.Command13, ui_.Command15})
        b->setToolTip(QStringLiteral("按照推荐的金额抛售给其他用户或者庄家"));
    connect(ui_.Command13, &QPushButton::clicked, this, [&L] { Paoshou(L); });
    connect(ui_.Command15, &QPushButton::clicked, this, [&L] { PaoshouPer(L); });
}

// Whatever the check ends in (a name refused, the question declined, the add
// dialog cancelled or a customer added), the box then shows the customer the
// postings go to.
void MainWindow::combo1Validate()
{
    const QString text = ui_.Combo1->currentText();
    if (Combo1Validate(ledger_, text) == Combo1Check::CreateAccepted)
        showAddDialog(text);
    if (ui_.Combo1->currentText() != ledger_.state().CusName)
        ui_.Combo1->setEditText(ledger_.state().CusName);
}

bool MainWindow::settleCustomerBox()
{
    const QString text = ui_.Combo1->currentText();
    if (text == ledger_.state().CusName)
        return true;
    combo1Validate();
    return ledger_.state().CusName == text;
}

// --- kind filters ----------------------------------------------------------------------------

QCheckBox* MainWindow::kindBox(KindBox box) const
{
    switch (box) {
    case KindBox::Tm: return ui_.chkTm;
    case KindBox::Sx: return ui_.chkSx;
    case KindBox::Ptx: return ui_.chkPtx;
    case KindBox::Ptlx: return ui_.chkPtlx;
    case KindBox::Bs: return ui_.chkBs;
    case KindBox::Bsds: return ui_.chkBsds;
    case KindBox::BsDx: return ui_.chkBsDx;
    case KindBox::Dx: return ui_.chkDx;
    case KindBox::DxDs: return ui_.chkDxDs;
    case KindBox::Ds: return ui_.chkDs;
    case KindBox::Heds: return ui_.chkHeds;
    case KindBox::DuoXiao: break;
    }
    return ui_.chkDuoXiao;
}

void MainWindow::wireFilters()
{
    Ledger& L = ledger_;
    for (int k = 0; k < kKindBoxes; ++k) {
        const auto box = KindBox(k);
        connect(kindBox(box), &QCheckBox::toggled, this, [&L, box](bool on) { kindBoxClick(L, box, on); });
    }
    connect(ui_.Check2, &QCheckBox::toggled, this, [&L](bool on) { check2Click(L, on); });
    connect(ui_.Check3, &QCheckBox::toggled, this, [this](bool on) {
        for (std::size_t n = 1; n <= 49; ++n)
            ui_.lblKai[n]->setVisible(on);
    });
    connect(ui_.Command1, &QPushButton::clicked, this, [this] { command1Click(); });
    for (int i = 0; i < 3; ++i)
        onMouse(ui_.Option1[std::size_t(i)], [this, i](Qt::MouseButton) { option1MouseUp(i); });

    forwardKeys({ui_.Option1[0], ui_.Option1[1], ui_.Option1[2], ui_.Command1, ui_.Check2, ui_.Check3,
                 ui_.chkTm, ui_.chkSx, ui_.chkBs, ui_.chkDx, ui_.chkDs, ui_.chkHeds, ui_.chkDuoXiao});
}

// "清空": each box that was ticked runs its click as it is unticked.
void MainWindow::command1Click()
{
    for (KindBox box : Command1Order())
        kindBox(box)->setChecked(false);
}

void MainWindow::option1MouseUp(int preset)
{
    ui_.Option1[std::size_t(preset)]->setChecked(true);
    for (const PresetStep& s : presetSteps(preset))
        kindBox(s.box)->setChecked(s.ticked);
    presetFlags(ledger_.state(), preset);
}

// --- tab strips -------------------------------------------------------------------------------

void MainWindow::tabStrip1Click(int index)
{
    for (QFrame* panel : ui_.PicCe)
        panel->hide();
    if (index >= 0 && index < int(ui_.PicCe.size()))
        ui_.PicCe[std::size_t(index)]->show();
}

void MainWindow::tabStrip2Click(int index)
{
    AppState& st = ledger_.state();
    if (index == 2) {
        ui_.mnuWeishu->menuAction()->setVisible(true);
        ui_.Picture1->show();
        ui_.Picture1->raise();
        ui_.txtInNum[1]->setFocus();
        return;
    }
    ui_.mnuWeishu->menuAction()->setVisible(false);
    ui_.Picture1->hide();
    // "当前用户统计" computes and lists the current customer's postings, "所有用户总计" everyone's.
    st.bolCustomView = index == 1;
    ledger_.refreshByView();
}

// --- amount menu --------------------------------------------------------------------------------

void MainWindow::wireQuickPost()
{
    for (std::size_t i = 0; i < ui_.mnuXiazhu.size(); ++i)
        connect(ui_.mnuXiazhu[i], &QAction::triggered, this, [this, i] { mnuXiazhuClick(ledger_, int(i)); });
}

// --- posting list and ranking grid ------------------------------------------------------------

void MainWindow::wireLists()
{
    ui_.MSFlexGrid1->viewport()->installEventFilter(this);
    forwardKeys({ui_.MSFlexGrid1});
    onMouse(ui_.MSFlexGrid2->viewport(), [this](Qt::MouseButton b) {
        if (b != Qt::LeftButton)
            return;
        if (const auto rows = MSFlexGrid2Click(ledger_, bolPeiFuDesc_))
            fillRanking(*rows);
    });
}

// A right click picks the posting on the current row (the header's until a row
// is chosen) and opens "管理".
void MainWindow::postingListMouseUp(const QPoint& globalPos)
{
    QTableView* grid = ui_.MSFlexGrid1;
    const QModelIndex current = grid->currentIndex();
    picked_ = ui_.postingModel->pickRow(current.isValid() ? current.row() : -1);
    if (current.isValid())
        grid->selectionModel()->setCurrentIndex(ui_.postingModel->index(current.row(), 4),
                                                QItemSelectionModel::NoUpdate);
    ui_.mnuMang->popup(globalPos);
}

// --- events -------------------------------------------------------------------------------------

void MainWindow::formKeyPress(QChar key) { ost::formKeyPress(ledger_, key); }

bool MainWindow::keyToEntry(QKeyEvent* event)
{
    // Tab and Shift+Tab move the focus, whatever text they carry.
    const QString text = event->text();
    if (text.isEmpty() || text.at(0) == u'\t' || event->key() == Qt::Key_Backtab)
        return false;
    formKeyPress(text.at(0));
    return true;
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys typed on the window itself; those a control passed up stay with it.
    const QWidget* focus = QApplication::focusWidget();
    if ((!focus || focus == this || focus == centralWidget()) && keyToEntry(event))
        return;
    QMainWindow::keyPressEvent(event);
}

// A button on a board control goes to its handler; the right button on the
// posting list picks the current row. Returns whether the event was taken.
bool MainWindow::filterMouse(QObject* watched, const QMouseEvent* me)
{
    const bool press = me->type() == QEvent::MouseButtonPress;
    const bool release = me->type() == QEvent::MouseButtonRelease;
    if (const auto it = mouse_.constFind(watched); it != mouse_.constEnd()) {
        const MouseHandler h = *it;
        if (it->onPress ? press : release)
            h.handler(me->button());
        return true;
    }
    if (watched == ui_.MSFlexGrid1->viewport() && me->button() == Qt::RightButton) {
        // The right button moves no row: it picks the current one.
        if (release)
            postingListMouseUp(me->globalPosition().toPoint());
        return true;
    }
    return false;
}

// Enter in the selection box (Text1) reads its text as numbers and toggles
// each on the board; its other keys edit the box as usual. Keys on the
// forwarding controls go to the keyboard entry. The amount box (Text2) has no
// key handler: it is typed in like any box. Returns whether the key was taken.
bool MainWindow::filterKey(QObject* watched, QKeyEvent* ke)
{
    if (watched == ui_.Text1) {
        if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter)
            return false;
        text1KeyPress(ledger_, QChar(13), ui_.Text1->text());
        return true;
    }
    return keyForwarders_.contains(watched) && keyToEntry(ke);
}

void MainWindow::filterFocusOut(QObject* watched, const QFocusEvent* fe)
{
    const Qt::FocusReason reason = fe->reason();
    if (watched == ui_.cmdNumOK)
        cmdNumOKLostFocus(ledger_);
    // The customer box is checked when the focus moves to another control of
    // the window, not when its list drops down or another window comes up.
    if (watched == ui_.Combo1 && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
        combo1Validate();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (filterMouse(watched, static_cast<QMouseEvent*>(event)))
            return true;
        break;
    case QEvent::KeyPress:
        if (filterKey(watched, static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::FocusOut:
        filterFocusOut(watched, static_cast<QFocusEvent*>(event));
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace ost

// The main window's making and its life: the constructor runs the layout, the
// menus and the wiring in turn, then the load step; the start-up with its login;
// the fitting to the screen's work area (again once the desktop has framed the
// window) and the controls laid out again whenever the window's size changes;
// the boxes copied to the shared flags; closing ends the program.

#include "app/ui/MainWindow.h"

#include "entry/Keypad.h"
#include "app/ui/LoginDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QMenu>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>

namespace ost {

namespace {

QFont windowFont()
{
    QFont f = QApplication::font();
    const QString cjk = QStringLiteral("Noto Sans CJK SC");
    if (QFontDatabase::families().contains(cjk))
        f.setFamily(cjk);
    f.setPointSize(9);
    return f;
}

} // namespace

MainWindow::MainWindow(Ledger& ledger, QWidget* parent) : QMainWindow(parent), ledger_(ledger)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Ostrevan"));
    setFont(windowFont());
    ledger_.setView(this);

    // The controls lie on a work area in a scroll area: a window narrower or
    // lower than the design scrolls to them rather than squeezing them.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("workScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("workArea"));
    scroll->setWidget(area);
    setCentralWidget(scroll);

    buildMenus();
    buildPopupMenus();
    buildBoard(area);
    buildFigures(area);
    buildEntryFrame(area);
    buildFilterFrame(area);
    buildPostingList(area);
    buildResultPanels(area);
    buildFillSheet(area);
    buildTabStrips(area);
    setWorkTabOrder();

    wireBoard();
    wireEntry();
    wireFilters();
    wireLists();
    wireQuickPost();
    wireFillSheet();
    wireMaintenance();
    wireExports();

    formLoad();
}

MainWindow::~MainWindow() { ledger_.setView(nullptr); }

bool MainWindow::startUp()
{
    return ledger_.startUp([this] { return runLogin(ledger_, this); });
}

// --- load step -------------------------------------------------------------

void MainWindow::formLoad()
{
    // The ranking grid's column widths: 800 and 1600 twips.
    ui_.MSFlexGrid2->setColumnWidth(0, 800 / 15);
    ui_.MSFlexGrid2->setColumnWidth(1, 1600 / 15);

    // Fitting and scaling; without a screen the window stays as designed.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        fitToWorkArea(s->availableGeometry());
    else
        fitToWorkArea(designRect());

    ui_.mnuWeishu->menuAction()->setVisible(false);
    ui_.Picture1->hide();
    tabStrip1Click(0);

    AppState& st = ledger_.state();
    st.entry.chkMeima = ui_.Check1->isChecked();
    st.entry.chkSanlie = ui_.Check4->isChecked();
    entryLoad(st);
    copyBoxesToFlags();
}

void MainWindow::fitToWorkArea(const QRect& workArea)
{
    fittedArea_ = workArea;
    fittedFrame_ = frameNow();
    setGeometry(fitFramedWindow(designRect(), workArea, fittedFrame_).window);
    layOutControls(size());
}

void MainWindow::layOutControls(const QSize& windowSize)
{
    if (windowSize == laidOutSize_)
        return;
    laidOutSize_ = windowSize;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const ControlFactors f = controlFactors(designRect().size(), windowSize, bar);
    kx_ = f.kx;
    ky_ = f.ky;
    scaler_.scale(kx_, ky_);
    QWidget* area = ui_.TabStrip2->parentWidget();
    QRect content;
    for (QWidget* w : area->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        content |= w->geometry();
    // The scroll area gives the work area at least what its controls cover:
    // what the window cannot show it scrolls to.
    area->setMinimumSize(content.right() + 1, content.bottom() + 1);
    showNewestPostingFitted(); // the list may have become shorter and show other rows
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    layOutControls(event->size());
}

QMargins MainWindow::frameNow() const
{
    return windowHandle() ? windowHandle()->frameMargins() : QMargins();
}

bool MainWindow::event(QEvent* event)
{
    const bool done = QMainWindow::event(event);
    if (event->type() == QEvent::Show && fittedArea_.isValid())
        watchFrame(40);
    return done;
}

void MainWindow::watchFrame(int tries)
{
    // The desktop frames the window a moment after it is shown and sends no
    // event for it: look a few times, and fit again to the same work area once
    // the frame is known.
    QTimer::singleShot(50, this, [this, tries] {
        if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
            return;
        if (frameNow() != fittedFrame_)
            fitToWorkArea(fittedArea_);
        else if (tries > 1)
            watchFrame(tries - 1);
    });
}

void MainWindow::copyBoxesToFlags()
{
    const auto on = [](const QCheckBox* box) { return box->checkState() != Qt::Unchecked; };
    AppState& st = ledger_.state();
    st.bolMeima = on(ui_.Check1);
    st.bolSanlie = on(ui_.Check4);
    st.bolKcHuishui = on(ui_.Check2);
    st.bolChkTm = on(ui_.chkTm);
    st.bolChkSx = on(ui_.chkSx);
    st.bolChkPtx = on(ui_.chkPtx);
    st.bolChkPtlx = on(ui_.chkPtlx);
    st.bolChkBs = on(ui_.chkBs);
    st.bolChkBsds = on(ui_.chkBsds);
    st.bolChkBsDx = on(ui_.chkBsDx);
    st.bolChkDxDs = on(ui_.chkDxDs);
    st.bolChkDx = on(ui_.chkDx);
    st.bolChkDs = on(ui_.chkDs);
    st.bolChkHeds = on(ui_.chkHeds);
    st.bolChkDuoXiao = on(ui_.chkDuoXiao);
}

// --- ending -------------------------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program at once, whatever else is open.
    event->accept();
    QCoreApplication::quit();
}

} // namespace ost

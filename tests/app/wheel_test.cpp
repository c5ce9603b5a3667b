/*
 * Wheel scrolling as installWheelScrolling sets it up on the application: a wheel turn anywhere in
 * a window moves the grid that has the focus by one row per 120-unit step, whatever the pointer is
 * over. When no grid has the focus, no grid moves. GridWindow builds a window with two 100-row
 * grids and a line edit. wheel sends a made-up vertical wheel event straight to a widget, so no
 * real mouse is needed.
 */
#include "app/ui/WheelFilter.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace ost;

namespace {
// A window with a 100-row grid, a second grid and a line edit.
struct GridWindow {
    QWidget window;
    // The grids and the edit are children of window, so they are deleted with it.
    QTableWidget* grid = new QTableWidget(100, 2, &window);
    QTableWidget* other = new QTableWidget(100, 2, &window);
    QLineEdit* edit = new QLineEdit(&window);

    GridWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        layout->addWidget(edit);
        window.resize(300, 500);
        window.show();
        // The grids can take the focus only once the window is active.
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The row at the top of the viewport; 0 is the first row.
    static int top(QTableWidget* g) { return g->rowAt(0); }
};

void wheel(QWidget* target, int delta)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    // There is no pixel delta, only an angle delta of 120 per notch: -120 is one step towards the
    // user and moves the grid down a row.
    QWheelEvent ev(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &ev);
}

struct Wheel : ::testing::Test {
    // Installed before every test. InstalledOnce checks that calling it again adds no second
    // filter.
    void SetUp() override { installWheelScrolling(qApp); }
};
} // namespace

TEST_F(Wheel, InstalledOnce)
{
    EXPECT_EQ(installWheelScrolling(qApp), installWheelScrolling(qApp));
    EXPECT_EQ(qApp->findChildren<WheelFilter*>().size(), 1);
}

TEST_F(Wheel, FocusedGridMovesOneRowPerStep)
{
    // The same steps must give whole rows whether the grid scrolls by item or by pixel.
    for (auto mode : {QAbstractItemView::ScrollPerItem, QAbstractItemView::ScrollPerPixel}) {
        GridWindow w;
        w.grid->setVerticalScrollMode(mode);
        w.grid->setFocus();
        ASSERT_EQ(WheelGrid(), w.grid);

        wheel(w.grid->viewport(), -120); // towards the user
        EXPECT_EQ(GridWindow::top(w.grid), 1) << mode;
        wheel(w.grid->viewport(), -120);
        EXPECT_EQ(GridWindow::top(w.grid), 2) << mode;
        wheel(w.grid->viewport(), 120); // away from the user
        EXPECT_EQ(GridWindow::top(w.grid), 1) << mode;
        wheel(w.grid->viewport(), 120);
        wheel(w.grid->viewport(), 120); // not above the first row
        EXPECT_EQ(GridWindow::top(w.grid), 0) << mode;

        // Anywhere in the window, the focused grid moves, the grid under the mouse does not.
        wheel(w.other->viewport(), -120);
        wheel(w.edit, -120);
        EXPECT_EQ(GridWindow::top(w.grid), 2) << mode;
        EXPECT_EQ(GridWindow::top(w.other), 0) << mode;

        // Half steps add up to one row.
        wheel(w.grid->viewport(), -60);
        EXPECT_EQ(GridWindow::top(w.grid), 2) << mode;
        wheel(w.grid->viewport(), -60);
        EXPECT_EQ(GridWindow::top(w.grid), 3) << mode;

        // At the last possible top row the grid stays.
        QScrollBar* bar = w.grid->verticalScrollBar();
        // Scrolled to the end with the bar, one more step down must not go past the maximum.
        bar->setValue(bar->maximum());
        const int last = GridWindow::top(w.grid);
        wheel(w.grid->viewport(), -120);
        EXPECT_EQ(GridWindow::top(w.grid), last) << mode;
        EXPECT_EQ(bar->value(), bar->maximum()) << mode;
    }
}

TEST_F(Wheel, WithoutAFocusedGridNoGridMoves)
{
    GridWindow w;
    w.edit->setFocus();
    ASSERT_EQ(WheelGrid(), nullptr);
    wheel(w.grid->viewport(), -120);
    // Even when the event goes to the grid's own scroll bar, the grid stays where it is.
    wheel(w.grid->verticalScrollBar(), -120);
    wheel(w.edit, -120);
    EXPECT_EQ(GridWindow::top(w.grid), 0);
    EXPECT_EQ(GridWindow::top(w.other), 0);
}

TEST_F(Wheel, WindowsMadeLaterAreCovered)
{
    GridWindow first;
    // This window is made after the filter was installed, and its grid still follows the wheel,
    // because the filter sits on the application.
    auto later = std::make_unique<GridWindow>();
    later->other->setFocus();
    wheel(later->other->viewport(), -120);
    EXPECT_EQ(GridWindow::top(later->other), 1);
}

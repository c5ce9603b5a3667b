// Controls scaled in a shown window that is already due a repaint where they
// move (its work area just resized, as when the desktop frames the window and
// it is fitted again) stay beneath a cover shown above them later: a control
// updated after the scaling is not painted over the cover, in the window's
// backing store.

#include "ShownPixels.h"
#include "widgets/ui/Fitting.h"

#include <QFrame>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace ost;
using ost::test::freshPixels;
using ost::test::paintPending;
using ost::test::shownPixels;

namespace {

void paint(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(w->backgroundRole(), c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

TEST(ControlScaler, AControlMovedByTheScalingStaysBeneathTheCoverAbove)
{
    QWidget window;
    window.resize(300, 200);
    auto* area = new QWidget(&window);
    area->setGeometry(0, 0, 300, 200);
    // A figure and, above it, a cover that is hidden until later.
    auto* figure = new QLabel(QStringLiteral("0"), area);
    paint(figure, Qt::lightGray);
    auto* cover = new QFrame(area);
    paint(cover, Qt::white);
    cover->hide();
    ControlScaler scaler;
    scaler.place(figure, ControlKind::Label, QRect(100, 60, 10, 20));
    scaler.place(cover, ControlKind::PictureBox, QRect(0, 0, 250, 150));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    paintPending();

    // The work area resized, then the controls scaled: the figure moves and
    // keeps its size.
    area->resize(310, 200);
    scaler.scale(1.04f, 1.0f);
    ASSERT_EQ(figure->geometry(), QRect(104, 60, 10, 20));
    paintPending();

    cover->show();
    cover->raise();
    paintPending();
    figure->setText(QStringLiteral("8000"));
    paintPending();
    EXPECT_TRUE(shownPixels(cover) == freshPixels(cover)) << "the figure shows through the cover";
}

} // namespace

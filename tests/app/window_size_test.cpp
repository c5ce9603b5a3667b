// The main window at the sizes of the operator's screens: the factors its
// controls are scaled by, every control reachable and every caption whole
// from 1024x768 up, every control at its design place in a window smaller
// than the design (which scrolls, the wheel and Tab included) and at the
// design's size, and the controls laid out again as the window's size changes
// while it runs.

#include "LedgerFiles.h"
#include "coordinator/Ledger.h"
#include "store/Store.h"
#include "app/ui/MainWindow.h"
#include "app/ui/WheelFilter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace ost;

namespace {

class WindowSize : public ::testing::Test, protected test::LedgerFiles {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid() && config.isValid());
        ASSERT_TRUE(store.open()) << store.error().toStdString();
        window = std::make_unique<MainWindow>(ledger);
        ASSERT_TRUE(window->startUp());
    }
    void TearDown() override { window->hide(); }

    std::unique_ptr<MainWindow> window;
};

// The controls keep at least their design size, so that they keep their places
// and no caption is cut; a window narrower or lower than the design scrolls to
// them, each scroll bar taking its room from the other way. At and above the
// design's size the factors are the plain ratios.
TEST(ControlFactors, NeverNarrowerOrLowerThanTheDesign)
{
    const QSize design(1280, 720);
    const struct {
        QSize window;
        float kx, ky;
    } cases[] = {
        {QSize(1280, 720), 1.0f, 1.0f},
        {QSize(2560, 720), 2.0f, 1.0f},
        {QSize(1366, 743), 1366.0f / 1280.0f, 743.0f / 720.0f},
        {QSize(1280, 600), 1.0f, 1.0f},
        {QSize(800, 550), 1.0f, 1.0f},
        {QSize(1300, 600), (1300.0f - 15.0f) / 1280.0f, 1.0f},
        {QSize(1290, 600), 1.0f, 1.0f},
        {QSize(1366, 719), (1366.0f - 15.0f) / 1280.0f, 1.0f},
        {QSize(1022, 743), 1.0f, (743.0f - 15.0f) / 720.0f},
        {QSize(1022, 730), 1.0f, 1.0f},
        {QSize(), 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        const ControlFactors f = controlFactors(design, c.window, 15);
        EXPECT_FLOAT_EQ(f.kx, c.kx) << c.window.width() << "x" << c.window.height();
        EXPECT_FLOAT_EQ(f.ky, c.ky) << c.window.width() << "x" << c.window.height();
    }
}

// The width a control needs to show its caption whole: its size hint, but for a
// push button (whose hint is never below the style's least button width) its
// text and the style's margins.
int captionWidth(const QWidget* w)
{
    const auto* button = qobject_cast<const QPushButton*>(w);
    if (!button)
        return w->sizeHint().width();
    const QStyle* style = w->style();
    return w->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width() +
           2 * (style->pixelMetric(QStyle::PM_ButtonMargin) + style->pixelMetric(QStyle::PM_DefaultFrameWidth));
}

// What the operator can see of the main window at its size: every caption
// whole (a label, box, option or button no narrower than its text, a tab strip
// no narrower than its tabs, inside the control that holds it), and every
// control inside the work area and the reach of its scroll bars.
void expectEveryControlReachableAndWhole(MainWindow& window, const QString& size)
{
    QApplication::processEvents();
    auto* scroll = qobject_cast<QScrollArea*>(window.centralWidget());
    ASSERT_NE(scroll, nullptr);
    QWidget* area = scroll->widget();
    const QSize reach(scroll->viewport()->width() + scroll->horizontalScrollBar()->maximum(),
                      scroll->viewport()->height() + scroll->verticalScrollBar()->maximum());
    int checked = 0;
    for (QWidget* w : area->findChildren<QWidget*>()) {
        const bool caption = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                             qobject_cast<QTabBar*>(w);
        if (!caption || !w->isVisibleTo(&window))
            continue;
        ++checked;
        const std::string name = size.toStdString() + " " + w->objectName().toStdString();
        EXPECT_LE(captionWidth(w), w->width()) << name;
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << name;
        const QRect inArea(w->mapTo(area, QPoint(0, 0)), w->size());
        EXPECT_TRUE(QRect(QPoint(0, 0), reach).contains(inArea)) << name;
    }
    EXPECT_GT(checked, 300) << size.toStdString();
}

// The controls the window places, each with its design place and what shows
// of it, both in the work area's coordinates: the design geometry moved by
// the design places of the controls that hold it, and the place now cut by
// every control that holds it.
struct PlacedControl {
    QWidget* control;
    QRect design;
    QRect shown;
};
std::vector<PlacedControl> placedControls(MainWindow& window, QWidget* area)
{
    std::vector<PlacedControl> out;
    for (QWidget* w : area->findChildren<QWidget*>()) {
        if (!window.scaler().contains(w) || !w->isVisibleTo(&window))
            continue;
        PlacedControl c{w, window.scaler().designGeometry(w), QRect(w->mapTo(area, QPoint(0, 0)), w->size())};
        bool placed = true;
        for (QWidget* p = w->parentWidget(); p != area; p = p->parentWidget()) {
            placed = placed && window.scaler().contains(p);
            c.design.translate(window.scaler().designGeometry(p).topLeft());
            c.shown &= QRect(p->mapTo(area, QPoint(0, 0)), p->size());
        }
        if (placed)
            out.push_back(c);
    }
    return out;
}

// The pairs of controls that show one over the other where the design keeps
// them apart.
QStringList overlapsNotInTheDesign(const std::vector<PlacedControl>& controls)
{
    QStringList out;
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            if (!controls[i].design.intersects(controls[j].design) && controls[i].shown.intersects(controls[j].shown))
                out << controls[i].control->objectName() + QStringLiteral(" ~ ") + controls[j].control->objectName();
    return out;
}

// Smaller than the design, across and down or down alone, every control stands
// at its design place: none shows over another that the design keeps apart,
// none is cut, and the window scrolls to each.
TEST_F(WindowSize, SmallerThanTheDesignTheControlsKeepTheirPlacesAndTheWindowScrolls)
{
    window->show();
    window->fitToWorkArea(QRect(0, 0, 1366, 768)); // once shown, with the frame it has
    auto* scroll = qobject_cast<QScrollArea*>(window->centralWidget());
    ASSERT_NE(scroll, nullptr);
    for (const QSize s : {QSize(800, 550), QSize(1280, 600)}) {
        window->resize(s);
        QApplication::processEvents();
        const QString size = QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
        SCOPED_TRACE(size.toStdString());
        EXPECT_FLOAT_EQ(window->kx(), 1.0f);
        EXPECT_FLOAT_EQ(window->ky(), 1.0f);
        expectEveryControlReachableAndWhole(*window, size);
        EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
        const auto controls = placedControls(*window, scroll->widget());
        EXPECT_GT(controls.size(), 400u);
        for (const PlacedControl& c : controls)
            EXPECT_EQ(c.control->geometry(), window->scaler().designGeometry(c.control))
                << c.control->objectName().toStdString();
        EXPECT_EQ(overlapsNotInTheDesign(controls).mid(0, 20), QStringList());
    }
}

// A window lower than the design but wider gives the down scroll bar its room
// and scrolls down only; its controls grow across as for any wider window.
TEST_F(WindowSize, LowerButWiderTheWindowScrollsDownOnly)
{
    window->show();
    window->fitToWorkArea(QRect(0, 0, 1366, 768)); // once shown, with the frame it has
    auto* scroll = qobject_cast<QScrollArea*>(window->centralWidget());
    ASSERT_NE(scroll, nullptr);
    window->resize(1366, 600);
    QApplication::processEvents();
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_FLOAT_EQ(window->kx(), float(1366 - bar) / 1280.0f);
    EXPECT_FLOAT_EQ(window->ky(), 1.0f);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    expectEveryControlReachableAndWhole(*window, QStringLiteral("1366x600"));
}

// At the designed size every control stands exactly at its design place and
// nothing scrolls.
TEST_F(WindowSize, AtTheDesignedSizeEveryControlStandsAsDesigned)
{
    window->show();
    window->fitToWorkArea(QRect(0, 0, 1366, 768)); // once shown, with the frame it has
    window->resize(MainWindow::designRect().size());
    QApplication::processEvents();
    ASSERT_EQ(window->size(), MainWindow::designRect().size());
    auto* scroll = qobject_cast<QScrollArea*>(window->centralWidget());
    ASSERT_NE(scroll, nullptr);
    const auto controls = placedControls(*window, scroll->widget());
    EXPECT_GT(controls.size(), 400u);
    for (const PlacedControl& c : controls)
        EXPECT_EQ(c.control->geometry(), window->scaler().designGeometry(c.control))
            << c.control->objectName().toStdString();
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
}

void wheel(QWidget* target, int delta)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent ev(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &ev);
}

// In a window that scrolls down the wheel and Tab work as at any size: with
// the posting list focused the wheel is the list's and the work area stays;
// with no grid focused it scrolls the work area; Tab onto the posting list,
// below the view, scrolls it into view.
TEST_F(WindowSize, InAScrolledWindowTheWheelAndTabReachTheControls)
{
    installWheelScrolling(qApp);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->fitToWorkArea(QRect(0, 0, 1366, 768)); // once shown, with the frame it has
    window->resize(800, 550);
    QApplication::processEvents();
    auto* scroll = qobject_cast<QScrollArea*>(window->centralWidget());
    ASSERT_NE(scroll, nullptr);
    QScrollBar* down = scroll->verticalScrollBar();
    ASSERT_GT(down->maximum(), 0);
    QTableView* list = window->ui().MSFlexGrid1;

    // A turn over the work area (a control passes it on to the scroll area's
    // viewport, which a test's wheel event, never passed on, reaches directly).
    list->setFocus();
    ASSERT_EQ(WheelGrid(), list);
    wheel(scroll->viewport(), -120);
    EXPECT_EQ(down->value(), 0);
    window->ui().Text2->setFocus();
    ASSERT_EQ(WheelGrid(), nullptr);
    wheel(scroll->viewport(), -120);
    EXPECT_GT(down->value(), 0);

    down->setValue(0);
    QWidget* before = list->previousInFocusChain();
    while (!(before->focusPolicy() & Qt::TabFocus) || !before->isVisible() || !before->isEnabled())
        before = before->previousInFocusChain();
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list);
    const QRect inView(list->mapTo(scroll->viewport(), QPoint(0, 0)), list->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(inView));
}

TEST_F(WindowSize, AtEverySizeFrom1024x768EveryControlIsReachableAndNoCaptionIsCut)
{
    window->show();
    auto* scroll = qobject_cast<QScrollArea*>(window->centralWidget());
    ASSERT_NE(scroll, nullptr);
    for (const QRect& work : {QRect(0, 0, 1024, 768), QRect(0, 0, 1366, 768), QRect(0, 0, 1920, 1080)}) {
        window->fitToWorkArea(work);
        const QString size = QStringLiteral("%1x%2").arg(work.width()).arg(work.height());
        expectEveryControlReachableAndWhole(*window, size);
        // Only a window narrower than the design scrolls, and only across.
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum() > 0, work.width() < 1280) << size.toStdString();
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << size.toStdString();
    }
}

// Made narrower or wider while it runs, the window lays its controls out again.
TEST_F(WindowSize, TheControlsFollowTheWindowsSize)
{
    window->show();
    window->fitToWorkArea(QRect(0, 0, 1366, 768)); // once shown, with the frame it has
    auto* scroll = qobject_cast<QScrollArea*>(window->centralWidget());
    ASSERT_NE(scroll, nullptr);
    QWidget* filters = window->findChild<QWidget*>(QStringLiteral("Frame1"));
    ASSERT_NE(filters, nullptr);
    const QRect d = window->scaler().designGeometry(filters);
    const struct {
        QSize size;
        bool scrolls;
    } steps[] = {{QSize(1024, 768), true}, {QSize(1366, 768), false}, {QSize(1100, 700), true}};
    for (const auto& s : steps) {
        window->resize(s.size);
        QApplication::processEvents();
        const QString size = QStringLiteral("%1x%2").arg(s.size.width()).arg(s.size.height());
        const ControlFactors f = controlFactors(MainWindow::designRect().size(), s.size,
                                                window->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        EXPECT_FLOAT_EQ(window->kx(), f.kx) << size.toStdString();
        EXPECT_FLOAT_EQ(window->ky(), f.ky) << size.toStdString();
        EXPECT_EQ(filters->geometry(), QRect(qRound(d.x() * f.kx), qRound(d.y() * f.ky), qRound(d.width() * f.kx),
                                             qRound(d.height() * f.ky)))
            << size.toStdString();
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum() > 0, s.scrolls) << size.toStdString();
        expectEveryControlReachableAndWhole(*window, size);
    }
}

} // namespace

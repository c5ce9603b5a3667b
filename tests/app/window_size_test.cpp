// The main window at the sizes of the operator's screens: the factors its
// controls are scaled by, every control reachable and every caption whole
// from 1024x768 up, and the controls laid out again as the window's size
// changes while it runs.

#include "LedgerFiles.h"
#include "coordinator/Ledger.h"
#include "store/Store.h"
#include "app/ui/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <gtest/gtest.h>
#include <memory>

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

// The controls keep at least their design width, so that no caption is cut; a
// window narrower than the design scrolls to them, its height less the scroll bar.
TEST(ControlFactors, NeverNarrowerThanTheDesign)
{
    const QSize design(1280, 720);
    const struct {
        QSize window;
        float kx, ky;
    } cases[] = {
        {QSize(1280, 720), 1.0f, 1.0f},
        {QSize(2560, 720), 2.0f, 1.0f},
        {QSize(1366, 743), 1366.0f / 1280.0f, 743.0f / 720.0f},
        {QSize(1280, 600), 1.0f, 600.0f / 720.0f},
        {QSize(1022, 743), 1.0f, (743.0f - 15.0f) / 720.0f},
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

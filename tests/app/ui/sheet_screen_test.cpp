// The fill-in sheet and the result panels as the operator's screen shows them,
// on an X server with a window manager that frames the window (ctest runs this
// program through support/on_screen.sh). The window starts as the program
// starts it, and is fitted again once the window manager has framed it. After
// a posting from the sheet, and after a number chosen in the selection box,
// the screen over the sheet is what it was, but for the controls whose text or
// focus changed, and is what the sheet paints: no control of the board beneath
// it shows through. After a posting, the screen over each result panel is what
// the panel paints.

#include "LedgerFiles.h"
#include "ShownPixels.h"
#include "customers/Customers.h"
#include "customers/OddsCells.h"
#include "app/ui/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyleHints>
#include <QTabBar>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <vector>

using namespace ost;
using namespace ost::test;

namespace {

// Pixels of two pictures of one place that differ, outside the given rects.
struct Difference {
    int pixels = 0;
    QRect where; // their bounding rect, in the pictures' coordinates
};

Difference difference(const QImage& a, const QImage& b, const std::vector<QRect>& skipped = {})
{
    Difference d;
    if (a.size() != b.size()) {
        d.pixels = -1;
        return d;
    }
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (ra[x] == rb[x])
                continue;
            const QPoint p(x, y);
            if (std::any_of(skipped.begin(), skipped.end(), [&p](const QRect& r) { return r.contains(p); }))
                continue;
            ++d.pixels;
            d.where |= QRect(p, QSize(1, 1));
        }
    }
    return d;
}

std::string told(const Difference& d)
{
    if (d.pixels < 0)
        return "the pictures differ in size";
    return std::to_string(d.pixels) + " pixels differ, within (" + std::to_string(d.where.x()) + ","
           + std::to_string(d.where.y()) + " " + std::to_string(d.where.width()) + "x"
           + std::to_string(d.where.height()) + ")";
}

class OnScreen : public ::testing::Test, protected LedgerFiles {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "these tests look at an X server's screen: ctest runs them through tests/support/on_screen.sh";
        // The caret does not blink: the screen holds still between two looks.
        QGuiApplication::styleHints()->setCursorFlashTime(0);
        ASSERT_TRUE(data.isValid() && config.isValid());
        ASSERT_TRUE(store.open()) << store.error().toStdString();
        // Started as the program starts it: fitted to the screen's work area as
        // it is made, then shown.
        window = std::make_unique<MainWindow>(ledger);
        ASSERT_TRUE(window->startUp());
        ASSERT_EQ(addCustomer(ledger, QStringLiteral("甲"), cellsFromOdds(startingOdds(settings))),
                  AddResult::Added);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Framed by the window manager, and fitted again with its frame.
        const QRect workArea = window->screen()->availableGeometry();
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return !window->windowHandle()->frameMargins().isNull() && workArea.contains(window->frameGeometry());
        }, 10000)) << "the window manager framed no window, or the framed window was not fitted to the screen";
        settle();
    }
    void TearDown() override
    {
        if (window)
            window->hide();
    }

    MainWindow::Controls& ui() { return window->ui(); }

    // The screen over a widget, as the X server holds it.
    QImage screenOver(const QWidget* w) const
    {
        const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
        return window->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage().convertToFormat(
            QImage::Format_RGB32);
    }
    // Waits until the repaints are done and the screen over the window holds
    // still (two looks a moment apart the same).
    void settle()
    {
        QImage last;
        for (int i = 0; i < 100; ++i) {
            paintPending();
            QTest::qWait(100);
            paintPending();
            const QImage now = screenOver(window.get());
            if (now == last)
                return;
            last = now;
        }
        ADD_FAILURE() << "the screen did not hold still";
    }

    void showSheet()
    {
        ui().TabStrip2->setCurrentIndex(2);
        settle();
        ASSERT_TRUE(ui().Picture1->isVisible());
    }
    void postFromSheet(int number, const QString& amount)
    {
        QLineEdit* box = ui().txtInNum[std::size_t(number)];
        box->setFocus();
        QTest::keyClicks(box, amount);
        QTest::mouseClick(ui().Command3, Qt::LeftButton);
        settle();
    }

    // The sheet's controls that look otherwise for a reason of their own:
    // whose text differs from before, or that held or hold the focus.
    std::vector<QRect> changedControls(const QStringList& textsBefore, const QWidget* focusBefore)
    {
        std::vector<QRect> rects;
        const auto boxes = ui().Picture1->findChildren<QLineEdit*>();
        for (int i = 0; i < boxes.size(); ++i)
            if (boxes[i]->text() != textsBefore.value(i))
                rects.push_back(boxes[i]->geometry());
        for (const QWidget* w : {focusBefore, static_cast<const QWidget*>(QApplication::focusWidget())})
            if (w && w->parentWidget() == ui().Picture1)
                rects.push_back(w->geometry());
        return rects;
    }
    QStringList sheetTexts()
    {
        QStringList texts;
        for (const QLineEdit* box : ui().Picture1->findChildren<QLineEdit*>())
            texts << box->text();
        return texts;
    }

    // The screen over the sheet is what it was but for the controls changed,
    // and what the sheet paints.
    void expectSheetAsBefore(const QImage& before, const QStringList& textsBefore, const QWidget* focusBefore)
    {
        const QImage after = screenOver(ui().Picture1);
        const Difference changed = difference(before, after, changedControls(textsBefore, focusBefore));
        EXPECT_EQ(changed.pixels, 0) << "the screen over the sheet changed: " << told(changed);
        const Difference painted = difference(freshPixels(ui().Picture1), after);
        EXPECT_EQ(painted.pixels, 0) << "the screen over the sheet is not what the sheet paints: " << told(painted);
    }

    std::unique_ptr<MainWindow> window;
};

TEST_F(OnScreen, APostingFromTheSheetLeavesTheSheetAsItWas)
{
    showSheet();
    const QImage before = screenOver(ui().Picture1);
    const QStringList texts = sheetTexts();
    const QWidget* focus = QApplication::focusWidget();

    postFromSheet(5, QStringLiteral("3"));
    ASSERT_EQ(ui().postingModel->rowCount(), 1) << "the posting was not made";
    expectSheetAsBefore(before, texts, focus);
}

TEST_F(OnScreen, ANumberChosenInTheSelectionBoxLeavesTheSheetAsItWas)
{
    showSheet();
    const QImage before = screenOver(ui().Picture1);
    const QStringList texts = sheetTexts();
    const QWidget* focus = QApplication::focusWidget();

    ui().Text1->setFocus();
    QTest::keyClicks(ui().Text1, QStringLiteral("8"));
    QTest::keyClick(ui().Text1, Qt::Key_Return);
    settle();
    ASSERT_TRUE(ui().chkNum[8]->isChecked()) << "the number was not chosen";
    expectSheetAsBefore(before, texts, focus);
}

// Each result panel, chosen on the lower tab strip, shows on the screen what it
// paints, before and after a posting from the sheet that changes its figures
// (a loss and a stake over the limits on a number of its own: 05, 10, 15, 20).
TEST_F(OnScreen, EachResultPanelShowsWhatItPaintsAfterAPosting)
{
    showSheet();
    const char* panels[4] = {"亏损超额统计", "盈亏图形显示", "推荐最忧抛售", "每码超限额统计"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(panels[i]);
        ASSERT_EQ(ui().TabStrip1->tabText(i), QString::fromUtf8(panels[i]));
        ui().TabStrip1->setCurrentIndex(i);
        settle();
        QFrame* panel = ui().PicCe[std::size_t(i)];
        ASSERT_TRUE(panel->isVisible());
        const QImage before = screenOver(panel);
        const Difference atFirst = difference(freshPixels(panel), before);
        EXPECT_EQ(atFirst.pixels, 0) << "before the posting, the screen over the panel is not what it paints: "
                                     << told(atFirst);

        postFromSheet(5 * (i + 1), QStringLiteral("2000"));
        const QImage after = screenOver(panel);
        EXPECT_NE(difference(before, after).pixels, 0) << "the posting changed nothing on the panel";
        const Difference d = difference(freshPixels(panel), after);
        EXPECT_EQ(d.pixels, 0) << "after the posting, the screen over the panel is not what it paints: " << told(d);
    }
    EXPECT_EQ(ui().postingModel->rowCount(), 4);
}

} // namespace

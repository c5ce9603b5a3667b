// The steady scroll bar, as the window shows it (its window's backing store
// after the repaints), looks as a fresh painting of it after every change of
// its range, value or page step, and after each thing its kept key assumes
// has not changed has changed; the changes that leave its picture as it was
// schedule no repaint.

#include "ShownPixels.h"
#include "widgets/ui/SteadyScrollBar.h"

#include <QApplication>
#include <QCommonStyle>
#include <QHoverEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace ost;
using ost::test::freshPixels;
using ost::test::paintPending;
using ost::test::shownPixels;

namespace {

struct Figures {
    int minimum, maximum, pageStep, value;
};
// A list of a quarter of a million rows, kept at its newest row.
constexpr Figures kLongAtEnd{0, 254990, 11, 254990};

class SteadyBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(60, 260);
        bar = new SteadyScrollBar(Qt::Vertical, &window);
        bar->setGeometry(20, 10, 16, 240);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        paintPending();
    }
    void TearDown() override { window.hide(); }

    void start(Figures f)
    {
        bar->setRange(f.minimum, f.maximum);
        bar->setPageStep(f.pageStep);
        bar->setValue(f.value);
        paintPending();
        ASSERT_TRUE(shownPixels(bar) == freshPixels(bar));
    }
    // The change, then what the window shows; whether the change scheduled no
    // repaint.
    bool shownAfter(const std::function<void(QScrollBar&)>& change)
    {
        const std::size_t skipped = bar->repaintsSkipped();
        change(*bar);
        paintPending();
        return bar->repaintsSkipped() > skipped;
    }
    void expectShownAsPainted(const char* name)
    {
        const QImage shown = shownPixels(bar);
        ASSERT_FALSE(shown.isNull()) << name;
        EXPECT_TRUE(shown == freshPixels(bar)) << name;
    }

    QWidget window;
    SteadyScrollBar* bar = nullptr;
};

// Every change of the slider's figures.
TEST_F(SteadyBar, LooksAsFreshlyPaintedAfterEachChangeOfItsFigures)
{
    const int end = kLongAtEnd.maximum;
    struct Case {
        const char* name;
        Figures from;
        std::function<void(QScrollBar&)> change;
        bool skips;
    };
    const Case cases[] = {
        {"the range shrinks by three rows at the end", kLongAtEnd, [&](QScrollBar& b) { b.setRange(0, end - 3); }, true},
        {"the range grows by three rows past the value", kLongAtEnd, [&](QScrollBar& b) { b.setRange(0, end + 3); }, false},
        {"the value moves by a row in the middle", {0, end, 11, end / 2}, [&](QScrollBar& b) { b.setValue(end / 2 + 1); }, true},
        {"the value moves a long way", kLongAtEnd, [&](QScrollBar& b) { b.setValue(end / 3); }, false},
        {"the handle grows", {0, 100, 20, 100}, [](QScrollBar& b) { b.setRange(0, 40); }, false},
        {"the handle shrinks", {0, 40, 20, 40}, [](QScrollBar& b) { b.setRange(0, 100); }, false},
        {"the value reaches the minimum", {0, end, 11, 1}, [](QScrollBar& b) { b.setValue(0); }, false},
        {"the value leaves the maximum", kLongAtEnd, [&](QScrollBar& b) { b.setValue(end - 1); }, false},
        {"the range collapses to nothing", kLongAtEnd, [](QScrollBar& b) { b.setRange(0, 0); }, false},
        {"the page step changes", {0, 100, 20, 50}, [](QScrollBar& b) { b.setPageStep(60); }, false},
        {"the single step changes", kLongAtEnd, [](QScrollBar& b) { b.setSingleStep(3); }, true},
        {"the orientation changes", kLongAtEnd, [](QScrollBar& b) { b.setOrientation(Qt::Horizontal); }, false},
    };
    for (const Case& c : cases) {
        bar->setOrientation(Qt::Vertical);
        bar->setSingleStep(1);
        start(c.from);
        EXPECT_EQ(shownAfter(c.change), c.skips) << c.name;
        expectShownAsPainted(c.name);
    }
}

// A style that draws the bar's value beside its handle: its bar is not drawn
// from the key alone.
class ValueWritingStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option))
            painter->drawText(option->rect, Qt::AlignCenter, QString::number(slider->sliderValue % 10));
    }
};

// Each thing the kept key assumes has not changed since the bar was painted,
// changed alone (the bar looks otherwise), then a change of the range that the
// key alone would let pass unpainted.
TEST_F(SteadyBar, LooksAsFreshlyPaintedAfterEachThingItsKeyAssumesChanges)
{
    QCommonStyle common;
    ValueWritingStyle writing(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette red = bar->palette();
    red.setColor(QPalette::Button, Qt::red);
    struct Case {
        const char* name;
        std::function<void(SteadyScrollBar&)> change;
    };
    const Case cases[] = {
        {"the size", [](SteadyScrollBar& b) { b.resize(16, 180); }},
        {"the style, to the common style", [&](SteadyScrollBar& b) { b.setStyle(&common); }},
        {"the style, to one that draws the value", [&](SteadyScrollBar& b) { b.setStyle(&writing); }},
        {"the palette", [&](SteadyScrollBar& b) { b.setPalette(red); }},
        {"the enabled state", [](SteadyScrollBar& b) { b.setEnabled(false); }},
        {"the sub-control under the pointer", [](SteadyScrollBar& b) {
             const QPoint arrow(b.width() / 2, b.height() - 4);
             QHoverEvent enter(QEvent::HoverEnter, arrow, b.mapToGlobal(arrow), QPoint(-1, -1));
             QApplication::sendEvent(&b, &enter);
             QHoverEvent move(QEvent::HoverMove, arrow, b.mapToGlobal(arrow), arrow);
             QApplication::sendEvent(&b, &move);
         }},
        {"the sub-control pressed", [](SteadyScrollBar& b) {
             QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(b.width() / 2, 4));
         }},
        {"the appearance inverted", [](SteadyScrollBar& b) { b.setInvertedAppearance(true); }},
    };
    for (const Case& c : cases) {
        start(kLongAtEnd);
        const QImage before = shownPixels(bar);
        c.change(*bar);
        paintPending();
        EXPECT_FALSE(shownPixels(bar) == before) << c.name;
        expectShownAsPainted(c.name);
        shownAfter([](QScrollBar& b) { b.setRange(0, b.maximum() - 3); });
        expectShownAsPainted(c.name);
        if (bar->isSliderDown() || QApplication::mouseButtons())
            QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 4));
        bar->setStyle(nullptr);
        bar->setPalette(QPalette());
        bar->setEnabled(true);
        bar->setInvertedAppearance(false);
        bar->setGeometry(20, 10, 16, 240);
    }
}

} // namespace

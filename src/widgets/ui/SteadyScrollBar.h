#pragma once
// A scroll bar that repaints on a change of its range, value or steps only
// when what it draws can differ from what it drew last: the toolkit's bar
// repaints whole on every such change, and a long list kept at its newest row
// changes range and value by a few rows after every command, with the handle
// and the arrows on the same pixels as before. The main window's posting list
// scrolls with it.
//
// What it drew is kept as a key, taken at each paint from the same style
// option the paint uses: the handle's rectangle, whether the range is empty,
// and whether the position and the value are at the minimum or at the maximum
// (the common style draws an arrow disabled there). A slider change whose key
// equals the kept one schedules no repaint; one that differs, or a change of
// orientation, repaints as the toolkit's bar does (in Qt 6.4 its only work on
// a slider change is that repaint). The key assumes that since that paint
// none of these has changed, each of which the toolkit repaints the bar for
// itself (and so takes a new key):
// - the bar's size;
// - its style (the same object, and one whose bar is drawn from its
//   sub-controls' rectangles and the key alone: exactly Fusion or the common
//   style, and a bar that is not transient; under any other every slider
//   change repaints), the palette and the enabled state;
// - the sub-control under the pointer or pressed;
// - which way the bar runs (its appearance inverted or not).
// A paint that goes elsewhere (a grab, a render) takes the key too; that is
// harmless, since the key differs from what the window shows only while a
// repaint of the whole bar is pending.

#include <QRect>
#include <QScrollBar>
#include <cstddef>
#include <optional>

namespace ost {

class SteadyScrollBar : public QScrollBar {
public:
    explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Slider changes that scheduled no repaint (for the tests).
    std::size_t repaintsSkipped() const { return skipped_; }

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Drawn {
        QRect handle;
        bool empty = false;
        bool positionAtMinimum = false, positionAtMaximum = false;
        bool valueAtMinimum = false, valueAtMaximum = false;
        bool operator==(const Drawn&) const = default;
    };
    // The key of the bar as it would be drawn now, or nullopt under a style
    // whose drawing it does not cover.
    std::optional<Drawn> drawnNow() const;

    std::optional<Drawn> drawn_;
    std::size_t skipped_ = 0;
};

} // namespace ost

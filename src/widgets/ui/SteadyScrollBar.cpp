#include "widgets/ui/SteadyScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace ost {

namespace {

// The styles whose bar is drawn from its sub-controls' rectangles, the state
// and the palette, and of the slider's figures only from whether the range is
// empty and the position or value at an end: only their exact classes, as a
// subclass or a proxy may draw the bar otherwise.
bool drawsBarFromItsParts(const QStyle* style)
{
    const char* name = style->metaObject()->className();
    return qstrcmp(name, "QFusionStyle") == 0 || qstrcmp(name, "QCommonStyle") == 0;
}

} // namespace

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

std::optional<SteadyScrollBar::Drawn> SteadyScrollBar::drawnNow() const
{
    const QStyle* s = style();
    if (!drawsBarFromItsParts(s))
        return std::nullopt;
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.subControls = QStyle::SC_All;
    if (s->styleHint(QStyle::SH_ScrollBar_Transient, &opt, this))
        return std::nullopt;
    Drawn d;
    d.handle = s->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
    d.empty = opt.minimum == opt.maximum;
    // At or beyond: a range changed before the value is bounded into it, and
    // the bar is drawn only once it is.
    d.positionAtMinimum = opt.sliderPosition <= opt.minimum;
    d.positionAtMaximum = opt.sliderPosition >= opt.maximum;
    d.valueAtMinimum = opt.sliderValue <= opt.minimum;
    d.valueAtMaximum = opt.sliderValue >= opt.maximum;
    return d;
}

void SteadyScrollBar::sliderChange(SliderChange change)
{
    if (change != SliderOrientationChange && drawn_ && drawnNow() == drawn_) {
        ++skipped_;
        return;
    }
    QScrollBar::sliderChange(change);
}

void SteadyScrollBar::paintEvent(QPaintEvent* event)
{
    drawn_ = drawnNow();
    QScrollBar::paintEvent(event);
}

} // namespace ost

#include "app/ui/ResultBarTile.h"

#include <QPainter>
#include <algorithm>

namespace ost {

ResultBarTile::ResultBarTile(QWidget* parent) : QFrame(parent) {}

void ResultBarTile::setBar(const ResultBar& bar, float scale)
{
    if (!(scale > 0)) {
        clearBar();
        return;
    }
    bar_ = bar;
    scale_ = scale;
    update();
}

void ResultBarTile::clearBar()
{
    bar_.reset();
    update();
}

QColor ResultBarTile::barColour() const
{
    const std::uint32_t rgb = bar_ ? bar_->rgb : 0;
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

QRectF ResultBarTile::barRect() const
{
    if (!bar_)
        return {};
    // The tile is twelve units wide and scale units high; the bar takes ten units.
    const QRectF area(contentsRect());
    const double h = area.height() * std::clamp(double(bar_->height) / double(scale_), 0.0, 1.0);
    return QRectF(area.left(), area.bottom() - h, area.width() * 10.0 / 12.0, h);
}

void ResultBarTile::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (!bar_)
        return;
    QPainter p(this);
    const QRectF r = barRect();
    if (r.height() < 1) {
        // A result of 0: a line along the bottom edge.
        p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), barColour());
        return;
    }
    p.fillRect(r, barColour());
}

} // namespace ost

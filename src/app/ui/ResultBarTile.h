#pragma once
// A tile of the panel "盈亏图形显示": the bar of one number's result, rising
// from the tile's bottom edge over the left ten twelfths of its width, its
// height the result on a scale on which the tile is the scale's height.

#include "exposure/ResultFigures.h"

#include <QColor>
#include <QFrame>
#include <QRectF>
#include <optional>

namespace ost {

class ResultBarTile : public QFrame {
public:
    explicit ResultBarTile(QWidget* parent = nullptr);

    // Draws a bar on a scale of scale units (above 0), or nothing at all.
    void setBar(const ResultBar& bar, float scale);
    void clearBar();

    bool hasBar() const { return bar_.has_value(); }
    float barHeight() const { return bar_ ? bar_->height : 0; }
    QColor barColour() const;
    float scale() const { return scale_; }
    // Where the bar is drawn, in the tile's pixels; empty without a bar.
    QRectF barRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ResultBar> bar_;
    float scale_ = 0;
};

} // namespace ost

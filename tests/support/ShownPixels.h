#pragma once
// What the operator sees of a widget: its part of its window's backing store
// once the pending repaints are done, which a fresh grab() does not show (it
// paints the widget again). The window tests compare the two.

#include <QImage>

class QWidget;

namespace ost::test {

// Delivers the posted events, the widgets' repaints among them.
void paintPending();

// The widget's pixels in its window's backing store (a null image where the
// store is not an image in memory, as it is offscreen), and a fresh painting
// of it, both in one format.
QImage shownPixels(const QWidget* widget);
QImage freshPixels(QWidget* widget);

} // namespace ost::test

/*
 * Gives a widget's pixels both as shown and as freshly painted. shownPixels cuts the widget's
 * rectangle out of its window's backing-store image.
 */
#include "ShownPixels.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QPaintDevice>
#include <QPixmap>
#include <QWidget>

namespace ost::test {

void paintPending()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QImage shownPixels(const QWidget* widget)
{
    QBackingStore* store = widget->window()->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    // Null image when there is no store or it is not an in-memory image.
    if (!device || device->devType() != QInternal::Image)
        return {};
    const auto* image = static_cast<const QImage*>(device);
    const qreal ratio = image->devicePixelRatio();
    // Scaled by the pixel ratio: a widget at (10,20), 100×50, at ratio 2 gives (20,40), 200×100.
    const QRect at(widget->mapTo(widget->window(), QPoint()) * ratio, widget->size() * ratio);
    return image->copy(at).convertToFormat(QImage::Format_RGB32);
}

QImage freshPixels(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace ost::test

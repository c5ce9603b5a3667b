/*
 * Makes the wheel scroll, by whole rows, the table holding the focus in the same window as the
 * widget under the pointer, through one filter on the application. Partial notches build up per
 * grid until they make a full row. A grid without the focus swallows the wheel instead of
 * scrolling.
 */
#include "app/ui/WheelFilter.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>

namespace ost {

namespace {
const char* const kFilterName = "ostrevan-wheel-filter";
constexpr int kStep = 120; // one notch of a mouse wheel, in eighths of a degree

// Walks up the parents to the first table view, stopping at the window, so a grid in another
// window is never found.
QTableView* enclosingGrid(QObject* o)
{
    for (; o; o = o->parent()) {
        if (auto* grid = qobject_cast<QTableView*>(o))
            return grid;
        if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
            break;
    }
    return nullptr;
}
} // namespace

QTableView* WheelGrid() { return enclosingGrid(QApplication::focusWidget()); }

void scrollGridRows(QTableView* grid, int rows)
{
    if (!grid || rows == 0)
        return;
    QScrollBar* bar = grid->verticalScrollBar();
    if (grid->verticalScrollMode() == QAbstractItemView::ScrollPerItem) {
        bar->setValue(bar->value() + rows); // the bar keeps the value in range
        return;
    }
    const QHeaderView* header = grid->verticalHeader();
    const int count = header->count();
    // By pixel, the grid moves from the top row by the given number of rows, clamped to the first
    // and last; top 5 with rows -3 shows row 2 at the top.
    const int top = header->visualIndexAt(0);
    if (count == 0 || top < 0)
        return;
    const int target = std::clamp(top + rows, 0, count - 1);
    bar->setValue(header->sectionPosition(header->logicalIndex(target)));
}

bool WheelFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || !watched->isWidgetType())
        return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    auto* target = static_cast<QWidget*>(watched);

    QTableView* under = enclosingGrid(target);
    QTableView* grid = WheelGrid();
    if (grid && grid->window() != target->window())
        grid = nullptr;
    const int delta = wheel->angleDelta().y();
    if (!grid || delta == 0) {
        // A grid without the focus does not scroll by the wheel.
        return under && under != grid;
    }

    if (grid_ != grid) {
        grid_ = grid;
        partStep_ = 0;
    }
    // Deltas of 50 and then 90 sum to 140, which makes 1 step and leaves 20; division truncates
    // toward zero, so -140 makes -1 step and leaves -20.
    partStep_ += delta;
    const int steps = partStep_ / kStep; // positive: turned away from the user
    partStep_ -= steps * kStep;
    // A positive delta scrolls up, hence the minus.
    scrollGridRows(grid, -steps);
    return true;
}

WheelFilter* installWheelScrolling(QApplication* app)
{
    if (!app)
        return nullptr;
    if (auto* existing = app->findChild<WheelFilter*>(QString::fromLatin1(kFilterName),
                                                      Qt::FindDirectChildrenOnly))
        return existing;
    auto* filter = new WheelFilter(app);
    filter->setObjectName(QString::fromLatin1(kFilterName));
    app->installEventFilter(filter);
    return filter;
}

} // namespace ost

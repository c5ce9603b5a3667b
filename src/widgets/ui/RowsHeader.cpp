#include "widgets/ui/RowsHeader.h"

#include <QAbstractItemModel>

namespace ost {

RowsHeader::RowsHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}

void RowsHeader::reset()
{
    const QAbstractItemModel* m = model();
    const int before = count();
    const int now = !m ? 0 : orientation() == Qt::Vertical ? m->rowCount(rootIndex()) : m->columnCount(rootIndex());
    if (now <= 0 || now >= before || hiddenSectionCount() > 0 || stretchLastSection()) {
        QHeaderView::reset();
        return;
    }
    QAbstractItemView::reset();
    // Drops the sections from the new count on and forgets the size hint.
    initializeSections(now - 1, now - 1);
}

} // namespace ost

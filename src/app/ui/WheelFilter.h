#pragma once
// Mouse-wheel scrolling of the grids: one filter for the whole application.
// While a grid (a table view) has the keyboard focus, each wheel step anywhere
// in its window moves that grid's top row by exactly one row, down for a turn
// towards the user and up for a turn away, never past the first or last
// possible top row; the grid does not scroll further on its own. While no grid
// has the focus the wheel leaves every grid as it is and reaches other
// controls as usual. Every window with a grid, present or future, is covered.

#include <QObject>
#include <QPointer>

class QApplication;
class QTableView;

namespace ost {

class WheelFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QTableView> grid_; // the grid the part step below belongs to
    int partStep_ = 0;          // wheel turn not yet worth a whole step
};

// Installs the filter on the application once; later calls return the same filter.
WheelFilter* installWheelScrolling(QApplication* app);

// The grid the wheel acts on: the table view that has the keyboard focus or
// holds the control that has it; nullptr when none.
QTableView* WheelGrid();

// Moves a grid's top visible row by rows (positive: towards the later rows).
void scrollGridRows(QTableView* grid, int rows);

} // namespace ost

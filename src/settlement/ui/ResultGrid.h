#pragma once
// What the settlement windows share: sizes in twips, their fonts, and the grid
// that lists result or history rows under the eight headers.

#include "settlement/History.h"

#include <QFont>
#include <QRect>
#include <vector>

class QTableWidget;
class QWidget;

namespace ost {

// Window sizes are designed in twips: 15 twips make one pixel.
constexpr int tw(int twips) { return (twips + 7) / 15; }
inline QRect twRect(int left, int top, int width, int height)
{
    return QRect(tw(left), tw(top), tw(width), tw(height));
}

// "宋体" at the given point size.
QFont songFont(double points);

// A read-only grid with one header row and no header column.
QTableWidget* makeResultGrid(QWidget* parent, const QRect& geometry);

// Where a filled grid stands: at its first row, or, for a list longer than 27
// rows, at its end.
enum class GridScroll { Top, End };

// Fills the grid with the rows under the eight headers, every column the given
// width (twips) or wider where its texts need it, standing where scroll says.
void fillResultGrid(QTableWidget* grid, const std::vector<StoredRow>& rows, int columnTwips,
                    GridScroll scroll);

// The grid as texts, header row first (what the operator sees).
std::vector<std::vector<QString>> gridTexts(const QTableWidget* grid);

} // namespace ost

// A list whose row header is the rows header places, sizes and counts its
// rows as with the toolkit's header after every reset of its model: the count
// falling by a few rows, by all but one, to none, rising, staying; with rows
// resized, hidden, moved, the last one stretched, and the list scrolled to its
// end.

#include "widgets/ui/RowsHeader.h"

#include <QAbstractTableModel>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace ost;

namespace {

// A model of n rows and two columns, reset to another n.
class CountedRows : public QAbstractTableModel {
public:
    int rows = 0;
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(index.row() * 10 + index.column()) : QVariant();
    }
    void resetTo(int n)
    {
        beginResetModel();
        rows = n;
        endResetModel();
    }
};

// What a list shows of its rows: the header's counts and length, and for the
// rows at its start, around the middle and at its end, their size, place,
// visual index and whether hidden, and the rows at a few heights of the view.
std::vector<int> rowsAsShown(QTableView& view)
{
    QApplication::processEvents();
    const QHeaderView* h = view.verticalHeader();
    std::vector<int> out{h->count(), h->length(), h->hiddenSectionCount(), int(h->sectionsMoved()),
                         view.verticalScrollBar()->maximum(), view.verticalScrollBar()->value()};
    const int n = h->count();
    for (int r : {0, 1, 2, n / 2, n - 3, n - 2, n - 1})
        if (r >= 0 && r < n)
            out.insert(out.end(), {r, h->sectionSize(r), h->sectionPosition(r), h->visualIndex(r),
                                   int(h->isSectionHidden(r)), view.rowViewportPosition(r)});
    for (int y : {0, 7, 50, 99})
        out.push_back(view.rowAt(y));
    return out;
}

struct Case {
    const char* name;
    std::function<void(QHeaderView&)> prepare; // on the header, before the resets
    std::vector<int> counts;                   // the model reset to each in turn
    bool toEnd = false;                        // the list kept at its last row
};

} // namespace

TEST(RowsHeader, PlacesItsRowsAsTheToolkitsHeaderAfterEveryReset)
{
    const auto none = [](QHeaderView&) {};
    const std::vector<Case> cases = {
        {"falling by a few", none, {1000, 997, 990, 989}},
        {"falling at the end", none, {1000, 996, 993}, true},
        {"to one, to none, up again", none, {500, 1, 0, 40, 2}},
        {"rising and staying", none, {3, 3, 600, 600, 601}},
        {"resized rows", [](QHeaderView& h) { h.resizeSection(2, 45), h.resizeSection(800, 7), h.resizeSection(998, 33); },
         {1000, 999, 801, 800, 3}, true},
        {"a hidden row kept", [](QHeaderView& h) { h.hideSection(5); }, {1000, 990, 900, 5, 6}},
        {"a hidden row dropped", [](QHeaderView& h) { h.hideSection(995); }, {1000, 990, 996}, true},
        {"a moved row", [](QHeaderView& h) { h.moveSection(1, 700); }, {1000, 990, 600}},
        {"the last row stretched", [](QHeaderView& h) { h.setStretchLastSection(true); }, {30, 20, 2}},
        {"rows of other sizes", [](QHeaderView& h) { h.setDefaultSectionSize(9), h.setMinimumSectionSize(3); },
         {1000, 990}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountedRows plainRows, ownRows;
        QTableView plain, own;
        own.setVerticalHeader(new RowsHeader(Qt::Vertical, &own));
        plain.setModel(&plainRows);
        own.setModel(&ownRows);
        for (QTableView* v : {&plain, &own}) {
            v->resize(200, 120);
            v->show();
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));
        plainRows.resetTo(c.counts.front());
        ownRows.resetTo(c.counts.front());
        c.prepare(*plain.verticalHeader());
        c.prepare(*own.verticalHeader());
        for (int n : c.counts) {
            SCOPED_TRACE(n);
            plainRows.resetTo(n);
            ownRows.resetTo(n);
            if (c.toEnd) {
                plain.scrollToBottom();
                own.scrollToBottom();
            }
            ASSERT_EQ(rowsAsShown(own), rowsAsShown(plain));
        }
    }
}

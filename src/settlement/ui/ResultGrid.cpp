/*
 * Builds, fills and reads back the read-only grid that the settlement windows use for result and
 * history rows. makeResultGrid makes an empty eight-column grid with no row header. fillResultGrid
 * rebuilds the whole contents from StoredRow values on each call, sets the widths in twips and
 * then widens columns to fit their texts. gridTexts returns the header row followed by every cell,
 * which is what the export writes.
 */
#include "settlement/ui/ResultGrid.h"

#include "widgets/ui/Fitting.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>

namespace ost {

QFont songFont(double points)
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(points);
    return font;
}

QTableWidget* makeResultGrid(QWidget* parent, const QRect& geometry)
{
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    grid->setGeometry(geometry);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    // The column count is fixed at eight here, and fillResultGrid sets it again, so the eight
    // headers always have a column each.
    grid->setColumnCount(8);
    return grid;
}

void fillResultGrid(QTableWidget* grid, const std::vector<StoredRow>& rows, int columnTwips,
                    GridScroll scroll)
{
    // clearContents deletes the old items but keeps the header labels; the row count set next
    // drops any rows left over from a longer list.
    grid->clearContents();
    grid->setColumnCount(8);
    grid->setRowCount(int(rows.size()));
    QStringList headers;
    for (const QString& h : resultHeaders())
        headers << h;
    grid->setHorizontalHeaderLabels(headers);
    // Every column starts at the given width turned into pixels, for example 1200 twips gives
    // (1200+7)/15 = 80; growColumnsToContents may only widen it from there.
    for (int c = 0; c < 8; ++c)
        grid->setColumnWidth(c, tw(columnTwips));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < 8; ++c)
            grid->setItem(r, c, new QTableWidgetItem(cellText(rows[std::size_t(r)][std::size_t(c)])));
    growColumnsToContents(grid);
    // More than 28 grid rows, the header row counted: the end of the list in view,
    // also in a window not yet shown, whose grid can scroll only once it is laid out.
    if (scroll == GridScroll::End && rows.size() + 1 > 28) {
        grid->scrollToBottom();
        if (!grid->isVisible())
            QTimer::singleShot(0, grid, &QTableWidget::scrollToBottom);
    } else {
        // Every other case stands at the top, including End with 27 rows: 27 + 1 = 28 is not above
        // 28.
        grid->scrollToTop();
    }
}

std::vector<std::vector<QString>> gridTexts(const QTableWidget* grid)
{
    std::vector<std::vector<QString>> out;
    std::vector<QString> header;
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QTableWidgetItem* h = grid->horizontalHeaderItem(c);
        // A missing header or cell item gives an empty string, so every row of the result has
        // columnCount entries.
        header.push_back(h ? h->text() : QString());
    }
    out.push_back(header);
    for (int r = 0; r < grid->rowCount(); ++r) {
        std::vector<QString> row;
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QTableWidgetItem* it = grid->item(r, c);
            row.push_back(it ? it->text() : QString());
        }
        out.push_back(row);
    }
    return out;
}

} // namespace ost

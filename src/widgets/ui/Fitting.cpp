#include "widgets/ui/Fitting.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <cmath>

namespace ost {

WindowFit fitWindow(const QRect& window, const QRect& workArea)
{
    WindowFit fit;
    fit.window = window;
    if (workArea.isEmpty() || window.isEmpty())
        return fit;
    fit.ky = float(workArea.height()) / float(window.height());
    fit.kx = float(workArea.width()) / float(window.width());
    if (workArea.width() != window.width()) {
        fit.window.moveLeft(workArea.left());
        fit.window.setWidth(workArea.width());
    }
    if (workArea.height() != window.height()) {
        fit.window.moveTop(workArea.top());
        fit.window.setHeight(workArea.height());
    }
    return fit;
}

ControlFactors controlFactors(const QSize& design, const QSize& window, int barExtent)
{
    ControlFactors f;
    if (design.isEmpty() || window.isEmpty())
        return f;
    // A window narrower than the design scrolls across, one lower scrolls down;
    // each scroll bar takes its room from the other way, which may then be
    // too short as well. A window the down bar makes narrower was lower
    // already, so the across bar it then needs changes nothing further.
    const bool across = window.width() < design.width();
    const bool lower = window.height() - (across ? barExtent : 0) < design.height();
    const bool narrower = window.width() - (lower ? barExtent : 0) < design.width();
    f.kx = narrower ? 1.0f : float(window.width() - (lower ? barExtent : 0)) / float(design.width());
    f.ky = lower ? 1.0f : float(window.height() - (narrower ? barExtent : 0)) / float(design.height());
    return f;
}

void growColumnsToContents(QTableView* view)
{
    QAbstractItemView* items = view; // the size hints are public here
    const QHeaderView* header = view->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        const int needed = std::max(items->sizeHintForColumn(c), header->isHidden() ? 0 : header->sectionSizeHint(c));
        if (needed > view->columnWidth(c))
            view->setColumnWidth(c, needed);
    }
}

namespace {

// The rows from the top of the viewport to its bottom; no more than fit in it,
// also while the view is not laid out yet.
std::pair<int, int> rowsInView(const QTableView* view)
{
    const QAbstractItemModel* model = view->model();
    const int rows = model ? model->rowCount(view->rootIndex()) : 0;
    const int first = std::max(0, view->rowAt(0));
    const int fitting = view->viewport()->height() / std::max(1, view->verticalHeader()->minimumSectionSize());
    int last = view->rowAt(view->viewport()->height() - 1);
    if (last < 0)
        last = rows - 1;
    return {first, std::min(last, first + fitting)};
}

// The roles a cell's or a section's size hint is measured from.
constexpr std::array<int, 5> kMeasuredRoles = {Qt::DisplayRole, Qt::FontRole, Qt::DecorationRole, Qt::SizeHintRole,
                                               Qt::CheckStateRole};

// What the widths the columns need for the rows in view are measured from (see
// Fitting.h): read again before every fit, which measures only when it differs.
// The rows are told by what they hold, not by their place: after a row above
// them is deleted the same rows in view are read the same.
struct FitReadings {
    QFont font, headerFont;
    QPointer<QStyle> style, headerStyle;
    bool grid = false, headerShown = false, sortShown = false;
    int leastSection = 0, mostSection = 0;
    QSize iconSize;
    std::vector<bool> hidden;                               // per column
    std::vector<QPointer<QAbstractItemDelegate>> delegates; // per cell in view
    std::vector<QVariant> values; // the measured roles of the sections, then of the cells
    bool operator==(const FitReadings&) const = default;
};

// A value as it compares: a picture, which has no equality of its own, by its
// kind and cache key, which is the same for copies of it and changes when it is
// changed.
QVariant comparable(const QVariant& value)
{
    const auto keyed = [&](qint64 key) { return QVariant::fromValue(QList<qint64>{value.typeId(), key}); };
    switch (value.typeId()) {
    case QMetaType::QIcon:
        return keyed(value.value<QIcon>().cacheKey());
    case QMetaType::QPixmap:
        return keyed(value.value<QPixmap>().cacheKey());
    case QMetaType::QImage:
        return keyed(value.value<QImage>().cacheKey());
    default:
        return value;
    }
}

FitReadings readFit(const QTableView* view, int first, int last)
{
    FitReadings f;
    const QHeaderView* header = view->horizontalHeader();
    const QAbstractItemModel* model = view->model();
    const QAbstractItemModel* titles = header->model();
    f.font = view->font();
    f.headerFont = header->font();
    f.style = view->style();
    f.headerStyle = header->style();
    f.grid = view->showGrid();
    f.headerShown = !header->isHidden();
    f.sortShown = header->isSortIndicatorShown();
    f.leastSection = header->minimumSectionSize();
    f.mostSection = header->maximumSectionSize();
    f.iconSize = view->iconSize();
    for (int c = 0; c < header->count(); ++c) {
        f.hidden.push_back(view->isColumnHidden(c));
        if (f.hidden.back())
            continue;
        for (const int role : kMeasuredRoles)
            f.values.push_back(titles && f.headerShown ? comparable(titles->headerData(c, Qt::Horizontal, role))
                                                       : QVariant());
        for (int r = first; r <= last && model; ++r) {
            const QModelIndex cell = model->index(r, c, view->rootIndex());
            f.delegates.emplace_back(view->itemDelegateForIndex(cell));
            for (const int role : kMeasuredRoles)
                f.values.push_back(comparable(cell.data(role)));
        }
    }
    return f;
}

// The last fit of a view: what it read and the widths it measured.
struct KeptFit {
    FitReadings read;
    std::vector<int> needs;
};
const char* const kKeptFit = "ostKeptColumnFit";

// The width each column needs for the header's text and the rows in view
// (0 for a hidden column).
std::vector<int> measureNeeds(const QTableView* view, int first, int last)
{
    const QAbstractItemModel* model = view->model();
    const QHeaderView* header = view->horizontalHeader();
    std::vector<int> needs(std::size_t(header->count()), 0);
    for (int c = 0; c < header->count(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        int needed = header->isHidden() ? 0 : header->sectionSizeHint(c);
        for (int r = first; r <= last; ++r) {
            // As the view measures a cell for its own fitting: the grid line too.
            const int cell = view->sizeHintForIndex(model->index(r, c, view->rootIndex())).width();
            needed = std::max(needed, view->showGrid() ? cell + 1 : cell);
        }
        needs[std::size_t(c)] = needed;
    }
    return needs;
}

// The widths measured again only when what they are measured from changed.
std::vector<int> rowsInViewNeeds(QTableView* view)
{
    const auto [first, last] = rowsInView(view);
    FitReadings read = readFit(view, first, last);
    auto kept = view->property(kKeptFit).value<std::shared_ptr<KeptFit>>();
    if (kept && kept->read == read)
        return kept->needs;
    if (!kept) {
        kept = std::make_shared<KeptFit>();
        view->setProperty(kKeptFit, QVariant::fromValue(kept));
    }
    kept->needs = measureNeeds(view, first, last);
    kept->read = std::move(read);
    return kept->needs;
}

} // namespace

namespace {

// The columns fitted to the needs, from the widths they stand at.
void fitToNeeds(QTableView* view, const std::vector<int>& needs)
{
    for (int c = 0; c < int(needs.size()); ++c)
        if (needs[std::size_t(c)] > view->columnWidth(c))
            view->setColumnWidth(c, needs[std::size_t(c)]);
    // Room a column holds beyond its texts goes first, the last column's first.
    int shortfall = columnsShortfall(view);
    for (int c = int(needs.size()) - 1; c >= 0 && shortfall > 0; --c) {
        if (view->isColumnHidden(c))
            continue;
        const int spare = std::min(shortfall, view->columnWidth(c) - needs[std::size_t(c)]);
        if (spare > 0) {
            view->setColumnWidth(c, view->columnWidth(c) - spare);
            shortfall -= spare;
        }
    }
    shareColumnWidth(view);
}

// The width the view gives its columns: its inner width less its row header,
// and less a vertical scroll bar when the rows need one. Right also before it
// is shown.
int columnsRoom(const QTableView* view)
{
    const QHeaderView* columns = view->horizontalHeader();
    const QHeaderView* rows = view->verticalHeader();
    const int frame = 2 * view->frameWidth();
    const int width = view->width() - frame - (rows->isHidden() ? 0 : rows->sizeHint().width());
    const int height = view->height() - frame - (columns->isHidden() ? 0 : columns->sizeHint().height());
    const Qt::ScrollBarPolicy policy = view->verticalScrollBarPolicy();
    if (policy == Qt::ScrollBarAlwaysOn || (policy == Qt::ScrollBarAsNeeded && rows->length() > height))
        return width - view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view->verticalScrollBar());
    return width;
}

// What a fit from given widths depends on beside them and the needs (see
// Fitting.h): the room columnsShortfall and shareColumnWidth share out, and
// the sizes the header holds its sections within.
struct FitFrom {
    std::vector<int> widths, needs;
    int room = 0;
    int leastSection = 0, mostSection = 0;
    bool operator==(const FitFrom&) const = default;
};
// The last fit from given widths of a view: what it read and the widths it gave.
struct KeptFitFrom {
    FitFrom from;
    std::vector<int> fitted;
};
const char* const kKeptFitFrom = "ostKeptColumnFitFrom";

FitFrom readFitFrom(const QTableView* view, const std::vector<int>& widths, std::vector<int> needs)
{
    const QHeaderView* titles = view->horizontalHeader();
    return {widths, std::move(needs), columnsRoom(view), titles->minimumSectionSize(), titles->maximumSectionSize()};
}

std::vector<int> columnWidths(const QTableView* view)
{
    std::vector<int> widths;
    for (int c = 0; c < view->horizontalHeader()->count(); ++c)
        widths.push_back(view->columnWidth(c));
    return widths;
}

} // namespace

void fitColumnsToRowsInView(QTableView* view)
{
    fitToNeeds(view, rowsInViewNeeds(view));
}

void fitColumnsFrom(QTableView* view, const std::vector<int>& widths)
{
    FitFrom read = readFitFrom(view, widths, rowsInViewNeeds(view));
    auto kept = view->property(kKeptFitFrom).value<std::shared_ptr<KeptFitFrom>>();
    // Columns resized, hidden or shown since stand at other widths.
    if (kept && kept->from == read && columnWidths(view) == kept->fitted)
        return;
    for (int c = 0; c < int(widths.size()) && c < view->horizontalHeader()->count(); ++c)
        view->setColumnWidth(c, widths[std::size_t(c)]);
    fitToNeeds(view, read.needs);
    if (!kept) {
        kept = std::make_shared<KeptFitFrom>();
        view->setProperty(kKeptFitFrom, QVariant::fromValue(kept));
    }
    kept->from = std::move(read);
    kept->fitted = columnWidths(view);
}

int columnsShortfall(const QTableView* view)
{
    return std::max(0, view->horizontalHeader()->length() - columnsRoom(view));
}

void shareColumnWidth(QTableView* view)
{
    const int shortfall = columnsShortfall(view);
    if (shortfall <= 0)
        return;
    QHeaderView* header = view->horizontalHeader();
    const int room = header->length() - shortfall;
    const int least = header->minimumSectionSize();
    std::vector<int> columns;
    for (int c = 0; c < header->count(); ++c)
        if (!view->isColumnHidden(c))
            columns.push_back(c);
    // In proportion to their widths, but none narrower than a column can be: a
    // column whose share would be narrower keeps that least width, and the
    // others share what is left.
    std::vector<bool> atLeast(columns.size(), false);
    std::vector<int> widths(columns.size());
    for (bool settled = false; !settled;) {
        settled = true;
        qint64 free = room, wanted = 0;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (atLeast[i])
                free -= least;
            else
                wanted += view->columnWidth(columns[i]);
        }
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (atLeast[i]) {
                widths[i] = least;
                continue;
            }
            widths[i] = wanted > 0 ? int(view->columnWidth(columns[i]) * std::max<qint64>(free, 0) / wanted) : least;
            if (widths[i] < least) {
                atLeast[i] = true;
                settled = false;
            }
        }
    }
    int given = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        view->setColumnWidth(columns[i], widths[i]);
        given += widths[i];
    }
    // What the rounding left goes to the last column, ending it at the edge.
    if (!columns.empty() && given < room)
        view->setColumnWidth(columns.back(), widths.back() + room - given);
}

void showAllColumns(QWidget* window, QTableView* view, const QRect& workArea, const std::vector<QWidget*>& also)
{
    const int frame = window->frameGeometry().width() - window->width();
    const int room = workArea.isEmpty() ? 0 : workArea.width() - frame - window->width();
    const int grow = std::min(columnsShortfall(view), room);
    if (grow > 0) {
        const int width = window->width() + grow;
        if (window->minimumWidth() == window->maximumWidth())
            window->setFixedWidth(width);
        else
            window->resize(width, window->height());
        view->resize(view->width() + grow, view->height());
        for (QWidget* w : also)
            w->resize(w->width() + grow, w->height());
        // Kept inside the work area: moved left by what passes its right edge.
        const QRect outer = window->frameGeometry();
        if (window->isVisible() && outer.right() > workArea.right())
            window->move(std::max(workArea.left(), outer.left() - (outer.right() - workArea.right())), outer.top());
    }
    shareColumnWidth(view);
}

WindowFit fitFramedWindow(const QRect& window, const QRect& workArea, const QMargins& frame)
{
    const QRect inside = workArea.marginsRemoved(frame);
    WindowFit fit = fitWindow(window, inside);
    if (inside.isEmpty())
        return fit;
    // A height that already equals the area's keeps the design's top: never
    // above the area, where the title bar could not be reached.
    fit.window.moveTop(std::max(fit.window.top(), inside.top()));
    return fit;
}

void ControlScaler::place(QWidget* control, ControlKind kind, const QRect& design)
{
    if (!control)
        return;
    control->setGeometry(design);
    const Entry e{control, kind, design, -1.0};
    if (auto it = index_.constFind(control); it != index_.constEnd()) {
        entries_[*it] = e;
        return;
    }
    index_.insert(control, entries_.size());
    entries_.push_back(e);
}

void ControlScaler::scale(float kx, float ky)
{
    // The design font is the one a control has when it is first scaled.
    for (Entry& e : entries_)
        if (e.pointSize < 0 && e.control)
            e.pointSize = e.control->font().pointSizeF();
    const auto sx = [kx](int v) { return int(std::lround(float(v) * kx)); };
    const auto sy = [ky](int v) { return int(std::lround(float(v) * ky)); };
    // The controls move with their windows' updates held (setUpdatesEnabled),
    // and each window is painted whole once they stand. Moved one by one in a
    // shown window, a control that keeps its size has its pixels copied to its
    // new place (Qt's fast move, which QT_NO_FAST_MOVE turns off) and is marked
    // as moved; where the window was already due a repaint there, the mark
    // outlives that repaint, and Qt paints the control's next update without
    // cutting out the opaque controls above it: the board's figures over the
    // fill-in sheet.
    std::vector<QPointer<QWidget>> held;
    for (const Entry& e : entries_) {
        QWidget* window = e.control ? e.control->window() : nullptr;
        if (window && window->updatesEnabled()) {
            window->setUpdatesEnabled(false);
            held.emplace_back(window);
        }
    }
    const auto release = qScopeGuard([&held] {
        for (const QPointer<QWidget>& window : held)
            if (window)
                window->setUpdatesEnabled(true); // updates the window and every control in it
    });
    for (const Entry& e : entries_) {
        QWidget* w = e.control.data();
        if (!w)
            continue;
        if (e.kind == ControlKind::Option) {
            w->setGeometry(e.design);
            continue;
        }
        w->setGeometry(sx(e.design.x()), sy(e.design.y()), sx(e.design.width()),
                       sy(e.design.height()));
        if ((e.kind == ControlKind::ComboBox || e.kind == ControlKind::TextBox) && e.pointSize > 0) {
            QFont f = w->font();
            f.setPointSizeF(e.pointSize * qreal(kx));
            w->setFont(f);
        }
    }
}

QRect ControlScaler::designGeometry(const QWidget* control) const
{
    const auto it = index_.constFind(control);
    return it == index_.constEnd() ? QRect() : entries_[*it].design;
}

qreal ControlScaler::designPointSize(const QWidget* control) const
{
    const auto it = index_.constFind(control);
    return it == index_.constEnd() ? -1.0 : entries_[*it].pointSize;
}

} // namespace ost

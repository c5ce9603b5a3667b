// Fitting a list's columns to the rows in view measures them again only when
// what they are measured from changed: each thing the kept measures depend on,
// changed alone, gives the widths a fresh fit of a list never fitted gives.

#include "widgets/ui/Fitting.h"

#include <QHeaderView>
#include <QPixmap>
#include <QProxyStyle>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace ost;

namespace {

// A delegate that wants its cells wider than the styled one.
class WideDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(40, 0);
    }
};

QStandardItemModel* makeModel(QObject* parent, const QString& suffix, int rows)
{
    auto* model = new QStandardItemModel(rows, 3, parent);
    model->setHorizontalHeaderLabels(
        {QStringLiteral("a long title of the first column"), QStringLiteral("b"), QStringLiteral("c")});
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 3; ++c)
            // The rows below the first screen hold longer texts.
            model->setItem(r, c, new QStandardItem(QString(r < 30 ? 4 + c : 14 + c, QLatin1Char('x')) + suffix));
    QStandardItem* parentRow = model->item(0, 0);
    for (int r = 0; r < 5; ++r)
        parentRow->appendRow({new QStandardItem(QStringLiteral("a much longer child text")),
                              new QStandardItem(QStringLiteral("another long child")),
                              new QStandardItem(QStringLiteral("and one more"))});
    return model;
}

// A list of three columns, as wide as given, never shown: 60 rows, more than
// it shows, or only 4, all in view whatever the heights of the header and rows.
struct List {
    List(int width, int rows) : rows(rows)
    {
        view.setModel(makeModel(&view, QString(), rows));
        view.setStyle(fusion.get());
        view.setShowGrid(false);
        view.resize(width, 400);
        view.setIconSize(QSize(8, 8));
        for (int c = 0; c < 3; ++c)
            view.setColumnWidth(c, 20);
    }
    std::vector<int> widths() const
    {
        std::vector<int> out;
        for (int c = 0; c < 3; ++c)
            out.push_back(view.columnWidth(c));
        return out;
    }
    void setWidths(const std::vector<int>& widths)
    {
        for (int c = 0; c < 3; ++c)
            view.setColumnWidth(c, widths[std::size_t(c)]);
    }
    int rows;
    std::unique_ptr<QStyle> fusion{QStyleFactory::create(QStringLiteral("Fusion"))};
    std::unique_ptr<QStyle> windows{QStyleFactory::create(QStringLiteral("Windows"))};
    QTableView view;
};

QStandardItemModel* model(List& l)
{
    return static_cast<QStandardItemModel*>(l.view.model());
}

QFont bigger(QFont f)
{
    f.setPointSizeF(f.pointSizeF() * 2);
    return f;
}

struct Change {
    const char* what;
    int width; // the list's: 1000 leaves every column its texts, 200 makes them
               // share
    std::function<void(List&)> apply;
    std::function<void(List&)> before = [](List&) {}; // done to both lists before the first fit
    int rows = 4;
};

void ownHeaderFont(List& l)
{
    QFont f = l.view.font();
    f.setPointSizeF(f.pointSizeF()); // set, not inherited
    l.view.horizontalHeader()->setFont(f);
}

void ownLeastSection(List& l)
{
    l.view.horizontalHeader()->setMinimumSectionSize(10);
}

void redIcon(List& l)
{
    QPixmap p(64, 64);
    p.fill(Qt::red);
    model(l)->item(1, 1)->setIcon(QIcon(p));
}

const std::vector<Change>& changes()
{
    static const std::vector<Change> table = {
        {"rows in view", 1000, [](List& l) { l.view.scrollToBottom(); }, [](List&) {}, 60},
        {"a cell's text", 1000, [](List& l) { model(l)->item(1, 1)->setText(QStringLiteral("a longer text now")); }},
        {"a cell's font", 1000, [](List& l) { model(l)->item(1, 1)->setFont(bigger(l.view.font())); }},
        {"a cell's decoration", 1000, redIcon},
        {"a cell's size hint", 1000, [](List& l) { model(l)->item(1, 1)->setSizeHint(QSize(300, 20)); }},
        {"a cell's check state", 1000, [](List& l) { model(l)->item(1, 1)->setCheckState(Qt::Checked); }},
        {"a title", 1000, [](List& l) { model(l)->horizontalHeaderItem(1)->setText(QStringLiteral("a long title")); }},
        {"a title's font", 1000, [](List& l) { model(l)->horizontalHeaderItem(0)->setFont(bigger(l.view.font())); }},
        {"the model", 1000, [](List& l) { l.view.setModel(makeModel(&l.view, QStringLiteral("yyyyyyyy"), l.rows)); }},
        {"the root", 1000, [](List& l) { l.view.setRootIndex(model(l)->index(0, 0)); }},
        {"a column hidden", 200, [](List& l) { l.view.setColumnHidden(1, true); }},
        {"the header hidden", 200, [](List& l) { l.view.horizontalHeader()->hide(); }},
        {"the sort indicator", 1000, [](List& l) { l.view.horizontalHeader()->setSortIndicatorShown(true); }},
        {"the least section size", 1000, [](List& l) { l.view.horizontalHeader()->setMinimumSectionSize(120); }},
        {"the most section size", 200, [](List& l) { l.view.horizontalHeader()->setMaximumSectionSize(60); }},
        {"the delegate", 1000, [](List& l) { l.view.setItemDelegateForColumn(1, new WideDelegate(&l.view)); }},
        // The header keeps a font, a style and a least section size of its
        // own, so that only the one thing changes.
        {"the font", 1000, [](List& l) { l.view.setFont(bigger(l.view.font())); }, ownHeaderFont},
        {"the header's font", 1000, [](List& l) { l.view.horizontalHeader()->setFont(bigger(l.view.font())); },
         ownLeastSection},
        {"the style", 200, [](List& l) { l.view.setStyle(l.windows.get()); },
         [](List& l) { l.view.horizontalHeader()->setStyle(l.fusion.get()); }},
        {"the header's style", 200, [](List& l) { l.view.horizontalHeader()->setStyle(l.windows.get()); },
         ownLeastSection},
        {"the grid", 1000, [](List& l) { l.view.setShowGrid(true); }},
        {"the icon size", 1000, [](List& l) { l.view.setIconSize(QSize(48, 48)); }, redIcon},
    };
    return table;
}

// A delegate that counts the cells it measures.
class CountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++measured;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable int measured = 0;
};

} // namespace

TEST(KeptColumnFit, EachThingTheMeasuresDependOnChangedAloneFitsAsAFreshList)
{
    for (const Change& change : changes()) {
        List fitted(change.width, change.rows);
        change.before(fitted);
        fitColumnsToRowsInView(&fitted.view);
        const std::vector<int> before = fitted.widths();
        fitColumnsToRowsInView(&fitted.view); // unchanged: the same
        ASSERT_EQ(fitted.widths(), before) << change.what;

        change.apply(fitted);
        fitted.setWidths(before);
        fitColumnsToRowsInView(&fitted.view);

        List fresh(change.width, change.rows);
        change.before(fresh);
        change.apply(fresh);
        fresh.setWidths(before);
        fitColumnsToRowsInView(&fresh.view);
        ASSERT_NE(fresh.widths(), before) << change.what; // the change matters to the widths
        EXPECT_EQ(fitted.widths(), fresh.widths()) << change.what;
    }
}

// Fitted again with nothing changed, the list reads its cells but measures
// none of them; nor when a row above those in view was removed, so that the
// same rows are in view at other places.
TEST(KeptColumnFit, NothingChangedMeasuresNothing)
{
    List list(1000, 60);
    auto* counting = new CountingDelegate(&list.view);
    list.view.setItemDelegate(counting);
    list.view.scrollToBottom();
    fitColumnsToRowsInView(&list.view);
    ASSERT_GT(counting->measured, 0);
    const std::vector<int> before = list.widths();
    counting->measured = 0;
    fitColumnsToRowsInView(&list.view);
    EXPECT_EQ(counting->measured, 0);
    EXPECT_EQ(list.widths(), before);

    const int first = list.view.rowAt(0);
    model(list)->removeRow(0);
    list.view.scrollToBottom();
    ASSERT_EQ(list.view.rowAt(0), first - 1);
    fitColumnsToRowsInView(&list.view);
    EXPECT_EQ(counting->measured, 0);
    EXPECT_EQ(list.widths(), before);
}

namespace {

// A change to what a fit from given widths depends on beside the measures.
struct FromChange {
    const char* what;
    int width;
    std::function<void(List&)> apply;
    std::vector<int> given = {20, 20, 20}; // the widths the fit after it starts from
    int rows = 4;
    bool changesWidths = true; // false: the fit gives the widths it gave before
    std::function<void(List&)> before = [](List&) {}; // done to both lists before the first fit
};

// Fusion with a scroll bar extent that can be changed while it is the view's.
class ExtentStyle : public QProxyStyle {
public:
    ExtentStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        return metric == PM_ScrollBarExtent ? extent : QProxyStyle::pixelMetric(metric, option, widget);
    }
    int extent = 16;
};

void extentStyle(List& l)
{
    auto* style = new ExtentStyle;
    style->setParent(&l.view);
    l.view.setStyle(style);
    l.view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void appendShortRows(List& l)
{
    for (int r = 0; r < 60; ++r)
        model(l)->appendRow({new QStandardItem(QStringLiteral("x")), new QStandardItem(QStringLiteral("x")),
                             new QStandardItem(QStringLiteral("x"))});
}

const std::vector<FromChange>& fromChanges()
{
    static const std::vector<FromChange> table = {
        {"the widths given", 1000, [](List&) {}, {300, 20, 20}},
        {"the view's width", 1000, [](List& l) { l.view.resize(150, 400); }},
        {"the view's frame", 200, [](List& l) { l.view.setFrameShape(QFrame::NoFrame); }},
        {"the row header shown", 200, [](List& l) { l.view.verticalHeader()->hide(); }},
        {"the row header's size hint", 200, [](List& l) { l.view.verticalHeader()->setFont(bigger(l.view.font())); }},
        {"the rows longer than the view", 200, appendShortRows, {20, 20, 20}, 4, true,
         [](List& l) { l.view.verticalHeader()->hide(); }},
        {"the scroll bar's extent", 200, [](List& l) { static_cast<ExtentStyle*>(l.view.style())->extent = 40; },
         {20, 20, 20}, 4, true, extentStyle},
        {"the least section size lowered", 100, [](List& l) { l.view.horizontalHeader()->setMinimumSectionSize(10); },
         {20, 20, 20}, 4, true, [](List& l) { l.view.horizontalHeader()->setMinimumSectionSize(40); }},
        {"the most section size raised", 1000,
         [](List& l) { l.view.horizontalHeader()->setMaximumSectionSize(1000); }, {20, 20, 20}, 4, true,
         [](List& l) {
             l.view.horizontalHeader()->hide(); // only the cells are measured
             l.view.horizontalHeader()->setMaximumSectionSize(30);
         }},
        {"the scroll bar's policy", 200,
         [](List& l) { l.view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); }},
        {"a column resized since", 1000, [](List& l) { l.view.setColumnWidth(0, 300); }, {20, 20, 20}, 4, false},
    };
    return table;
}

} // namespace

// Fitting from given widths again with nothing changed leaves the columns as
// they stand; each thing it depends on, changed alone, gives the widths a
// fresh fit from the same widths gives.
TEST(KeptColumnFit, EachThingAFitFromWidthsDependsOnChangedAloneFitsAsAFreshList)
{
    const std::vector<int> designed = {20, 20, 20};
    std::vector<FromChange> all = fromChanges();
    for (const Change& c : changes())
        all.push_back({c.what, c.width, c.apply, designed, c.rows, true, c.before});
    for (const FromChange& change : all) {
        List fitted(change.width, change.rows);
        change.before(fitted);
        fitColumnsFrom(&fitted.view, designed);
        const std::vector<int> before = fitted.widths();
        int resized = 0;
        QObject::connect(fitted.view.horizontalHeader(), &QHeaderView::sectionResized, [&] { ++resized; });
        fitColumnsFrom(&fitted.view, designed); // unchanged: not resized at all
        ASSERT_EQ(resized, 0) << change.what;

        change.apply(fitted);
        fitColumnsFrom(&fitted.view, change.given);

        List fresh(change.width, change.rows);
        change.before(fresh);
        change.apply(fresh);
        fitColumnsFrom(&fresh.view, change.given);
        if (change.changesWidths)
            ASSERT_NE(fresh.widths(), before) << change.what; // the change matters to the widths
        else
            ASSERT_EQ(fresh.widths(), before) << change.what;
        EXPECT_EQ(fitted.widths(), fresh.widths()) << change.what;
    }
}

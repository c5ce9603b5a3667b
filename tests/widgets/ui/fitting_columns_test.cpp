// A window whose columns are wider than its list grows to show them, within the
// work area; when even that is not enough, the columns share the list's width,
// so that the last column is never hidden.

#include "widgets/ui/Fitting.h"

#include <QDialog>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace ost;

namespace {

// A fixed window 300 wide with a list across it and a strip under it, the list's
// four columns 150 wide and 30 rows deep (more than it shows).
struct ListWindow {
    ListWindow()
    {
        window.setFixedSize(300, 200);
        list = new QTableWidget(30, 4, &window);
        list->setGeometry(0, 0, 300, 160);
        strip = new QTableWidget(1, 4, &window);
        strip->setGeometry(0, 160, 300, 40);
        for (int c = 0; c < 4; ++c)
            list->setColumnWidth(c, 150);
    }
    int lastColumnEnd() const { return list->columnViewportPosition(3) + list->columnWidth(3); }

    QDialog window;
    QTableWidget* list = nullptr;
    QTableWidget* strip = nullptr;
};

} // namespace

TEST(ShowAllColumns, TheWindowGrowsToShowEveryColumn)
{
    ListWindow w;
    const int shortfall = columnsShortfall(w.list);
    ASSERT_GT(shortfall, 300); // 600 of columns in less than 300
    showAllColumns(&w.window, w.list, QRect(0, 0, 1366, 768), {w.strip});
    EXPECT_EQ(w.window.width(), 300 + shortfall);
    EXPECT_EQ(w.window.minimumWidth(), w.window.maximumWidth()); // still fixed
    EXPECT_EQ(w.list->width(), 300 + shortfall);
    EXPECT_EQ(w.strip->width(), 300 + shortfall);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(w.list->columnWidth(c), 150) << c;
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    EXPECT_EQ(w.list->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(w.lastColumnEnd(), w.list->viewport()->width());
}

TEST(ShowAllColumns, ColumnsShareTheWidthTheWorkAreaAllows)
{
    ListWindow w;
    showAllColumns(&w.window, w.list, QRect(0, 0, 420, 300), {w.strip});
    EXPECT_LE(w.window.frameGeometry().width(), 420);
    EXPECT_GT(w.window.width(), 300);
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    EXPECT_EQ(w.list->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(w.lastColumnEnd(), w.list->viewport()->width()); // the last column ends at the edge
    for (int c = 1; c < 4; ++c) // in proportion: equal columns stay equal, to the rounding
        EXPECT_NEAR(w.list->columnWidth(c), w.list->columnWidth(0), 4) << c;
}

TEST(ShowAllColumns, ColumnsThatFitAreLeftAlone)
{
    ListWindow w;
    for (int c = 0; c < 4; ++c)
        w.list->setColumnWidth(c, 50);
    EXPECT_EQ(columnsShortfall(w.list), 0);
    showAllColumns(&w.window, w.list, QRect(0, 0, 1366, 768), {w.strip});
    EXPECT_EQ(w.window.width(), 300);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(w.list->columnWidth(c), 50) << c;
}

TEST(ShowAllColumns, NoColumnIsSqueezedBelowItsLeastWidth)
{
    ListWindow w;
    const int least = w.list->horizontalHeader()->minimumSectionSize();
    w.list->setColumnWidth(0, 3000);
    for (int c = 1; c < 4; ++c)
        w.list->setColumnWidth(c, least + 5);
    showAllColumns(&w.window, w.list, QRect(0, 0, 420, 300), {w.strip});
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    EXPECT_EQ(w.lastColumnEnd(), w.list->viewport()->width());
    for (int c = 1; c < 4; ++c)
        EXPECT_GE(w.list->columnWidth(c), least) << c;
    EXPECT_GT(w.list->columnWidth(0), w.list->columnWidth(1)); // the wide column gave up the most
}

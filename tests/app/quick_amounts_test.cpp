// The amount menu's entries: the amount each one posts, and the captions the
// main window shows for them.

#include "quickpost/QuickPost.h"
#include "app/ui/MainWindow.h"

#include <gtest/gtest.h>

#include <map>

using namespace ost;

namespace {

TEST(QuickAmounts, EachEntryPostsItsCaption)
{
    const std::map<int, int> samples{{0, 1}, {3, 4}, {4, 5}, {5, 10}, {8, 40}, {9, 50}, {18, 500},
                                     {19, 600}, {23, 1000}, {24, 2000}, {32, 10000}};
    for (const auto& [index, amount] : samples)
        EXPECT_EQ(quickAmount(index), amount) << index;
    for (int i = 0; i < kQuickAmountCount; ++i)
        EXPECT_EQ(quickAmounts()[std::size_t(i)], MainWindow::menuAmounts()[std::size_t(i)]) << i;
    EXPECT_EQ(quickAmount(-1), 0);
    EXPECT_EQ(quickAmount(33), 0);
}

} // namespace

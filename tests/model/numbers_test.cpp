#include "model/Numbers.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace ost;

TEST(Numbers, ZodiacNamesFollowTheYear)
{
    const QStringList y2000 = {"龙", "兔", "虎", "牛", "鼠", "猪", "狗", "鸡", "猴", "羊", "马", "蛇"};
    const auto names2000 = buildSxNames(2000);
    const auto names2300 = buildSxNames(2300);
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(names2000[i], y2000[i - 1]) << i;
        EXPECT_EQ(names2300[i], y2000[i - 1]) << i; // the remainder is never negative
    }
    EXPECT_EQ(buildSxNames(2099)[1], QStringLiteral("羊"));
    EXPECT_TRUE(names2000[0].isEmpty());
}

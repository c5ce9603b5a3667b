// The two views: every customer's rows, or the current customer's.

#include "ExposureFixture.h"

using namespace ost;
using ost::test::ExposureTest;

TEST_F(ExposureTest, CurrentCustomerViewSelectsHisRowsOnly)
{
    const QString quoted = QStringLiteral("甲\"乙");
    postTema(QStringLiteral("甲"), 0, {{1, 10}});
    postTema(quoted, 0, {{2, 20}});
    postTema(QStringLiteral("ABC"), 0, {{3, 30}});
    postTema(QString(), 0, {{4, 40}});
    post(QStringLiteral("Tema"), {{QStringLiteral("Type"), 0}, {QStringLiteral("num5"), 50}}); // no name

    struct Case {
        QString cusName;
        double stake; // the stake the view sees
        int number;
    };
    const Case cases[] = {
        {quoted, 20, 2},
        {QStringLiteral("abc"), 30, 3}, // letters compare without regard to case
        {QStringLiteral("甲"), 10, 1},
        {QString(), 0, 0},              // no current customer: no rows
        {QStringLiteral("丙"), 0, 0},   // a customer without rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cusName.toStdString());
        st.CusName = c.cusName;
        run(true);
        EXPECT_EQ(e().XiazhuSum, c.stake);
        for (int n = 1; n <= 49; ++n)
            EXPECT_EQ(e().XiazhuNum[n], n == c.number ? c.stake : 0) << n;
    }

    run(false);
    EXPECT_EQ(e().XiazhuSum, 150);
}

TEST_F(ExposureTest, LayOffUsesTheCurrentCustomersOddsInBothViews)
{
    // 乙's row pays at 4500, yet both views price the lay-off at 甲's odds.
    st.XianE = 0;
    st.odds.peilv[RowTm] = 5000;
    postTema(QStringLiteral("乙"), 0, {{6, 100}}, 4500, 0);
    st.CusName = QStringLiteral("乙");
    run(false);
    const auto overall = e().MaiJinE;
    run(true);
    EXPECT_EQ(e().MaiJinE, overall);
    // Equivalent stake 4500 / 50 = 90; one number: L = 0 / (50 − 0.9 × 1) = 0.
    EXPECT_EQ(overall[6], -90);
}

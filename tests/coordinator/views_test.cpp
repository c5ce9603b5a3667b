// The ledger runs the computation of the view it shows: every customer's rows,
// or the current customer's in his view.

#include "LedgerFixture.h"

using namespace ost;
using namespace ost::test;

namespace {

class LedgerViews : public ::testing::Test, public LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        st.bolChkTm = true;
        // 甲 is the current customer, so the customer view further down sums only his row.
        st.CusName = QStringLiteral("甲");
    }

    static Row temaRow(const QString& name, int number, double stake)
    {
        // Builds one stake row whose stake sits in the column named for the number, e.g. number 3
        // gives num3 = 33; the other columns are the same for every row.
        return {{QStringLiteral("Name"), name},
                {QStringLiteral("Time"), QStringLiteral("2024-01-01 10:00:00")},
                {QStringLiteral("Type"), 0},
                {QStringLiteral("Peilv"), 4000},
                {QStringLiteral("Huishui"), 10},
                {QStringLiteral("num%1").arg(number), stake}};
    }
};

} // namespace

TEST_F(LedgerViews, LedgerRunsTheComputationOfItsView)
{
    const Row mine = temaRow(QStringLiteral("甲"), 3, 33);
    const Row theirs = temaRow(QStringLiteral("乙"), 4, 44);
    // Each row goes both to the stored Tema table and to the ledger's mirror.
    for (const auto* row : {&mine, &theirs}) {
        ASSERT_TRUE(appendRow(store.main(), QStringLiteral("Tema"), *row));
        ledger.mirror().append(QStringLiteral("Tema"), *row);
    }

    ledger.recompute();
    // Every customer's rows: 33 + 44 = 77.
    EXPECT_EQ(st.exp.XiazhuSum, 77);
    st.bolCustomView = true;
    ledger.recompute();
    // Only 甲's row counts in his view, so 33.
    EXPECT_EQ(st.exp.XiazhuSum, 33);
    // One computation for each recompute call.
    EXPECT_EQ(view.computations, 2);
}

// The journal rows of the amount menu's posting: their batch numbers under each
// option and within one second, and the settings each kind's row records.

#include "QuickPostFixture.h"


using namespace ost;
using namespace ost::test;

namespace {

TEST_F(QuickPost, BatchNumbersUnderEachOption)
{
    for (bool perItem : {true, false}) {
        SCOPED_TRACE(perItem ? "每项" : "每码");
        const QDateTime when = kMorning.addSecs(perItem ? 60 : 120);
        const qint64 L = perItem ? 7 : 20;
        earlierRow(L, QStringLiteral("2026-12-14 09:00:00"));
        const std::size_t first = journal().size();
        st.entry.bolMeixiang = perItem;
        st.sel.bolSltNum[3] = st.sel.bolSltNum[4] = true;
        st.sel.bolSltDxds[1] = st.sel.bolSltDxds[4] = true;
        ASSERT_TRUE(post(k100, when));
        const auto all = journalIdx();
        const std::vector<qint64> got(all.begin() + std::ptrdiff_t(first), all.end());
        if (perItem)
            EXPECT_EQ(got, (std::vector<qint64>{L + 1, L + 2, L + 2, L + 2}));
        else
            EXPECT_EQ(got, (std::vector<qint64>{L + 1, L + 2, L + 3, L + 4}));
    }
}

TEST_F(QuickPost, UnderPerItemTheFirstSharedRowSharesOnlyWithinTheSameSecond)
{
    st.entry.bolMeixiang = true;
    earlierRow(4, QStringLiteral("2026-12-14 09:00:00"));
    st.sel.bolSltBsds[1] = st.sel.bolSltBsds[2] = true;
    st.entry.divisors.nBsds = 1;
    ASSERT_TRUE(post(k100));
    EXPECT_EQ(journalIdx(), (std::vector<qint64>{4, 5, 5}));

    // Another posting in the same second: its first colour odd/even row joins it.
    st.sel.bolSltBsds[3] = true;
    ASSERT_TRUE(post(k100));
    EXPECT_EQ(journalIdx(), (std::vector<qint64>{4, 5, 5, 5}));
}

TEST_F(QuickPost, JournalRowsRecordTheirKindsSettings)
{
    boxes(false, true);
    st.entry.bolMeixiang = true;
    st.sel.bolSltDxds[2] = true;
    st.sel.bolSltBs[3] = true;
    st.sel.bolSltHeds[2] = true;
    st.sel.bolSltSx[12] = true;
    ASSERT_TRUE(post(k100));
    const auto j = journal();
    ASSERT_EQ(j.size(), 4u);
    // Order: zodiacs, 大小单双, then 波色 and 和单双 after the 大小单双 stake rows.
    EXPECT_EQ(j[0].bet, st.SxName[12]);
    EXPECT_EQ(j[1].bet, "大双");
    EXPECT_EQ(j[1].meima, "是"); // always
    EXPECT_EQ(j[1].sanlie, "是");
    EXPECT_EQ(j[2].bet, "绿波");
    EXPECT_EQ(j[3].bet, "和双");
    for (std::size_t i : {0u, 2u, 3u}) {
        EXPECT_EQ(j[i].meima, "否");
        EXPECT_EQ(j[i].sanlie, "是");
    }
    for (const auto& r : j)
        EXPECT_EQ(r.hefen, "每码");
    const auto x = rows("XiaZu");
    EXPECT_TRUE(x[1].value("bolDxds").toBool());
    EXPECT_TRUE(x[2].value("bolBs").toBool());
    EXPECT_TRUE(x[3].value("bolHeDs").toBool());
    EXPECT_EQ(journalIdx(), (std::vector<qint64>{1, 1, 2, 3})); // 大双 shares the zodiac's
}

} // namespace

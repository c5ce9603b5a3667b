// The posting list: which rows each view and kind box lists, the model's
// columns, a picked row and a failed query.

#include "PostingListFixture.h"

using namespace ost;
using namespace ost::test;

TEST_F(PostingList, TheOverallListShowsEveryTickedKindInRunningNumberOrder)
{
    journal(kJournal);
    EXPECT_EQ(listed(XianShiFlexQuery(st)),
              QStringList({"鼠", "平特肖鼠", "07", "红", "红单", "红大", "大单", "大", "单", "和单"}));
}

TEST_F(PostingList, EachKindBoxShowsOnlyItsRows)
{
    journal(kJournal);
    struct Case {
        bool AppState::*box;
        QStringList bets;
    };
    const Case cases[] = {
        {&AppState::bolChkTm, {"07"}},
        {&AppState::bolChkSx, {"鼠", "平特肖鼠"}},
        {&AppState::bolChkBs, {"红"}},
        {&AppState::bolChkBsds, {"红单"}},
        {&AppState::bolChkBsDx, {"红大"}},
        {&AppState::bolChkDxDs, {"大单"}},
        {&AppState::bolChkDx, {"大"}},
        {&AppState::bolChkDs, {"单"}},
        {&AppState::bolChkHeds, {"和单"}},
        // These boxes change the computation, not the list.
        {&AppState::bolChkPtx, {}},
        {&AppState::bolChkPtlx, {}},
        {&AppState::bolChkDuoXiao, {}},
    };
    for (const auto& c : cases) {
        // All kind boxes are cleared before each case so only that case's box stays ticked;
        // otherwise boxes left from earlier cases would add their rows to the list.
        for (bool* box : kindBoxes())
            *box = false;
        st.*c.box = true;
        SCOPED_TRACE(c.bets.join(',').toStdString());
        EXPECT_EQ(listed(XianShiFlexQuery(st)), c.bets);
    }
    // Unticking only 平特肖, 平特连肖 and 多肖 hides nothing.
    for (bool* box : kindBoxes())
        *box = true;
    // With every box ticked except the three computation boxes, the count must still equal
    // kJournal.size(), so no journal row depends on those three alone.
    st.bolChkPtx = st.bolChkPtlx = st.bolChkDuoXiao = false;
    EXPECT_EQ(listed(XianShiFlexQuery(st)).size(), int(kJournal.size()));
}

TEST_F(PostingList, TheCurrentCustomersListTakesHisNameInAnyLetterCase)
{
    // The quoted name carries quotes and an OR clause; its case expects only its own row "09", so
    // the quotes must not widen the match to other customers' rows.
    const QString quoted = QStringLiteral("x\" OR \"1\"=\"1");
    journal(kJournal);
    // Row 11 is posted with an empty name and row 12 under the quoted name, to check the empty and
    // quoted cases against real rows.
    journal({{11, "", "bolTm", "08", "5"}, {12, "x\" OR \"1\"=\"1", "bolTm", "09", "5"}});
    struct Case {
        QString name;
        QStringList bets;
    };
    // "Ann" and "ann" expect the same list, so the customer match ignores letter case.
    const Case cases[] = {
        {"Ann", {"平特肖鼠", "07", "红", "红单", "大单", "大", "单", "和单"}},
        {"ann", {"平特肖鼠", "07", "红", "红单", "大单", "大", "单", "和单"}},
        {quoted, {"09"}},
        {"", {}}, // no current customer: nothing, not the rows posted without one
    };
    // postingListQuery is read with bolCustomView set, and each case expects only that customer's
    // rows, not the whole journal.
    st.bolCustomView = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        st.CusName = c.name;
        EXPECT_EQ(listed(postingListQuery(st)), c.bets);
    }
    // Unticking bolChkSx removes "平特肖鼠" from Ann's list, so the kind boxes filter the customer
    // query as they do the overall one.
    st.bolChkSx = false;
    st.CusName = "Ann";
    EXPECT_EQ(listed(XianShiFlexCustomQuery(st)), QStringList({"07", "红", "红单", "大单", "大", "单", "和单"}));
}

TEST_F(PostingList, NoBoxTickedListsNothing)
{
    journal(kJournal);
    for (bool* box : kindBoxes())
        *box = false;
    // With no box ticked, both the overall and the customer query return no rows rather than every
    // row.
    EXPECT_TRUE(listed(XianShiFlexQuery(st)).isEmpty());
    st.CusName = "Ann";
    EXPECT_TRUE(listed(XianShiFlexCustomQuery(st)).isEmpty());
}

TEST_F(PostingList, ModelShowsTheNineColumnsUnderTheirHeaders)
{
    journal({{1, "Ann", "bolTm", "07", "12.5"}});
    // BeiZhu is set after posting so the ninth column has a known value to compare.
    exec(db(), "UPDATE XiaZu SET BeiZhu = '鼠牛'");
    PostingListModel model;
    ASSERT_TRUE(model.refill(db(), XianShiFlexQuery(st)));
    ASSERT_EQ(model.rowCount(), 1);
    ASSERT_EQ(model.columnCount(), 9);
    const QStringList headers = {"批次", "用户名", "下注时间", "下注项", "下注额", "每码", "散列", "合分", "备注"};
    const QStringList row = {"1", "Ann", "2024-05-01 09:01:00", "07", "12.5", "是", "否", "每码", "鼠牛"};
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), headers[c]);
        EXPECT_EQ(model.data(model.index(0, c)).toString(), row[c]);
        // text(-1, c) treats row -1 as the header row and returns the same captions as headerData.
        EXPECT_EQ(model.text(-1, c), headers[c]);
    }
    EXPECT_EQ(model.columnWidthTwips(2), 2000);
    EXPECT_EQ(model.columnWidthTwips(8), 1600);
}

TEST_F(PostingList, PickingARowTakesItsTimeItemAndAmount)
{
    journal({{1, "Ann", "bolTm", "07", "12.5"},
             {2, "Ann", "bolTm", "08", "13.5"},
             {3, "Ann", "bolTm", "09", "-20"},
             {4, "Ann", "bolTm", "10", "abc"}});
    PostingListModel model;
    ASSERT_TRUE(model.refill(db(), XianShiFlexQuery(st)));
    struct Case {
        int row;
        QString time, bet;
        std::int32_t money;
    };
    // Row 4 is one past the last row and reads like the header row. The amounts show the rounding:
    // 12.5 gives 12 and 13.5 gives 14, so a half goes to the even whole number, and "abc" gives 0.
    const Case cases[] = {
        {-1, "下注时间", "下注项", 0}, // the header row, current after every refill
        {0, "2024-05-01 09:01:00", "07", 12},
        {1, "2024-05-01 09:02:00", "08", 14},
        {2, "2024-05-01 09:03:00", "09", -20},
        {3, "2024-05-01 09:04:00", "10", 0},
        {4, "下注时间", "下注项", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const PostingPick pick = model.pickRow(c.row);
        EXPECT_EQ(pick.SltTime, c.time);
        EXPECT_EQ(pick.SltBet, c.bet);
        EXPECT_EQ(pick.SltMoney, c.money);
    }
}

TEST_F(PostingList, AFailedQueryKeepsTheListAndAClearEmptiesIt)
{
    journal({{1, "Ann", "bolTm", "07", "1"}});
    PostingListModel model;
    ASSERT_TRUE(model.refill(db(), XianShiFlexQuery(st)));
    // The spy is made after the first refill, so only resets from the later calls are counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Refilling from a missing table fails, yet the model keeps its one row and emits no reset, so
    // an attached view goes on showing the old list.
    EXPECT_FALSE(model.refill(db(), {"SELECT * FROM NoSuchTable", {}}));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(resets.count(), 0);
    // clear empties the model and emits exactly one reset.
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(resets.count(), 1);
}

// Changing an amount keeps every stake column's staked total within the bound
// a posting keeps: a change that would take one past it is refused with the
// posting's answer and changes nothing.

#include "ChangeFixture.h"

#include "exposure/StakeMirror.h"
#include "entry/Keypad.h"
#include "ledger/RunTotals.h"
#include "posting/Addict.h"

using namespace ost;
using namespace ost::test;

namespace {

TEST_F(ChangeTest, AChangeThatWouldTakeAStakeTotalPastTheBoundIsRefusedAndChangesNothing)
{
    enum class Command { Last, Picked };
    struct Case {
        const char* what;
        Command command;
        QString table;   // the column standing near the bound
        QString column;
        double stored;   // what rows stored before the posting hold in it
        const char* answer;
        double written;  // the posting's cell in that column once changed
        bool refused;
    };
    // The keypad's posting stakes 100 on 码5 and 400 on the zodiac of position
    // 2 (four numbers with "每码"); a raise of d adds d to num5 and 4d to Sx2.
    const Case cases[] = {
        {"num5 one past", Command::Last, "Tema", "num5", kMaxStakeTotal - 150, "151", 151, true},
        {"num5 one past", Command::Picked, "Tema", "num5", kMaxStakeTotal - 150, "151", 151, true},
        {"num5 to the bound", Command::Last, "Tema", "num5", kMaxStakeTotal - 150, "150", 150, false},
        {"num5 to the bound", Command::Picked, "Tema", "num5", kMaxStakeTotal - 150, "150", 150, false},
        {"Sx2 past", Command::Last, "Shengxiao", "Sx2", kMaxStakeTotal - 1000, "251", 1004, true},
        {"Sx2 past", Command::Picked, "Shengxiao", "Sx2", kMaxStakeTotal - 1000, "251", 1004, true},
        {"Sx2 to the bound", Command::Last, "Shengxiao", "Sx2", kMaxStakeTotal - 1000, "250", 1000, false},
        {"Sx2 to the bound", Command::Picked, "Shengxiao", "Sx2", kMaxStakeTotal - 1000, "250", 1000, false},
        // A stake held as a negative amount counts by its size.
        {"num5 negative", Command::Last, "Tema", "num5", -(kMaxStakeTotal - 150), "-151", -151, true},
        // A column past the bound already (stored before the bound was kept)
        // may still be lowered.
        {"num5 lowered", Command::Last, "Tema", "num5", kMaxStakeTotal + 5, "50", 50, false},
        {"num5 lowered", Command::Picked, "Tema", "num5", kMaxStakeTotal + 5, "50", 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.command == Command::Last ? " (last)" : " (picked)"));
        startCase(true, true);
        st.sel = Selection{};
        st.sel.bolSltNum[5] = true;
        st.sel.nSltNum = 1;
        st.sel.bolSltSx[2] = true;
        setDivisors(st);
        st.entry.Jine = 100;
        ASSERT_TRUE(Addict(ledger, QDateTime::fromString(kT2, "yyyy-MM-dd HH:mm:ss")));
        stake(c.table, kT1, "Bob", {{c.column, c.stored}}); // stored by an earlier run
        const QStringList before = dump();
        const int table = int(*stakeTableOf(c.table));
        const int column = StakeMirror::column(StakeTable(table), c.column);
        const double total = ledger.mirror().stakeTotal(StakeTable(table), column);
        clearShown();
        view.computations = 0;

        if (c.command == Command::Last)
            changeLast(c.answer);
        else
            changePicked(kT2, 100, c.answer);

        const QString outOfRange = "message:下注金额超出范围，请重新输入。/输入错误";
        if (c.refused) {
            EXPECT_EQ(boxes().last(), outOfRange);
            EXPECT_TRUE(boxes().filter("修改投注记录失败").isEmpty());
            EXPECT_EQ(dump(), before);
            EXPECT_EQ(ledger.mirror().stakeTotal(StakeTable(table), column), total);
            EXPECT_EQ(view.computations, 0);
        } else {
            EXPECT_FALSE(boxes().contains(outOfRange));
            EXPECT_EQ(at("XiaZu", "Money", 0).toString(), c.answer);
            EXPECT_EQ(at(c.table, c.column, 0).toDouble(), c.written);
            EXPECT_EQ(view.computations, 1);
        }
        expectMirrorFresh();
    }
}

} // namespace

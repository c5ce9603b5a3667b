/*
 * Tests the 组合 dialog widget: its start state, number boxes that follow the filter buttons, and
 * its use as a modal window through showZuhe. ticked reads which number boxes are checked.
 * ZuheWindowTest queues its steps with a zero-delay timer, so they run once the modal dialog is
 * the active modal widget. Only an OK adds numbers to st.sel.
 */
#include "LedgerFixture.h"

#include "entry/zuhe/ui/ZuheDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace ost;
using namespace ost::test;

namespace {

const ZuheBox kRed{ZuheGroup::Red}, kOdd{ZuheGroup::Odd};
const std::vector<int> kRedOdd = {1, 7, 13, 19, 23, 29, 35, 45};

// The checked number boxes, 1 to 49 in ascending order.
std::vector<int> ticked(const ZuheDialog& d)
{
    std::vector<int> out;
    for (int n = 1; n <= 49; ++n)
        if (d.chkNum(n)->isChecked())
            out.push_back(n);
    return out;
}

TEST(ZuheDialog, LoadsEmptyInOrModeWithTheZodiacNames)
{
    ZuheDialog d(true, buildSxNames(2008));
    EXPECT_EQ(d.windowTitle(), "组合投注");
    EXPECT_TRUE(ticked(d).empty());
    EXPECT_TRUE(d.optLj(0)->isChecked());
    EXPECT_EQ(d.filterButton({ZuheGroup::Zodiac, 1})->text(), "鼠");
    EXPECT_EQ(d.filterButton({ZuheGroup::Tail, 9})->text(), "9尾");
    EXPECT_EQ(d.cmdOK()->text(), "确定(&K)");
    EXPECT_EQ(d.cmdCancle()->text(), "取消(&C)");
    // Number 1's box is drawn red and 49's green.
    EXPECT_EQ(d.chkNum(1)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(d.chkNum(49)->palette().color(QPalette::WindowText), QColor(0, 255, 0));
}

TEST(ZuheDialog, NumberBoxesFollowThePick)
{
    ZuheDialog d(true, buildSxNames(2008));
    // With the second option, red then odd leaves only the red odd numbers, so the two sets are
    // intersected.
    d.optLj(1)->click();
    d.filterButton(kRed)->click();
    d.filterButton(kOdd)->click();
    EXPECT_EQ(ticked(d), kRedOdd);
    EXPECT_TRUE(d.filterButton(kOdd)->isChecked());

    // Clear unticks the numbers and the filter buttons but keeps the chosen mode.
    d.clearButton()->click();
    EXPECT_TRUE(ticked(d).empty());
    EXPECT_FALSE(d.filterButton(kOdd)->isChecked());
    EXPECT_TRUE(d.optLj(1)->isChecked());
}

class ZuheWindowTest : public ::testing::Test, public LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        startWith(QStringLiteral("张三"));
    }

    // Runs `steps` on the picker once it is shown modally.
    static void whenShown(std::function<void(ZuheDialog&)> steps)
    {
        // A zero-delay timer runs only once the event loop turns inside the modal dialog, which is
        // when it is the active modal widget; a failed ASSERT leaves only this lambda.
        QTimer::singleShot(0, [steps] {
            auto* d = qobject_cast<ZuheDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            steps(*d);
        });
    }
};

TEST_F(ZuheWindowTest, ConfirmedPickIsSelected)
{
    whenShown([](ZuheDialog& d) {
        d.optLj(1)->click();
        d.filterButton(kRed)->click();
        d.filterButton(kOdd)->click();
        d.cmdOK()->click();
    });
    // showZuhe returns once the steps above close the dialog.
    showZuhe(ledger, nullptr);
    std::vector<int> selected;
    for (int n = 1; n <= 49; ++n)
        if (st.sel.bolSltNum[std::size_t(n)])
            selected.push_back(n);
    EXPECT_EQ(selected, kRedOdd);
    EXPECT_EQ(st.sel.nSltNum, 8);
}

// "取消(&C)" and the close box both leave the board as it was, also after a
// confirmed pick before.
TEST_F(ZuheWindowTest, CancelAndCloseBoxSelectNothing)
{
    // An accepted empty pick comes first, so the cancel cases follow a confirmed use.
    whenShown([](ZuheDialog& d) { d.cmdOK()->click(); });
    showZuhe(ledger, nullptr);
    for (bool closeBox : {false, true}) {
        whenShown([closeBox](ZuheDialog& d) {
            d.filterButton(kRed)->click();
            if (closeBox)
                d.close();
            else
                d.cmdCancle()->click();
        });
        showZuhe(ledger, nullptr);
        EXPECT_EQ(st.sel.nSltNum, 0) << closeBox;
    }
}

} // namespace

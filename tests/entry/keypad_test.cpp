#include "LedgerFixture.h"

#include "entry/Board.h"
#include "entry/Keypad.h"

#include <functional>

using namespace ost;
using namespace ost::test;

namespace {

class KeypadTest : public ::testing::Test, public LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        startWith(QStringLiteral("张三"));
    }

    // Types keys on the main window; returns the keys as they came back.
    QString type(const QString& keys)
    {
        QString out;
        for (QChar c : keys) {
            formKeyPress(ledger, c);
            out += c.isNull() ? QChar(u'_') : c;
        }
        return out;
    }

    std::vector<int> selectedNumbers()
    {
        std::vector<int> out;
        for (int n = 1; n <= 49; ++n)
            if (st.sel.bolSltNum[n])
                out.push_back(n);
        return out;
    }

    // {number, stake} of the last number row.
    std::vector<std::pair<int, double>> lastNumberRow()
    {
        std::vector<std::pair<int, double>> last;
        for (const auto& r : rows("Tema"))
            if (r.value("Type").toInt() == 0)
                last = stakedNumbers(r);
        return last;
    }
};

TEST_F(KeypadTest, AmountIsTheRoundedLeadingNumber)
{
    struct Case {
        const char* text;
        bool sell;
        std::optional<std::int32_t> amount;
    };
    const Case cases[] = {
        {"100", false, 100},     {"100", true, -100},    {"-100", true, 100},
        {"12.5", false, 12},     {"13.5", false, 14},    {"1 000", false, 1000},
        {" 2.5元", false, 2},    {"abc", false, 0},      {"", true, 0},
        {"7x9", false, 7},       {"2147483647", false, 2147483647},
        {"2147483648", false, std::nullopt},             {"-2147483648", true, std::nullopt},
        {"1e12", false, std::nullopt},   {"1e400", false, std::nullopt}, {"1e400", true, std::nullopt},
        {"1e-400", false, 0},
        {"１２．５", false, 12}, {"１3.５", false, 14}, {"－１００", true, 100}, {"1 ０００", false, 1000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readAmount(QString::fromUtf8(c.text), c.sell), c.amount) << c.text << " " << c.sell;
}

// An amount that does not fit a stake, however large, is refused with the same
// message by the keypad's "确认" and by the Enter key, and posts nothing.
TEST_F(KeypadTest, AmountsBeyondAStakeAreRefusedByEveryKey)
{
    const QString amounts[] = {QStringLiteral("2147483648"), QStringLiteral("1e308"), QStringLiteral("1e400"),
                               QString(310, u'9'), QString(1 << 20, u'9')};
    const std::pair<const char*, std::function<void(const QString&)>> keys[] = {
        {"确认", [&](const QString& amount) { cmdNumOKClick(ledger, amount); }},
        {"Enter", [&](const QString& amount) {
             st.entry.Text2 = amount;
             type("\r");
         }},
    };
    for (const auto& [key, press] : keys)
        for (const QString& amount : amounts) {
            SCOPED_TRACE(std::string(key) + " " + amount.left(20).toStdString());
            prompter.messages.clear();
            cmdNumOKLostFocus(ledger);
            lblNumMouseUp(ledger, 5, Qt::LeftButton);
            press(amount);
            ASSERT_EQ(prompter.messages.size(), 1u);
            EXPECT_EQ(prompter.messages[0].text, "下注金额超出范围，请重新输入。");
            EXPECT_EQ(prompter.messages[0].title, "输入错误");
            EXPECT_EQ(count("XiaZu"), 0);
            Command7Click(ledger);
        }
}

TEST_F(KeypadTest, KeypadKeysAppendToTheAmount)
{
    cmdNumClick(ledger, 1);
    cmdNumClick(ledger, 10);
    cmdNumClick(ledger, 5);
    cmdNumClick(ledger, 11);
    EXPECT_EQ(st.entry.Text2, "1005");
}

TEST_F(KeypadTest, SecondConfirmOfTheSameBetPostsNothing)
{
    lblNumMouseUp(ledger, 5, Qt::LeftButton);
    cmdNumOKClick(ledger, QStringLiteral("20"));
    EXPECT_TRUE(st.entry.bolQueren);
    // The posting cleared the selection and the amount: confirming that again
    // posts nothing and says nothing.
    cmdNumOKClick(ledger, st.entry.Text2);
    EXPECT_EQ(count("XiaZu"), 1);
    EXPECT_TRUE(prompter.messages.empty());

    // A new bet lifts the guard without the button losing the focus.
    lblNumMouseUp(ledger, 6, Qt::LeftButton);
    cmdNumOKClick(ledger, QStringLiteral("20"));
    EXPECT_EQ(count("XiaZu"), 2);

    cmdNumOKLostFocus(ledger); // a keypad key took the focus
    lblNumMouseUp(ledger, 8, Qt::LeftButton);
    cmdNumOKClick(ledger, QStringLiteral("20"));
    EXPECT_EQ(count("XiaZu"), 3);

    // The Enter key does not test the guard.
    lblNumMouseUp(ledger, 7, Qt::LeftButton);
    st.entry.Text2 = QStringLiteral("20");
    type("\r");
    EXPECT_EQ(count("XiaZu"), 4);
}

// After an Enter-key posting the operator picks a number, types the amount on
// the keypad and clicks "确认" twice: the first click posts, the second does not.
TEST_F(KeypadTest, AnyChangeOfSelectionOrAmountLiftsTheConfirmGuard)
{
    const auto enterPosting = [&] {
        lblNumMouseUp(ledger, 3, Qt::LeftButton);
        st.entry.Text2 = QStringLiteral("10");
        type("\r");
    };
    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"a number and a keypad amount", [&] {
             lblNumMouseUp(ledger, 11, Qt::LeftButton);
             cmdNumClick(ledger, 5);
             cmdNumClick(ledger, 0);
         }},
        {"an item of the board", [&] {
             itemMouseUp(ledger, BoardItem::Bs, 1, Qt::LeftButton);
             st.entry.Text2 = QStringLiteral("30");
         }},
        {"the same number again with another amount", [&] {
             lblNumMouseUp(ledger, 3, Qt::LeftButton);
             st.entry.Text2 = QStringLiteral("15");
         }},
    };
    for (const Case& c : cases) {
        enterPosting();
        const int before = count("XiaZu");
        c.apply();
        cmdNumOKClick(ledger, st.entry.Text2);
        EXPECT_EQ(count("XiaZu"), before + 1) << c.change;
        cmdNumOKClick(ledger, st.entry.Text2);
        EXPECT_EQ(count("XiaZu"), before + 1) << c.change << ": a second confirm";
    }
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(KeypadTest, ConfirmWithoutACustomerPostsNothing)
{
    lblNumMouseUp(ledger, 5, Qt::LeftButton);
    st.CusName.clear();
    cmdNumOKClick(ledger, QStringLiteral("20"));
    cmdNumOKLostFocus(ledger);
    st.entry.Text2 = QStringLiteral("20");
    type("\r");
    EXPECT_EQ(count("XiaZu"), 0);
    EXPECT_EQ(count("Tema"), 0);
    ASSERT_EQ(prompter.messages.size(), 2u);
    for (const auto& m : prompter.messages) {
        EXPECT_EQ(m.text, "请选择一个用户");
        EXPECT_EQ(m.title, "用户选择");
    }
    EXPECT_TRUE(st.sel.bolSltNum[5]);
}

TEST_F(KeypadTest, AmountBeyondThirtyTwoBitsIsRefused)
{
    lblNumMouseUp(ledger, 5, Qt::LeftButton);
    cmdNumOKClick(ledger, QStringLiteral("99999999999"));
    EXPECT_EQ(count("Tema"), 0);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "输入错误");
    EXPECT_TRUE(st.sel.bolSltNum[5]);
}

TEST_F(KeypadTest, SellModeNegatesTheStake)
{
    option2Click(ledger, 1);
    lblNumMouseUp(ledger, 11, Qt::LeftButton);
    cmdNumOKClick(ledger, QStringLiteral("100"));
    EXPECT_EQ(lastNumberRow(), (std::vector<std::pair<int, double>>{{11, -100}}));
    EXPECT_EQ(rows("XiaZu").back().value("Money").toString(), "-100");
    option2Click(ledger, 0);
    EXPECT_FALSE(st.entry.bolTuma);
}

TEST_F(KeypadTest, DivisorsCountTheItemsOfEachKindUnderPerItem)
{
    using Div = std::array<std::int16_t, 9>;
    auto divisors = [&] {
        const StakeEntry& e = st.entry;
        const ItemDivisors& v = e.divisors;
        return Div{v.nBs, v.nBsds, v.nBsdx, v.nSx, v.nDxds, v.nDx, v.nDs, v.nHeds, v.nDuo};
    };
    auto select = [&] {
        itemMouseUp(ledger, BoardItem::Bs, 1, Qt::LeftButton);
        itemMouseUp(ledger, BoardItem::Bs, 2, Qt::LeftButton);
        itemMouseUp(ledger, BoardItem::Dx, 1, Qt::LeftButton);
    };

    option3Click(ledger, 1);
    select();
    cmdNumOKClick(ledger, QStringLiteral("10"));
    EXPECT_EQ(divisors(), (Div{2, 0, 0, 0, 0, 1, 0, 0, 0}));

    select();
    type("\r"); // the Enter key sets them the same way
    EXPECT_EQ(divisors(), (Div{2, 0, 0, 0, 0, 1, 0, 0, 0}));

    option3Click(ledger, 0);
    select();
    type("\r");
    EXPECT_EQ(divisors(), (Div{1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

// The keypad's confirm and the Enter key post with the boxes "每码" and "集合散列"
// as they show, whatever the flags held before.
TEST_F(KeypadTest, KeypadConfirmAndTheEnterKeyReadTheBoxes)
{
    st.entry.chkMeima = false;
    st.entry.chkSanlie = true; // as if the boxes changed without their handlers
    ASSERT_TRUE(st.bolMeima);
    lblNumMouseUp(ledger, 2, Qt::LeftButton);
    st.entry.Text2 = QStringLiteral("5");
    type("\r");
    EXPECT_FALSE(st.bolMeima);
    EXPECT_TRUE(st.bolSanlie);
    EXPECT_EQ(rows("XiaZu").back().value("Sanlie").toString(), "是");

    st.entry.chkMeima = true;
    st.entry.chkSanlie = false;
    lblNumMouseUp(ledger, 2, Qt::LeftButton);
    cmdNumOKLostFocus(ledger);
    cmdNumOKClick(ledger, QStringLiteral("5"));
    EXPECT_TRUE(st.bolMeima);
    EXPECT_FALSE(st.bolSanlie);
    EXPECT_EQ(rows("XiaZu").back().value("Sanlie").toString(), "否");
}

TEST_F(KeypadTest, PerItemOptionUnticksTheBoxAndGivesItBack)
{
    option3Click(ledger, 1);
    EXPECT_TRUE(st.entry.bolMeixiang);
    EXPECT_FALSE(st.entry.chkMeima);
    EXPECT_FALSE(st.bolMeima);
    option3Click(ledger, 1); // chosen already: nothing changes
    option3Click(ledger, 0);
    EXPECT_FALSE(st.entry.bolMeixiang);
    EXPECT_TRUE(st.entry.chkMeima);
    EXPECT_TRUE(st.bolMeima);

    check1Click(ledger, false);
    option3Click(ledger, 1);
    option3Click(ledger, 0);
    EXPECT_FALSE(st.entry.chkMeima); // it was unticked before

    const int computed = view.computations;
    check1Click(ledger, true);
    EXPECT_EQ(view.computations, computed + 1);
    check4Click(ledger, true);
    EXPECT_TRUE(st.bolSanlie && st.entry.chkSanlie);
}

TEST_F(KeypadTest, KeyboardNumberThenAmountThenEnter)
{
    EXPECT_EQ(type("12+"), "12+");
    EXPECT_EQ(selectedNumbers(), std::vector<int>{12});
    EXPECT_TRUE(st.entry.bolInJine);
    type("500");
    EXPECT_EQ(st.entry.Text2, "500");
    type("\r");
    EXPECT_EQ(lastNumberRow(), (std::vector<std::pair<int, double>>{{12, 500}}));
    EXPECT_TRUE(st.entry.bolInNum);
    EXPECT_FALSE(st.entry.bolInJine);
    EXPECT_EQ(st.entry.InNum, 0);
    EXPECT_TRUE(st.entry.Text2.isEmpty());
}

// Keys typed in full width count as their ASCII keys: the digits build the
// number and the amount, the point and the minus sign go where theirs go.
TEST_F(KeypadTest, FullWidthKeysCountAsTheirAsciiKeys)
{
    EXPECT_EQ(type(QStringLiteral("１２+")), "12+");
    EXPECT_EQ(selectedNumbers(), std::vector<int>{12});
    EXPECT_EQ(type(QStringLiteral("３０．")), "30.");
    EXPECT_EQ(st.entry.Text2, "300");
    EXPECT_EQ(type(QStringLiteral("－ｘ")), "-_");
    EXPECT_EQ(st.entry.Text2, "300-");
    type("\r");
    EXPECT_EQ(lastNumberRow(), (std::vector<std::pair<int, double>>{{12, 300}}));
}

TEST_F(KeypadTest, KeyboardPhases)
{
    // Digits before any "+" are not shown.
    type("7");
    EXPECT_TRUE(st.entry.Text2.isEmpty());
    EXPECT_EQ(st.entry.InNum, 7);

    // "." counts as 0 and so multiplies the shown amount by 10.
    type("+12.");
    EXPECT_EQ(st.entry.Text2, "120");

    // Backspace resets the number and empties the amount in the amount phase.
    type("\b");
    EXPECT_EQ(st.entry.InNum, 0);
    EXPECT_TRUE(st.entry.Text2.isEmpty());
    EXPECT_TRUE(st.entry.bolInJine);

    // The amount digits also build the next number: "5+" selects 5.
    type("5");
    EXPECT_EQ(st.entry.Text2, "5");
    type("+");
    EXPECT_EQ(selectedNumbers(), (std::vector<int>{5, 7}));
    EXPECT_EQ(st.entry.Text2, "5"); // until the next digit

    // A number that is selected already is unselected and the amount phase goes on.
    type("7+");
    EXPECT_EQ(selectedNumbers(), std::vector<int>{5});
    EXPECT_TRUE(st.entry.bolInJine);

    // "-" goes to the amount; other keys are dropped.
    EXPECT_EQ(type("-a"), "-_");
    EXPECT_EQ(st.entry.Text2, "7-");

    // Esc clears everything and starts the number phase.
    type("3+");
    type("\x1b");
    EXPECT_TRUE(selectedNumbers().empty());
    EXPECT_TRUE(st.entry.Text2.isEmpty());
    EXPECT_TRUE(st.entry.bolInNum);
}

TEST_F(KeypadTest, KeyboardNumberOutOfRangeClearsTheSelection)
{
    type("8+");
    for (const char* keys : {"50+", "+"}) {
        type(QString::fromLatin1(keys));
        ASSERT_FALSE(prompter.messages.empty());
        EXPECT_EQ(prompter.messages.back().text, "输入的号码范围应该为1~49");
        EXPECT_EQ(prompter.messages.back().title, "输入错误");
        EXPECT_TRUE(selectedNumbers().empty());
        EXPECT_TRUE(st.entry.bolInNum);
    }
}

TEST_F(KeypadTest, KeyboardAccumulatorRefusesDigitsBeyondItsRange)
{
    EXPECT_EQ(type("21474836479"), "2147483647_");
    EXPECT_EQ(st.entry.InNum, 2147483647);
}

TEST_F(KeypadTest, TypedNumbersInTheSelectionBox)
{
    struct Case {
        const char* text;
        std::vector<int> selected;
        bool message;
    };
    const Case cases[] = {
        {"1 2 15", {1, 2, 15}, false},
        {"05,07", {5, 7}, false},
        {"123", {12}, false},
        {"1 x", {1}, true},
        {"77", {}, false},
        {"1  2", {1}, true},
        {"１ ２ １５", {1, 2, 15}, false},
        {"０５，０７", {5, 7}, false},
        {"4１　9", {9, 41}, false},
        {"１２３", {12}, false},
        {"１ ｘ", {1}, true},
        {"  9 ", {9}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Command7Click(ledger);
        prompter.messages.clear();
        text1KeyPress(ledger, QChar(u'a'), QString::fromUtf8(c.text)); // not Enter: nothing
        EXPECT_TRUE(selectedNumbers().empty());
        text1KeyPress(ledger, QChar(13), QString::fromUtf8(c.text));
        EXPECT_EQ(selectedNumbers(), c.selected);
        EXPECT_EQ(st.sel.nSltNum, std::int16_t(c.selected.size()));
        if (c.message) {
            ASSERT_EQ(prompter.messages.size(), 1u);
            EXPECT_EQ(prompter.messages[0].text, "输入有误，号码应该1~2位数，之间应该用空格隔开。");
        } else {
            EXPECT_TRUE(prompter.messages.empty());
        }
    }

    // A typed number that is selected already is unselected.
    text1KeyPress(ledger, QChar(13), QStringLiteral("9 10"));
    EXPECT_EQ(selectedNumbers(), std::vector<int>{10});
    EXPECT_EQ(st.sel.strXuanzhe, " 10");
}

} // namespace

#include "LedgerFixture.h"

#include "entry/Board.h"
#include "entry/FillSheet.h"
#include "posting/Addict.h"
#include "entry/Keypad.h"

using namespace ost;
using namespace ost::test;

namespace {

const QDateTime kWhen(QDate(2026, 12, 14), QTime(11, 30, 5));

class FillSheetTest : public ::testing::Test, public LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        startWith(QStringLiteral("张三"));
    }

    QStringList journal(const char* col)
    {
        QStringList out;
        for (const auto& r : rows("XiaZu"))
            out << r.value(QLatin1String(col)).toString();
        return out;
    }

    QSqlRecord temaOf(int type, int nth = 0)
    {
        int seen = 0;
        for (const auto& r : rows("Tema"))
            if (r.value("Type").toInt() == type && seen++ == nth)
                return r;
        return {};
    }

    static bool allEmpty(FillSheet& sheet)
    {
        for (auto f : {SheetFamily::Num, SheetFamily::Sx, SheetFamily::Bose, SheetFamily::Bsds,
                       SheetFamily::BsDx, SheetFamily::DxDs, SheetFamily::Dx, SheetFamily::Ds,
                       SheetFamily::HeDs})
            for (const QString& b : sheet.boxes(f))
                if (!b.isEmpty())
                    return false;
        return true;
    }

    FillSheet sheet;
};

// Two boxes posted in one second: each its own posting with its own batch
// number under one time string; every box is emptied, posted or not.
TEST_F(FillSheetTest, EachBoxIsAPostingOfItsOwn)
{
    sheet.num[5] = QStringLiteral("100");
    sheet.bose[1] = QStringLiteral("200");
    sheet.num[9] = QStringLiteral("0");
    sheet.sx[3] = QStringLiteral("abc");
    sheet.heds[2] = QStringLiteral(" ");
    const int computed = view.computations;
    fillSheetConfirm(ledger, sheet, kWhen);

    EXPECT_EQ(journal("Bet"), (QStringList{"码5", "红波"}));
    EXPECT_EQ(journal("Money"), (QStringList{"100", "200"}));
    EXPECT_EQ(journal("idx"), (QStringList{"1", "2"}));
    EXPECT_EQ(journal("Time"), (QStringList(2, betTimeText(kWhen))));
    EXPECT_TRUE(allEmpty(sheet));
    EXPECT_TRUE(st.entry.bolQueren);

    // The number alone in the first posting, the colour alone in the second,
    // spread onto the red numbers under the sheet's "每码".
    EXPECT_EQ(stakedNumbers(temaOf(0, 0)), (std::vector<std::pair<int, double>>{{5, 100}}));
    EXPECT_TRUE(stakedNumbers(temaOf(0, 1)).empty());
    EXPECT_TRUE(stakedNumbers(temaOf(2, 0)).empty());
    const auto red = stakedNumbers(temaOf(2, 1));
    ASSERT_EQ(red.size(), 17u);
    EXPECT_EQ(red[0], (std::pair<int, double>{1, 200}));
    EXPECT_EQ(rows("Bose")[1].value("Bs1").toDouble(), 200);
    EXPECT_EQ(count("Bose"), 2);
    EXPECT_EQ(view.computations - computed, 2); // each posting recomputes
    EXPECT_EQ(st.sel.nSltNum, 0);
}

// The sheet's boxes set the entry flags of its own postings; every divisor is
// 1, so an item box posts its whole amount under the option "每项" too. Once
// the sheet is done the main window's boxes are in force again.
TEST_F(FillSheetTest, SheetBoxesSetTheEntryFlagsAndDivisorsOfOne)
{
    option3Click(ledger, 1); // "每项"
    sheet.meima = false;
    sheet.sanlie = true;
    sheet.bose[2] = QStringLiteral("160");
    sheet.dx[1] = QStringLiteral("240");
    fillSheetConfirm(ledger, sheet, kWhen);

    EXPECT_EQ(st.bolMeima, st.entry.chkMeima);
    EXPECT_EQ(st.bolSanlie, st.entry.chkSanlie);
    EXPECT_EQ(journal("Meima"), (QStringList{"否", "否"}));
    EXPECT_EQ(journal("Sanlie"), (QStringList{"是", "是"}));
    EXPECT_EQ(st.entry.divisors.nBs, 1);
    EXPECT_EQ(st.entry.divisors.nDuo, 1);
    const auto bose = rows("Bose");
    ASSERT_EQ(bose.size(), 2u);
    EXPECT_EQ(bose[0].value("Bs2").toDouble(), 10); // 160 over the 16 blue numbers
    EXPECT_EQ(rows("Daxiao")[1].value("Dx1").toDouble(), 240);
    EXPECT_EQ(stakedNumbers(temaOf(3, 1)).front(), (std::pair<int, double>{25, 10})); // 240 / 24
    EXPECT_EQ(journal("hefen").last(), "每项");
}

// After the sheet, the Enter key on the board posts with the main window's
// boxes as they show, not with the sheet's.
TEST_F(FillSheetTest, TheBoardPostsWithTheMainWindowsBoxesAfterTheSheet)
{
    ASSERT_TRUE(st.entry.chkMeima);
    ASSERT_FALSE(st.entry.chkSanlie);
    sheet.meima = false;
    sheet.sanlie = true;
    sheet.num[1] = QStringLiteral("10");
    fillSheetConfirm(ledger, sheet, kWhen);

    for (QChar key : QStringLiteral("2+3+100") + QChar(13))
        formKeyPress(ledger, key);
    EXPECT_EQ(stakedNumbers(temaOf(0, 1)), (std::vector<std::pair<int, double>>{{2, 100}, {3, 100}}));
    EXPECT_EQ(journal("Meima").last(), "是");
    EXPECT_EQ(journal("Sanlie").last(), "否");
}

TEST_F(FillSheetTest, NumberBoxAmounts)
{
    struct Case {
        const char* name;
        bool meima;
        bool sell;
        std::vector<int> board; // chosen on the board before the confirm
        int box;
        const char* amount;
        std::vector<std::pair<int, double>> staked;
    };
    const Case cases[] = {
        {"whole amount without the box", false, false, {}, 10, "50", {{10, 50}}},
        {"sell", true, true, {}, 10, "50", {{10, -50}}},
        {"board selection goes with the first box", false, false, {7}, 10, "50", {{7, 25}, {10, 25}}},
        {"a number chosen twice counts once", false, false, {10}, 10, "50", {{10, 50}}},
        {"blanks and a trailing text", true, false, {}, 3, " 1 2x", {{3, 12}}},
        {"a fraction is tested before rounding", true, false, {}, 4, "0.4", {{4, 0}}},
        {"full-width digits and point", true, false, {}, 6, "１５．５", {{6, 16}}},
        {"a full-width minus, sold", true, true, {}, 8, "－２0", {{8, 20}}},
    };
    int second = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int n : c.board)
            lblNumMouseUp(ledger, n, Qt::LeftButton);
        option2Click(ledger, c.sell ? 1 : 0);
        sheet.meima = c.meima;
        sheet.num[std::size_t(c.box)] = QString::fromUtf8(c.amount);
        fillSheetLostFocus(ledger);
        const qint64 before = count("Tema");
        fillSheetConfirm(ledger, sheet, kWhen.addSecs(++second));
        const auto tema = rows("Tema");
        ASSERT_GT(qint64(tema.size()), before);
        EXPECT_EQ(stakedNumbers(tema[std::size_t(before)]), c.staked);
        EXPECT_TRUE(sheet.num[std::size_t(c.box)].isEmpty());
    }
}

// A second click on "确认上列填单" with the sheet as the first left it posts
// nothing and says nothing; a new amount in a box lifts the guard without the
// button losing the focus, whichever confirm set it.
TEST_F(FillSheetTest, AnyNewAmountLiftsTheConfirmGuard)
{
    sheet.num[1] = QStringLiteral("99999999999"); // refused and kept
    sheet.num[2] = QStringLiteral("10");
    fillSheetConfirm(ledger, sheet, kWhen);
    ASSERT_EQ(count("XiaZu"), 1);
    ASSERT_EQ(prompter.messages.size(), 1u);
    fillSheetConfirm(ledger, sheet, kWhen);
    EXPECT_EQ(count("XiaZu"), 1);
    EXPECT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(sheet.num[1], "99999999999");

    sheet.num[3] = QStringLiteral("20");
    fillSheetConfirm(ledger, sheet, kWhen.addSecs(1));
    EXPECT_EQ(count("XiaZu"), 2);
    EXPECT_TRUE(sheet.num[3].isEmpty());

    // After a posting with the Enter key the sheet's amount is posted at once.
    sheet.num[1].clear();
    lblNumMouseUp(ledger, 7, Qt::LeftButton);
    st.entry.Text2 = QStringLiteral("30");
    QChar enter(u'\r');
    formKeyPress(ledger, enter);
    ASSERT_EQ(count("XiaZu"), 3);
    sheet.num[4] = QStringLiteral("40");
    fillSheetConfirm(ledger, sheet, kWhen.addSecs(2));
    EXPECT_EQ(journal("Bet").last(), "码4");
    EXPECT_TRUE(sheet.num[4].isEmpty());

    // The button losing the focus lifts the guard as before.
    fillSheetLostFocus(ledger);
    EXPECT_FALSE(st.entry.bolQueren);
}

// An amount that does not fit a stake is refused and kept; the other boxes post.
// A number too large for any amount is refused the same way, never posted as 0.
TEST_F(FillSheetTest, AmountOutOfRangeIsRefusedAndKept)
{
    const QString amounts[] = {QStringLiteral("99999999999"), QStringLiteral("1e400"), QStringLiteral("-1e400"),
                               QString(310, u'9'), QString(1 << 20, u'9')};
    int posted = 0;
    for (const QString& amount : amounts) {
        SCOPED_TRACE(amount.left(20).toStdString());
        prompter.messages.clear();
        sheet.num[1] = amount;
        sheet.ds[2] = QStringLiteral("30");
        fillSheetConfirm(ledger, sheet, kWhen.addSecs(posted));
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, "下注金额超出范围，请重新输入。");
        EXPECT_EQ(prompter.messages[0].title, "输入错误");
        EXPECT_EQ(sheet.num[1], amount);
        EXPECT_TRUE(sheet.ds[2].isEmpty());
        EXPECT_EQ(journal("Bet"), QStringList(++posted, QStringLiteral("双")));
        EXPECT_FALSE(st.sel.bolSltNum[1]);
    }
}

// A posting that cannot be stored stops the sheet: the boxes from there on
// keep their amounts for a retry.
TEST_F(FillSheetTest, FailedPostingStopsTheSheet)
{
    sheet.num[1] = QStringLiteral("10");
    sheet.bose[3] = QStringLiteral("20");
    sheet.heds[1] = QStringLiteral("30");
    ASSERT_TRUE(exec(store.main(), "CREATE TRIGGER refuse BEFORE INSERT ON XiaZu "
                                       "WHEN NEW.Bet = '绿波' BEGIN SELECT RAISE(ABORT,'x'); END;"));
    fillSheetConfirm(ledger, sheet, kWhen);
    EXPECT_EQ(journal("Bet"), QStringList{"码1"});
    EXPECT_TRUE(sheet.num[1].isEmpty());
    EXPECT_EQ(sheet.bose[3], "20");
    EXPECT_EQ(sheet.heds[1], "30");
    EXPECT_EQ(prompter.messages.size(), 1u);
}

TEST_F(FillSheetTest, KeyFilterAndDigitLimits)
{
    st.WsMa = 5;
    st.WsSx = 3;
    st.WsDxds = 4;
    st.WsBsDxds = 2;
    struct Case {
        SheetFamily family;
        int index;
        char16_t key;
        int length;
        SheetKey want;
        const char* message; // limit and tail of the message, or none
    };
    const Case cases[] = {
        {SheetFamily::Num, 1, u'7', 4, SheetKey::Pass, nullptr},
        {SheetFamily::Num, 1, u'7', 5, SheetKey::Drop, "5，请确认输入，如果需要调整设置请到“填单输入位数设置”菜单下的“下码位数设置(M)”修改."},
        {SheetFamily::Num, 1, 8, 5, SheetKey::Pass, nullptr},
        {SheetFamily::Num, 48, 13, 0, SheetKey::NextBox, nullptr},
        {SheetFamily::Num, 49, 13, 0, SheetKey::Drop, nullptr},
        {SheetFamily::Num, 3, u'a', 0, SheetKey::Drop, nullptr},
        {SheetFamily::Num, 3, u'-', 0, SheetKey::Pass, nullptr},
        {SheetFamily::Num, 3, u'－', 0, SheetKey::Pass, nullptr},
        {SheetFamily::Num, 3, u'．', 0, SheetKey::Pass, nullptr},
        {SheetFamily::Num, 1, u'７', 4, SheetKey::Pass, nullptr},
        {SheetFamily::Num, 1, u'７', 5, SheetKey::Drop, "5，请确认输入，如果需要调整设置请到“填单输入位数设置”菜单下的“下码位数设置(M)”修改."},
        {SheetFamily::Num, 3, u'ａ', 0, SheetKey::Drop, nullptr},
        {SheetFamily::Sx, 2, u'.', 3, SheetKey::Drop, "3，请确认输入，如果需要调整设置请到“填单输入位数设置”菜单下的“生肖位数设置(X)”修改."},
        {SheetFamily::Sx, 2, 13, 0, SheetKey::Drop, nullptr},
        {SheetFamily::Dx, 1, u'1', 4, SheetKey::Drop, "4，请确认输入，如果需要调整设置请到“填单输入位数设置”菜单下的“大小单双位数设置(D)”修改."},
        {SheetFamily::DxDs, 4, u'1', 3, SheetKey::Pass, nullptr},
        {SheetFamily::BsDx, 6, u'0', 2, SheetKey::Drop, "2，请确认输入，如果需要调整设置请到“填单输入位数设置”菜单下的“波色大小单双位数设置(B)”修改."},
        {SheetFamily::Bose, 1, u'0', 1, SheetKey::Pass, nullptr},
        {SheetFamily::HeDs, 1, u'x', 99, SheetKey::Pass, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.family) << " " << c.index << " " << int(c.key));
        prompter.messages.clear();
        EXPECT_EQ(fillSheetKeyPress(ledger, c.family, c.index, QChar(c.key), c.length), c.want);
        if (c.message) {
            ASSERT_EQ(prompter.messages.size(), 1u);
            EXPECT_EQ(prompter.messages[0].text,
                      QStringLiteral("您所输入的数字位数大于您所设置的限额") + QString::fromUtf8(c.message));
            EXPECT_TRUE(prompter.messages[0].title.isEmpty());
        } else {
            EXPECT_TRUE(prompter.messages.empty());
        }
    }
}

} // namespace

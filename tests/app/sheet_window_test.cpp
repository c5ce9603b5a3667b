// The fill-in sheet and the combination picker through the main window: amounts
// typed in the sheet's boxes become postings of their own, the boxes filter
// their keys by the digit limits, the sheet's own 每码/集合散列 boxes rule its
// postings, and "组合特码下注(&P)" adds a confirmed pick to the board.

#include "MainRoadFixture.h"
#include "TypedText.h"
#include "entry/FillSheet.h"
#include "entry/zuhe/ui/ZuheDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>

using namespace ost;
using namespace ost::test;

namespace {

class SheetWindow : public MainRoad {
protected:
    void SetUp() override
    {
        MainRoad::SetUp();
        ui().TabStrip2->setCurrentIndex(2);
    }

    struct Posted {
        qint64 idx;
        QString time, bet, money;
    };
    std::vector<Posted> posted()
    {
        std::vector<Posted> rows;
        auto q = select(store.main(), "SELECT idx, Time, Bet, Money FROM XiaZu ORDER BY rowid");
        while (q && q->next())
            rows.push_back({q->value(0).toLongLong(), q->value(1).toString(), q->value(2).toString(),
                            q->value(3).toString()});
        return rows;
    }
    double temaStake(int n)
    {
        auto q = select(store.main(), QStringLiteral("SELECT num%1 FROM Tema WHERE Type = 0").arg(n));
        return q && q->next() ? q->value(0).toDouble() : 0;
    }
    void type(QLineEdit* box, const QString& keys)
    {
        box->setFocus();
        QTest::keyClicks(box, keys);
    }
    void confirmSheet() { click(ui().Command3); }
};

TEST_F(SheetWindow, EachFilledBoxIsAPostingOfItsOwnAndEveryBoxIsEmptied)
{
    addCustomers({"甲"});
    ASSERT_TRUE(ui().Picture1->isVisible());
    type(ui().txtInNum[10], "100");
    type(ui().txtInBose[1], "200");
    ui().txtInSx[3]->setText("0"); // read as 0: skipped, and emptied
    confirmSheet();
    EXPECT_TRUE(prompter.messages.empty()) << prompter.lastMessage().toStdString();

    const auto rows = posted();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].bet, "码10");
    EXPECT_EQ(rows[0].money, "100");
    EXPECT_EQ(rows[1].bet, "红波");
    EXPECT_EQ(rows[1].money, "200");
    EXPECT_FALSE(rows[0].time.isEmpty());
    EXPECT_FALSE(rows[1].time.isEmpty());
    EXPECT_NE(rows[0].idx, rows[1].idx);
    EXPECT_EQ(temaStake(10), 100);

    for (QLineEdit* box : {ui().txtInNum[10], ui().txtInBose[1], ui().txtInSx[3]})
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
    EXPECT_TRUE(ui().Picture1->isVisible());
}

TEST_F(SheetWindow, ASecondClickBeforeTheFocusLeavesPostsOnlyANewAmount)
{
    addCustomers({"甲"});
    type(ui().txtInNum[5], "10");
    confirmSheet();
    ASSERT_EQ(posted().size(), 1u);
    confirmSheet(); // the sheet as the first click left it
    EXPECT_EQ(posted().size(), 1u);

    ui().txtInNum[6]->setText("20"); // filled without taking the focus from the button
    confirmSheet();
    ASSERT_EQ(posted().size(), 2u);
    EXPECT_EQ(posted()[1].bet, "码6");
    EXPECT_TRUE(ui().txtInNum[6]->text().isEmpty());
}

TEST_F(SheetWindow, TheBoxesHoldNoMoreCharactersThanTheirLimit)
{
    state.WsMa = 4;
    QLineEdit* box = ui().txtInNum[1];
    type(box, "12345");
    EXPECT_EQ(box->text(), "1234");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text,
              "您所输入的数字位数大于您所设置的限额4，请确认输入，如果需要调整设置请到“填单输入位数设置”"
              "菜单下的“下码位数设置(M)”修改.");
    EXPECT_TRUE(prompter.messages[0].title.isEmpty());

    QTest::keyClick(box, Qt::Key_Backspace); // still deletes in a full box
    EXPECT_EQ(box->text(), "123");
    QTest::keyClicks(box, "a-");
    EXPECT_EQ(box->text(), "123-");

    // 和单/和双 take anything.
    type(ui().txtInHeDs[1], "abc123456");
    EXPECT_EQ(ui().txtInHeDs[1]->text(), "abc123456");
    EXPECT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(ui().txtInNum[1]->toolTip(), sheetBoxTip());
}

// Full-width digits, typed key by key or handed over at once by an input
// method, pass the filter and the limit as the ASCII ones do and are posted.
TEST_F(SheetWindow, FullWidthDigitsCountAsDigits)
{
    addCustomers({"甲"});
    state.WsMa = 4;
    commitText(ui().txtInNum[1], QStringLiteral("１２ａ３４５６"));
    EXPECT_EQ(ui().txtInNum[1]->text(), QStringLiteral("１２３４"));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_TRUE(prompter.messages[0].text.startsWith("您所输入的数字位数大于您所设置的限额4"));
    ui().txtInNum[2]->setFocus();
    typeText(ui().txtInNum[2], QStringLiteral("５ａ０．５"));
    EXPECT_EQ(ui().txtInNum[2]->text(), QStringLiteral("５０．５"));
    ui().txtInNum[3]->setFocus();
    typeText(ui().txtInNum[3], QStringLiteral("７－"));
    EXPECT_EQ(ui().txtInNum[3]->text(), QStringLiteral("７－"));
    confirmSheet();
    const auto rows = posted();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].money, "1234");
    EXPECT_EQ(rows[1].money, "50");
    EXPECT_EQ(rows[2].money, "7");
}

TEST_F(SheetWindow, EnterMovesThroughTheNumberBoxesUpTo49)
{
    type(ui().txtInNum[48], "5");
    QTest::keyClick(ui().txtInNum[48], Qt::Key_Return);
    EXPECT_TRUE(ui().txtInNum[49]->hasFocus());
    QTest::keyClick(ui().txtInNum[49], Qt::Key_Return);
    EXPECT_TRUE(ui().txtInNum[49]->hasFocus());
    EXPECT_EQ(ui().txtInNum[48]->text(), "5");
    EXPECT_TRUE(prompter.messages.empty());
}

// The board's 3, 15 and 27 go with the first box: with the sheet's "每码" unticked
// its 100 is shared over the four numbers, whatever the entry frame's "每码" says.
// Once the sheet is done, the entry frame's boxes are in force again.
TEST_F(SheetWindow, TheSheetsOwnEntryBoxesRuleItsPostings)
{
    addCustomers({"甲"});
    ASSERT_TRUE(ui().Check1->isChecked());
    ASSERT_TRUE(ui().Check6->isChecked());
    ASSERT_FALSE(ui().Check5->isChecked());
    ui().TabStrip2->setCurrentIndex(0);
    clickNumbers({3, 15, 27});
    ui().TabStrip2->setCurrentIndex(2);
    click(ui().Check6);
    click(ui().Check5);
    type(ui().txtInNum[10], "100");
    confirmSheet();
    EXPECT_TRUE(state.bolMeima);
    EXPECT_FALSE(state.bolSanlie);
    EXPECT_TRUE(ui().Check1->isChecked());
    EXPECT_FALSE(ui().Check4->isChecked());
    for (int n : {3, 10, 15, 27})
        EXPECT_EQ(temaStake(n), 25) << n;
    EXPECT_EQ(posted().size(), 4u);
    EXPECT_FALSE(ui().chkNum[3]->isChecked()); // the selection went with the posting
}

TEST_F(SheetWindow, ASellPostsTheNegatedAmount)
{
    addCustomers({"甲"});
    click(ui().Option2[1]);
    type(ui().txtInNum[10], "50");
    confirmSheet();
    ASSERT_EQ(posted().size(), 1u);
    EXPECT_EQ(posted()[0].money, "-50");
}

// The picker is driven once it is up; `close` shuts it by its close box.
class PickerWindow : public SheetWindow {
protected:
    void pick(std::function<void(ZuheDialog&)> drive)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<ZuheDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            ran = true;
            drive(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        click(ui().Command8);
        EXPECT_TRUE(ran);
    }
    std::vector<int> onBoard()
    {
        std::vector<int> out;
        for (int n = 1; n <= 49; ++n)
            if (ui().chkNum[std::size_t(n)]->isChecked())
                out.push_back(n);
        return out;
    }
    static constexpr ZuheBox kRed{ZuheGroup::Red}, kOdd{ZuheGroup::Odd};
};

TEST_F(PickerWindow, AConfirmedPickIsSelectedOnTheBoard)
{
    addCustomers({"甲"});
    ui().TabStrip2->setCurrentIndex(0);
    clickNumbers({1});
    state.entry.bolQueren = true;
    pick([](ZuheDialog& d) {
        EXPECT_EQ(d.windowTitle(), "组合投注");
        // The whole picker fits on the smallest screen the window is made for.
        EXPECT_LE(d.sizeHint().width(), MainWindow::designRect().width());
        EXPECT_LE(d.sizeHint().height(), MainWindow::designRect().height());
        d.optLj(1)->click();
        d.filterButton(kRed)->click();
        d.filterButton(kOdd)->click();
        d.cmdOK()->click();
    });
    EXPECT_FALSE(state.entry.bolQueren);
    const std::vector<int> redOdd = {1, 7, 13, 19, 23, 29, 35, 45};
    EXPECT_EQ(onBoard(), redOdd);
    EXPECT_EQ(state.sel.nSltNum, 8); // 1 was selected already: counted once
    EXPECT_EQ(ui().Text1->text(), " 1 7 13 19 23 29 35 45");
    EXPECT_TRUE(posted().empty());

    keypad("10");
    EXPECT_EQ(posted().size(), 8u);
}

TEST_F(PickerWindow, ClosingThePickerOrCancellingChangesNothing)
{
    addCustomers({"甲"});
    ui().TabStrip2->setCurrentIndex(0);
    clickNumbers({2});
    for (bool closeBox : {true, false}) {
        state.entry.bolQueren = true;
        pick([closeBox](ZuheDialog& d) {
            d.filterButton(kRed)->click();
            if (closeBox)
                d.close();
            else
                d.cmdCancle()->click();
        });
        EXPECT_FALSE(state.entry.bolQueren) << closeBox;
        EXPECT_EQ(onBoard(), std::vector<int>{2}) << closeBox;
        EXPECT_EQ(ui().Text1->text(), " 2") << closeBox;
    }
}

} // namespace

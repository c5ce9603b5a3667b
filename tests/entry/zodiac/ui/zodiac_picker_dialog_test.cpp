/*
 * Tests the zodiac picker dialog, which wraps a ZodiacPicker bound to the fixture's ledger.
 * Ticking boxes decides whether the confirm button is enabled. The confirm, clear and cancel
 * buttons act on the picker, which writes the pick or the cancel flag into the fixture state. Each
 * picker needs the state's zodiac names and a customer name set first. The last test reaches the
 * dialog only through board label handlers that show it modally, so a zero-delay timer works the
 * dialog from inside the modal loop.
 */
#include "LedgerFixture.h"
#include "entry/zodiac/ui/ZodiacPickerDialog.h"
#include "model/Numbers.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ost;
using namespace ost::test;

namespace {

// The fixture is held as a member, and this SetUp only fills its state; the fixture's own SetUp is
// not called here.
struct PickerDialog : ::testing::Test {
    LedgerFixture f;
    void SetUp() override
    {
        f.state.SxName = buildSxNames(2000);
        f.state.CusName = QStringLiteral("张三");
    }
    static void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
};

TEST_F(PickerDialog, TicksEnableConfirmAndTheAcceptedPickIsStored)
{
    ZodiacPicker picker(f.ledger, ZodiacPicker::Kind::DuoXiao, 4);
    ZodiacPickerDialog dlg(picker);
    EXPECT_EQ(dlg.windowTitle(), "生肖");
    EXPECT_EQ(dlg.box(1)->text(), "龙");
    EXPECT_EQ(dlg.box(12)->text(), f.state.SxName[12]);
    EXPECT_EQ(dlg.okButton()->text(), "确定(&K)");
    EXPECT_EQ(dlg.clearButton()->text(), "清除(&R)");
    EXPECT_EQ(dlg.cancelButton()->text(), "取消(&C)");
    EXPECT_FALSE(dlg.okButton()->isEnabled());

    // With a pick size of 4, five ticks leave confirm disabled, and unticking box 9 brings the
    // count back to 4, which enables it.
    for (int i : {4, 1, 3, 2, 9})
        dlg.box(i)->setChecked(true);
    EXPECT_FALSE(dlg.okButton()->isEnabled());
    dlg.box(9)->setChecked(false);
    EXPECT_TRUE(dlg.okButton()->isEnabled());
    click(dlg.okButton());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(picker.finished());
    EXPECT_EQ(f.state.sel.DuoXiaoBeiZhu[4], "龙兔虎牛");
    EXPECT_FALSE(f.state.sel.bolSxCancel);
}

TEST_F(PickerDialog, ClearUnticksEveryBox)
{
    ZodiacPicker picker(f.ledger, ZodiacPicker::Kind::Linked, 2);
    ZodiacPickerDialog dlg(picker);
    dlg.box(5)->setChecked(true);
    dlg.box(6)->setChecked(true);
    ASSERT_TRUE(dlg.okButton()->isEnabled());
    click(dlg.clearButton());
    EXPECT_FALSE(dlg.box(5)->isChecked());
    EXPECT_FALSE(dlg.box(6)->isChecked());
    EXPECT_FALSE(dlg.okButton()->isEnabled());
    EXPECT_EQ(picker.tickCount(), 0);
}

TEST_F(PickerDialog, DecliningABrokenChainKeepsTheWindowWithItsTicks)
{
    ZodiacPicker picker(f.ledger, ZodiacPicker::Kind::Linked, 2);
    ZodiacPickerDialog dlg(picker);
    dlg.box(3)->setChecked(true);
    dlg.box(7)->setChecked(true);
    // The queued false answers the single question the picker asks about ticks 3 and 7, so the
    // picker stays unfinished and both ticks remain.
    f.prompter.confirmations = {false};
    click(dlg.okButton());
    EXPECT_EQ(f.prompter.questions.size(), 1u);
    EXPECT_FALSE(picker.finished());
    EXPECT_TRUE(dlg.box(3)->isChecked() && dlg.box(7)->isChecked());
}

TEST_F(PickerDialog, CloseBoxAndCancelButtonCancel)
{
    // The cancel flag is reset on each pass, so the second pass proves again that the flag is set
    // and the dialog is rejected.
    for (bool viaButton : {false, true}) {
        SCOPED_TRACE(viaButton ? "取消" : "close box");
        f.state.sel.bolSxCancel = false;
        ZodiacPicker picker(f.ledger, ZodiacPicker::Kind::DuoXiao, 5);
        ZodiacPickerDialog dlg(picker);
        dlg.show();
        if (viaButton)
            click(dlg.cancelButton());
        else
            dlg.close();
        EXPECT_TRUE(picker.finished());
        EXPECT_TRUE(f.state.sel.bolSxCancel);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
}

TEST_F(PickerDialog, BoardLabelShowsThePickerModally)
{
    // The handler called below blocks in the dialog's modal loop, so this timer fires inside that
    // loop, ticks boxes 12, 1 and 2, and confirms.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<ZodiacPickerDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        for (int i : {12, 1, 2})
            dlg->box(i)->setChecked(true);
        dlg->okButton()->click();
    });
    ptlXiaoLabelMouseUp(f.ledger, 3, Qt::LeftButton, nullptr);
    EXPECT_TRUE(f.state.sel.bolSltPtlx[3]);
    // The ticks are kept in the order they were made: index 1 holds the first tick (12) and index
    // 3 holds the last (2).
    EXPECT_EQ(f.state.sel.PtlSx[3][1], 12);
    EXPECT_EQ(f.state.sel.PtlSx[3][3], 2);

    // Closing the modal dialog cancels the pick, so label 6 stays unselected.
    QTimer::singleShot(0, [] {
        if (auto* dlg = QApplication::activeModalWidget())
            dlg->close();
    });
    duoXiaoLabelMouseUp(f.ledger, 6, Qt::LeftButton, nullptr);
    EXPECT_FALSE(f.state.sel.bolSltDuoXiao[6]) << "the closed picker's pick is not taken";
    EXPECT_TRUE(f.state.sel.bolSxCancel);
}

} // namespace

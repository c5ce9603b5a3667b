// The zodiac bets through the main window: the 多肖 and linked-zodiac pickers
// opened from their board labels, the postings they lead to, the result
// figures and bars, the zodiac lay-off labels, and the two odds dialogs.

#include "MainRoadFixture.h"
#include "customers/ui/CusEditDialog.h"
#include "customers/ui/DefEditDialog.h"
#include "entry/zodiac/ui/ZodiacPickerDialog.h"
#include "app/ui/ResultBarTile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <functional>

using namespace ost;
using ost::test::MainRoad;

namespace {

class ZodiacWindow : public MainRoad {
protected:
    // Runs drive on the next modal window that comes up and records its object
    // name. The watch belongs to the window, so that it ends with the test.
    QPointer<QTimer> onNextModal(std::function<void(QWidget*)> drive)
    {
        auto* watch = new QTimer(window.get());
        watch->setInterval(5);
        QObject::connect(watch, &QTimer::timeout, watch, [this, watch, drive] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            watch->stop();
            watch->deleteLater();
            modalSeen = w->objectName();
            drive(w);
        });
        watch->start();
        return watch;
    }
    // Closes whatever modal window comes up and records that one came.
    QPointer<QTimer> refuseModals()
    {
        return onNextModal([](QWidget* w) {
            ADD_FAILURE() << "a modal window came up: " << w->objectName().toStdString();
            w->close();
        });
    }

    // Ticks the positions on the picker and confirms it.
    void onNextPicker(std::vector<int> positions, bool expectOkBefore = false)
    {
        onNextModal([positions, expectOkBefore](QWidget* w) {
            auto* picker = qobject_cast<ZodiacPickerDialog*>(w);
            if (!picker) {
                ADD_FAILURE() << "not a picker: " << w->metaObject()->className();
                w->close();
                return;
            }
            EXPECT_EQ(picker->okButton()->isEnabled(), expectOkBefore);
            for (int p : positions)
                QTest::mouseClick(picker->box(p), Qt::LeftButton);
            EXPECT_TRUE(picker->okButton()->isEnabled());
            QTest::mouseClick(picker->okButton(), Qt::LeftButton);
            if (picker->isVisible()) { // a refused confirm must not hang the test
                ADD_FAILURE() << "the picker stayed open";
                picker->reject();
            }
        });
    }
    QString names(std::initializer_list<int> positions) const
    {
        QString s;
        for (int p : positions)
            s += state.SxName[std::size_t(p)];
        return s;
    }
    // The newest stake row of a table.
    QSqlRecord lastRowOf(const QString& table)
    {
        QSqlRecord rec;
        forEachRow(store.main(), table, [&](const QSqlRecord& r) {
            rec = r;
            return true;
        });
        return rec;
    }
    QString lastRemark()
    {
        return lastRowOf(QStringLiteral("XiaZu")).value("BeiZhu").toString();
    }
    // A 平特肖 posting: the zodiac from the pop-up, the label's right click, the keypad.
    void postPtx(int position, const QString& amount)
    {
        ui().mnuPtx[std::size_t(position)]->trigger();
        click(ui().lblPtx, Qt::RightButton);
        keypad(amount);
    }

    QString modalSeen;
};

// 4肖 picked by a left click with the zodiacs ticked out of order: the pick is
// kept in position order, the label is marked, the posting writes a 多肖 row
// of Shengxiao with the stake on each zodiac and the names as the journal's
// remark.
TEST_F(ZodiacWindow, AFourZodiacPickIsPostedFromTheKeypad)
{
    addCustomers({"甲"});
    QLabel* four = ui().lblDuoXiao[4];
    onNextPicker({4, 1, 3, 2});
    click(four);
    EXPECT_EQ(modalSeen, "frmSX");
    ASSERT_TRUE(state.sel.bolSltDuoXiao[4]);
    EXPECT_EQ(four->frameShadow(), QFrame::Raised);
    EXPECT_TRUE(ui().Text1->text().contains("4肖"));
    EXPECT_EQ(state.sel.DuoXiaoBeiZhu[4], names({1, 2, 3, 4}));

    keypad("100");
    EXPECT_TRUE(prompter.messages.empty()) << prompter.lastMessage().toStdString();
    const auto rows = journal();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].bet, "4肖");
    EXPECT_EQ(rows[0].money, "100");
    EXPECT_EQ(lastRemark(), names({1, 2, 3, 4}));

    // Under "每码" every zodiac of the pick takes the whole stake.
    auto sx = select(store.main(), "SELECT * FROM Shengxiao WHERE DuoXiao = 4");
    ASSERT_TRUE(sx && sx->next());
    for (int p = 1; p <= 4; ++p)
        EXPECT_EQ(sx->value(QStringLiteral("Sx%1").arg(p)).toDouble(), 100) << p;
    for (int p = 5; p <= 12; ++p)
        EXPECT_TRUE(sx->value(QStringLiteral("Sx%1").arg(p)).isNull()) << p;
    EXPECT_FALSE(sx->next());

    // The board shows the 4肖 total; the label is flat again.
    EXPECT_EQ(four->text(), "100");
    EXPECT_EQ(four->frameShadow(), QFrame::Plain);
    EXPECT_EQ(listedBets(), QStringList{"4肖"});
}

TEST_F(ZodiacWindow, ALeftClickOnAChosenMultiZodiacLabelUnchoosesItWithoutThePicker)
{
    addCustomers({"甲"});
    onNextPicker({7, 8, 9, 10, 11});
    click(ui().lblDuoXiao[5]);
    ASSERT_TRUE(state.sel.bolSltDuoXiao[5]);
    modalSeen.clear();
    QPointer<QTimer> refusing = refuseModals();
    click(ui().lblDuoXiao[5]);
    EXPECT_TRUE(modalSeen.isEmpty());
    delete refusing;
    EXPECT_FALSE(state.sel.bolSltDuoXiao[5]);
    EXPECT_EQ(ui().lblDuoXiao[5]->frameShadow(), QFrame::Plain);

    // Cancelling the picker leaves the kind unchosen.
    onNextModal([](QWidget* w) {
        auto* picker = qobject_cast<ZodiacPickerDialog*>(w);
        ASSERT_NE(picker, nullptr);
        QTest::mouseClick(picker->cancelButton(), Qt::LeftButton);
    });
    click(ui().lblDuoXiao[6]);
    EXPECT_EQ(modalSeen, "frmSX");
    EXPECT_FALSE(state.sel.bolSltDuoXiao[6]);
    EXPECT_EQ(ui().lblDuoXiao[6]->frameShadow(), QFrame::Plain);
}

TEST_F(ZodiacWindow, WithoutACustomerTheLeftClickOpensNoPicker)
{
    refuseModals();
    click(ui().lblPtlXiao[2]);
    EXPECT_EQ(prompter.lastMessage(), "请选择一个用户");
    EXPECT_FALSE(state.sel.bolSltPtlx[2]);
    EXPECT_TRUE(modalSeen.isEmpty());
}

// 3连肖 over the year's turn: 12, 1, 2 in circular order, posted whole.
TEST_F(ZodiacWindow, ALinkedPickIsPostedInItsCircularOrder)
{
    addCustomers({"甲"});
    onNextPicker({1, 2, 12});
    click(ui().lblPtlXiao[3]);
    EXPECT_EQ(modalSeen, "frmSXPtl");
    EXPECT_TRUE(prompter.questions.empty());
    ASSERT_TRUE(state.sel.bolSltPtlx[3]);
    EXPECT_EQ(ui().lblPtlXiao[3]->frameShadow(), QFrame::Raised);

    keypad("50");
    const auto rows = journal();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].bet, "平特3连肖");
    EXPECT_EQ(lastRemark(), names({12, 1, 2}));
    const QSqlRecord ptl = lastRowOf(QStringLiteral("PtlShengxiao"));
    EXPECT_EQ(ptl.value("S1").toInt(), 12);
    EXPECT_EQ(ptl.value("S2").toInt(), 1);
    EXPECT_EQ(ptl.value("S3").toInt(), 2);
    EXPECT_EQ(ptl.value("Sx3").toInt(), 50);
    EXPECT_EQ(ui().lblPtlXiao[3]->text(), "50");
}

// The right click needs no customer: it chooses the kind, opens the picker and
// then the amount menu. A pick that is not contiguous is asked about.
TEST_F(ZodiacWindow, ARightClickPicksAndOpensTheAmountMenu)
{
    prompter.confirmations = {true};
    onNextPicker({3, 7});
    click(ui().lblPtlXiao[2], Qt::RightButton);
    EXPECT_EQ(modalSeen, "frmSXPtl");
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "生肖并不连续，是否继续？");
    EXPECT_EQ(window->amountMenus, 1);
    EXPECT_TRUE(state.sel.bolSltPtlx[2]);
    EXPECT_EQ(state.sel.PtlBeiZhu[2], names({3, 7}));
}

// One stake of 100 on 8 at odds 4000 and rebate 10: 90 on every other number,
// -3910 on 8.
TEST_F(ZodiacWindow, TheFiguresAndBarsFollowTheRun)
{
    for (std::size_t n = 1; n <= 49; ++n)
        EXPECT_FALSE(ui().PicRect[n]->hasBar()) << n; // an empty book
    EXPECT_EQ(ui().lblHeji->text(), "0|0|0");
    EXPECT_EQ(ui().lblPjlr->text(), "0");

    addCustomers({"甲"});
    clickNumbers({8});
    keypad("100");
    const ResultFigures& f = state.exp.fig;
    EXPECT_EQ(ui().lblZdlr->text(), "90(1)");
    EXPECT_EQ(ui().lblZxlr->text(), "-3910(8)");
    EXPECT_EQ(ui().lblPjlr->text(), "8"); // (48 × 90 − 3910) / 49
    EXPECT_EQ(ui().lblYm->text(), "97.95918");
    EXPECT_EQ(ui().lblHeji->text(), "100|0|0");
    EXPECT_EQ(ui().lblHeshui->text(), "10|0|0");
    EXPECT_EQ(ui().lblZdlr->text(), f.lblZdlr);
    EXPECT_EQ(ui().lblHeshui->text(), f.lblHeshui);
    EXPECT_EQ(ui().lblCe[50]->text(), f.lblCeTotal);

    // The largest absolute result, the loss on 8, fills its tile in red; every
    // other number a blue bar 90/3910 of the tile.
    ASSERT_TRUE(f.barsDrawn);
    ResultBarTile* eight = ui().PicRect[8];
    const double full = QRectF(eight->contentsRect()).height();
    ASSERT_GT(full, 0);
    EXPECT_EQ(eight->scale(), 3910.0f);
    EXPECT_EQ(eight->barHeight(), f.bars[8].height);
    EXPECT_EQ(eight->barColour(), QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(eight->barRect().height(), full);
    EXPECT_DOUBLE_EQ(eight->barRect().bottom(), QRectF(eight->contentsRect()).bottom());
    for (std::size_t n : {1u, 7u, 9u, 49u}) {
        ResultBarTile* tile = ui().PicRect[n];
        EXPECT_EQ(tile->barHeight(), f.bars[n].height) << n;
        EXPECT_EQ(tile->barColour(), QColor(0, 0, 255)) << n;
        EXPECT_NEAR(tile->barRect().height(), full * 90 / 3910, 1e-6) << n;
        EXPECT_LT(tile->barRect().width(), QRectF(tile->contentsRect()).width());
    }

    // With 特码 unticked no number shows a profit: the tiles are blank.
    click(ui().chkTm);
    ASSERT_FALSE(state.exp.fig.barsDrawn);
    for (std::size_t n = 1; n <= 49; ++n)
        EXPECT_FALSE(ui().PicRect[n]->hasBar()) << n;
    EXPECT_EQ(ui().lblHeji->text(), "0|0|0");
}

// Eleven zodiacs with 1000 and one with 100000 against the 平特肖 limit: only
// the heavy one is cut, its label showing the sale as a negative amount.
TEST_F(ZodiacWindow, TheAnyPositionLayOffLabelsShowTheCutPositions)
{
    addCustomers({"甲"});
    state.PtXianE = 50000;
    for (int z = 1; z <= 11; ++z)
        postPtx(z, "1000");
    postPtx(12, "100000");
    EXPECT_TRUE(prompter.messages.empty()) << prompter.lastMessage().toStdString();
    EXPECT_EQ(journal().size(), 12u);
    EXPECT_EQ(ui().lblPtXiao->text(), "111000");

    ASSERT_GT(state.exp.MaiPtx[12], 0);
    EXPECT_EQ(ui().lblMaiPtx[12]->text(), QString::number(-state.exp.MaiPtx[12]));
    for (std::size_t z = 1; z <= 11; ++z) {
        EXPECT_EQ(ui().lblMaiPtx[z]->text(), "") << z;
        EXPECT_EQ(ui().lblMaiPtxName[z]->text(), state.SxName[z]) << z;
    }
    for (std::size_t z = 1; z <= 12; ++z)
        EXPECT_EQ(ui().lblMaiPtx[z]->text(), state.exp.MaiPtxText[z]) << z;
    EXPECT_EQ(ui().lblMaiPtx[0]->text(), "  平特肖  抛售金额");

    // Within the limit again: the labels empty.
    state.PtXianE = 10000000;
    find<QAction>("nnuNew")->trigger();
    for (std::size_t z = 1; z <= 12; ++z)
        EXPECT_EQ(ui().lblMaiPtx[z]->text(), "") << z;
}

TEST_F(ZodiacWindow, TheLinkedLayOffLabelShowsTheSaleOfItsLength)
{
    addCustomers({"甲"});
    state.PtlXianE = 1000;
    onNextPicker({3, 4});
    click(ui().lblPtlXiao[2]);
    keypad("20000");
    ASSERT_LT(state.exp.MaiPtlxSum[2], 0);
    EXPECT_EQ(ui().lblMaiPtlx[2]->text(), QString::number(state.exp.MaiPtlxSum[2]));
    EXPECT_EQ(ui().lblMaiPtlx[3]->text(), "");
    EXPECT_EQ(ui().lblMaiPtlx[4]->text(), "");
}

TEST_F(ZodiacWindow, TheOddsMenusOpenTheirDialogs)
{
    addCustomers({"甲"});
    onNextModal([](QWidget* w) {
        EXPECT_NE(qobject_cast<DefEditDialog*>(w), nullptr) << w->metaObject()->className();
        w->close();
    });
    find<QAction>("mnuPlSetup")->trigger();
    EXPECT_EQ(modalSeen, "frmDefEdit");

    modalSeen.clear();
    onNextModal([](QWidget* w) {
        EXPECT_NE(qobject_cast<CusEditDialog*>(w), nullptr) << w->metaObject()->className();
        w->close();
    });
    find<QAction>("msgRivcus")->trigger();
    EXPECT_EQ(modalSeen, "frmCusEdit");
}

// A super-administrator password guards the default odds.
TEST_F(ZodiacWindow, AWrongPasswordKeepsTheDefaultOddsClosed)
{
    state.AdimPsw = QStringLiteral("x"); // a stored digest that no answer matches
    prompter.answers = {QStringLiteral("x")};
    refuseModals();
    find<QAction>("mnuPlSetup")->trigger();
    EXPECT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.messages.size(), 1u);
    EXPECT_TRUE(modalSeen.isEmpty());
}

} // namespace

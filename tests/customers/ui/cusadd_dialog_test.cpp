/*
 * Drives a shown CusAddDialog with real key, input-method and mouse events, over a LedgerFixture
 * with Ann and Bob registered. A digit typed or committed on the OddsGridEditor grid opens the
 * line edit Text2 over the current cell. Return checks the box's text and writes it to the cell
 * the box covers. Command2 then adds the customer named in Text1 with the grid's values, and
 * Command1 closes without adding. The tests check cell texts, the box's visibility and geometry,
 * the prompts, and what reaches the settings and st.
 */
#include "LedgerFixture.h"
#include "TypedText.h"

#include "customers/Customers.h"
#include "customers/ui/CusAddDialog.h"
#include "customers/ui/OddsGridEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace ost;
using namespace ost::test;

namespace {
class CusAddDialogTest : public ::testing::Test, public LedgerFixture {
public:
    CusAddDialogTest() { prompter.okWhenUnscripted = true; } // a question past the script is answered OK
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        // Customers are registered before the dialog is built, so Combo1 lists both and Ann is
        // current.
        registerCustomers({"Ann", "Bob"});
        dialog = std::make_unique<CusAddDialog>(ledger);
        dialog->show();
        grid = dialog->grid();
        box = dialog->findChild<QLineEdit*>("Text2");
        // The box is found by object name; ASSERT_TRUE stops the test if the dialog has none.
        ASSERT_TRUE(box);
    }
    void TearDown() override
    {
        // Destroys the dialog before the fixture members it was built on go away.
        dialog.reset();
    }
    // Rows are 1-based odds rows while table items are 0-based, hence row - 1; column 0 holds the
    // item name.
    QString cell(int row, int col) { return grid->item(row - 1, col)->text(); }
    void typeOnGrid(int row, int col, const char* keys)
    {
        // The cell is made current first, since typed keys act on the current cell.
        grid->setCurrentOddsCell(row, col);
        typeText(grid, QString::fromUtf8(keys));
    }
    void typeInBox(const char* keys, bool enter = true)
    {
        typeText(box, QString::fromUtf8(keys));
        // With enter false, the box stays open holding unconfirmed text.
        if (enter)
            QTest::keyClick(box, Qt::Key_Return);
    }
    void pressOk() { QTest::mouseClick(dialog->findChild<QPushButton*>("Command2"), Qt::LeftButton); }
    QString stored(const QString& section, const char* key)
    {
        // "<missing>" marks a key absent from the section.
        return settings.value("Tumvec", section, QString::fromLatin1(key), "<missing>");
    }

    std::unique_ptr<CusAddDialog> dialog;
    OddsGridEditor* grid = nullptr;
    QLineEdit* box = nullptr;
};
} // namespace

TEST_F(CusAddDialogTest, OpensWithTheStartingValuesAndTheRegisterForReference)
{
    EXPECT_EQ(dialog->windowTitle(), "添加用户");
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "赔率 (%)");
    EXPECT_EQ(cell(1, 0), "特码");
    EXPECT_EQ(cell(17, 0), "4连肖");
    EXPECT_EQ(cell(1, 1), "4000");
    EXPECT_EQ(cell(17, 1), "3200");
    EXPECT_EQ(cell(12, 2), "2");
    auto* combo = dialog->findChild<QComboBox*>("Combo1");
    // Combo1 shows the current customer.
    EXPECT_EQ(combo->currentText(), "Ann");
    EXPECT_EQ(combo->count(), 2);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(grid->currentColumn(), 1); // an odds cell, never the item column
}

TEST_F(CusAddDialogTest, TypingANameAndAnEditedCellAddsTheCustomer)
{
    QTest::keyClicks(dialog->findChild<QLineEdit*>("Text1"), "Carl");
    typeOnGrid(1, 1, "7"); // starts a new value: the old 4000 is not kept
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), "7");
    EXPECT_EQ(box->cursorPosition(), 1);
    // The box sits one pixel inside the cell's visual rectangle on every side.
    EXPECT_EQ(box->geometry(), grid->visualItemRect(grid->item(0, 1)).adjusted(1, 1, -1, -1));
    typeInBox("50");
    EXPECT_FALSE(box->isVisible());
    // The opening digit plus the text typed in the box: 7 then 50 gives 750.
    EXPECT_EQ(cell(1, 1), "750");

    typeOnGrid(13, 2, "8");
    typeInBox(".5"); // accepted as typed, rounded when saved
    EXPECT_EQ(cell(13, 2), "8.5");

    pressOk();
    EXPECT_EQ(st.CusName, "Carl");
    EXPECT_EQ(st.customers, QStringList({"Ann", "Bob", "Carl"}));
    EXPECT_EQ(stored("Carl", "TmPeilv"), "750");
    // 8.5 is saved as 8, rounded half to even.
    EXPECT_EQ(stored("Carl", "SxHuishui"), "8");
    // Untouched rows keep their starting values, such as BsPeilv at 250.
    EXPECT_EQ(stored("Carl", "BsPeilv"), "250");
    EXPECT_EQ(st.odds.TmPeilv(), 750);
    auto* combo = dialog->findChild<QComboBox*>("Combo1");
    EXPECT_EQ(combo->currentText(), "Carl");
    EXPECT_TRUE(dialog->isVisible()); // stays open for the next customer

    // The same name again is refused; the dialog stays as it was.
    pressOk();
    ASSERT_FALSE(prompter.shown.empty());
    // The prompt's title marks the name as already taken; the register keeps three names.
    EXPECT_EQ(prompter.shown.back().title, "用户重名");
    EXPECT_EQ(st.customers.size(), 3);
}

// A name pasted into the name box that is longer than a name may be is
// refused, saying how long a name may be, and the dialog stays as it was; the
// longest name is added.
TEST_F(CusAddDialogTest, ANameLongerThanTheLimitIsRefused)
{
    auto* name = dialog->findChild<QLineEdit*>("Text1");
    name->setText(QString(kMaxNameLength + 1, QChar(u'名')));
    pressOk();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown.back().text,
              QStringLiteral("用户名最长%1个字符，这个用户名有%2个字符，请输入一个较短的名字。")
                  .arg(kMaxNameLength)
                  .arg(kMaxNameLength + 1));
    EXPECT_EQ(prompter.shown.back().title, "用户名错误！");
    EXPECT_EQ(registerRows(), QStringList({"Ann", "Bob"}));
    EXPECT_EQ(st.CusName, "Ann");
    EXPECT_EQ(name->text().size(), kMaxNameLength + 1);
    EXPECT_TRUE(dialog->isVisible());

    // Removing one character brings the name to kMaxNameLength, which is accepted and becomes the
    // current customer.
    name->backspace();
    pressOk();
    EXPECT_EQ(registerRows(), QStringList({"Ann", "Bob", QString(kMaxNameLength, QChar(u'名'))}));
    EXPECT_EQ(st.CusName, QString(kMaxNameLength, QChar(u'名')));
}

TEST_F(CusAddDialogTest, OnlyADigitOpensTheBoxAndNoKeyChangesACellDirectly)
{
    // A letter, a sign, a point or a space cannot start a value; only a digit opens the box.
    for (const char* keys : {"a", "-", ".", " "}) {
        typeOnGrid(2, 1, keys);
        EXPECT_FALSE(box->isVisible()) << keys;
    }
    // Backspace and Return on the grid neither clear the cell nor open the box.
    QTest::keyClick(grid, Qt::Key_Backspace);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(cell(2, 1), "250");
    // Arrow keys move the current cell.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->currentOddsRow(), 3);
}

// Digits typed in full width open the box and are read as the ASCII ones.
TEST_F(CusAddDialogTest, FullWidthDigitsAreReadAsTheAsciiOnes)
{
    dialog->setName("Fay");
    typeOnGrid(1, 1, "７");
    ASSERT_TRUE(box->isVisible());
    typeInBox("５０");
    // The cell keeps the full-width text as typed; it is converted only when read for saving,
    // giving 750.
    EXPECT_EQ(cell(1, 1), "７５０");
    // A full-width minus opens nothing, just like the ASCII one.
    typeOnGrid(13, 2, "－");
    EXPECT_FALSE(box->isVisible());
    typeOnGrid(13, 2, "１");
    typeInBox("．５");
    pressOk();
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(stored("Fay", "TmPeilv"), "750");
    // The typed full-width 1.5 rounds to 2.
    EXPECT_EQ(stored("Fay", "SxHuishui"), "2");
}

// What an input method commits at once on the grid is taken as keys are: digits
// open the box with the whole of them, anything else opens nothing.
TEST_F(CusAddDialogTest, DigitsAnInputMethodCommitsOpenTheBox)
{
    dialog->setName("Fay");
    grid->setCurrentOddsCell(2, 1);
    // Mixed text containing a letter opens nothing, even though it holds a digit.
    commitText(grid, QStringLiteral("ａ１"));
    EXPECT_FALSE(box->isVisible());
    commitText(grid, QStringLiteral("７６０"));
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), QStringLiteral("７６０"));
    // The cursor is placed after all three committed characters.
    EXPECT_EQ(box->cursorPosition(), 3);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(cell(2, 1), QStringLiteral("７６０"));
    pressOk();
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(stored("Fay", "BsPeilv"), "760");
}

TEST_F(CusAddDialogTest, EnterOnATextThatIsNoNumberKeepsTheBoxOpen)
{
    for (const char* typed : {"5x", ""}) {
        typeOnGrid(3, 2, "1");
        // The box is cleared after opening so it holds only the text under test; an empty box is
        // refused too.
        box->clear();
        clearShown();
        typeInBox(typed);
        ASSERT_EQ(prompter.shown.size(), 1u) << typed;
        EXPECT_EQ(prompter.shown[0].text, "请输入百分数的整数");
        EXPECT_EQ(prompter.shown[0].title, "输入错误");
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->text(), QString::fromLatin1(typed));
        // The cell keeps its old value 3 while the box stays open for correction.
        EXPECT_EQ(cell(3, 2), "3");
    }
    EXPECT_TRUE(dialog->isVisible()); // Enter never reaches the buttons
    EXPECT_TRUE(st.customers.size() == 2);
}

TEST_F(CusAddDialogTest, AnUnconfirmedEditIsNotSaved)
{
    dialog->setName("Dora");
    typeOnGrid(1, 1, "1");
    typeInBox("50", false);
    pressOk();
    // Without Return the box's text never reaches the cell, so OK saves the starting 4000.
    EXPECT_EQ(stored("Dora", "TmPeilv"), "4000");
}

TEST_F(CusAddDialogTest, TheBoxWritesTheCellItCoversEvenAfterAnotherCellIsChosen)
{
    typeOnGrid(4, 1, "9");
    grid->setCurrentOddsCell(5, 2);
    typeInBox("9");
    // The box remembers the cell it opened on: 9 then 9 makes 99 in row 4, while the newly current
    // cell keeps 3.
    EXPECT_EQ(cell(4, 1), "99");
    EXPECT_EQ(cell(5, 2), "3");
}

TEST_F(CusAddDialogTest, CancelChangesNothing)
{
    QTest::keyClicks(dialog->findChild<QLineEdit*>("Text1"), "Eve");
    QTest::mouseClick(dialog->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(st.CusName, "Ann");
    EXPECT_EQ(registerRows(), QStringList({"Ann", "Bob"}));
}

TEST_F(CusAddDialogTest, InAScrolledGridTheBoxCoversTheCurrentCell)
{
    grid->setMinimumHeight(0);
    // Room for the header and three rows only, so row 16 lies out of view until scrolled to.
    grid->setFixedHeight(grid->horizontalHeader()->height() + 3 * grid->rowHeight(0));
    QApplication::processEvents();
    grid->setCurrentOddsCell(16, 2);
    grid->scrollToItem(grid->item(15, 2));
    ASSERT_GT(grid->verticalScrollBar()->value(), 0);
    QTest::keyClicks(grid, "4");
    // The box must follow the cell's scrolled visual rectangle and lie within the viewport.
    EXPECT_EQ(box->geometry(), grid->visualItemRect(grid->item(15, 2)).adjusted(1, 1, -1, -1));
    EXPECT_TRUE(grid->viewport()->rect().contains(box->geometry().center()));
}

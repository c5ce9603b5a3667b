/*
 * Drives the default-odds dialog, the customer edit dialog and the two menu commands that open
 * them through real key and mouse events. It then checks what reached the settings store, the
 * ledger's in-memory odds, the prompter and the view counters. Each test starts with five
 * registered customers, stored odds for Ann, Bob and Carl, and Bob loaded as current. Helpers type
 * into grid cells, click buttons by object name and read stored keys with a "<missing>" default.
 * Menu tests queue a zero-delay timer before the modal call, so that the timer can find and reject
 * the dialog.
 */
#include "LedgerFixture.h"

#include "customers/OddsDialogs.h"
#include "customers/ui/CusEditDialog.h"
#include "customers/ui/CustomerMenus.h"
#include "customers/ui/DefEditDialog.h"
#include "customers/ui/OddsGridEditor.h"
#include "ledger/Passwords.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace ost;
using namespace ost::test;

namespace {
// Section name for every stored() lookup; settingsFile() reads the file of the same name with an
// .ini suffix.
const QString kTumvec = QStringLiteral("Tumvec");

class OddsDialogWindows : public ::testing::Test, public LedgerFixture {
public:
    OddsDialogWindows() { prompter.okWhenUnscripted = true; } // a question past the script is answered OK
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        registerCustomers({"Ann", "Bob", "Carl", "Dora", "Eve"});
        // Carl stores only BsHuishui 7, so the edit tests can tell his grid from Ann's or Bob's by
        // that one cell; Bob is loaded last, so memory holds his TmPeilv 4200.
        settings.setValue(kTumvec, "Ann", "TmPeilv", "4100");
        settings.setValue(kTumvec, "Bob", "TmPeilv", "4200");
        settings.setValue(kTumvec, "Carl", "BsHuishui", "7");
        ledger.loadCustomer("Bob");
    }

    // Rows are 1-based here and 0-based in the widget, so cell(grid, 1, 1) reads item(0, 1);
    // column 0 holds the row label.
    QString cell(OddsGridEditor* grid, int row, int col) { return grid->item(row - 1, col)->text(); }
    // Types a new value into a cell through the grid's edit box; Enter confirms it.
    void edit(OddsGridEditor* grid, int row, int col, const char* digits, bool confirm = true)
    {
        // The first digit goes to the grid, which is expected to open its edit box; the rest goes
        // to that box. For "3800" the grid gets "3" and the box gets "800". Without Return, the OK
        // test shows the cell keeps its old value.
        grid->setCurrentOddsCell(row, col);
        QTest::keyClicks(grid, QString::fromLatin1(digits).left(1));
        QTest::keyClicks(grid->editBox(), QString::fromLatin1(digits).mid(1));
        if (confirm)
            QTest::keyClick(grid->editBox(), Qt::Key_Return);
    }
    void click(QDialog& dialog, const char* button)
    {
        auto* b = dialog.findChild<QPushButton*>(button);
        // ASSERT_TRUE in a void helper returns only from click, so a missing button records a
        // failure but the test goes on.
        ASSERT_TRUE(b) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QString stored(const QString& section, const char* key)
    {
        // The "<missing>" default tells an absent key apart from any stored value, including an
        // empty one.
        return settings.value(kTumvec, section, QString::fromLatin1(key), "<missing>");
    }
    QByteArray settingsFile()
    {
        QFile f(config.path() + "/Tumvec.ini");
        // An unreadable or absent file yields an empty array, so before/after comparisons still
        // work when nothing was ever written.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Runs action on the modal window once it is up; records whether one came up.
void whenModal(std::function<void(QWidget*)> action, bool* seen = nullptr)
{
    // The zero-delay timer fires only once an event loop runs, which for a modal call is the
    // dialog's own loop, so the dialog is then the active modal widget. When no dialog opens, the
    // caller must process events itself for *seen to be set to false.
    QTimer::singleShot(0, [action, seen] {
        QWidget* w = QApplication::activeModalWidget();
        if (seen)
            *seen = w != nullptr;
        if (w)
            action(w);
    });
}
} // namespace

// --- the default-odds dialog ----------------------------------------------------

TEST_F(OddsDialogWindows, DefaultOddsShowTheCurrentCustomersStoredValues)
{
    st.odds.peilv[RowTm] = 1; // memory that drifted from the store is reloaded
    DefEditDialog dialog(ledger);
    EXPECT_EQ(dialog.windowTitle(), "设置缺省值");
    EXPECT_EQ(dialog.grid()->horizontalHeaderItem(2)->text(), "回水 (%)");
    EXPECT_EQ(cell(dialog.grid(), 1, 0), "特码");
    EXPECT_EQ(cell(dialog.grid(), 1, 1), "4200");
    EXPECT_EQ(cell(dialog.grid(), 2, 2), "10");
    EXPECT_EQ(st.odds.TmPeilv(), 4200);
    EXPECT_EQ(dialog.findChild<QPushButton*>("Command3")->text(), "应用到全部客户(&A)");
}

// Apply-to-all writes the grid into all five registered sections and leaves the dialog open;
// Cancel afterwards hides it but does not undo those writes, and neither step triggers a
// computation or a posting-list refresh.
TEST_F(OddsDialogWindows, ApplyToAllWritesFiveSectionsAndStaysOpenAndCancelKeepsThem)
{
    DefEditDialog dialog(ledger);
    dialog.show();
    edit(dialog.grid(), RowTm, 1, "3800");
    edit(dialog.grid(), RowPtSx, 2, "4");
    click(dialog, "Command3");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(prompter.shown.empty());
    for (const char* n : {"Ann", "Bob", "Carl", "Dora", "Eve"}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(stored(n, "TmPeilv"), "3800");
        EXPECT_EQ(stored(n, "PtSxHuishui"), "4");
        EXPECT_EQ(stored(n, "BsHuishui"), "10"); // Carl's 7 replaced too
        // Only the grid's keys are written, so this key stays absent in every section.
        EXPECT_EQ(stored(n, "BsDxDsPeilv"), "<missing>");
    }
    EXPECT_EQ(st.odds.TmPeilv(), 3800);
    EXPECT_EQ(stored("Custom", "TmPeilv"), "<missing>"); // new customers start elsewhere

    click(dialog, "Command1");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(stored("Eve", "TmPeilv"), "3800");
    EXPECT_EQ(view.computations, 0);
    EXPECT_EQ(view.postingLists, 0);
}

TEST_F(OddsDialogWindows, DefaultOkSavesForTheCurrentCustomerOnlyAndCloses)
{
    DefEditDialog dialog(ledger);
    dialog.show();
    edit(dialog.grid(), RowSx, 1, "900");
    edit(dialog.grid(), RowDx, 1, "150", false); // not confirmed: the old value stays
    click(dialog, "Command2");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(stored("Bob", "SxPeilv"), "900");
    // OK writes every grid value for Bob, so the untouched DxPeilv appears with the 180 the grid
    // showed.
    EXPECT_EQ(stored("Bob", "DxPeilv"), "180");
    EXPECT_EQ(stored("Bob", "TmPeilv"), "4200");
    EXPECT_EQ(st.odds.peilv[RowSx], 900);
    EXPECT_EQ(stored("Ann", "SxPeilv"), "<missing>");
    EXPECT_EQ(view.computations, 0);
}

TEST_F(OddsDialogWindows, CancellingEitherDialogWritesNothing)
{
    // Comparing the raw file bytes and the in-memory odds catches a save by either dialog.
    const QByteArray before = settingsFile();
    const OddsSet odds = st.odds;
    {
        DefEditDialog dialog(ledger);
        dialog.show();
        edit(dialog.grid(), RowTm, 1, "1");
        click(dialog, "Command1");
    }
    {
        CusEditDialog dialog(ledger);
        dialog.show();
        edit(dialog.grid(), RowTm, 1, "2");
        // A name equal to the current customer, typed before Escape, must neither save nor switch
        // the current customer.
        dialog.nameBox()->setEditText("Bob");
        QTest::keyClick(&dialog, Qt::Key_Escape); // closing by the keyboard is Cancel too
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(settingsFile(), before);
    EXPECT_EQ(st.odds, odds);
    EXPECT_EQ(st.CusName, "Bob");
}

TEST_F(OddsDialogWindows, WithoutACurrentCustomerTheDefaultOddsAreNotSaved)
{
    // An empty name leaves no current customer; both buttons must then show one refusal each and
    // keep the dialog open.
    ledger.loadCustomer(QString());
    const QByteArray before = settingsFile();
    DefEditDialog dialog(ledger);
    dialog.show();
    for (const char* button : {"Command2", "Command3"}) {
        // Emptied before each button, so the size check counts only that click's messages.
        clearShown();
        click(dialog, button);
        ASSERT_EQ(prompter.shown.size(), 1u) << button;
        EXPECT_EQ(prompter.shown[0].text, "当前没有客户，请先添加或选择一个客户。");
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_EQ(settingsFile(), before);
}

// --- the edit dialog ------------------------------------------------------------

TEST_F(OddsDialogWindows, EditShowsTheFirstCustomerAndAPickedNamesValues)
{
    CusEditDialog dialog(ledger);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "编辑用户");
    QComboBox* box = dialog.nameBox();
    EXPECT_EQ(box->currentText(), "Ann"); // the first registered, though Bob is current
    EXPECT_EQ(box->count(), 5);
    EXPECT_EQ(cell(dialog.grid(), 1, 1), "4100");

    // Picking the next names from the list refills the grid.
    box->setFocus();
    // Two Down presses from Ann land on Carl; the change of selection is expected to refill the
    // grid with his values.
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->currentText(), "Carl");
    EXPECT_EQ(cell(dialog.grid(), 1, 1), "4000");
    EXPECT_EQ(cell(dialog.grid(), 2, 2), "7");

    // Typing changes only the name.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), "Bo");
    EXPECT_EQ(box->currentText(), "Bo"); // no completion
    // Nor does Enter on a typed name, even one that is listed.
    QTest::keyClicks(box->lineEdit(), "B");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(box->currentText(), "BoB");
    // Typed names confirmed with Enter, exact or differing in case, leave Carl's values in the
    // grid; only picking from the list refills it.
    for (const char* typed : {"bob", "Bob"}) {
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), typed);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(box->currentText(), typed);
        EXPECT_EQ(cell(dialog.grid(), 2, 2), "7") << typed;
    }
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(cell(dialog.grid(), 2, 2), "7");
    EXPECT_EQ(box->count(), 5);
    EXPECT_EQ(st.odds.TmPeilv(), 4200); // the current customer's memory is not touched
}

// OK saves the grid under the picked customer's section alone; Bob stays current and his memory
// equals the copy taken first.
TEST_F(OddsDialogWindows, EditOkSavesThePickedCustomerOnly)
{
    const OddsSet bobs = st.odds;
    CusEditDialog dialog(ledger);
    dialog.show();
    dialog.nameBox()->setFocus();
    QTest::keyClick(dialog.nameBox(), Qt::Key_Down, Qt::NoModifier);
    QTest::keyClick(dialog.nameBox(), Qt::Key_Down);
    ASSERT_EQ(dialog.nameBox()->currentText(), "Carl");
    edit(dialog.grid(), RowTm, 1, "3900");
    click(dialog, "Command2");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(stored("Carl", "TmPeilv"), "3900");
    EXPECT_EQ(stored("Carl", "BsHuishui"), "7");
    EXPECT_EQ(stored("Ann", "TmPeilv"), "4100");
    // BsPeilv staying absent for Ann and Bob shows no other section gained grid keys.
    EXPECT_EQ(stored("Ann", "BsPeilv"), "<missing>");
    EXPECT_EQ(stored("Bob", "BsPeilv"), "<missing>");
    EXPECT_EQ(st.odds, bobs);
    EXPECT_EQ(st.CusName, "Bob");
    EXPECT_EQ(view.computations, 0);
}

TEST_F(OddsDialogWindows, EditOkUnderTheCurrentOrATypedName)
{
    struct Case {
        const char* typed;
        bool current;
    };
    // The grid holds Ann's values, and OK stores them under the typed name. Memory takes them only
    // when that name is the current customer: for Bob, PtlSxHuishui(4) becomes 1 and TmPeilv
    // becomes 4100, while for Fay they stay 0 and 4200.
    for (const Case c : {Case{"Fay", false}, Case{"Bob", true}}) {
        SCOPED_TRACE(c.typed);
        // Reloaded on each pass so that every case starts from Bob's stored odds.
        ledger.loadCustomer("Bob");
        CusEditDialog dialog(ledger);
        dialog.show();
        edit(dialog.grid(), RowPtl4, 2, "1");
        dialog.nameBox()->setEditText(QString::fromLatin1(c.typed));
        click(dialog, "Command2");
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(stored(c.typed, "4PtlSxHuishui"), "1");
        // The grid was Ann's: the typed name gets every one of her values.
        EXPECT_EQ(stored(c.typed, "TmPeilv"), "4100");
        EXPECT_EQ(st.odds.PtlSxHuishui(4), c.current ? 1 : 0);
        EXPECT_EQ(st.odds.TmPeilv(), c.current ? 4100 : 4200);
        EXPECT_EQ(stored("Ann", "4PtlSxHuishui"), "<missing>");
    }
    // Saving under the new name Fay adds no register row.
    EXPECT_EQ(registerRows(), QStringList({"Ann", "Bob", "Carl", "Dora", "Eve"}));
}

TEST_F(OddsDialogWindows, EditOkWithAnEmptyNameIsRefused)
{
    CusEditDialog dialog(ledger);
    dialog.show();
    dialog.nameBox()->setEditText(QString());
    click(dialog, "Command2");
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "用户名为空，请输入一个用户名。");
    EXPECT_TRUE(dialog.isVisible());
    // Nothing lands under an empty section name.
    EXPECT_EQ(stored("", "TmPeilv"), "<missing>");
}

// --- the menu commands ------------------------------------------------------------

TEST_F(OddsDialogWindows, DefaultOddsCommandChecksTheSuperAdministratorFirst)
{
    st.adimReadable = true;
    const QString hash = hashPassword("secret");
    // The hash must be non-empty, since an empty AdimPsw is the no-password case.
    ASSERT_FALSE(hash.isEmpty());

    struct Case {
        const char* label;
        QString psw;                    // the stored hash
        std::optional<QString> answer;  // typed at the prompt, when asked
        bool shown;
    };
    const Case cases[] = {
        {"no password set", QString(), std::nullopt, true},
        {"wrong password", hash, QString("secreT"), false},
        {"prompt cancelled", hash, std::nullopt, false},
        {"right password", hash, QString("secret"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        st.AdimPsw = c.psw;
        clearShown();
        // One scripted answer per case; nullopt means the prompt is cancelled, or it goes unused
        // when no password is set.
        prompter.answers = {c.answer};
        bool seen = false;
        QString title;
        whenModal(
            [&](QWidget* w) {
                title = w->windowTitle();
                static_cast<QDialog*>(w)->reject();
            },
            &seen);
        // The return value reports whether the dialog was shown; the queued action rejects the
        // dialog, so the call comes back.
        EXPECT_EQ(mnuPlSetupClick(ledger, nullptr), c.shown);
        QApplication::processEvents(); // lets the guard run when no dialog came up
        EXPECT_EQ(seen, c.shown);
        if (c.shown)
            EXPECT_EQ(title, "设置缺省值");
        // A set password shows the prompt as one entry and a refusal adds a second; with no
        // password nothing is prompted. So the counts are 0 for no password, 1 for the right
        // password, and 2 for a wrong or cancelled one.
        const bool asked = !c.psw.isEmpty();
        ASSERT_EQ(prompter.shown.size(), asked ? (c.shown ? 1u : 2u) : 0u);
        if (asked && !c.shown)
            EXPECT_EQ(prompter.shown[1].text, "超级系统管理员密码不不正确，退出设置");
    }
}

TEST_F(OddsDialogWindows, EditCommandShowsTheEditDialog)
{
    QString title;
    whenModal([&](QWidget* w) {
        title = w->windowTitle();
        static_cast<QDialog*>(w)->reject();
    });
    // The queued action records the dialog's title and rejects it, so this call returns.
    msgRivcusClick(ledger, nullptr);
    EXPECT_EQ(title, "编辑用户");
}

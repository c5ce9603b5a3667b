#include "LedgerFixture.h"

#include "FullDisk.h"
#include "HeldFile.h"

#include "customers/Customers.h"
#include "model/Odds.h"

#include <QFile>

using namespace ost;
using namespace ost::test;

namespace {
const QString kTumvec = QStringLiteral("Tumvec");
const char* const kReservedText =
    "“总计”是结算和历史盈亏的合计行名称，不能用作用户名，请输入另外一个名字。";

class Customers : public ::testing::Test, public LedgerFixture {
public:
    Customers() { prompter.okWhenUnscripted = true; } // a question past the script is answered OK
protected:
    QString stored(const QString& section, const char* key)
    {
        return settings.value(kTumvec, section, QString::fromLatin1(key), QStringLiteral("<missing>"));
    }
    QString settingsFileText()
    {
        QFile f(config.path() + QStringLiteral("/Tumvec.ini"));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(f.readAll());
    }
    OddsCells untouchedGrid() { return cellsFromOdds(startingOdds(settings)); }
    // The customer box refuses the name before it offers to create the customer,
    // and so does the add dialog, both with this text; nothing is stored and the
    // current customer stays.
    void expectNameRefused(const QString& name, const QString& text, const QStringList& registered)
    {
        clearShown();
        EXPECT_EQ(Combo1Validate(ledger, name), Combo1Check::Reserved);
        EXPECT_EQ(addCustomer(ledger, name, untouchedGrid()), AddResult::Reserved);
        ASSERT_EQ(prompter.shown.size(), 2u); // no question to create the customer
        for (const auto& shown : prompter.shown) {
            EXPECT_EQ(shown.text, text);
            EXPECT_EQ(shown.title, "用户名错误！");
        }
        EXPECT_EQ(registerRows(), registered);
        EXPECT_EQ(st.CusName, "Ann");
        EXPECT_EQ(stored(name, "TmPeilv"), "<missing>");
    }
};
} // namespace

// --- choosing ----------------------------------------------------------------

TEST_F(Customers, ChoosingANameMakesItCurrentWithItsOddsAndRefreshes)
{
    registerCustomers({"Ann", "Bob"});
    settings.setValue(kTumvec, "Bob", "TmPeilv", "4200");
    Combo1Click(ledger, "Bob");
    EXPECT_EQ(st.CusName, "Bob");
    EXPECT_EQ(st.odds.TmPeilv(), 4200);
    EXPECT_EQ(st.odds.TmHuishui(), 10); // missing key: the default
    EXPECT_EQ(view.computations, 1);
    EXPECT_EQ(view.postingLists, 1);

    // Picking him again reloads his set and recomputes again.
    settings.setValue(kTumvec, "Bob", "TmPeilv", "4300");
    Combo1Click(ledger, "Bob");
    EXPECT_EQ(st.odds.TmPeilv(), 4300);
    EXPECT_EQ(view.computations, 2);
}

TEST_F(Customers, LeavingTheBoxChecksTheTypedName)
{
    struct Case {
        const char* typed;
        std::optional<bool> answer; // to the create question, when asked
        Combo1Check expected;
        const char* current;        // CusName afterwards
        int refreshes;
        const char* box;            // the box shown, if any
        const char* title;
    };
    const Case cases[] = {
        {"", {}, Combo1Check::EmptyName, "Ann", 0, "用户名为空，请输入一个用户名。", "用户名错误！"},
        {"Ann", {}, Combo1Check::Unchanged, "Ann", 0, nullptr, nullptr},
        {"Bob", {}, Combo1Check::Chosen, "Bob", 1, nullptr, nullptr},
        // Another letter case is not the registered name.
        {"bob", false, Combo1Check::CreateDeclined, "Ann", 0, "该用户名不存在，是否新建该用户。", "用户新建"},
        {"Carl", true, Combo1Check::CreateAccepted, "Ann", 0, "该用户名不存在，是否新建该用户。", "用户新建"},
        // The name of the settlements' total row is refused before the create question.
        {"总计", {}, Combo1Check::Reserved, "Ann", 0, kReservedText, "用户名错误！"},
        {" 总计", {}, Combo1Check::Reserved, "Ann", 0, kReservedText, "用户名错误！"},
    };
    registerCustomers({"Ann", "Bob"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ledger.loadCustomer("Ann");
        view = CountingView();
        clearShown();
        if (c.answer)
            prompter.confirmations = {*c.answer};
        EXPECT_EQ(Combo1Validate(ledger, QString::fromUtf8(c.typed)), c.expected);
        EXPECT_EQ(st.CusName, QString::fromUtf8(c.current));
        EXPECT_EQ(view.computations, c.refreshes);
        EXPECT_EQ(view.postingLists, c.refreshes);
        if (c.box) {
            ASSERT_EQ(prompter.shown.size(), 1u);
            EXPECT_EQ(prompter.shown[0].text, QString::fromUtf8(c.box));
            EXPECT_EQ(prompter.shown[0].title, QString::fromUtf8(c.title));
        } else {
            EXPECT_TRUE(prompter.shown.empty());
        }
    }
}

// --- adding --------------------------------------------------------------------

TEST_F(Customers, AddingStoresTheRowAndAll34KeysAndMakesHimCurrent)
{
    registerCustomers({"Ann"});
    // The starting values come from the program-wide section.
    settings.setValue(kTumvec, "Custom", "TmPeilv", "4100");
    EXPECT_EQ(addCustomer(ledger, "Bob", untouchedGrid()), AddResult::Added);

    EXPECT_EQ(registerRows(), QStringList({"Ann", "Bob"}));
    EXPECT_EQ(st.customers, QStringList({"Ann", "Bob"}));
    EXPECT_EQ(st.CusName, "Bob");
    EXPECT_EQ(view.customers, 1);
    EXPECT_EQ(view.computations, 1);
    EXPECT_EQ(view.postingLists, 1);
    EXPECT_TRUE(prompter.shown.empty());

    OddsSet expected = OddsSet::defaults();
    expected.peilv[RowTm] = 4100;
    EXPECT_EQ(st.odds, expected);
    for (int r = 1; r <= kOddsRows; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(stored("Bob", oddsKeys()[r].peilvKey), QString::number(expected.peilv[r]));
        EXPECT_EQ(stored("Bob", oddsKeys()[r].huishuiKey), QString::number(expected.huishui[r]));
    }
    EXPECT_EQ(stored("Bob", "BsDxDsPeilv"), "500");
    EXPECT_EQ(stored("Bob", "BsDxDsHuishui"), "10");
    // Rows 12 to 14 go under the add dialog's own casings of their keys.
    const QString file = settingsFileText();
    for (const char* key : {"ptsxPeilv=", "ptsxHuishui=", "sxPeilv=", "sxHuishui=", "sxPeilv5=",
                            "sxHuishui5=", "BsDxDsPeilv=", "BsDxDsHuishui="})
        EXPECT_TRUE(file.contains(QString::fromLatin1(key))) << key;
}

// A customer just added is current as one picked from the box: the figures,
// the lay-off recommended at his odds among them, are those of a fresh
// computation for him.
TEST_F(Customers, AddingRecomputesAtTheNewCustomersOdds)
{
    registerCustomers({"Ann"});
    ASSERT_TRUE(appendRow(db(), "Tema", {{"Time", "2024-05-01 09:30:00"}, {"Name", "Ann"}, {"Type", 0},
                                         {"Peilv", 4000}, {"Huishui", 10}, {"num5", 5000}, {"num6", 3000}}));
    st.bolChkTm = true;
    ASSERT_TRUE(startUp()); // the limits and the stakes as the program starts
    const auto annLayOff = st.exp.MaiJinE;
    ASSERT_LT(annLayOff[5], 0);

    OddsSet bob = startingOdds(settings);
    bob.peilv[RowTm] = 4500;
    ASSERT_EQ(addCustomer(ledger, "Bob", cellsFromOdds(bob)), AddResult::Added);
    const auto added = st.exp.MaiJinE;
    EXPECT_NE(added, annLayOff);
    ledger.refreshByView();
    EXPECT_EQ(added, st.exp.MaiJinE);
}

TEST_F(Customers, AddingReadsEachCellsLeadingNumberRoundedHalfToEven)
{
    OddsCells cells = untouchedGrid();
    cells.at(RowTm, 1) = "12.5";
    cells.at(RowTm, 2) = "13.5";
    cells.at(RowBs, 1) = "abc";
    cells.at(RowBs, 2) = " -7x";
    cells.at(RowPtl4, 1) = "32767";
    ASSERT_EQ(addCustomer(ledger, "Bob", cells), AddResult::Added);
    EXPECT_EQ(st.odds.peilv[RowTm], 12);
    EXPECT_EQ(st.odds.huishui[RowTm], 14);
    EXPECT_EQ(st.odds.peilv[RowBs], 0);
    EXPECT_EQ(st.odds.huishui[RowBs], -7);
    EXPECT_EQ(stored("Bob", "4PtlSxPeilv"), "32767");
}

TEST_F(Customers, AddingRefusesEmptyDuplicateAndOutOfRangeAndChangesNothing)
{
    OddsCells tooBig = untouchedGrid();
    tooBig.at(RowSx, 2) = "40000";
    struct Case {
        const char* name;
        OddsCells cells;
        AddResult expected;
        const char* text;
        const char* title;
    };
    const Case cases[] = {
        {"", untouchedGrid(), AddResult::EmptyName, "用户名为空，请输入一个用户名。", "用户名错误！"},
        {"Ann", untouchedGrid(), AddResult::Duplicate,
         "该用户名已经存在，请输入另外一个名字（或代号）以区分。", "用户重名"},
        // Another letter case would share Ann's settings section.
        {"ANN", untouchedGrid(), AddResult::Duplicate,
         "该用户名已经存在，请输入另外一个名字（或代号）以区分。", "用户重名"},
        {"Bob", tooBig, AddResult::OutOfRange, nullptr, "输入错误"},
        // The total row's name is refused: such a customer would add a second
        // total row to every settlement and his result to the banker's history.
        {"总计", untouchedGrid(), AddResult::Reserved, kReservedText, "用户名错误！"},
        {"总计\u3000", untouchedGrid(), AddResult::Reserved, kReservedText, "用户名错误！"},
    };
    settings.setValue(kTumvec, "Ann", "TmPeilv", "3900");
    registerCustomers({"Ann"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearShown();
        EXPECT_EQ(addCustomer(ledger, QString::fromUtf8(c.name), c.cells), c.expected);
        ASSERT_EQ(prompter.shown.size(), 1u);
        if (c.text)
            EXPECT_EQ(prompter.shown[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(prompter.shown[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(registerRows(), QStringList({"Ann"}));
        EXPECT_EQ(st.CusName, "Ann");
        EXPECT_EQ(st.odds.TmPeilv(), 3900);
        EXPECT_EQ(view.customers, 0);
    }
    EXPECT_EQ(stored("Ann", "TmPeilv"), "3900");
    EXPECT_EQ(stored("Bob", "TmPeilv"), "<missing>");
    EXPECT_EQ(stored("总计", "TmPeilv"), "<missing>");
}

// On a full disk a new customer is not registered without his odds: neither
// is stored and the operator is told the disk is full.
TEST_F(Customers, AddingOnAFullDiskStoresNeitherTheRowNorTheOdds)
{
    registerCustomers({"Ann"});
    // A settings file larger than the room left; the register's own write fits.
    settings.setValue(kTumvec, "Ann", "Note", QString(100000, u'x'));
    const QString before = settingsFileText();
    AddResult result;
    {
        FullDisk full(32 * 1024);
        result = addCustomer(ledger, "Bob", untouchedGrid());
    }
    EXPECT_EQ(result, AddResult::SettingsFailed);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, settingsOnAFullDisk(settings.folder()));
    EXPECT_EQ(registerRows(), QStringList({"Ann"}));
    EXPECT_EQ(st.customers, QStringList({"Ann"}));
    EXPECT_EQ(st.CusName, "Ann");
    EXPECT_EQ(view.customers, 0);
    EXPECT_EQ(settingsFileText(), before);
    EXPECT_EQ(stored("Bob", "TmPeilv"), "<missing>");
    // With room again the same name is added.
    EXPECT_EQ(addCustomer(ledger, "Bob", untouchedGrid()), AddResult::Added);
    EXPECT_EQ(registerRows(), QStringList({"Ann", "Bob"}));
}

TEST_F(Customers, NamesWithQuotesOrInnerBlanksAreJustNames)
{
    const QString quoted = QStringLiteral("x\" OR \"1\"=\"1");
    const QString dq = QStringLiteral("Li \"Big\" Wang");
    const QString blanks = QStringLiteral("Li  Wang");
    registerCustomers({"Ann"});
    for (const QString& name : {quoted, dq, blanks}) {
        SCOPED_TRACE(name.toStdString());
        OddsCells cells = untouchedGrid();
        cells.at(RowTm, 1) = QString::number(4000 + name.size());
        EXPECT_EQ(addCustomer(ledger, name, cells), AddResult::Added);
        EXPECT_EQ(st.CusName, name);
        EXPECT_EQ(isRegistered(ledger, name), InRegister::Yes);
        EXPECT_EQ(stored(name, "TmPeilv"), QString::number(4000 + name.size()));
    }
    EXPECT_EQ(registerRows(), QStringList({"Ann", quoted, dq, blanks}));
    EXPECT_EQ(stored("Ann", "TmPeilv"), "<missing>");
    EXPECT_EQ(isRegistered(ledger, "x"), InRegister::No);
    // Adding the quoted name again is refused like any other.
    EXPECT_EQ(addCustomer(ledger, quoted, untouchedGrid()), AddResult::Duplicate);
}

// A name with blanks at either end looks like another name, and one that is not
// valid text is read back as another name: both are refused, by the customer box
// before it offers to create the customer and by the add dialog, and nothing is stored.
TEST_F(Customers, NamesWithBlanksAtEitherEndOrThatAreNoTextAreRefused)
{
    const QString blanksText = QStringLiteral("用户名的开头或结尾有空格，请去掉空格后重新输入。");
    const QString notText = QStringLiteral("用户名中含有无效的字符，请重新输入。");
    const struct {
        QString name;
        QString text;
    } cases[] = {
        {QStringLiteral(" 总"), blanksText},
        {QStringLiteral("总 "), blanksText},
        {QStringLiteral("\t张三"), blanksText},
        {QStringLiteral("张三\u3000"), blanksText},
        {QStringLiteral("  "), blanksText},
        {QStringLiteral("张") + QChar(0xD800), notText},
        {QChar(0xDC00) + QStringLiteral("张"), notText},
    };
    registerCustomers({"Ann"});
    ledger.loadCustomer("Ann");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        expectNameRefused(c.name, c.text, {"Ann"});
    }
    EXPECT_EQ(view.customers, 0);
    // The same names without the blanks are names like any other.
    EXPECT_EQ(addCustomer(ledger, QStringLiteral("张三"), untouchedGrid()), AddResult::Added);
    // A customer registered with such a name before stays reachable from the box.
    registerCustomers({" 旧"});
    ledger.loadCustomer("Ann");
    clearShown();
    EXPECT_EQ(Combo1Validate(ledger, QStringLiteral(" 旧")), Combo1Check::Chosen);
    EXPECT_EQ(st.CusName, " 旧");
    EXPECT_TRUE(prompter.shown.empty());
}

// A name with a control or format character looks like another name, or like
// none: it is refused by the customer box before it offers to create the
// customer and by the add dialog, naming the character, and nothing is stored.
// With such characters in it the total row's name is still the total row's.
TEST_F(Customers, NamesWithHiddenCharactersAreRefused)
{
    const QString hidden = QStringLiteral("用户名中含有看不见的字符（%1），请重新输入。");
    const struct {
        QString name;
        QString text;
    } cases[] = {
        {QStringLiteral("总计\u200B"), kReservedText},
        {QStringLiteral("\u200F总\u200D计"), kReservedText},
        {QStringLiteral("张三\u200B"), hidden.arg("U+200B")},  // zero-width space
        {QStringLiteral("\u200F张三"), hidden.arg("U+200F")},  // right-to-left mark
        {QStringLiteral("\u200D张三"), hidden.arg("U+200D")},  // zero-width joiner
        {QStringLiteral("\uFEFF张三"), hidden.arg("U+FEFF")},  // byte-order mark
        {QStringLiteral("张\t三"), hidden.arg("U+0009")},
        {QStringLiteral("张\n三"), hidden.arg("U+000A")},
        {QStringLiteral("张\u2028三"), hidden.arg("U+2028")}, // line separator
        {QStringLiteral("张") + QChar(0xDB40) + QChar(0xDC01) + QStringLiteral("三"), hidden.arg("U+E0001")},
        {QString(QChar(0)), hidden.arg("U+0000")},
        {QStringLiteral("n") + QChar(0) + QStringLiteral("ul"), hidden.arg("U+0000")},
        {QStringLiteral("张三") + QChar(0), hidden.arg("U+0000")},
    };
    registerCustomers({"Ann", "张三"});
    ledger.loadCustomer("Ann");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        expectNameRefused(c.name, c.text, {"Ann", "张三"});
    }
    EXPECT_EQ(view.customers, 0);
}

// A name is at most kMaxNameLength characters long, a character beyond the
// basic plane counting one: the longest is registered by the add dialog and
// offered for creation by the customer box; one character more, or far more,
// is refused by both, saying how long a name may be, and nothing is stored.
TEST_F(Customers, NamesLongerThanTheLimitAreRefused)
{
    const QString tooLong =
        QStringLiteral("用户名最长250个字符，这个用户名有%1个字符，请输入一个较短的名字。");
    ASSERT_EQ(kMaxNameLength, 250);
    const QString wide = QString(QChar(0xD840)) + QChar(0xDC00); // U+20000, two text units
    const QString longest[] = {QString(kMaxNameLength, QChar(u'张')), QString(kMaxNameLength, QChar(u'a')),
                               wide.repeated(kMaxNameLength)};
    registerCustomers({"Ann"});
    ledger.loadCustomer("Ann");
    for (const QString& name : longest) {
        SCOPED_TRACE(name.size());
        expectNameRefused(name + QChar(u'x'), tooLong.arg(kMaxNameLength + 1), {"Ann"});
        expectNameRefused(name + wide, tooLong.arg(kMaxNameLength + 1), {"Ann"});
    }
    for (const int length : {600, 10000, 100000})
        expectNameRefused(QString(length, QChar(u'名')), tooLong.arg(length), {"Ann"});
    EXPECT_EQ(view.customers, 0);

    QStringList registered{"Ann"};
    for (const QString& name : longest) {
        SCOPED_TRACE(name.size());
        clearShown();
        EXPECT_EQ(Combo1Validate(ledger, name), Combo1Check::CreateAccepted);
        EXPECT_EQ(addCustomer(ledger, name, untouchedGrid()), AddResult::Added);
        registered << name;
        EXPECT_EQ(registerRows(), registered);
        EXPECT_EQ(st.CusName, name);
        EXPECT_EQ(stored(name, "TmPeilv"), untouchedGrid().at(RowTm, 1));
        EXPECT_EQ(Combo1Validate(ledger, name), Combo1Check::Unchanged);
    }
}

// A register another program holds cannot be read: the customer box and the
// add dialog say so, with the store's reason, and take the name neither for an
// unregistered one nor for a registered one.
TEST_F(Customers, ARegisterThatCannotBeReadIsReportedAsSuch)
{
    registerCustomers({"Ann", "Bob"});
    ledger.loadCustomer("Ann");
    clearShown();
    QString reason;
    {
        HeldFile held(db());
        ASSERT_TRUE(held.held());
        reason = held.told();
        QString failure;
        EXPECT_EQ(isRegistered(ledger, "Bob", &failure), InRegister::Unreadable);
        EXPECT_EQ(failure, reason);
        EXPECT_EQ(Combo1Validate(ledger, "Bob"), Combo1Check::Unreadable);
        EXPECT_EQ(Combo1Validate(ledger, "Carl"), Combo1Check::Unreadable);
        EXPECT_EQ(addCustomer(ledger, "Carl", untouchedGrid()), AddResult::StoreFailed);
    }
    ASSERT_EQ(prompter.shown.size(), 3u);
    for (const auto& shown : prompter.shown)
        EXPECT_EQ(shown.text, QStringLiteral("无法读取客户列表，请检查数据文件。\n\n") + reason);
    EXPECT_EQ(prompter.shown[0].title, "用户选择");
    EXPECT_EQ(prompter.shown[2].title, "添加用户");
    EXPECT_EQ(st.CusName, "Ann");
    EXPECT_EQ(view.computations, 0);
    EXPECT_EQ(registerRows(), QStringList({"Ann", "Bob"}));
    EXPECT_EQ(stored("Carl", "TmPeilv"), "<missing>");
}

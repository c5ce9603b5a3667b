/*
 * Drives the Ledger's settings menus through a scripted prompter and checks three things: the
 * values held in f.state, the strings stored in the Tumvec and Qelvar settings, and the questions
 * and messages shown. Each test gets a fresh LedgerFixture, started in SetUp. protect stores a
 * password hash so that guarded menus ask for the password first, and stored reads a key of
 * Tumvec's Custom section. Answers are used one per question, in order, so a guarded menu needs
 * the password followed by its value. The last test runs each menu inside a FullDisk scope and
 * then rereads the files from disk.
 */
#include "FullDisk.h"
#include "LedgerFixture.h"
#include "ledger/Passwords.h"
#include "store/Db.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>

using namespace ost;
using namespace ost::test;

namespace {
// Compared whole against the message text, so it must match the shown text character for
// character.
const QString kWrong = QStringLiteral("超级系统管理员密码不不正确，退出设置");

struct Menus : ::testing::Test {
    LedgerFixture f;
    // ASSERT inside SetUp stops the test if the fixture cannot start.
    void SetUp() override { ASSERT_TRUE(f.startUp()); }
    void protect(const QString& password)
    {
        // Only the hash is kept; the guarded menus check the typed answer against it.
        f.state.AdimPsw = hashPassword(password);
    }
    QString stored(const char* key)
    {
        return f.settings.value("Tumvec", "Custom", QString::fromLatin1(key), "<none>");
    }
};
} // namespace

TEST_F(Menus, LimitAnswers)
{
    struct Case {
        std::optional<QString> answer;
        std::int32_t limit;
        const char* message;
    };
    // Full-width digits are accepted. 12.5 gives 12 and 13.5 gives 14, so halves round to even. "
    // -300 " is trimmed and accepted. "abc" and "1e12" are refused with 请输入数字. Empty and cancel
    // leave 50000 and show nothing.
    const Case cases[] = {
        {QString("１２．５"), 12, nullptr},   {QString("4０００"), 4000, nullptr},
        {QString("12.5"), 12, nullptr},      {QString("13.5"), 14, nullptr},
        {QString(" -300 "), -300, nullptr},  {QString("abc"), 50000, "请输入数字"},
        {QString(""), 50000, nullptr},       {std::nullopt, 50000, nullptr},
        {QString("1e12"), 50000, "请输入数字"},
    };
    for (const auto& c : cases) {
        // Resetting before each case makes every expectation start from 50000, the default text
        // checked after the loop.
        f.state.XianE = 50000;
        f.prompter.messages.clear();
        f.prompter.answers = {c.answer};
        f.ledger.mnuMaxClick();
        EXPECT_EQ(f.state.XianE, c.limit);
        EXPECT_EQ(f.prompter.lastMessage(), c.message ? QString::fromUtf8(c.message) : QString());
    }
    EXPECT_EQ(f.prompter.asked.back().prompt, "请输入亏损最大限额：");
    EXPECT_EQ(f.prompter.asked.back().title, "设置限额");
    EXPECT_EQ(f.prompter.asked.back().defaultText, "50000");
    // -300 is the last accepted answer, and the cases after it write nothing.
    EXPECT_EQ(stored("XianE"), "-300");
}

TEST_F(Menus, EachLimitMenuWritesItsKey)
{
    // The four answers are used in call order, so asked[3] is the fourth menu's prompt.
    f.prompter.answers = {QString("100"), QString("200"), QString("300"), QString("400")};
    f.ledger.mnuMaxClick();
    f.ledger.mnuPtMaxClick();
    f.ledger.mnuPtlMaxClick();
    f.ledger.mnuMaxPerClick();
    EXPECT_EQ(f.state.XianE, 100);
    EXPECT_EQ(f.state.PtXianE, 200);
    EXPECT_EQ(f.state.PtlXianE, 300);
    EXPECT_EQ(f.state.XianEPer, 400);
    EXPECT_EQ(stored("XianE"), "100");
    EXPECT_EQ(stored("PtXianE"), "200");
    EXPECT_EQ(stored("PtlXianE"), "300");
    EXPECT_EQ(stored("XianEPer"), "400");
    EXPECT_EQ(f.prompter.asked[3].prompt, "请输入单码最大限额：");
    EXPECT_TRUE(f.prompter.messages.empty());
}

TEST_F(Menus, GuardedMenusAskForThePasswordWhenOneIsStored)
{
    protect("Boss");
    // Cancel, wrong case and a trailing blank all fail; nothing changes.
    for (const std::optional<QString> answer : {std::optional<QString>(), std::optional<QString>("boss"),
                                                std::optional<QString>("Boss ")}) {
        // The value answer is queued, but the menu stops at the wrong password, so XianE stays at
        // 50000.
        f.prompter.answers = {answer, QString("1")};
        f.ledger.mnuMaxClick();
        EXPECT_EQ(f.state.XianE, 50000);
        EXPECT_EQ(f.prompter.lastMessage(), kWrong);
        EXPECT_EQ(f.prompter.messages.back().title, "输入错误");
    }
    EXPECT_EQ(f.prompter.asked.back().prompt, "请输入超级系统管理员密码：");
    EXPECT_EQ(f.prompter.asked.back().title, "密码输入");
    EXPECT_TRUE(f.prompter.asked.back().secret);

    f.prompter.answers = {QString("Boss"), QString("7")};
    f.ledger.mnuWsMaClick();
    EXPECT_EQ(f.state.WsMa, 7);
    EXPECT_EQ(stored("WsMa"), "7");
}

TEST_F(Menus, NoPasswordAsksNothingFirst)
{
    f.prompter.answers = {QString("6")};
    f.ledger.mnuWsSxClick();
    // Without a stored password there is exactly one question, the value itself.
    ASSERT_EQ(f.prompter.asked.size(), 1u);
    EXPECT_EQ(f.prompter.asked[0].prompt, "请输入输入位数最值：");
    EXPECT_EQ(f.prompter.asked[0].title, "设置输入位数最值");
    EXPECT_EQ(f.state.WsSx, 6);
}

TEST_F(Menus, UnreadableAccessStoreRefusesGuardedMenus)
{
    // An unreadable access store refuses without asking anything, and shows the same text as a
    // wrong password.
    f.state.adimReadable = false;
    f.prompter.answers = {QString("1")};
    f.ledger.mnuYearSetClick();
    EXPECT_TRUE(f.prompter.asked.empty());
    EXPECT_EQ(f.prompter.lastMessage(), kWrong);
}

TEST_F(Menus, DigitLimitsFitSixteenBits)
{
    // 70000 is above the 16-bit maximum of 32767 and is refused like "x"; 3 and 4 are then
    // accepted by the two digit menus.
    f.prompter.answers = {QString("70000"), QString("x"), QString("3"), QString("4")};
    f.ledger.mnuWsDxdsClick();
    EXPECT_EQ(f.prompter.lastMessage(), "请输入数字");
    f.ledger.mnuWsDxdsClick();
    f.ledger.mnuWsDxdsClick();
    f.ledger.mnuWsBsDxdsClick();
    EXPECT_EQ(f.state.WsDxds, 3);
    EXPECT_EQ(f.state.WsBsDxds, 4);
    EXPECT_EQ(stored("WsBsDxds"), "4");
}

TEST_F(Menus, YearAnswers)
{
    const auto zodiacBefore = f.state.SxName;
    struct Case {
        const char* answer;
        int year;
        const char* message;
    };
    const int start = f.state.Year;
    // Each case starts from the year the previous one left. 999 and 3000 are refused with
    // 请输入正确的年份, "year" with 请输入数字, and the empty answer keeps 1000.
    const Case cases[] = {
        {"２０５０", 2050, nullptr},
        {"2100", 2100, nullptr},
        {"999", 2100, "请输入正确的年份"},
        {"3000", 2100, "请输入正确的年份"},
        {"1000", 1000, nullptr},
        {"year", 1000, "请输入数字"},
        {"", 1000, nullptr},
    };
    for (const auto& c : cases) {
        f.prompter.messages.clear();
        f.prompter.answers = {QString::fromUtf8(c.answer)};
        f.ledger.mnuYearSetClick();
        EXPECT_EQ(f.state.Year, c.year) << c.answer;
        EXPECT_EQ(f.prompter.lastMessage(), c.message ? QString::fromUtf8(c.message) : QString());
    }
    EXPECT_NE(start, 0);
    EXPECT_EQ(f.prompter.asked[0].prompt, "请输入年份（2000~2099），生肖将作相应变化：");
    EXPECT_EQ(f.prompter.asked[0].title, "设置年份");
    // The default offered is the current calendar year, not the year held.
    EXPECT_EQ(f.prompter.asked[0].defaultText, QString::number(QDate::currentDate().year()));
    EXPECT_EQ(stored("Year"), "1000");
    EXPECT_EQ(f.state.SxName, zodiacBefore); // names change at the next start only
}

TEST_F(Menus, SwitchesToggleAndPersist)
{
    // Each click flips the switch and writes "True" or "False" under the section's Default key,
    // without asking anything.
    f.ledger.mnuIgnoreClick();
    EXPECT_FALSE(f.state.bolIgn49);
    EXPECT_EQ(f.settings.value("Qelvar", "Ign49", "Default"), "False");
    f.ledger.mnuIgnoreClick();
    EXPECT_TRUE(f.state.bolIgn49);
    EXPECT_EQ(f.settings.value("Qelvar", "Ign49", "Default"), "True");
    f.ledger.mnuSxHmClick();
    f.ledger.mnuTyjsClick();
    EXPECT_FALSE(f.state.bolSxRHm);
    EXPECT_FALSE(f.state.bolSzty);
    EXPECT_EQ(f.settings.value("Qelvar", "SXRHM", "Default"), "False");
    EXPECT_EQ(f.settings.value("Qelvar", "Szty", "Default"), "False");
    EXPECT_TRUE(f.prompter.asked.empty()); // switches are open to every operator
}

TEST_F(Menus, PrecisionChoosesThePattern)
{
    // TzJq sets the number of decimals in the format: 2 gives "0.00" and 0 gives "0".
    f.ledger.mnuJqwClick(2);
    EXPECT_EQ(f.state.TzJq, 2);
    EXPECT_EQ(f.state.JqFormat, "0.00");
    EXPECT_EQ(stored("TzJq"), "2");
    f.ledger.mnuJqwClick(0);
    EXPECT_EQ(f.state.JqFormat, "0");
}

// On a full disk every settings menu says the disk is full and leaves both the
// value in memory and the stored one as they were.
TEST_F(Menus, AFullDiskChangesNoSettingAndSaysSo)
{
    // XianE is stored as 100 first, so after the full disk both the held and the stored 100 can be
    // checked.
    f.prompter.answers = {QString("100")};
    f.ledger.mnuMaxClick();
    ASSERT_EQ(stored("XianE"), "100");
    const AppState before = f.state;
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"limit", [&] { f.ledger.mnuMaxClick(); }},
        {"per-number limit", [&] { f.ledger.mnuMaxPerClick(); }},
        {"digits", [&] { f.ledger.mnuWsMaClick(); }},
        {"year", [&] { f.ledger.mnuYearSetClick(); }},
        {"precision", [&] { f.ledger.mnuJqwClick(2); }},
        {"switch 49", [&] { f.ledger.mnuIgnoreClick(); }},
        {"switch zodiac", [&] { f.ledger.mnuSxHmClick(); }},
        {"switch", [&] { f.ledger.mnuTyjsClick(); }},
    };
    for (const Case& c : cases) {
        f.prompter.messages.clear();
        // "2024" answers any menu that asks a question; the switches and precision ask none.
        f.prompter.answers = {QString("2024")};
        {
            // FullDisk lasts only for the command's call and ends before the checks.
            FullDisk full;
            c.run();
        }
        ASSERT_EQ(f.prompter.messages.size(), 1u) << c.what;
        EXPECT_EQ(f.prompter.messages[0].text, settingsOnAFullDisk(f.settings.folder())) << c.what;
        EXPECT_EQ(f.state.XianE, 100) << c.what;
        EXPECT_EQ(f.state.XianEPer, before.XianEPer) << c.what;
        EXPECT_EQ(f.state.WsMa, before.WsMa) << c.what;
        EXPECT_EQ(f.state.Year, before.Year) << c.what;
        EXPECT_EQ(f.state.TzJq, before.TzJq) << c.what;
        EXPECT_EQ(f.state.JqFormat, before.JqFormat) << c.what;
        EXPECT_EQ(f.state.bolIgn49, before.bolIgn49) << c.what;
        EXPECT_EQ(f.state.bolSxRHm, before.bolSxRHm) << c.what;
        EXPECT_EQ(f.state.bolSzty, before.bolSzty) << c.what;
    }
    // A new SettingsStore on the same folder reads what is on disk: XianE is 100, and neither Year
    // nor Ign49 was ever written.
    SettingsStore again(f.settings.folder());
    EXPECT_EQ(again.value("Tumvec", "Custom", "XianE"), "100");
    EXPECT_FALSE(again.contains("Tumvec", "Custom", "Year"));
    EXPECT_FALSE(again.contains("Qelvar", "Ign49", "Default"));
}

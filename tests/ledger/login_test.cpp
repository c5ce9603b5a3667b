/*
 * Tests checkLogin against the User and Adim tables of the ureg store: operator names match
 * whatever their letter case, passwords must match a stored hash exactly, and the name
 * "Overwatchuser" is checked against the super-administrator hash instead of an operator row. Each
 * attempt clears the prompter, so the single message it shows, with its title, can be compared per
 * expected result. Names built from double quotes match only a row holding exactly that text.
 */
#include "LedgerFixture.h"
#include "ledger/Access.h"
#include "ledger/Passwords.h"
#include "store/Db.h"

#include <gtest/gtest.h>

using namespace ost;
using namespace ost::test;

namespace {
// A name made of double quotes and an OR clause; stored as an operator, it must match itself and
// nothing else.
const QString kQuoted = QStringLiteral("x\" OR \"1\"=\"1");

struct Login : ::testing::Test {
    LedgerFixture f;
    // Every test relies on startUp having created the User and Adim tables.
    void SetUp() override { ASSERT_TRUE(f.startUp()); }

    void addRow(const QString& name, const QVariant& password)
    {
        // The password goes in as given: a hash, clear text, or a null QVariant, which the tests
        // use to check that only hashes are accepted.
        ASSERT_TRUE(appendRow(f.store.ureg(), "User", {{"Name", name}, {"Password", password}}));
    }
    void setAdmin(const QString& password)
    {
        // The hash goes both into the Adim row and into the in-memory AdimPsw, so the stored value
        // and the copy the login reads agree.
        const QString hash = hashPassword(password);
        ASSERT_TRUE(exec(f.store.ureg(), "UPDATE Adim SET Password = ?", {hash}));
        f.state.AdimPsw = hash;
    }
    // One attempt; the message shown (or "" when none) and its title.
    std::pair<QString, QString> attempt(const QString& name, const QString& password, LoginResult& r)
    {
        // Cleared first so the one-message check covers only this attempt.
        f.prompter.messages.clear();
        r = checkLogin(f.ledger, name, password);
        // No message gives an empty text and title, which is what a LoggedIn case expects.
        if (f.prompter.messages.empty())
            return {};
        EXPECT_EQ(f.prompter.messages.size(), 1u);
        return {f.prompter.messages.back().text, f.prompter.messages.back().title};
    }
};

struct Case {
    const char* label;
    QString name;
    QString password;
    LoginResult result;
};

const QString kUnknown = QStringLiteral("操作员不存在，退出本软件");
const QString kWrongPsw = QStringLiteral("密码错误，退出本软件");

// Checks the result first, then, per result, that a login shows nothing and each refusal shows its
// own text and title.
void expectCase(Login& t, const Case& c)
{
    LoginResult r{};
    const auto [text, title] = t.attempt(c.name, c.password, r);
    EXPECT_EQ(r, c.result) << c.label;
    switch (c.result) {
    case LoginResult::LoggedIn:
        EXPECT_TRUE(text.isEmpty()) << c.label;
        break;
    case LoginResult::UnknownOperator:
        EXPECT_EQ(text, kUnknown) << c.label;
        EXPECT_EQ(title, "用户错误") << c.label;
        break;
    case LoginResult::WrongPassword:
        EXPECT_EQ(text, kWrongPsw) << c.label;
        EXPECT_EQ(title, "密码错误") << c.label;
        break;
    }
}
} // namespace

TEST_F(Login, NamesIgnoreLetterCasePasswordsMatchExactly)
{
    addRow("Alice", hashPassword("pw1"));
    addRow(kQuoted, hashPassword("q"));
    setAdmin("Boss");
    const Case cases[] = {
        {"super-administrator", "Overwatchuser", "Boss", LoginResult::LoggedIn},
        {"super-administrator, wrong case of password", "Overwatchuser", "boss", LoginResult::WrongPassword},
        {"small letters are an operator name", "overwatchuser", "Boss", LoginResult::UnknownOperator},
        {"operator in other letter case", "ALICE", "pw1", LoginResult::LoggedIn},
        {"operator, password in other case", "Alice", "PW1", LoginResult::WrongPassword},
        {"unknown name", "Bob", "pw1", LoginResult::UnknownOperator},
        {"name with double quotes", kQuoted, "q", LoginResult::LoggedIn},
        {"quotes do not open the lookup", "y\" OR \"1\"=\"1", "q", LoginResult::UnknownOperator},
        {"quotes do not open the lookup", "\" OR \"\"=\"", "", LoginResult::UnknownOperator},
    };
    for (const Case& c : cases)
        expectCase(*this, c);
}

TEST_F(Login, SuperAdministratorNameNeedsAStoredPassword)
{
    // No password set: no way in under this name, not even with an empty password.
    for (const char* password : {"", "anything"}) {
        LoginResult r{};
        // Without a stored Adim password, even an empty password gets the wrong-password refusal.
        EXPECT_EQ(attempt("Overwatchuser", password, r).first, kWrongPsw);
        EXPECT_EQ(r, LoginResult::WrongPassword);
    }
    // An unreadable access-control store is no better.
    f.state.adimReadable = false;
    LoginResult r{};
    attempt("Overwatchuser", "", r);
    EXPECT_EQ(r, LoginResult::WrongPassword);
}

TEST_F(Login, OperatorWithoutStoredPasswordCannotLogIn)
{
    // A found name whose stored password is null or clear text is refused as WrongPassword rather
    // than UnknownOperator.
    addRow("NoPass", QVariant());
    addRow("Plain", "secret"); // a password kept in clear is not a hash: refused
    expectCase(*this, {"null password", "NoPass", "", LoginResult::WrongPassword});
    expectCase(*this, {"clear-text password", "Plain", "secret", LoginResult::WrongPassword});
}

TEST_F(Login, UnreadableStoreRefusesEveryName)
{
    addRow("Alice", "irrelevant");
    // With the User table gone the lookup fails, and checkLogin reports UnknownOperator instead of
    // letting anyone in.
    ASSERT_TRUE(exec(f.store.ureg(), "DROP TABLE User"));
    expectCase(*this, {"store without User", "Alice", "irrelevant", LoginResult::UnknownOperator});
}

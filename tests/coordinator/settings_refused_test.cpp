/*
 * Checks what happens when the store refuses both settings files, Tumvec.ini and Qelvar.ini. Each
 * command that writes a setting must then show exactly one message naming the refused file and
 * containing 设置没有保存, leave the held settings and the register unchanged, and leave both files byte
 * for byte as they were. Two kinds of refusal are tried in turn, each in a fresh LedgerFixture
 * whose config folder is filled before startUp. Held takes a snapshot of the AppState fields the
 * commands can change and compares it whole. The commands run from a table of lambdas, with
 * messages cleared before each, and the import path is checked last.
 */
#include "FileBytes.h"
#include "LedgerFixture.h"

#include "customers/Customers.h"
#include "customers/OddsCells.h"
#include "customers/OddsDialogs.h"
#include "exchange/ImportedNames.h"
#include "model/Odds.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace ost;
using namespace ost::test;

namespace {
// The settings the commands below may change, as the ledger holds them.
struct Held {
    // Only these fields take part in the comparison; a command that changed any other AppState
    // field would pass unnoticed.
    std::int32_t XianE, PtXianE, PtlXianE, XianEPer;
    std::int16_t Year, WsMa, WsSx, WsDxds, WsBsDxds, TzJq;
    bool bolIgn49, bolSxRHm, bolSzty;
    OddsSet odds;
    QString CusName;
    QStringList customers;
    explicit Held(const AppState& s)
        : XianE(s.XianE), PtXianE(s.PtXianE), PtlXianE(s.PtlXianE), XianEPer(s.XianEPer), Year(s.Year),
          WsMa(s.WsMa), WsSx(s.WsSx), WsDxds(s.WsDxds), WsBsDxds(s.WsBsDxds), TzJq(s.TzJq), bolIgn49(s.bolIgn49),
          bolSxRHm(s.bolSxRHm), bolSzty(s.bolSzty), odds(s.odds), CusName(s.CusName), customers(s.customers)
    {
    }
    // The defaulted equality compares every member in declaration order, so OddsSet and the
    // strings must themselves be comparable with ==.
    bool operator==(const Held&) const = default;
};
} // namespace

// With both settings files refused (larger than the store reads, or not text
// it reads), every command that writes a setting tells the operator why in one
// message naming the file, and changes nothing: the values held stay, the
// files keep every byte, and a new customer is not registered without his
// odds. Customers an import registered are told to be without theirs.
TEST(SettingsRefused, EveryWriteOfASettingSaysWhyAndChangesNothing)
{
    struct Refused {
        const char* what;
        QByteArray bytes;
        qint64 size; // the file padded with zeros to it, where >= 0
    };
    // The first file is padded with zeros up to 9 << 20 = 9,437,184 bytes. The second keeps its
    // own size, with a section name in the encoding its label gives.
    const Refused refused[] = {
        {"larger than the store reads", "[Custom]\nXianE=7\n[Ann]\nTmPeilv=4321\n;", qint64(9) << 20},
        {"GBK", "[Custom]\nXianE=7\n[\xD5\xC5\xC8\xFD]\nTmPeilv=4321\n", -1},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        LedgerFixture f;
        const QDir config(f.config.path());
        for (const char* name : {"Tumvec.ini", "Qelvar.ini"}) {
            QFile file(config.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(r.bytes), r.bytes.size());
            // With a size of -1 the || short-circuits, so the file is not resized; otherwise
            // resize extends it with zero bytes.
            ASSERT_TRUE(r.size < 0 || file.resize(r.size));
        }
        // The bytes are read before startUp, so the final comparison also covers anything start-up
        // might have written.
        const QByteArray tumvec = fileBytes(config.filePath("Tumvec.ini"));
        const QByteArray qelvar = fileBytes(config.filePath("Qelvar.ini"));
        ASSERT_TRUE(f.startUp());
        ASSERT_EQ(f.prompter.messages.size(), 2u); // each file named at start-up
        // Ann gives the customer-odds command a target, and the register rows are checked against
        // her alone after every command.
        f.registerCustomers({"Ann"});
        const Held before(f.state);
        OddsSet set = OddsSet::defaults();
        // Changing RowTm makes the odds differ from the defaults, so each odds command has a real
        // change to save.
        set.peilv[RowTm] = 4321;
        const OddsCells odds = cellsFromOdds(set);

        struct Command {
            const char* what;
            const char* file;
            std::function<void()> run;
        };
        // Builds a command that scripts one answer and calls a Ledger menu through a pointer to
        // member. answer and menu are captured by value because asked's parameters end with the
        // call.
        const auto asked = [&](const char* answer, void (Ledger::*menu)()) {
            return [&f, answer, menu] {
                f.prompter.answers = {QString::fromLatin1(answer)};
                (f.ledger.*menu)();
            };
        };
        const Command commands[] = {
            {"loss limit", "Tumvec.ini", asked("100", &Ledger::mnuMaxClick)},
            {"平特肖 limit", "Tumvec.ini", asked("100", &Ledger::mnuPtMaxClick)},
            {"平特连肖 limit", "Tumvec.ini", asked("100", &Ledger::mnuPtlMaxClick)},
            {"stake limit", "Tumvec.ini", asked("100", &Ledger::mnuMaxPerClick)},
            {"digits", "Tumvec.ini", asked("3", &Ledger::mnuWsMaClick)},
            {"zodiac digits", "Tumvec.ini", asked("3", &Ledger::mnuWsSxClick)},
            {"range digits", "Tumvec.ini", asked("3", &Ledger::mnuWsDxdsClick)},
            {"colour digits", "Tumvec.ini", asked("3", &Ledger::mnuWsBsDxdsClick)},
            {"year", "Tumvec.ini", asked("2024", &Ledger::mnuYearSetClick)},
            {"precision", "Tumvec.ini", [&] { f.ledger.mnuJqwClick(2); }},
            {"switch 49", "Qelvar.ini", [&] { f.ledger.mnuIgnoreClick(); }},
            {"switch zodiac", "Qelvar.ini", [&] { f.ledger.mnuSxHmClick(); }},
            {"switch spread", "Qelvar.ini", [&] { f.ledger.mnuTyjsClick(); }},
            {"add a customer", "Tumvec.ini",
             [&] { EXPECT_EQ(addCustomer(f.ledger, "Bob", odds), AddResult::SettingsFailed); }},
            {"default odds", "Tumvec.ini", [&] { EXPECT_EQ(saveCurrentOdds(f.ledger, odds), OddsSave::NotSaved); }},
            {"odds to every customer", "Tumvec.ini",
             [&] { EXPECT_EQ(applyDefaultsToAll(f.ledger, odds), OddsSave::NotSaved); }},
            {"a customer's odds", "Tumvec.ini",
             [&] { EXPECT_EQ(saveCustomerOdds(f.ledger, "Ann", odds), OddsSave::NotSaved); }},
        };
        // Messages are cleared first, so the single message counted belongs to this command alone.
        for (const Command& c : commands) {
            SCOPED_TRACE(c.what);
            f.prompter.messages.clear();
            c.run();
            ASSERT_EQ(f.prompter.messages.size(), 1u);
            const QString& text = f.prompter.messages[0].text;
            EXPECT_TRUE(text.contains(QDir::toNativeSeparators(config.filePath(c.file)))) << text.toStdString();
            EXPECT_TRUE(text.contains("设置没有保存")) << text.toStdString();
            // No command leaves even part of its change in memory, and none registers Bob without
            // his odds.
            EXPECT_TRUE(Held(f.state) == before);
            EXPECT_EQ(f.registerRows(), QStringList({"Ann"}));
        }
        f.prompter.messages.clear();
        // A customer an import registered is told in one message that his default odds were not
        // saved.
        takeAddedCustomers(f.ledger, {"Wang"});
        ASSERT_EQ(f.prompter.messages.size(), 1u);
        EXPECT_TRUE(f.prompter.messages[0].text.contains("默认赔率未能保存")) << f.prompter.lastMessage().toStdString();
        // After every command, both files still hold exactly their starting bytes.
        EXPECT_EQ(fileBytes(config.filePath("Tumvec.ini")), tumvec);
        EXPECT_EQ(fileBytes(config.filePath("Qelvar.ini")), qelvar);
    }
}

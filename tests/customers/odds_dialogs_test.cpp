/*
 * Tests the three odds-dialog saves (applyDefaultsToAll, saveCurrentOdds and saveCustomerOdds) on
 * a LedgerFixture, whose settings, in-memory state st, prompter and view the tests inspect
 * directly. Each test registers customers and calls a save with a set from sampleOdds or cells
 * from cellsFromOdds. It then compares the Tumvec.ini sections read back by readIniSections with
 * the key map keysOf builds, and checks st.odds against what should or should not have followed.
 * Refusals and full-disk failures are checked by the single prompt shown and by the file and the
 * memory staying as they were.
 */
#include "customers/IniSections.h"
#include "LedgerFixture.h"

#include "FullDisk.h"

#include "customers/OddsDialogs.h"
#include "model/Odds.h"

using namespace ost;
using namespace ost::test;

namespace {
// The settings group every odds key is written under; sections() reads its file as Tumvec.ini in
// the config folder.
const QString kTumvec = QStringLiteral("Tumvec");

// A set unlike the defaults in every value.
OddsSet sampleOdds(int base)
{
    OddsSet odds;
    // Rows run from 1 to kOddsRows. peilv is base plus the row, so sampleOdds(500) gives 501, 502,
    // and so on. huishui cycles by r % 3 - 1: row 1 gives 0, row 2 gives 1 and row 3 gives -1.
    for (int r = 1; r <= kOddsRows; ++r) {
        odds.peilv[r] = std::int16_t(base + r);
        odds.huishui[r] = std::int16_t(r % 3 - 1);
    }
    return odds;
}

// The 34 keys and values a set is written as, with some rows' keys cased differently.
QMap<QString, QString> keysOf(const OddsSet& odds,
                              std::initializer_list<OddsKeyCasing> casings = {})
{
    QMap<QString, QString> out;
    for (int r = 1; r <= kOddsRows; ++r) {
        QString p = QString::fromLatin1(oddsKeys()[r].peilvKey);
        QString h = QString::fromLatin1(oddsKeys()[r].huishuiKey);
        // Where several casings name the same row, the last one in the list wins; rows with none
        // keep the key table's casing from oddsKeys().
        for (const auto& c : casings)
            if (c.row == r) {
                p = QString::fromLatin1(c.peilvKey);
                h = QString::fromLatin1(c.huishuiKey);
            }
        // Values are turned into text with QString::number, so the map matches only the exact
        // decimal text the store wrote.
        out[p] = QString::number(odds.peilv[r]);
        out[h] = QString::number(odds.huishui[r]);
    }
    return out;
}

class OddsDialogsCore : public ::testing::Test, public LedgerFixture {
public:
    OddsDialogsCore() { prompter.okWhenUnscripted = true; } // a question past the script is answered OK
protected:
    // Reads the whole file afresh on each call, so a test can compare snapshots taken before and
    // after a save.
    IniSections sections() { return readIniSections(config.path() + QStringLiteral("/Tumvec.ini")); }
    // Goes through readOdds, so the set comes back whatever casing its section or keys were
    // written in.
    OddsSet stored(const QString& name) { return readOdds(settings, name); }
};
} // namespace

TEST_F(OddsDialogsCore, ApplyToAllWritesEveryRegisteredSectionAndTheCurrentCustomersMemory)
{
    // Names the settings file would misread unless escaped.
    const QStringList names = {"Ann", "a]b", "x=y", "p/q", "say \"hi\""};
    registerCustomers(names);
    ledger.loadCustomer("x=y");
    settings.setValue(kTumvec, "Zed", "TmPeilv", "4100");   // a section of no registered customer
    settings.setValue(kTumvec, "Custom", "TmPeilv", "3900"); // the starting values of new customers
    settings.setValue(kTumvec, "a]b", "TMPEILV", "1");       // an earlier casing keeps its place

    const OddsSet odds = sampleOdds(500);
    // Only registered customers' sections may change: Zed and Custom must each keep their one key
    // untouched.
    applyDefaultsToAll(ledger, odds);

    EXPECT_EQ(st.odds, odds);
    EXPECT_EQ(st.CusName, "x=y");
    // In this test, the keys of these three rows are expected in these casings in every registered
    // section.
    const auto casings = {OddsKeyCasing{RowPtSx, "ptsxPeilv", "ptsxHuishui"},
                          OddsKeyCasing{RowSx, "sxPeilv", "sxHuishui"},
                          OddsKeyCasing{RowSx5, "sxPeilv5", "sxHuishui5"}};
    const IniSections file = sections();
    for (const QString& n : names) {
        SCOPED_TRACE(n.toStdString());
        EXPECT_EQ(stored(n), odds);
        auto expected = keysOf(odds, casings);
        // A key already present in another casing is overwritten under that casing rather than
        // added again, so a]b holds TMPEILV and no TmPeilv.
        if (n == "a]b") {
            expected.remove("TmPeilv");
            expected["TMPEILV"] = QString::number(odds.TmPeilv());
        }
        EXPECT_EQ(file.value(n), expected);
    }
    EXPECT_EQ(file.value("Zed"), (QMap<QString, QString>{{"TmPeilv", "4100"}}));
    EXPECT_EQ(file.value("Custom"), (QMap<QString, QString>{{"TmPeilv", "3900"}}));
    // Exactly the registered sections plus Zed and Custom: the save adds no other section.
    EXPECT_EQ(file.size(), names.size() + 2);
    // The save starts no computation and rebuilds no posting list in the view.
    EXPECT_EQ(view.computations, 0);
    EXPECT_EQ(view.postingLists, 0);
}

TEST_F(OddsDialogsCore, SavingTheCurrentCustomerWritesHisSectionOnly)
{
    registerCustomers({"Ann", "Bob"});
    OddsCells cells = cellsFromOdds(sampleOdds(300));
    cells.at(RowTm, kOddsColPeilv) = "4100.5"; // the cell's number, halves to even
    cells.at(RowSx, kOddsColHuishui) = "7.5";
    ASSERT_EQ(saveCurrentOdds(ledger, cells), OddsSave::Saved);

    // Half-to-even rounding: 4100.5 becomes 4100 and 7.5 becomes 8.
    OddsSet expected = sampleOdds(300);
    expected.peilv[RowTm] = 4100;
    expected.huishui[RowSx] = 8;
    EXPECT_EQ(st.odds, expected);
    const IniSections file = sections();
    // Only the current customer, Ann, gets a section; Bob's is not created.
    EXPECT_EQ(file.keys(), QStringList({"Ann"}));
    // Here only RowPtSx is expected in its other casing.
    EXPECT_EQ(file.value("Ann"), keysOf(expected, {{RowPtSx, "ptsxPeilv", "ptsxHuishui"}}));
    EXPECT_EQ(view.computations, 0);
}

TEST_F(OddsDialogsCore, SavingOneCustomerWritesThatSectionAndReachesMemoryOnlyForTheCurrentOne)
{
    struct Case {
        const char* name;
        bool current; // whether the in-memory set follows
    };
    const Case cases[] = {
        {"Bob", false},
        {"Ann", true},
        {"ANN", true},    // the same section as the current customer's
        {"Nobody", false}, // not registered: a section of its own, the register unchanged
    };
    registerCustomers({"Ann", "Bob"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with Ann loaded and ends by restoring Ann's stored set, so every case
        // compares against the same starting state.
        ledger.loadCustomer("Ann");
        const OddsSet before = st.odds;
        const IniSections was = sections();
        const OddsSet odds = sampleOdds(700);

        EXPECT_EQ(saveCustomerOdds(ledger, c.name, cellsFromOdds(odds)), OddsSave::Saved);

        EXPECT_EQ(stored(c.name), odds);
        // Memory follows only when the saved name is the current customer's section; the ANN case
        // shows the name is matched regardless of case.
        EXPECT_EQ(st.odds, c.current ? odds : before);
        EXPECT_EQ(st.CusName, "Ann");
        IniSections now = sections();
        // Every section that existed before and is not the one saved must be left exactly as it
        // was.
        for (auto it = was.begin(); it != was.end(); ++it)
            if (!sameSection(it.key(), c.name))
                EXPECT_EQ(now.value(it.key()), it.value()) << it.key().toStdString();
        EXPECT_EQ(registerRows(), QStringList({"Ann", "Bob"}));
        // The 34 keys in the key table's casing, in the one section of that name.
        const auto same = std::count_if(now.keyBegin(), now.keyEnd(),
                                        [&](const QString& k) { return sameSection(k, c.name); });
        // Saving as ANN must reuse the Ann section rather than add a second one.
        EXPECT_EQ(same, 1);
        for (auto it = now.begin(); it != now.end(); ++it)
            if (sameSection(it.key(), c.name))
                EXPECT_EQ(it.value(), keysOf(odds));
        ledger.loadCustomer("Ann");
        // Puts Ann's stored set back to the defaults so the next case's snapshots start from the
        // same values.
        writeOdds(settings, "Ann", OddsSet::defaults());
    }
    EXPECT_EQ(view.computations, 0);
}

TEST_F(OddsDialogsCore, EmptyNamesAndOutOfRangeCellsAreRefusedAndNothingIsStored)
{
    OddsCells tooBig = cellsFromOdds(sampleOdds(100));
    tooBig.at(RowPtl3, kOddsColHuishui) = "32767.5"; // rounds to 32768
    const OddsCells fine = cellsFromOdds(sampleOdds(100));

    struct Case {
        const char* label;
        bool emptyRegister;
        std::function<OddsSave(Ledger&)> save;
        OddsSave expected;
        const char* text;
        const char* title;
    };
    // Each case pairs a save with the exact prompt text and title it must show; the out-of-range
    // text names the row and column of the bad cell, here the RowPtl3 huishui cell.
    const Case cases[] = {
        {"default OK, no current customer", true, [&](Ledger& l) { return saveCurrentOdds(l, fine); },
         OddsSave::EmptyName, "当前没有客户，请先添加或选择一个客户。", "选择用户"},
        {"apply to all, no current customer", true,
         [&](Ledger& l) { return applyDefaultsToAll(l, fine); }, OddsSave::EmptyName,
         "当前没有客户，请先添加或选择一个客户。", "选择用户"},
        {"edit OK, empty name", false, [&](Ledger& l) { return saveCustomerOdds(l, "", fine); },
         OddsSave::EmptyName, "用户名为空，请输入一个用户名。", "用户名错误！"},
        {"default OK, out of range", false, [&](Ledger& l) { return saveCurrentOdds(l, tooBig); },
         OddsSave::OutOfRange, "赔率和回水须在 -32768 到 32767 之间，请修改3连肖的回水 (%)。", "输入错误"},
        {"apply to all, out of range", false,
         [&](Ledger& l) { return applyDefaultsToAll(l, tooBig); }, OddsSave::OutOfRange,
         "赔率和回水须在 -32768 到 32767 之间，请修改3连肖的回水 (%)。", "输入错误"},
        {"edit OK, out of range", false, [&](Ledger& l) { return saveCustomerOdds(l, "Ann", tooBig); },
         OddsSave::OutOfRange, "赔率和回水须在 -32768 到 32767 之间，请修改3连肖的回水 (%)。", "输入错误"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Nothing is stored by any case, so the cases share one ledger.
        if (!c.emptyRegister && st.CusName.isEmpty())
            registerCustomers({"Ann", "Bob"});
        // Empties prompter.shown so that only this case's single refusal prompt is counted.
        clearShown();
        const OddsSet before = st.odds;
        // The first two cases run before anyone is registered; registration happens once, at the
        // first case that needs a current customer.
        EXPECT_EQ(c.save(ledger), c.expected);
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(prompter.shown[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(st.odds, before);
        // Refusal comes before any write: not even an empty section is created.
        EXPECT_TRUE(sections().isEmpty());
    }
}

// On a full disk every save of the odds dialogs says the disk is full and
// leaves the sections and the odds in memory as they were.
TEST_F(OddsDialogsCore, AFullDiskStoresNoOddsAndKeepsThoseInMemory)
{
    registerCustomers({"Ann", "Bob"});
    // Before the disk fills, Ann's stored set is sampleOdds(7), and every case must leave it as it
    // is.
    ASSERT_TRUE(saveCustomerOdds(ledger, "Ann", sampleOdds(7)));
    const OddsCells fine = cellsFromOdds(sampleOdds(100));
    struct Case {
        const char* label;
        std::function<OddsSave(Ledger&)> save;
    };
    const Case cases[] = {
        {"default OK", [&](Ledger& l) { return saveCurrentOdds(l, fine); }},
        {"apply to all", [&](Ledger& l) { return applyDefaultsToAll(l, fine); }},
        {"edit OK, current customer", [&](Ledger& l) { return saveCustomerOdds(l, "Ann", fine); }},
        {"edit OK, another customer", [&](Ledger& l) { return saveCustomerOdds(l, "Bob", fine); }},
    };
    // One snapshot serves all cases, since no case may write anything.
    const auto sectionsBefore = sections();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        clearShown();
        const OddsSet before = st.odds;
        OddsSave result;
        {
            // The scope keeps the disk full only during the save, so the checks that follow can
            // read the file.
            FullDisk full;
            result = c.save(ledger);
        }
        EXPECT_EQ(result, OddsSave::NotSaved);
        ASSERT_EQ(prompter.shown.size(), 1u);
        // The text must be the one settingsOnAFullDisk builds for this settings folder.
        EXPECT_EQ(prompter.shown[0].text, settingsOnAFullDisk(settings.folder()));
        EXPECT_EQ(st.odds, before);
        EXPECT_EQ(sections(), sectionsBefore);
        EXPECT_EQ(readOdds(settings, "Ann"), sampleOdds(7));
    }
}

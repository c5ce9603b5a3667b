/*
 * Carries out the odds dialogs' saves. Each grid is first parsed by readOddsGrid, which reports an
 * out-of-range cell itself, and only then written to the settings. The in-memory set st.odds is
 * updated only after ledger.settingsSaved accepts the write, so a failed write leaves memory as it
 * was. The default-odds paths need a current customer (currentCustomerGrid); the edit path needs a
 * non-empty name.
 */
#include "customers/OddsDialogs.h"

#include "customers/Customers.h"
#include "ledger/LedgerContext.h"
#include "ledger/Prompter.h"
#include "store/SettingsStore.h"
#include "store/Db.h"
#include "store/Schema.h"
#include "store/Store.h"

namespace ost {

namespace {
const QString kOutOfRange = QStringLiteral("赔率和回水须在 -32768 到 32767 之间，请修改%1的%2。");
const QString kOutOfRangeTitle = QStringLiteral("输入错误");
const QString kNoCurrent = QStringLiteral("当前没有客户，请先添加或选择一个客户。");
const QString kNoCurrentTitle = QStringLiteral("选择用户");

// The grid of a dialog that works on the current customer, or nullopt after a message.
std::optional<OddsSet> currentCustomerGrid(LedgerContext& ledger, const OddsCells& cells, OddsSave& result)
{
    // result is set on every path so callers can return it as is: EmptyName without a current
    // customer, otherwise Saved or OutOfRange from the parse; Saved here only means the grid
    // parsed, and the write comes later.
    if (ledger.state().CusName.isEmpty()) {
        ledger.prompter().message(kNoCurrent, kNoCurrentTitle);
        result = OddsSave::EmptyName;
        return std::nullopt;
    }
    auto odds = readOddsGrid(ledger.prompter(), cells);
    result = odds ? OddsSave::Saved : OddsSave::OutOfRange;
    return odds;
}
} // namespace

std::optional<OddsSet> readOddsGrid(Prompter& prompter, const OddsCells& cells)
{
    // Both are read only after a failure, when oddsFromCells has set them; the message then names
    // the row's item label and the column header, e.g. column 2 gives "回水 (%)".
    int badRow = 0, badCol = 0;
    auto odds = oddsFromCells(cells, &badRow, &badCol);
    if (!odds)
        prompter.message(kOutOfRange.arg(oddsItemText(badRow), oddsHeaderText(badCol)),
                         kOutOfRangeTitle);
    return odds;
}

QStringList registerNames(LedgerContext& ledger)
{
    QStringList names;
    // Empty names are collected too; applyDefaultsToAll skips them itself.
    forEachRow(ledger.store().main(), kRegisterTable, [&](const QSqlRecord& r) {
        names << r.value(QStringLiteral("Name")).toString();
        return true;
    });
    return names;
}

bool sameSection(const QString& a, const QString& b)
{
    // Case folding makes "Abc" and "aBC" equal, matching how settings sections ignore letter case.
    return a.toCaseFolded() == b.toCaseFolded();
}

OddsSet loadCurrentOdds(LedgerContext& ledger)
{
    AppState& st = ledger.state();
    // Without a current customer there is no section to read, so the last in-memory set is
    // returned unchanged.
    if (!st.CusName.isEmpty())
        st.odds = readOdds(ledger.settings(), st.CusName);
    return st.odds;
}

OddsSave saveCurrentOdds(LedgerContext& ledger, const OddsCells& cells)
{
    OddsSave result;
    const auto odds = currentCustomerGrid(ledger, cells, result);
    if (!odds)
        return result;
    AppState& st = ledger.state();
    // Only row 12's dialog casing is passed, so this save writes that row's keys in the casing the
    // default-odds dialog uses.
    if (!ledger.settingsSaved(writeOdds(ledger.settings(), st.CusName, *odds, {kPtSxDialogCasing})))
        return OddsSave::NotSaved;
    st.odds = *odds;
    return OddsSave::Saved;
}

OddsSave applyDefaultsToAll(LedgerContext& ledger, const OddsCells& cells)
{
    OddsSave result;
    const auto odds = currentCustomerGrid(ledger, cells, result);
    // The set overload runs only when the grid parsed, so EmptyName and OutOfRange pass through
    // unchanged, and Saved becomes NotSaved only on a failed write.
    if (odds && !applyDefaultsToAll(ledger, *odds))
        result = OddsSave::NotSaved;
    return result;
}

bool applyDefaultsToAll(LedgerContext& ledger, const OddsSet& odds)
{
    SettingsStore& settings = ledger.settings();
    // All customers are written inside one batch and committed once by finish(), whose outcome
    // decides the whole result; the in-memory set changes only after that.
    SettingsStore::Batch batch(settings);
    for (const QString& name : registerNames(ledger))
        if (!name.isEmpty()) // a section of no name would be read by no one
            writeOdds(settings, name, odds, kDialogCasings);
    if (!ledger.settingsSaved(batch.finish()))
        return false;
    ledger.state().odds = odds;
    return true;
}

OddsSave saveCustomerOdds(LedgerContext& ledger, const QString& name, const OddsCells& cells)
{
    if (name.isEmpty()) {
        showEmptyName(ledger.prompter());
        return OddsSave::EmptyName;
    }
    const auto odds = readOddsGrid(ledger.prompter(), cells);
    if (!odds)
        return OddsSave::OutOfRange;
    return saveCustomerOdds(ledger, name, *odds) ? OddsSave::Saved : OddsSave::NotSaved;
}

bool saveCustomerOdds(LedgerContext& ledger, const QString& name, const OddsSet& odds)
{
    // An empty name returns true without writing; the cells overload refuses empty names with a
    // message before it gets here.
    if (name.isEmpty())
        return true;
    if (!ledger.settingsSaved(writeOdds(ledger.settings(), name, odds)))
        return false;
    // A name in another letter case is the same section, so the same customer.
    AppState& st = ledger.state();
    // Compared through sameSection, so saving "abc" while "ABC" is current also refreshes the
    // in-memory odds.
    if (!st.CusName.isEmpty() && sameSection(name, st.CusName))
        st.odds = odds;
    return true;
}

} // namespace ost

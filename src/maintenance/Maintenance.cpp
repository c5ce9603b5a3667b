#include "maintenance/Maintenance.h"

#include "customers/Customers.h"
#include "display/PostingList.h"
#include "entry/Board.h"
#include "maintenance/AmountChange.h"
#include "maintenance/ReadBackRows.h"
#include "model/Amount.h"
#include "posting/Addict.h"
#include "ledger/LedgerContext.h"
#include "ledger/Prompter.h"
#include "store/Db.h"
#include "store/FailureWords.h"
#include "store/Schema.h"
#include "store/Sqlite.h"
#include "store/Store.h"

#include <functional>

namespace ost {

namespace {
const QString kAskLast = QStringLiteral("是否删除上次投注记录？");
const QString kAskCustomer = QStringLiteral("是否删除该客户投注记录？");
const QString kDeleteTitle = QStringLiteral("删除投注");
const QString kDeleteFailed = QStringLiteral("删除投注记录失败，数据未作改动。");
const QString kAskClear = QStringLiteral("是否清空该期所有投注记录？");
const QString kClearTitle = QStringLiteral("清空投注");
const QString kClearFailed = QStringLiteral("清空投注记录失败，数据未作改动。");
const QString kChangeTitle = QStringLiteral("修改投注");
const QString kChangeFailed = QStringLiteral("修改投注记录失败，数据未作改动。");
const QString kNoPick = QStringLiteral("请先用鼠标左键选择某一期然后再是用鼠标右键弹出管理本菜单");
const QString kNoPickTitle = QStringLiteral("错误,没有相关选项");
const QString kAmountPrompt = QStringLiteral("请输入修改上次投注金额：");
const QString kAmountTitle = QStringLiteral("设置金额");
const QString kNotNumber = QStringLiteral("请输入数字");
const QString kNotNumberTitle = QStringLiteral("输入错误");

// Deletes the rows of the twelve tables that the condition matches (every row
// without one), and what is kept of the postings they belong to, all or none:
// a journal without its stake rows (or the reverse) would count in one place
// and not in the other. The rowids of the stake rows deleted are added to gone
// when given, as each DELETE returns them. Why it failed goes to why.
bool deleteFromPostingTables(QSqlDatabase& db, const QString& condition, const Binds& binds, QString& why,
                             StakeMirror::RowIds* gone = nullptr)
{
    Transaction tx(db);
    bool ok = tx.ok();
    why = tx.error();
    StakeMirror::RowIds deleted;
    const QString where = condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
    for (const QString& table : postingTableNames() + QStringList{kKeptTable}) {
        if (!ok)
            break;
        const auto stake = gone ? stakeTableOf(table) : std::nullopt;
        if (!stake) {
            ok = exec(db, QStringLiteral("DELETE FROM %1%2").arg(table, where), binds, &why);
            continue;
        }
        Statement del(sqliteHandle(db), QStringLiteral("DELETE FROM %1%2 RETURNING rowid").arg(table, where), binds);
        auto& rowids = deleted[std::size_t(*stake)];
        while (del.next())
            rowids.push_back(del.integer(0));
        ok = del.ok() && !del.failed();
        why = del.error();
    }
    if (!ok)
        return false;
    if (!tx.commit()) {
        why = tx.error();
        return false;
    }
    if (gone)
        *gone = std::move(deleted);
    return true;
}

// The stake rows in memory brought to what the tables hold after a command
// deleted or changed some of them: in place where the rows in memory are
// known by rowid, else read again.
class StakesInPlace {
public:
    explicit StakesInPlace(LedgerContext& ledger) : ledger_(ledger), known_(ledger.mirror().learnRowIds(ledger.store().main())) {}
    void removed(const StakeMirror::RowIds& rows)
    {
        if (!(known_ && ledger_.mirror().removeRows(rows)))
            ledger_.reloadStakes();
    }
    void changed(const StakeMirror::RowIds& rows)
    {
        if (!(known_ && ledger_.mirror().refreshRows(ledger_.store().main(), rows)))
            ledger_.reloadStakes();
    }

private:
    LedgerContext& ledger_;
    bool known_;
};

// What a command's write came to: stored; refused by the database; or left
// unwritten because the operator has been told why.
enum class Written { Stored, Refused, Told };

// The command's own failure text, with the reason the database gave under it.
void showRefused(LedgerContext& ledger, const QString& failed, const QString& why, const QString& title)
{
    ledger.prompter().message(withReason(failed, why), title, MsgIcon::Warning);
}

// Runs a command that deletes or changes stored rows (update brings the rows
// in memory along) in one transaction with the computation, whose result table
// is thus stored by the same commit, then shows the figures and the list. When
// the database refuses, nothing is changed, the operator is told and the
// figures are redone by view; when the write was left undone and the operator
// told why, nothing else happens. The reason told is the write's own (in why,
// when given), else the transaction's.
void rewriteAndRefresh(LedgerContext& ledger, const std::function<Written()>& write,
                       const std::function<void()>& update, const QString& failed, const QString& title,
                       const QString* why = nullptr)
{
    bool done = false;
    Written written = Written::Refused;
    QString refused;
    {
        Transaction tx(ledger.store().main());
        if (tx.ok() && (written = write()) == Written::Stored) {
            update();
            ledger.computeByView();
            done = tx.commit();
            if (!done)
                ledger.reloadStakes(); // rolled back: the rows in memory go back to the stored ones
        }
        refused = why && !why->isEmpty() ? *why : tx.error();
    }
    if (done) {
        ledger.showRefreshed();
        return;
    }
    if (written == Written::Told)
        return;
    showRefused(ledger, failed, refused, title);
    ledger.refreshByView();
}

// Deletes the rows of one posting or customer, the stake rows in memory
// following, and shows the figures and the list.
void deleteRows(LedgerContext& ledger, const QString& condition, const QString& value)
{
    StakesInPlace stakes(ledger);
    StakeMirror::RowIds gone;
    QString why;
    rewriteAndRefresh(
        ledger,
        [&] {
            return deleteFromPostingTables(ledger.store().main(), condition, {value}, why, &gone) ? Written::Stored
                                                                                                  : Written::Refused;
        },
        [&] { stakes.removed(gone); }, kDeleteFailed, kDeleteTitle, &why);
}

const QString kTimeCondition = QStringLiteral("Time = ?");

// The header row picks nothing: the operator is told to choose a posting first.
bool pickedPosting(LedgerContext& ledger, const PostingPick& pick)
{
    if (pick.SltTime != kHeaderTime)
        return true;
    ledger.prompter().message(kNoPick, kNoPickTitle, MsgIcon::None);
    return false;
}

// The new amount typed over the proposed one; nullopt when the operator cancels,
// leaves the box empty or types something else than a whole 32-bit amount. A
// number too large for a stake is answered as a posting of it is.
std::optional<std::int32_t> askAmount(LedgerContext& ledger, std::int32_t proposed)
{
    const auto answer =
        ledger.prompter().inputBox(kAmountPrompt, kAmountTitle, QString::number(proposed));
    if (!answer || answer->isEmpty())
        return std::nullopt;
    // A number beyond the largest double ("1e400") is out of every range, not text.
    auto value = typedNumber(*answer);
    if (!value)
        value = writtenNumber(halfWidth(*answer));
    const auto amount = value ? toInt32(*value) : std::nullopt;
    if (!value)
        ledger.prompter().message(kNotNumber, kNotNumberTitle, MsgIcon::None);
    else if (!amount)
        showAmountOutOfRange(ledger.prompter());
    return amount;
}

// A posting of the old amount that cannot be made again: the operator is told
// which, and what to do.
void showNotMadeAgain(LedgerContext& ledger, const QString& time, std::int64_t oldAmount,
                      const AmountChangeOutcome& outcome)
{
    showRefused(ledger, kChangeFailed,
                QStringLiteral("%1 客户“%2”的投注“%3”（%4）无法确定当初是怎样下注的，改成新金额后可能与按新金额下注不符。"
                               "请删除这笔投注，再按新金额重新下注。")
                    .arg(time, outcome.name, outcome.bet, QString::number(oldAmount)),
                kChangeTitle);
}

// A journal row that reads as the old amount but holds no whole number: the
// operator is told which, and what to do.
void showNoWholeAmount(LedgerContext& ledger, const QString& time, const NoWholeAmount& row)
{
    showRefused(ledger, kChangeFailed,
                QStringLiteral("%1 客户“%2”的投注“%3”金额为“%4”，不是整数，无法改成新金额。"
                               "请删除这笔投注，再按新金额重新下注。")
                    .arg(time, row.name, row.bet, row.money),
                kChangeTitle);
}

// Whether the time string holds a journal row that reads as the amount but
// holds no whole number, told before the new amount is asked. Rows that
// cannot be read are left to the change, which tells why.
bool noWholeAmountTold(LedgerContext& ledger, const QString& time, std::int64_t amount)
{
    StoredTable journal;
    if (!readTimeJournal(ledger.store().main(), time, journal))
        return false;
    const auto row = noWholeAmount(journal, amount);
    if (row)
        showNoWholeAmount(ledger, time, *row);
    return row.has_value();
}

void changeAmount(LedgerContext& ledger, const QString& time, std::int64_t oldAmount, std::int32_t newAmount)
{
    StakesInPlace stakes(ledger);
    StakeMirror::RowIds changed;
    QString why;
    // A raise that would take a stake column's total past the bound is
    // answered as a posting that would is.
    const auto write = [&] {
        const AmountChangeOutcome outcome =
            applyAmountChange(ledger.store().main(), ledger.state(), time, oldAmount, newAmount, ledger.mirror(), &changed);
        switch (outcome.result) {
        case AmountChangeResult::Changed:
            return Written::Stored;
        case AmountChangeResult::OutOfRange:
            showAmountOutOfRange(ledger.prompter());
            return Written::Told;
        case AmountChangeResult::Unknown:
            showNotMadeAgain(ledger, time, oldAmount, outcome);
            return Written::Told;
        case AmountChangeResult::NoWholeAmount:
            showNoWholeAmount(ledger, time, {outcome.name, outcome.bet, outcome.money});
            return Written::Told;
        case AmountChangeResult::Failed:
            break;
        }
        why = outcome.why;
        return Written::Refused;
    };
    rewriteAndRefresh(ledger, write, [&] { stakes.changed(changed); }, kChangeFailed, kChangeTitle, &why);
}

// The journal's last row: its time string and its amount as a whole number.
// When the journal cannot be read the operator is told why under the title
// of the command, and nothing is returned, as for an empty journal.
struct LastPosting {
    QString time;
    std::int32_t amount = 0;
};
std::optional<LastPosting> lastPosting(LedgerContext& ledger, const QString& failed, const QString& title)
{
    QString why;
    const auto rec = lastRow(ledger.store().main(), kJournalTable, &why);
    if (!why.isEmpty())
        showRefused(ledger, failed, why, title);
    if (!rec)
        return std::nullopt;
    LastPosting last;
    last.time = rec->value(QStringLiteral("Time")).toString();
    const QString money = rec->value(QStringLiteral("Money")).toString();
    const double value = parseNumber(money).value_or(leadingNumber(money));
    last.amount = toInt32(value).value_or(0);
    return last;
}
} // namespace

// --- deleting -------------------------------------------------------------------------

void Command9Click(LedgerContext& ledger)
{
    if (ledger.prompter().confirm(kAskLast, kDeleteTitle, MsgIcon::Question))
        DelLast(ledger);
}

void DelLast(LedgerContext& ledger)
{
    // A last row without time would match rows of no posting.
    if (const auto last = lastPosting(ledger, kDeleteFailed, kDeleteTitle); last && !last->time.isEmpty())
        deleteRows(ledger, kTimeCondition, last->time);
    else
        ledger.refreshByView();
}

void Command10Click(LedgerContext& ledger)
{
    if (ledger.prompter().confirm(kAskCustomer, kDeleteTitle, MsgIcon::Question))
        DelCusBet(ledger);
}

void DelCusBet(LedgerContext& ledger)
{
    const QString name = ledger.state().CusName;
    if (!name.isEmpty())
        deleteRows(ledger, nameCondition(), name);
    else
        ledger.refreshByView();
}

void mnuDelZhuClick(LedgerContext& ledger, const PostingPick& pick)
{
    if (!pickedPosting(ledger, pick))
        return;
    const QString ask = QStringLiteral("是否删除投注时间为") + pick.SltTime + QStringLiteral("的投注记录？");
    if (!ledger.prompter().confirm(ask, kDeleteTitle, MsgIcon::Question))
        return;
    deleteRows(ledger, kTimeCondition, pick.SltTime);
}

// --- clearing ---------------------------------------------------------------------------

void clearFigures(AppState& st)
{
    st.totals = RunTotals{};
    // Every sum, result, breach and lay-off of an empty ledger is 0; the
    // numbers of the best and worst result and the bars' scale keep their last
    // values, as a run over empty tables keeps them.
    Exposure& e = st.exp;
    const auto maxNum = e.MaxYingliNum, minNum = e.MinYingliNum;
    const float barScale = e.fig.barScale;
    e = Exposure{};
    e.MaxYingliNum = maxNum;
    e.MinYingliNum = minNum;
    e.fig.barScale = barScale;

    ResultFigures& f = e.fig;
    const QString zero = QStringLiteral("0");
    const auto zeros = [&zero](auto& labels, std::size_t from) {
        for (std::size_t i = from; i < labels.size(); ++i)
            labels[i] = zero;
    };
    zeros(f.lblSxJin, 1);
    zeros(f.lblBs, 1);
    zeros(f.lblBsds, 1);
    zeros(f.lblBsDX, 1);
    zeros(f.lblDx, 1);
    zeros(f.lblDxDs, 1);
    zeros(f.lblDs, 1);
    zeros(f.lblHeDs, 1);
    zeros(f.lblDuoXiao, 4);
    zeros(f.lblPtlXiao, 2);
    f.lblPtXiao = f.lblZdlr = f.lblZxlr = f.lblPjlr = f.lblYm = f.lblHeji = f.lblHeshui = zero;
    f.lblCeTotal.clear();

    e.ranking.clear();
    for (int n = 1; n <= 49; ++n)
        e.ranking.push_back({n, 0});
}

bool Command12Click(LedgerContext& ledger)
{
    if (!ledger.prompter().confirm(kAskClear, kClearTitle, MsgIcon::Question))
        return false;
    if (QString why; !deleteFromPostingTables(ledger.store().main(), QString(), {}, why)) {
        showRefused(ledger, kClearFailed, why, kClearTitle);
        return false;
    }
    // No recomputation: the figures are those of an empty ledger.
    ledger.mirror().clear();
    clearFigures(ledger.state());
    ledger.view().showComputation();
    ledger.view().showPostingList();
    Command7Click(ledger);
    return true;
}

// --- changing amounts -------------------------------------------------------------------

void Command11Click(LedgerContext& ledger)
{
    const auto last = lastPosting(ledger, kChangeFailed, kChangeTitle);
    if (!last)
        return; // no posting to change, or the journal could not be read (told)
    if (noWholeAmountTold(ledger, last->time, last->amount))
        return;
    const auto amount = askAmount(ledger, last->amount);
    if (!amount)
        return;
    changeAmount(ledger, last->time, last->amount, *amount);
}

void mnuModfyZhuClick(LedgerContext& ledger, const PostingPick& pick)
{
    if (!pickedPosting(ledger, pick))
        return;
    const QString ask = QStringLiteral("是否修改投注时间为") + pick.SltTime + QStringLiteral("的投注记录？");
    if (!ledger.prompter().confirm(ask, kChangeTitle, MsgIcon::Question)
        || noWholeAmountTold(ledger, pick.SltTime, pick.SltMoney))
        return;
    const auto amount = askAmount(ledger, pick.SltMoney);
    if (!amount)
        return;
    changeAmount(ledger, pick.SltTime, pick.SltMoney, *amount);
}

} // namespace ost

#include "posting/Addict.h"

#include "customers/Customers.h"
#include "exposure/StakeMirror.h"
#include "model/Amount.h"
#include "model/Numbers.h"
#include "posting/Journal.h"
#include "posting/KeptPostings.h"
#include "posting/PostingDraft.h"
#include "posting/StakeBlocks.h"
#include "ledger/AppState.h"
#include "ledger/LedgerContext.h"
#include "ledger/Prompter.h"
#include "ledger/Selection.h"
#include "store/FailureWords.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <cmath>
#include <functional>
#include <map>

namespace ost {

JournalTail readJournalTail(QSqlDatabase& db)
{
    JournalTail tail;
    if (const auto last = lastRow(db, kJournalTable)) {
        tail.idx = last->value(QStringLiteral("idx")).toLongLong();
        tail.time = last->value(QStringLiteral("Time")).toString();
    }
    return tail;
}

namespace {

const QString kNotStored = QStringLiteral("本次下注未能保存，已写入的记录全部撤销，所选项目保留，请重试。");
const QString kNotRead = QStringLiteral("无法读取客户列表，本次下注没有保存，所选项目保留，请重试。");

// A posting the store refused, with the store's reason under it.
void showPostingFailed(Prompter& prompter, const QString& text, const QString& failure)
{
    prompter.message(withReason(text, failure), QStringLiteral("下注失败"), MsgIcon::Critical);
}

// Stores every row of the draft, and the posting kept with them, bound to
// those very rows, in one transaction; false with the driver's text in error
// when any of them could not be stored (then none is).
bool storeDraft(QSqlDatabase& db, const PostingDraft& d, QString& error)
{
    RowBinding bound;
    bound.reserve(d.rows.size());
    for (const auto& r : d.rows) {
        qint64 rowid = 0;
        if (!appendRow(db, r.table, r.row, &error, &rowid))
            return false;
        bound.push_back({r.table, rowid});
    }
    return keepPosting(db, d.betTime, d.name, d.p, bound, &error);
}

// Whether every stake column the posting writes keeps the staked total of the
// stored rows within kMaxStakeTotal: the totals of every kind, those without a
// total on the board (平特肖, 平特连肖, 多肖) too, and whatever earlier runs stored.
bool storedTotalsInRange(const StakeMirror& stored, const PostingDraft& d)
{
    StakeShifts added;
    for (const auto& r : d.rows) {
        const auto table = r.stake ? stakeTableOf(r.table) : std::nullopt;
        if (!table)
            continue;
        for (const auto& [name, value] : r.row) {
            const int col = StakeMirror::column(*table, name);
            if (!StakeMirror::isStakeColumn(*table, col))
                continue;
            if (const auto v = numberOf(value))
                added[{int(*table), col}] += std::fabs(*v);
        }
    }
    return stakeTotalsInRange(stored, added);
}

} // namespace

bool stakeTotalsInRange(const StakeMirror& stored, const StakeShifts& shifts)
{
    for (const auto& [where, amount] : shifts)
        if (amount > 0 && stored.stakeTotal(StakeTable(where.first), where.second) + amount > kMaxStakeTotal)
            return false;
    return true;
}

QString betTimeText(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool isBetTimeText(QStringView text)
{
    if (text.size() != 19)
        return false;
    int parts[6] = {};
    int part = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // The separators' places: 2026-03-01 09:00:14
        const char16_t separator = i == 4 || i == 7 ? u'-' : i == 10 ? u' ' : i == 13 || i == 16 ? u':' : 0;
        if (separator) {
            if (c != separator)
                return false;
            ++part;
        } else if (c >= u'0' && c <= u'9') {
            parts[part] = parts[part] * 10 + (c - u'0');
        } else {
            return false;
        }
    }
    return QDate::isValid(parts[0], parts[1], parts[2]) && parts[0] > 0 && parts[3] < 24 && parts[4] < 60
        && parts[5] < 60;
}

PostingDraft newDraft(const AppState& st, Posting p, const QDateTime& when)
{
    return newDraft(st, std::move(p), st.CusName, betTimeText(when));
}

PostingDraft newDraft(const AppState& st, Posting p, const QString& name, const QString& betTime)
{
    const int nMax = p.how.ign49 ? 48 : 49;
    QString pattern = jqFormatFor(p.how.decimals);
    std::array<QString, 13> names = p.year == st.Year ? st.SxName : buildSxNames(p.year);
    return PostingDraft{st, std::move(p), name, betTime, std::move(pattern), std::move(names), nMax, st.totals, {}, false};
}

void addictRows(PostingDraft& d, const JournalTail& tail)
{
    journalBlocks(d, tail);
    stakeBlocks(d);
}

void showAmountOutOfRange(Prompter& prompter)
{
    prompter.message(QStringLiteral("下注金额超出范围，请重新输入。"), QStringLiteral("输入错误"),
                     MsgIcon::Warning);
}

void bolSltQing(LedgerContext& ledger)
{
    AppState& st = ledger.state();
    clearSelection(st.sel);
    st.entry.Jine = 0;
    st.entry.Text2.clear();
    ledger.view().showSelection();
    ledger.view().showEntry();
}

bool Addict(LedgerContext& ledger) { return Addict(ledger, QDateTime::currentDateTime()); }

void showPosted(LedgerContext& ledger, bool ptxPosted)
{
    if (ptxPosted)
        ledger.state().sel.ptxCaption = QStringLiteral("平特肖");
    ledger.view().jineXianshi();
    bolSltQing(ledger);
    ledger.showRefreshed();
}

bool storePosting(LedgerContext& ledger, PostingDraft& d, const std::function<void(PostingDraft&, const JournalTail&)>& build)
{
    AppState& st = ledger.state();
    QSqlDatabase& db = ledger.store().main();
    // Every posting path comes here: a bet without a customer of the register
    // (an empty name, or one that has left it) would weigh on the figures and
    // never be settled. A register that cannot be read is said to be so.
    QString error;
    switch (st.CusName.isEmpty() ? InRegister::No : isRegistered(ledger, st.CusName, &error)) {
    case InRegister::No:
        showNoCustomer(ledger.prompter());
        return false;
    case InRegister::Unreadable:
        showPostingFailed(ledger.prompter(), kNotRead, error);
        return false;
    case InRegister::Yes:
        break;
    }
    bool stored = false;
    {
        Transaction tx(db);
        if (tx.ok()) {
            build(d, readJournalTail(db));
            // A total past what the board and the figures can hold stores nothing:
            // neither the run's totals shown on the board nor the staked totals
            // of every stored row.
            if (!totalsInRange(d.totals) || !storedTotalsInRange(ledger.mirror(), d)) {
                showAmountOutOfRange(ledger.prompter());
                return false;
            }
            if (storeDraft(db, d, error)) {
                for (const auto& r : d.rows)
                    if (r.stake)
                        ledger.mirror().append(r.table, r.row);
                // The computation stores its result table in the posting's own
                // transaction, so that one commit (one wait for the disk) keeps both.
                ledger.computeByView();
                stored = tx.commit();
                if (!stored) {
                    // Rolled back: the mirror and the figures go back to the stored rows.
                    ledger.reloadStakes();
                    ledger.computeByView();
                }
            }
        }
        if (!stored && error.isEmpty())
            error = tx.error();
    }
    if (!stored) {
        showPostingFailed(ledger.prompter(), kNotStored, error);
        return false;
    }
    st.totals = d.totals;
    st.entry.BetTime = d.betTime;
    return true;
}

bool Addict(LedgerContext& ledger, const QDateTime& when)
{
    if (!ledger.view().settleCustomerBox())
        return false;
    AppState& st = ledger.state();
    PostingDraft d = newDraft(st, postingOf(st, EntryPath::Keypad), when);
    if (!storePosting(ledger, d, addictRows))
        return false;

    st.sel.strXuanzhe.clear();
    showPosted(ledger, d.ptxPosted);
    return true;
}

} // namespace ost

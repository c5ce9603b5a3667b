#include "posting/Paoshou.h"

#include "model/Numbers.h"
#include "posting/Addict.h"
#include "posting/Journal.h"
#include "posting/PostingDraft.h"
#include "posting/StakeRows.h"
#include "ledger/AppState.h"
#include "ledger/LedgerContext.h"

#include <QDateTime>

namespace ost {

namespace {

// Each journal row of a lay-off takes the next batch number: a number's row
// records the boxes, a 平特 row records them as every posting's 平特 rows do.
struct LayOffJournal {
    JournalWriter w;
    const AppState& st;

    void row(const char* flag, std::int64_t money, const QString& bet, JournalEntrySettings settings,
             const QString& beiZhu = QString())
    {
        w.row(flag, bet, QString::number(money), RowBatch::Next, journalSettings(settings, st), beiZhu);
    }
};

// A number laid off: its journal row unless the amount is 0, its Tema row always.
void numberRows(PostingDraft& d, LayOffJournal& j, int n, std::int64_t amount)
{
    if (amount != 0)
        j.row("bolTm", amount, numberBet(n), JournalEntrySettings::Boxes);
    Row tema = temaRow(d, TypeTm);
    tema.emplace_back(numColumn(n), qint64(amount));
    d.append(kTema, std::move(tema));
    d.totals.JineNum[n] += amount;
}

// The j-th position of the chain from s onward, 12 followed by 1.
int chainPosition(int s, int j) { return zodiacPosition(s + j - 1); }

void zodiacRows(PostingDraft& d, LayOffJournal& j)
{
    const AppState& st = d.st;
    const Exposure& e = st.exp;
    for (int s = 1; s <= 12; ++s)
        if (e.MaiPtx[s] > 0) {
            j.row("bolSx", -e.MaiPtx[s], ptxBet(st.SxName[s]), JournalEntrySettings::PtFixed);
            d.ptxPosted = true;
        }
    for (int k = 2; k <= 4; ++k)
        for (int s = 1; s <= 12; ++s)
            if (e.MaiPtlx[k][s] < 0) {
                QString names;
                for (int p = 1; p <= k; ++p)
                    names += st.SxName[chainPosition(s, p)];
                j.row("bolSx", e.MaiPtlx[k][s], ptlBet(k), JournalEntrySettings::PtFixed, names);
            }

    Row ptx = stakeRow(d);
    addOdds(ptx, st.odds.peilv[RowPtSx], st.odds.huishui[RowPtSx]);
    for (int s = 1; s <= 12; ++s)
        if (e.MaiPtx[s] > 0)
            ptx.emplace_back(QStringLiteral("Sx") + QString::number(s), qint64(-e.MaiPtx[s]));
    ptx.emplace_back(QStringLiteral("DuoXiao"), 0);
    d.append(QStringLiteral("PtShengxiao"), std::move(ptx));

    for (int k = 2; k <= 4; ++k)
        for (int s = 1; s <= 12; ++s)
            if (e.MaiPtlx[k][s] < 0) {
                Row r = stakeRow(d);
                addOdds(r, st.odds.PtlSxPeilv(k), st.odds.PtlSxHuishui(k));
                r.emplace_back(QStringLiteral("Sx") + QString::number(k), qint64(e.MaiPtlx[k][s]));
                for (int p = 1; p <= k; ++p)
                    r.emplace_back(QStringLiteral("S") + QString::number(p), chainPosition(s, p));
                r.emplace_back(QStringLiteral("DuoXiao"), 0);
                d.append(QStringLiteral("PtlShengxiao"), std::move(r));
            }
}

// The limit a lay-off brings the book back under.
enum class LayOffLimit { Loss, PerNumber };

bool layOff(LedgerContext& ledger, LayOffLimit limit)
{
    const bool perNumberLimit = limit == LayOffLimit::PerNumber;
    AppState& st = ledger.state();
    PostingDraft d = newDraft(st, QDateTime::currentDateTime());
    const bool stored = storePosting(ledger, d, [&](PostingDraft& draft, const JournalTail& tail) {
        LayOffJournal j{JournalWriter(draft, tail), draft.st};
        const Exposure& e = st.exp;
        for (int n = 1; n <= 49; ++n) {
            if (perNumberLimit) {
                if (e.MaiJinEPer[n] < 0)
                    numberRows(draft, j, n, e.MaiJinEPer[n]);
            } else if (e.ChaoXian[n] < 0) {
                numberRows(draft, j, n, e.MaiJinE[n]);
            }
        }
        if (!perNumberLimit)
            zodiacRows(draft, j);
    });
    if (!stored)
        return false;
    showPosted(ledger, d.ptxPosted);
    return true;
}

} // namespace

bool Paoshou(LedgerContext& ledger) { return layOff(ledger, LayOffLimit::Loss); }
bool PaoshouPer(LedgerContext& ledger) { return layOff(ledger, LayOffLimit::PerNumber); }

} // namespace ost

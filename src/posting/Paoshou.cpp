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

using Line = LayOffSale;

// Each journal row of a lay-off takes the next batch number: a number's row
// records the boxes, a 平特 row records them as every posting's 平特 rows do.
struct LayOffJournal {
    JournalWriter w;
    const Staking& how;

    void row(const char* flag, std::int64_t money, const QString& bet, JournalEntrySettings settings,
             const QString& beiZhu = QString())
    {
        w.row(flag, bet, QString::number(money), RowBatch::Next, journalSettings(settings, how), beiZhu);
    }
};

// A number laid off: its journal row where it is shown (not at 0), its Tema row always.
void numberRows(PostingDraft& d, LayOffJournal& j, const Line& line)
{
    if (line.shown)
        j.row("bolTm", line.amount, numberBet(line.which), JournalEntrySettings::Boxes);
    Row tema = temaRow(d, TypeTm);
    tema.emplace_back(numColumn(line.which), qint64(line.amount));
    d.append(kTema, std::move(tema));
    d.totals.JineNum[std::size_t(line.which)] += line.amount;
}

// The j-th position of the chain from s onward, 12 followed by 1.
int chainPosition(int s, int j) { return zodiacPosition(s + j - 1); }

// The 平特肖 zodiacs and the chains sold: their journal rows, then the 平特肖
// row with every zodiac sold, then a row per chain.
void zodiacRows(PostingDraft& d, LayOffJournal& j)
{
    const OddsSet& odds = d.st.odds;
    for (const Line& line : d.p.layOff)
        if (line.kind == Line::Kind::Ptx) {
            j.row("bolSx", line.amount, ptxBet(d.sxName[std::size_t(line.which)]), JournalEntrySettings::PtFixed);
            d.ptxPosted = true;
        }
    for (const Line& line : d.p.layOff)
        if (line.kind == Line::Kind::Chain) {
            QString names;
            for (int p = 1; p <= line.size; ++p)
                names += d.sxName[std::size_t(chainPosition(line.which, p))];
            j.row("bolSx", line.amount, ptlBet(line.size), JournalEntrySettings::PtFixed, names);
        }

    Row ptx = stakeRow(d);
    addOdds(ptx, odds.peilv[RowPtSx], odds.huishui[RowPtSx]);
    for (const Line& line : d.p.layOff)
        if (line.kind == Line::Kind::Ptx)
            ptx.emplace_back(QStringLiteral("Sx") + QString::number(line.which), qint64(line.amount));
    ptx.emplace_back(QStringLiteral("DuoXiao"), 0);
    d.append(QStringLiteral("PtShengxiao"), std::move(ptx));

    for (const Line& line : d.p.layOff)
        if (line.kind == Line::Kind::Chain) {
            Row r = stakeRow(d);
            addOdds(r, odds.PtlSxPeilv(line.size), odds.PtlSxHuishui(line.size));
            r.emplace_back(QStringLiteral("Sx") + QString::number(line.size), qint64(line.amount));
            for (int p = 1; p <= line.size; ++p)
                r.emplace_back(QStringLiteral("S") + QString::number(p), chainPosition(line.which, p));
            r.emplace_back(QStringLiteral("DuoXiao"), 0);
            d.append(QStringLiteral("PtlShengxiao"), std::move(r));
        }
}

// What the computation leaves to sell: the numbers over the limit, and
// against the loss limit the 平特肖 zodiacs and the chains over theirs.
Posting layOffPosting(const AppState& st, LayOffLimit limit)
{
    // The boxes and the year stand in the journal rows and bet texts; the
    // selection, the stake and the divisors play no part.
    Posting p = postingOf(st, EntryPath::LayOff);
    p.amount = 0;
    p.items = Selection{};
    p.how.divisors = ItemDivisors{};
    p.limit = limit;
    const Exposure& e = st.exp;
    for (int n = 1; n <= 49; ++n) {
        if (limit == LayOffLimit::PerNumber) {
            if (e.MaiJinEPer[n] < 0)
                p.layOff.push_back({Line::Kind::Number, std::int16_t(n), 0, e.MaiJinEPer[n], true});
        } else if (e.ChaoXian[n] < 0) {
            p.layOff.push_back({Line::Kind::Number, std::int16_t(n), 0, e.MaiJinE[n], e.MaiJinE[n] != 0});
        }
    }
    if (limit == LayOffLimit::PerNumber)
        return p;
    for (int s = 1; s <= 12; ++s)
        if (e.MaiPtx[s] > 0)
            p.layOff.push_back({Line::Kind::Ptx, std::int16_t(s), 0, -e.MaiPtx[s], true});
    for (int k = 2; k <= 4; ++k)
        for (int s = 1; s <= 12; ++s)
            if (e.MaiPtlx[k][s] < 0)
                p.layOff.push_back({Line::Kind::Chain, std::int16_t(s), std::int16_t(k), e.MaiPtlx[k][s], true});
    return p;
}

bool layOff(LedgerContext& ledger, LayOffLimit limit, const QDateTime& when)
{
    if (!ledger.view().settleCustomerBox())
        return false;
    AppState& st = ledger.state();
    PostingDraft d = newDraft(st, layOffPosting(st, limit), when);
    if (!storePosting(ledger, d, layOffRows))
        return false;
    showPosted(ledger, d.ptxPosted);
    return true;
}

} // namespace

void layOffRows(PostingDraft& d, const JournalTail& tail)
{
    LayOffJournal j{JournalWriter(d, tail), d.p.how};
    for (const Line& line : d.p.layOff)
        if (line.kind == Line::Kind::Number)
            numberRows(d, j, line);
    if (d.p.limit == LayOffLimit::Loss)
        zodiacRows(d, j);
}

bool Paoshou(LedgerContext& ledger) { return layOff(ledger, LayOffLimit::Loss, QDateTime::currentDateTime()); }
bool Paoshou(LedgerContext& ledger, const QDateTime& when) { return layOff(ledger, LayOffLimit::Loss, when); }
bool PaoshouPer(LedgerContext& ledger)
{
    return layOff(ledger, LayOffLimit::PerNumber, QDateTime::currentDateTime());
}

} // namespace ost

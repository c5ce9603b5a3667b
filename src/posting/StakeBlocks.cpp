#include "posting/StakeBlocks.h"

#include "model/Amount.h"
#include "model/Numbers.h"
#include "model/Odds.h"
#include "posting/PostingDraft.h"
#include "posting/StakeRows.h"
#include "shell/AppState.h"

namespace ost {

double share(double stake, int divisor, const QString& pattern)
{
    return roundToPattern(stake / divisor, pattern);
}

void addWhole(std::int32_t& total, double amount)
{
    total = static_cast<std::int32_t>(roundHalfEven(double(total) + amount));
}

QString numColumn(int n) { return QStringLiteral("num") + QString::number(n); }

namespace {

// A colour or range kind: its own stake table with the item columns and its
// Tema row, stored only while the box "每码" or "集合散列" is ticked.
struct ItemKind {
    const char* table;
    int temaType;
    OddsRow odds;
    bool temaMeimaAlways; // the Tema row records "每码" as ticked whatever the box says
};

const ItemKind kBose{"Bose", TypeBs, RowBs, false};
const ItemKind kBoseDs{"BoseDs", TypeBsds, RowBsDs, true};
const ItemKind kBoseDx{"BoseDx", TypeBsdx, RowBsDx, true};
const ItemKind kDxDs{"DxDs", TypeDxds, RowDxDs, true};
const ItemKind kDaxiao{"Daxiao", TypeDx, RowDx, false};
const ItemKind kDanshuang{"Danshuang", TypeDs, RowDs, false};
const ItemKind kHedanshuang{"Hedanshuang", TypeHeds, RowHeds, false};

struct KindRows {
    db::Row own;
    db::Row tema;
};

KindRows openKind(const PostingDraft& d, const ItemKind& k)
{
    const AppState& st = d.st;
    KindRows rows{stakeRow(d), temaRow(d, k.temaType)};
    rows.own.emplace_back(QStringLiteral("Meima"), st.bolMeima);
    rows.own.emplace_back(QStringLiteral("Sanlie"), st.bolSanlie);
    addOdds(rows.own, st.odds.peilv[k.odds], st.odds.huishui[k.odds]);
    rows.tema.emplace_back(QStringLiteral("Meima"), k.temaMeimaAlways || st.bolMeima);
    rows.tema.emplace_back(QStringLiteral("Sanlie"), st.bolSanlie);
    return rows;
}

// The Tema row is stored first (when a box asks for it), the kind's row second.
void closeKind(PostingDraft& d, const ItemKind& k, KindRows rows)
{
    if (d.st.bolMeima || d.st.bolSanlie)
        d.append(kTema, std::move(rows.tema));
    d.append(QString::fromLatin1(k.table), std::move(rows.own));
}

void itemKindBlock(PostingDraft& d, const ItemKind& k)
{
    closeKind(d, k, openKind(d, k));
}

} // namespace

void temaBlock(PostingDraft& d)
{
    const AppState& st = d.st;
    const Selection& sel = st.sel;
    db::Row r = temaRow(d, TypeTm);

    int chosen = 0;
    for (int k = 1; k <= 49; ++k)
        chosen += sel.bolSltNum[k] ? 1 : 0;
    // The count kept by the board; should it ever miss the numbers chosen, the
    // stake is shared over those actually chosen.
    const int divisor = sel.nSltNum >= 1 ? sel.nSltNum : chosen;

    if (chosen > 0) {
        const double a = st.bolMeima ? roundToPattern(st.entry.Jine, st.JqFormat)
                                     : share(st.entry.Jine, divisor, st.JqFormat);
        for (int k = 1; k <= 49; ++k)
            if (sel.bolSltNum[k]) {
                d.totals.JineNum[k] += a;
                r.emplace_back(numColumn(k), a);
            }
    }
    d.append(kTema, std::move(r));
}

void boseBlock(PostingDraft& d) { itemKindBlock(d, kBose); }
void boseDsBlock(PostingDraft& d) { itemKindBlock(d, kBoseDs); }
void boseDxBlock(PostingDraft& d) { itemKindBlock(d, kBoseDx); }
void dxDsBlock(PostingDraft& d) { itemKindBlock(d, kDxDs); }
void daxiaoBlock(PostingDraft& d) { itemKindBlock(d, kDaxiao); }
void danshuangBlock(PostingDraft& d) { itemKindBlock(d, kDanshuang); }
void hedanshuangBlock(PostingDraft& d) { itemKindBlock(d, kHedanshuang); }

void stakeBlocks(PostingDraft& d)
{
    temaBlock(d);
    boseBlock(d);
    boseDsBlock(d);
    boseDxBlock(d);
    dxDsBlock(d);
    duoXiaoBlock(d);
    shengxiaoBlock(d);
    daxiaoBlock(d);
    danshuangBlock(d);
    hedanshuangBlock(d);
}

} // namespace ost

#include "posting/Journal.h"

#include "ledger/Selection.h"
#include "model/Amount.h"
#include "posting/PostingDraft.h"
#include "posting/StakeBlocks.h"
#include "ledger/AppState.h"
#include "store/Schema.h"

namespace ost {

namespace {

const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");
const QString kMeima = QStringLiteral("每码");
const QString kMeixiang = QStringLiteral("每项");

// How a row takes its batch number.
enum class Batch {
    SameWhenShared, // 特码: shares the posting's number while the box "每码" is unticked
    SameWhenPerItem, // the other kinds: share it under the option "每项"
    New,            // 平特肖 and 平特连肖: always a new number
};

// Which entry settings a row records.
enum class Settings {
    Boxes,          // Meima and Sanlie from the boxes
    BoxesAndOption, // and hefen from the option
    PtFixed,        // "否", "否", "每项"
    None,           // nothing (多肖)
};

// The keypad's rows: the amount in the precision's pattern, the batch and the
// settings by the rules above.
class KeypadJournal {
public:
    KeypadJournal(PostingDraft& d, JournalTail tail) : w_(d, std::move(tail)), st_(d.st) {}

    void row(const char* flagColumn, const QString& bet, Batch rule, Settings settings,
             const QString& beiZhu = QString())
    {
        const Entry& e = st_.entry;
        const bool share = (rule == Batch::SameWhenShared && !st_.bolMeima)
                           || (rule == Batch::SameWhenPerItem && e.bolMeixiang);
        JournalSettings js;
        switch (settings) {
        case Settings::Boxes:
            js = {yesNoText(st_.bolMeima), yesNoText(st_.bolSanlie), QString()};
            break;
        case Settings::BoxesAndOption:
            js = {yesNoText(st_.bolMeima), yesNoText(st_.bolSanlie), e.bolMeixiang ? kMeixiang : kMeima};
            break;
        case Settings::PtFixed:
            js = {kNo, kNo, kMeixiang};
            break;
        case Settings::None:
            break;
        }
        w_.row(flagColumn, bet, formatAmount(e.Jine, st_.JqFormat), share, js, beiZhu);
    }

    // One row per chosen item of a board kind, with the item's name and a suffix.
    void items(BoardItem item, const char* flagColumn, const QString& suffix = QString())
    {
        const auto flags = itemFlags(st_.sel, item);
        for (int i = 1; i < int(flags.size()); ++i)
            if (flags[i])
                row(flagColumn, itemNames(item)[i] + suffix, Batch::SameWhenPerItem,
                    Settings::BoxesAndOption);
    }

private:
    JournalWriter w_;
    const AppState& st_;
};

} // namespace

QString yesNoText(bool b) { return b ? kYes : kNo; }

JournalWriter::JournalWriter(PostingDraft& d, JournalTail tail) : d_(d), tail_(std::move(tail)) {}

void JournalWriter::row(const char* flagColumn, const QString& bet, const QString& money, bool share,
                        const JournalSettings& settings, const QString& beiZhu)
{
    const qint64 idx = share && tail_.time == d_.betTime ? tail_.idx : tail_.idx + 1;
    db::Row r{{QString::fromLatin1(flagColumn), true},
              {QStringLiteral("Name"), d_.st.CusName},
              {QStringLiteral("idx"), idx},
              {QStringLiteral("Time"), d_.betTime},
              {QStringLiteral("Money"), money}};
    if (!settings.meima.isNull())
        r.emplace_back(QStringLiteral("Meima"), settings.meima);
    if (!settings.sanlie.isNull())
        r.emplace_back(QStringLiteral("Sanlie"), settings.sanlie);
    r.emplace_back(QStringLiteral("Bet"), bet);
    if (!settings.hefen.isNull())
        r.emplace_back(QStringLiteral("hefen"), settings.hefen);
    if (!beiZhu.isNull())
        r.emplace_back(QStringLiteral("BeiZhu"), beiZhu);
    d_.append(kJournalTable, std::move(r), false);
    tail_ = {idx, d_.betTime};
}

void journalBlocks(PostingDraft& d, JournalTail tail)
{
    KeypadJournal w(d, std::move(tail));
    const AppState& st = d.st;
    const Selection& sel = st.sel;

    for (int k = 1; k <= 49; ++k)
        if (sel.bolSltNum[k])
            w.row("bolTm", QStringLiteral("码%1").arg(k), Batch::SameWhenShared, Settings::Boxes);

    for (int z = 1; z <= 12; ++z)
        if (sel.bolSltSx[z])
            w.row("bolSx", st.SxName[z], Batch::SameWhenPerItem, Settings::BoxesAndOption);

    w.items(BoardItem::Bs, "bolBs", QStringLiteral("波"));
    w.items(BoardItem::BsDs, "bolBsds");

    // A 平特肖 bet whose zodiac was never chosen names nothing to stake: it is
    // left out rather than stored as a journal row without its stake.
    if (sel.bolSltPtx && sel.PtxIdx >= 1 && sel.PtxIdx <= 12) {
        w.row("bolSx", QStringLiteral("平特-") + st.SxName[sel.PtxIdx], Batch::New,
              Settings::PtFixed);
        d.ptxPosted = true;
        ptxStakeRow(d);
    }

    for (int n = 2; n <= 4; ++n)
        if (sel.bolSltPtlx[n]) {
            w.row("bolSx", QStringLiteral("平特%1连肖").arg(n), Batch::New, Settings::PtFixed,
                  sel.PtlBeiZhu[n].isNull() ? QStringLiteral("") : sel.PtlBeiZhu[n]);
            ptlStakeRow(d, n);
        }

    w.items(BoardItem::BsDx, "bolBsdx");
    w.items(BoardItem::DxDs, "bolDxds");

    for (int n = 4; n <= 6; ++n)
        if (sel.bolSltDuoXiao[n])
            w.row("bolSx", QStringLiteral("%1肖").arg(n), Batch::SameWhenPerItem, Settings::None,
                  sel.DuoXiaoBeiZhu[n].isNull() ? QStringLiteral("") : sel.DuoXiaoBeiZhu[n]);

    w.items(BoardItem::Dx, "bolDx");
    w.items(BoardItem::Ds, "bolDs");
    w.items(BoardItem::HeDs, "bolHeDs");
}

} // namespace ost

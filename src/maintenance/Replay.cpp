#include "maintenance/Replay.h"

#include "ledger/AppState.h"
#include "maintenance/TimeRows.h"
#include "model/Amount.h"
#include "model/Items.h"
#include "posting/Addict.h"
#include "posting/Journal.h"
#include "posting/Paoshou.h"
#include "quickpost/QuickPost.h"

#include <array>
#include <span>

namespace ost {

namespace {

constexpr int kJournal = -1;

// How many postings are made again at the most in reading one customer's rows
// of a time string: rows that no staking stores are given up after them.
constexpr int kReplayBudget = 20000;

// How far the postings read so far reach into each table's rows of the group.
struct Cursor {
    std::size_t journal = 0;
    std::array<std::size_t, kStakeTables> stakes{};

    bool atEnd(const CustomerRows& g) const
    {
        for (int t = 0; t < kStakeTables; ++t)
            if (stakes[std::size_t(t)] < g.stakes[std::size_t(t)].size())
                return false;
        return journal == g.journal.size();
    }
};

// The amount a journal row holds, when it is a stake the entry paths can post.
std::optional<std::int32_t> journalAmount(const StoredTable& j, std::size_t row)
{
    const auto v = j.number(row, j.column(QStringLiteral("Money")));
    if (!v || roundHalfEven(*v) != *v)
        return std::nullopt;
    return toInt32(*v);
}

// The item a stored journal row records: one kind flag set, and its bet text.
std::optional<JournalItem> storedItem(const AppState& st, const StoredTable& j, std::size_t row)
{
    QString flag;
    for (int c = 0; c < j.width; ++c)
        if (j.columnNames[c].startsWith(QLatin1String("bol"), Qt::CaseInsensitive)
            && j.number(row, c).value_or(0) != 0) {
            if (!flag.isEmpty())
                return std::nullopt; // no posting sets two kinds on one row
            flag = j.columnNames[c];
        }
    return journalItem(flag, j.cell(row, j.column(QStringLiteral("Bet"))).toString(), st.SxName);
}

// The rows of a stake table that the group holds from the cursor on.
std::vector<std::size_t> ahead(const CustomerRows& g, const Cursor& cur, StakeTable t)
{
    const auto& all = g.stakes[std::size_t(t)];
    return {all.begin() + std::ptrdiff_t(cur.stakes[std::size_t(t)]), all.end()};
}

// The items of the journal rows [cur.journal, cur.journal + count) chosen on a
// board: a chain's zodiacs from the next chain rows, a multi-zodiac pick's
// from the next multi-zodiac rows, as the posting stores them after the
// journal's. False when a row records no item a posting writes.
bool chooseItems(const AppState& st, const TimeRows& rows, const CustomerRows& g, const Cursor& cur, std::size_t count,
                 Selection& sel)
{
    sel = Selection{};
    const StoredTable& ptl = rows.stake(StakeTable::PtlShengxiao);
    const StoredTable& sx = rows.stake(StakeTable::Shengxiao);
    const auto chains = ahead(g, cur, StakeTable::PtlShengxiao);
    std::vector<std::size_t> picks;
    for (const std::size_t r : ahead(g, cur, StakeTable::Shengxiao))
        if (sx.number(r, sx.column(QStringLiteral("DuoXiao"))).value_or(0) >= 4)
            picks.push_back(r);
    std::size_t chainsRead = 0, picksRead = 0;

    const StoredTable& j = rows.journal;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t row = g.journal[cur.journal + k];
        const auto item = storedItem(st, j, row);
        if (!item)
            return false;
        const auto i = std::size_t(item->index);
        const QString beiZhu = j.cell(row, j.column(QStringLiteral("BeiZhu"))).toString();
        switch (item->block) {
        case JournalBlock::Numbers:
            if (!sel.bolSltNum[i]) {
                sel.bolSltNum[i] = true;
                ++sel.nSltNum;
            }
            break;
        case JournalBlock::Zodiacs: sel.bolSltSx[i] = true; break;
        case JournalBlock::Ptx:
            sel.bolSltPtx = true;
            sel.PtxIdx = std::int16_t(i);
            break;
        case JournalBlock::Ptlx:
            sel.bolSltPtlx[i] = true;
            sel.PtlBeiZhu[i] = beiZhu;
            if (chainsRead < chains.size()) {
                const std::size_t c = chains[chainsRead++];
                for (std::size_t p = 1; p <= i; ++p)
                    sel.PtlSx[i][p] = std::int16_t(
                        ptl.number(c, ptl.column(QStringLiteral("S") + QString::number(p))).value_or(0));
            }
            break;
        case JournalBlock::DuoXiao:
            sel.bolSltDuoXiao[i] = true;
            sel.DuoXiaoBeiZhu[i] = beiZhu;
            if (picksRead < picks.size()) {
                const std::size_t c = picks[picksRead++];
                std::size_t p = 1;
                for (int z = 1; z <= kZodiacs && p <= i; ++z)
                    if (sx.number(c, sx.column(QStringLiteral("Sx") + QString::number(z))))
                        sel.DuoXiaoSx[i][p++] = std::int16_t(z);
            }
            break;
        default: itemFlags(sel, item->board)[i] = true; break;
        }
    }
    return true;
}

// The group's next row of a stake table from the cursor on that holds
// `value` in `column` (any row without a column), if there is one.
std::optional<std::size_t> nextRow(const TimeRows& rows, const CustomerRows& g, const Cursor& cur, StakeTable t,
                                   const char* column = nullptr, double value = 0)
{
    const StoredTable& tb = rows.stake(t);
    for (const std::size_t r : ahead(g, cur, t))
        if (!column || tb.number(r, tb.column(QString::fromLatin1(column))).value_or(0) == value)
            return r;
    return std::nullopt;
}

// Whether the chosen items of each kind are those a posting's next rows
// stake: every keypad and amount-menu posting stores one special-number row
// of kind 0 with a column for each chosen number, one plain zodiac row with a
// column for each chosen zodiac and one row of each colour and range table
// with a column for each chosen item.
bool itemsAgree(const TimeRows& rows, const CustomerRows& g, const Cursor& cur, const Selection& sel)
{
    const auto agree = [&](std::optional<std::size_t> row, StakeTable t, const char* prefix,
                           std::span<const bool> chosen) {
        if (!row)
            return false;
        const StoredTable& tb = rows.stake(t);
        for (std::size_t i = 1; i < chosen.size(); ++i)
            if (tb.number(*row, tb.column(QString::fromLatin1(prefix) + QString::number(i))).has_value() != chosen[i])
                return false;
        return true;
    };
    if (!agree(nextRow(rows, g, cur, StakeTable::Tema, "Type", TypeTm), StakeTable::Tema, "num", sel.bolSltNum)
        || !agree(nextRow(rows, g, cur, StakeTable::Shengxiao, "DuoXiao", 0), StakeTable::Shengxiao, "Sx",
                  sel.bolSltSx))
        return false;
    for (const BoardItem item : {BoardItem::Bs, BoardItem::Bsds, BoardItem::BsDx, BoardItem::DxDs, BoardItem::Dx,
                                 BoardItem::Ds, BoardItem::HeDs}) {
        const ItemKindInfo& info = itemKindInfo(*itemKindOf(item));
        if (!agree(nextRow(rows, g, cur, info.table), info.table, info.column, itemFlags(sel, item)))
            return false;
    }
    return true;
}

// What the rows record of how a run of journal rows was staked. The boxes as
// a number's, a zodiac's or an item's row records them (a 大小单双 row of the
// amount menu records "每码" as ticked whatever the box said); the option as
// the plain zodiac row records it (both paths write it there), and the path
// where a zodiac's or an item's row records the option too (the keypad) or
// records "每码" under "每项" (the amount menu); the amount's decimals, which
// the keypad writes in the precision's pattern, to try first.
struct Recorded {
    std::optional<bool> meima, sanlie, meixiang;
    std::optional<EntryPath> path;
    int decimals = 0;
};

Recorded recorded(const AppState& st, const TimeRows& rows, const CustomerRows& g, const Cursor& cur, std::size_t count)
{
    Recorded r;
    r.decimals = st.TzJq;
    const StoredTable& j = rows.journal;
    const auto text = [&](std::size_t row, const char* column) {
        return j.cell(row, j.column(QString::fromLatin1(column))).toString();
    };
    const StoredTable& sx = rows.stake(StakeTable::Shengxiao);
    if (const auto own = nextRow(rows, g, cur, StakeTable::Shengxiao, "DuoXiao", 0))
        r.meixiang = sx.number(*own, sx.column(QStringLiteral("Meima"))).value_or(0) == 0;
    if (count == 0)
        return r;
    const QString money = text(g.journal[cur.journal], "Money");
    const auto point = money.indexOf(u'.');
    r.decimals = point < 0 ? 0 : int(money.size() - point - 1);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t row = g.journal[cur.journal + k];
        const auto item = storedItem(st, j, row);
        if (!item || item->block == JournalBlock::Ptx || item->block == JournalBlock::Ptlx
            || item->block == JournalBlock::DuoXiao)
            continue;
        r.sanlie = text(row, "Sanlie") == QStringLiteral("是");
        if (item->block != JournalBlock::DxDs && !r.meima)
            r.meima = text(row, "Meima") == QStringLiteral("是");
        if (item->block != JournalBlock::Numbers && r.meixiang && *r.meixiang && !r.path)
            r.path = text(row, "hefen") == QStringLiteral("每项") ? EntryPath::Keypad : EntryPath::AmountMenu;
    }
    return r;
}

// The recorded value alone, or both with the one in force now first.
std::vector<bool> either(std::optional<bool> known, bool now)
{
    return known ? std::vector<bool>{*known} : std::vector<bool>{now, !now};
}

// Every way the posting may have been staked that the rows leave open, in the
// order they are tried: the settings in force now first. Ign49 and Szty are
// taken as they stand where no zodiac and no item is chosen, since nothing
// else reads them; SXRHM also decides whether the keypad stores a zodiac's
// special-number row at all. The keypad's divisors are its counts under
// "每项" or the fill-in sheet's 1; the amount menu's are 1 but for 波色单双
// and 波色大小, 1 to 6 each.
std::vector<Staking> stakings(const AppState& st, const Recorded& rec, const Selection& sel)
{
    const auto any = [](auto flags) {
        for (bool f : flags)
            if (f)
                return true;
        return false;
    };
    const bool read = any(sel.bolSltSx) || any(sel.bolSltBs) || any(sel.bolSltBsds) || any(sel.bolSltBsdx)
                      || any(sel.bolSltDxds) || any(sel.bolSltDx) || any(sel.bolSltDs) || any(sel.bolSltHeds);
    const auto counts = [](bool chosen) {
        return chosen ? std::vector<std::int16_t>{1, 2, 3, 4, 5, 6} : std::vector<std::int16_t>{1};
    };
    std::vector<int> decimals{rec.decimals};
    for (int d = 0; d <= 2; ++d)
        if (d != rec.decimals)
            decimals.push_back(d);
    std::vector<EntryPath> paths{EntryPath::Keypad, EntryPath::AmountMenu};
    if (rec.path)
        paths = {*rec.path};

    std::vector<Staking> out;
    for (const EntryPath path : paths) {
        const bool keypad = path == EntryPath::Keypad;
        for (const bool meima : either(rec.meima, st.bolMeima))
            for (const bool sanlie : either(rec.sanlie, st.bolSanlie))
                for (const bool meixiang : either(rec.meixiang, st.entry.bolMeixiang))
                    for (const int dec : keypad ? decimals : std::vector<int>{0})
                        for (const bool itemCounts : keypad && meixiang ? std::vector<bool>{true, false}
                                                                        : std::vector<bool>{false})
                            for (const auto nBsds : counts(!keypad && any(sel.bolSltBsds)))
                                for (const auto nBsdx : counts(!keypad && any(sel.bolSltBsdx)))
                                    for (const bool ign49 : either(read ? std::nullopt : std::optional(st.bolIgn49), st.bolIgn49))
                                        for (const bool sxrhm : either(std::nullopt, st.bolSxRHm))
                                            for (const bool szty : either(read ? std::nullopt : std::optional(st.bolSzty), st.bolSzty)) {
                                                Staking k{path, meima, sanlie, meixiang, ign49, sxrhm, szty,
                                                          std::int16_t(dec), countedDivisors(sel, itemCounts)};
                                                k.divisors.nBsds = keypad ? k.divisors.nBsds : nBsds;
                                                k.divisors.nBsdx = keypad ? k.divisors.nBsdx : nBsdx;
                                                out.push_back(k);
                                            }
    }
    return out;
}

// What reading a customer's postings goes by: his rows, the state whose odds
// the rows are made with, and how many more postings may be made before the
// rows are given up.
struct Reading {
    const AppState& st;
    const TimeRows& rows;
    const CustomerRows& g;
    QString name;
    std::optional<std::int64_t> waysOf;
    int budget = kReplayBudget;
};

// The posting of the selection at the amount under a staking.
Posting postingAs(const Reading& r, const Staking& k, const Selection& sel, std::int32_t amount)
{
    Posting p;
    p.how = k;
    p.amount = amount;
    p.items = sel;
    p.year = r.st.Year;
    return p;
}

// Whether the posting stores the group's next rows: its journal rows the
// `count` from the cursor on, each stake row the next of its table. The rows
// matched are listed in the posting's order.
bool sameRows(const Reading& r, const Posting& p, const Cursor& cur, std::size_t count, std::vector<RowRef>& refs)
{
    refs.clear();
    std::size_t journal = 0;
    std::array<std::size_t, kStakeTables> taken{};
    for (const auto& w : postingRows(r.st, p, r.name, QString())) {
        if (!w.stake) {
            if (journal == count)
                return false;
            const std::size_t row = r.g.journal[cur.journal + journal++];
            if (!r.rows.journal.holds(row, w.row, StoredTable::Kind::Journal))
                return false;
            refs.push_back({kJournal, row});
            continue;
        }
        const auto table = stakeTableOf(w.table);
        if (!table)
            return false;
        const auto t = std::size_t(*table);
        const std::size_t at = cur.stakes[t] + taken[t]++;
        if (at >= r.g.stakes[t].size() || !r.rows.stakes[t].holds(r.g.stakes[t][at], w.row, StoredTable::Kind::Stake))
            return false;
        refs.push_back({int(t), r.g.stakes[t][at]});
    }
    return journal == count;
}

// How many journal rows from the cursor on hold the same amount: no posting's
// rows reach past them.
std::size_t sameAmountRun(const StoredTable& j, const CustomerRows& g, const Cursor& cur)
{
    std::size_t n = 0;
    const auto first = cur.journal < g.journal.size() ? journalAmount(j, g.journal[cur.journal]) : std::nullopt;
    while (first && cur.journal + n < g.journal.size() && journalAmount(j, g.journal[cur.journal + n]) == first)
        ++n;
    return n;
}

// Every way among the stakings that stores the posting's very rows.
void listWays(Reading& r, const std::vector<Staking>& ks, const Cursor& cur, std::size_t count, ReplayedPosting& p)
{
    std::vector<RowRef> refs;
    for (const Staking& k : ks) {
        const Posting way = postingAs(r, k, p.posting.items, p.amount.value_or(0));
        if (sameRows(r, way, cur, count, refs) && refs == p.rows)
            p.ways.push_back(way);
    }
}

// Reads the postings of the group from the cursor on: the next posting is the
// fewest journal rows from there (none last: a posting of nothing chosen)
// that some staking stores together with the group's next stake rows, such
// that the postings after it read too. True when the rows are read to their end.
bool readFrom(Reading& r, const Cursor& cur, std::vector<ReplayedPosting>& out)
{
    if (cur.atEnd(r.g))
        return true;
    const std::size_t longest = sameAmountRun(r.rows.journal, r.g, cur);
    for (std::size_t count = longest > 0 ? 1 : 0;; count = count == longest ? 0 : count + 1) {
        Selection sel;
        if (chooseItems(r.st, r.rows, r.g, cur, count, sel) && itemsAgree(r.rows, r.g, cur, sel)) {
            ReplayedPosting p;
            if (count > 0)
                p.amount = journalAmount(r.rows.journal, r.g.journal[cur.journal]);
            const auto ks = stakings(r.st, recorded(r.st, r.rows, r.g, cur, count), sel);
            for (const Staking& k : ks) {
                if (r.budget-- <= 0)
                    return false;
                p.posting = postingAs(r, k, sel, p.amount.value_or(0));
                if (!sameRows(r, p.posting, cur, count, p.rows))
                    continue;
                Cursor next = cur;
                next.journal += count;
                for (const RowRef& ref : p.rows)
                    if (ref.table != kJournal)
                        ++next.stakes[std::size_t(ref.table)];
                const std::size_t at = out.size();
                out.push_back(p);
                if (readFrom(r, next, out)) {
                    if (r.waysOf && p.amount && *p.amount == *r.waysOf)
                        listWays(r, ks, cur, count, out[at]);
                    return true;
                }
                out.pop_back();
            }
        }
        if (count == 0)
            return false;
    }
}

} // namespace

std::vector<PostingDraft::StoredRow> postingRows(const AppState& st, const Posting& p, const QString& name,
                                                 const QString& time)
{
    PostingDraft d = newDraft(st, p, name, time);
    // After a journal tail of another time: every batch number counts from 1.
    const JournalTail tail{0, QStringLiteral("-")};
    switch (p.how.path) {
    case EntryPath::Keypad: addictRows(d, tail); break;
    case EntryPath::AmountMenu: quickRows(d, tail); break;
    case EntryPath::LayOff: layOffRows(d, tail); break;
    }
    return std::move(d.rows);
}

std::optional<std::vector<ReplayedPosting>> replayPostings(const AppState& st, const TimeRows& rows,
                                                           const CustomerRows& own, const QString& name,
                                                           std::optional<std::int64_t> waysOf)
{
    Reading r{st, rows, own, name, waysOf};
    std::vector<ReplayedPosting> out;
    if (!readFrom(r, Cursor{}, out))
        return std::nullopt;
    return out;
}

} // namespace ost

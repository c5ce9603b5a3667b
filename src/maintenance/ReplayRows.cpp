/*
 * Reads one customer's stored rows of a time string into what the read-back of postings needs, and
 * works out the ways of staking those rows leave open. The constructor reads, once, each journal
 * row's whole amount, the runs of equal amounts, twelve years' zodiac names and the stake tables'
 * column indexes; journal items are read per name year on first need. A Cursor marks how far the
 * postings already read reach, and chooseItems, stakedItems and recorded read forward from it
 * without moving it. itemsAgree, itemsWithin and stakings then test or widen what those return.
 */
#include "maintenance/ReplayRows.h"

#include "ledger/AppState.h"
#include "model/Amount.h"
#include "model/Items.h"
#include "model/Numbers.h"

namespace ost {

namespace {

// The seven colour and range kinds, in the order StakedItems::items and itemColumns_ keep them;
// kindIndex gives each one's slot.
constexpr BoardItem kBoardItemKinds[] = {BoardItem::Bs, BoardItem::Bsds, BoardItem::BsDx, BoardItem::DxDs,
                                    BoardItem::Dx, BoardItem::Ds,   BoardItem::HeDs};

std::size_t kindIndex(BoardItem item) { return std::size_t(item) - std::size_t(BoardItem::Bs); }

// The item a stored journal row records: one kind flag set, and its bet text.
std::optional<JournalItem> storedItem(const StoredTable& j, std::size_t row, const std::array<QString, 13>& names)
{
    // A "bol..." column whose number is non-zero marks the row's kind; a missing cell counts as 0.
    QString flag;
    for (int c = 0; c < j.width; ++c)
        if (j.columnNames[c].startsWith(QLatin1String("bol"), Qt::CaseInsensitive)
            && j.number(row, c).value_or(0) != 0) {
            if (!flag.isEmpty())
                return std::nullopt; // no posting sets two kinds on one row
            flag = j.columnNames[c];
        }
    // With no flag set, flag stays empty and journalItem gets an empty kind with the Bet text.
    return journalItem(flag, j.cell(row, j.column(QStringLiteral("Bet"))).toString(), names);
}

// Sets a chosen flag; false when it was chosen already.
bool choose(bool& flag)
{
    // A second choice of one item within a run means the run is not one posting's rows, so callers
    // give it up.
    if (flag)
        return false;
    flag = true;
    return true;
}

// Whether every chosen index from 1 on is also staked; slot 0 is never compared, here or in
// sameFlags.
template <std::size_t N>
bool within(const std::array<bool, N>& chosen, const std::array<bool, N>& staked)
{
    for (std::size_t i = 1; i < N; ++i)
        if (chosen[i] && !staked[i])
            return false;
    return true;
}

// Exact agreement where the staked array may be shorter: an index at or past M counts as unstaked,
// so it must be unchosen too.
template <std::size_t N, std::size_t M>
bool sameFlags(const std::array<bool, N>& chosen, const std::array<bool, M>& staked)
{
    for (std::size_t i = 1; i < N; ++i)
        if (chosen[i] != (i < M && staked[i]))
            return false;
    return true;
}

} // namespace

// Done only when the journal and every stake table's list are used up, not the journal alone.
bool Cursor::atEnd(const CustomerRows& g) const
{
    for (int t = 0; t < kStakeTables; ++t)
        if (stakes[std::size_t(t)] < g.stakes[std::size_t(t)].size())
            return false;
    return journal == g.journal.size();
}

// Rejects amounts with a fraction: 10.0 gives 10, 10.5 gives nullopt, as does a cell numberOf
// cannot read.
std::optional<std::int32_t> wholeAmount(const QVariant& money)
{
    const auto v = numberOf(money);
    if (!v || roundHalfEven(*v) != *v)
        return std::nullopt;
    return toInt32(*v);
}

RecordedRows::RecordedRows(const AppState& st, const TimeRows& rows, const CustomerRows& g)
    : st_(st), rows_(rows), g_(g), runEnds_(g.journal.size())
{
    const StoredTable& j = rows.journal;
    const int money = j.column(QStringLiteral("Money"));
    for (const std::size_t r : g.journal)
        amounts_.push_back(wholeAmount(j.cell(r, money)));
    // Built from the last row back: a row whose amount equals the next one's shares that row's
    // end. Amounts 10, 10, 5 give ends 2, 2, 3, so sameAmountRun(0) is 2 and sameAmountRun(2) is
    // 1.
    for (std::size_t i = g.journal.size(); i-- > 0;)
        runEnds_[i] = i + 1 < g.journal.size() && amounts_[i] && amounts_[i] == amounts_[i + 1] ? runEnds_[i + 1] : i + 1;
    // Index 0 keeps the state's own names; each k from 1 builds those of the year k years before
    // the state's.
    for (int k = 0; k < kNameYears; ++k)
        names_[std::size_t(k)] = k == 0 ? st.SxName : buildSxNames(year(k));
    // Fills slots 1 on with the columns named prefix plus index, such as "num1"; slot 0 stays 0
    // and no reader uses it.
    const auto columns = [](const StoredTable& t, const char* prefix, std::span<int> into) {
        for (std::size_t i = 1; i < into.size(); ++i)
            into[i] = t.column(QString::fromLatin1(prefix) + QString::number(i));
    };
    columns(rows.stake(StakeTable::Tema), "num", numberColumns_);
    columns(rows.stake(StakeTable::Shengxiao), "Sx", zodiacColumns_);
    columns(rows.stake(StakeTable::PtlShengxiao), "S", chainColumns_);
    for (const BoardItem item : kBoardItemKinds) {
        const ItemKindInfo& info = itemKindInfo(*itemKindOf(item));
        // Only as many columns as the kind has items are looked up; the rest of its row of
        // itemColumns_ stays 0.
        columns(rows.stake(info.table), info.column,
                std::span<int>(itemColumns_[kindIndex(item)]).first(std::size_t(info.items) + 1));
    }
}

std::int16_t RecordedRows::year(int k) const { return std::int16_t(st_.Year - k); }

std::size_t RecordedRows::sameAmountRun(std::size_t place) const
{
    // Zero past the end or where the row's amount is not whole, though runEnds_ still holds place
    // + 1 there.
    return place < amounts_.size() && amounts_[place] ? runEnds_[place] - place : 0;
}

const std::optional<JournalItem>& RecordedRows::item(std::size_t place, int k)
{
    auto& items = items_[std::size_t(k)];
    // All the customer's journal rows are read under year k's names at once; the vector is not
    // touched again, so the returned reference stays valid.
    if (items.empty())
        for (const std::size_t r : g_.journal)
            items.push_back(storedItem(rows_.journal, r, names_[std::size_t(k)]));
    return items[place];
}

bool RecordedRows::namesZodiacs(std::size_t place, std::size_t count)
{
    // Checked under the state's own names only; a row that reads as no item does not count.
    for (std::size_t i = place; i < place + count; ++i)
        if (const auto& it = item(i, 0); it && (it->block == JournalBlock::Zodiacs || it->block == JournalBlock::Ptx))
            return true;
    return false;
}

std::optional<std::size_t> RecordedRows::nextRow(const Cursor& cur, StakeTable t, int column, double value) const
{
    const StoredTable& tb = rows_.stake(t);
    const auto& all = g_.stakes[std::size_t(t)];
    // Searches from the cursor's place without moving it; a missing cell counts as 0, so value 0
    // also matches empty cells, and a column below 0 takes the next row whatever it holds.
    for (std::size_t i = cur.stakes[std::size_t(t)]; i < all.size(); ++i)
        if (column < 0 || tb.number(all[i], column).value_or(0) == value)
            return all[i];
    return std::nullopt;
}

bool RecordedRows::chooseItems(const Cursor& cur, std::size_t count, int k, Selection& sel)
{
    // sel is reset first, so on false it holds a partial choice the caller must not use.
    sel = Selection{};
    const StoredTable& ptl = rows_.stake(StakeTable::PtlShengxiao);
    const StoredTable& sx = rows_.stake(StakeTable::Shengxiao);
    const int duoXiao = sx.column(QStringLiteral("DuoXiao"));
    const auto& chains = g_.stakes[std::size_t(StakeTable::PtlShengxiao)];
    const auto& zodiacRows = g_.stakes[std::size_t(StakeTable::Shengxiao)];
    // Local copies: chain and multi-zodiac rows are taken in turn as Ptlx and DuoXiao rows come
    // up, while cur itself stays put.
    std::size_t chain = cur.stakes[std::size_t(StakeTable::PtlShengxiao)];
    std::size_t pick = cur.stakes[std::size_t(StakeTable::Shengxiao)];

    const StoredTable& j = rows_.journal;
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t place = cur.journal + n;
        const auto& it = item(place, k);
        if (!it)
            return false;
        const auto i = std::size_t(it->index);
        const QString beiZhu = j.cell(g_.journal[place], j.column(QStringLiteral("BeiZhu"))).toString();
        switch (it->block) {
        case JournalBlock::Numbers:
            if (!choose(sel.bolSltNum[i]))
                return false;
            ++sel.nSltNum;
            break;
        case JournalBlock::Zodiacs:
            if (!choose(sel.bolSltSx[i]))
                return false;
            break;
        case JournalBlock::Ptx:
            if (!choose(sel.bolSltPtx))
                return false;
            sel.PtxIdx = std::int16_t(i);
            break;
        case JournalBlock::Ptlx:
            if (!choose(sel.bolSltPtlx[i]))
                return false;
            sel.PtlBeiZhu[i] = beiZhu;
            // A chain of i zodiacs reads positions S1 to Si of the next chain row; with no chain
            // row left, PtlSx stays as reset.
            if (chain < chains.size()) {
                const std::size_t c = chains[chain++];
                for (std::size_t p = 1; p <= i; ++p)
                    sel.PtlSx[i][p] = std::int16_t(ptl.number(c, chainColumns_[p]).value_or(0));
            }
            break;
        case JournalBlock::DuoXiao:
            if (!choose(sel.bolSltDuoXiao[i]))
                return false;
            sel.DuoXiaoBeiZhu[i] = beiZhu;
            // Rows whose DuoXiao reads below 4 (empty counts as 0) are skipped as not multi-zodiac
            // rows.
            while (pick < zodiacRows.size() && sx.number(zodiacRows[pick], duoXiao).value_or(0) < 4)
                ++pick;
            if (pick < zodiacRows.size()) {
                const std::size_t c = zodiacRows[pick++];
                std::size_t p = 1;
                // The first i zodiacs that hold a number on that row, in zodiac order, fill
                // DuoXiaoSx[i][1..i]; fewer may be found.
                for (int z = 1; z <= kZodiacs && p <= i; ++z)
                    if (sx.number(c, zodiacColumns_[std::size_t(z)]))
                        sel.DuoXiaoSx[i][p++] = std::int16_t(z);
            }
            break;
        default:
            if (!choose(itemFlags(sel, it->board)[i]))
                return false;
            break;
        }
    }
    return true;
}

std::optional<StakedItems> RecordedRows::stakedItems(const Cursor& cur) const
{
    StakedItems out;
    const auto read = [&](std::optional<std::size_t> row, StakeTable t, std::span<const int> columns,
                          std::span<bool> flags) {
        if (!row)
            return false;
        const StoredTable& tb = rows_.stake(t);
        // An item counts as staked when its cell holds any number at all, zero included.
        for (std::size_t i = 1; i < flags.size(); ++i)
            flags[i] = tb.number(*row, columns[i]).has_value();
        return true;
    };
    const StoredTable& tema = rows_.stake(StakeTable::Tema);
    const StoredTable& sx = rows_.stake(StakeTable::Shengxiao);
    // The special-number row must be of type TypeTm and the zodiac row a plain one (DuoXiao 0 or
    // empty); each item kind takes its table's next row of any kind.
    if (!read(nextRow(cur, StakeTable::Tema, tema.column(QStringLiteral("Type")), TypeTm), StakeTable::Tema,
              numberColumns_, out.numbers)
        || !read(nextRow(cur, StakeTable::Shengxiao, sx.column(QStringLiteral("DuoXiao")), 0), StakeTable::Shengxiao,
                 zodiacColumns_, out.zodiacs))
        return std::nullopt;
    for (const BoardItem item : kBoardItemKinds) {
        const ItemKindInfo& info = itemKindInfo(*itemKindOf(item));
        auto& flags = out.items[kindIndex(item)];
        if (!read(nextRow(cur, info.table), info.table, itemColumns_[kindIndex(item)],
                  std::span<bool>(flags).first(std::size_t(info.items) + 1)))
            return std::nullopt;
    }
    return out;
}

bool itemsAgree(const StakedItems& staked, const Selection& sel)
{
    if (!sameFlags(sel.bolSltNum, staked.numbers) || !sameFlags(sel.bolSltSx, staked.zodiacs))
        return false;
    for (const BoardItem item : kBoardItemKinds) {
        const auto chosen = itemFlags(sel, item);
        const auto& flags = staked.items[kindIndex(item)];
        for (std::size_t i = 1; i < chosen.size(); ++i)
            if (chosen[i] != flags[i])
                return false;
    }
    return true;
}

bool itemsWithin(const StakedItems& staked, const Selection& sel)
{
    // Unlike itemsAgree, zodiacs are not checked, and numbers and items need only be a subset of
    // what is staked.
    if (!within(sel.bolSltNum, staked.numbers))
        return false;
    for (const BoardItem item : kBoardItemKinds) {
        const auto chosen = itemFlags(sel, item);
        const auto& flags = staked.items[kindIndex(item)];
        for (std::size_t i = 1; i < chosen.size(); ++i)
            if (chosen[i] && !flags[i])
                return false;
    }
    return true;
}

Recorded RecordedRows::recorded(const Cursor& cur, std::size_t count)
{
    Recorded r;
    r.decimals = st_.TzJq;
    const StoredTable& j = rows_.journal;
    const auto text = [&](std::size_t row, const char* column) {
        return j.cell(row, j.column(QString::fromLatin1(column))).toString();
    };
    const StoredTable& sx = rows_.stake(StakeTable::Shengxiao);
    // The plain zodiac row's Meima reads as the option: 0 or empty gives true.
    if (const auto own = nextRow(cur, StakeTable::Shengxiao, sx.column(QStringLiteral("DuoXiao")), 0))
        r.meixiang = sx.number(*own, sx.column(QStringLiteral("Meima"))).value_or(0) == 0;
    if (count == 0)
        return r;
    const QString money = text(g_.journal[cur.journal], "Money");
    const auto point = money.indexOf(u'.');
    // The decimals as the first row's Money text writes them: "12.50" gives 2, "12" gives 0.
    r.decimals = point < 0 ? 0 : int(money.size() - point - 1);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t row = g_.journal[cur.journal + k];
        const auto& it = item(cur.journal + k, 0);
        // Chain, multi-zodiac and 平特肖 rows are passed over for these boxes.
        if (!it || it->block == JournalBlock::Ptx || it->block == JournalBlock::Ptlx
            || it->block == JournalBlock::DuoXiao)
            continue;
        // Overwritten on each row taken, so the last such row of the run decides sanlie.
        r.sanlie = text(row, "Sanlie") == QStringLiteral("是");
        // meima is taken from the first row that is not 大小单双 and then kept, whatever it says.
        if (it->block != JournalBlock::DxDs && !r.meima)
            r.meima = text(row, "Meima") == QStringLiteral("是");
        // Read only while the option is known to be set, from the first non-number row; "每项" gives
        // the keypad, any other text the amount menu.
        if (it->block != JournalBlock::Numbers && r.meixiang && *r.meixiang && !r.path)
            r.path = text(row, "hefen") == QStringLiteral("每项") ? EntryPath::Keypad : EntryPath::AmountMenu;
    }
    return r;
}

namespace {

// The recorded value alone, or both with the one in force now first.
std::vector<bool> either(std::optional<bool> known, bool now)
{
    // either(true, x) gives {true}; either(nullopt, false) gives {false, true}.
    return known ? std::vector<bool>{*known} : std::vector<bool>{now, !now};
}

} // namespace

// The settings in force now are tried first. Ign49 and Szty are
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
    // Whether a zodiac or any board item is chosen; only then are Ign49 and Szty tried both ways.
    const bool read = any(sel.bolSltSx) || any(sel.bolSltBs) || any(sel.bolSltBsds) || any(sel.bolSltBsdx)
                      || any(sel.bolSltDxds) || any(sel.bolSltDx) || any(sel.bolSltDs) || any(sel.bolSltHeds);
    const auto counts = [](bool chosen) {
        return chosen ? std::vector<std::int16_t>{1, 2, 3, 4, 5, 6} : std::vector<std::int16_t>{1};
    };
    // The recorded decimals first, then the rest of 0 to 2: 1 gives 1, 0, 2 and 3 gives 3, 0, 1,
    // 2.
    std::vector<int> decimals{rec.decimals};
    for (int d = 0; d <= 2; ++d)
        if (d != rec.decimals)
            decimals.push_back(d);
    std::vector<EntryPath> paths{EntryPath::Keypad, EntryPath::AmountMenu};
    if (rec.path)
        paths = {*rec.path};

    std::vector<Staking> out;
    // Each combination of the loops below is one Staking. With nothing recorded or read, decimals
    // within 0 to 2 and no Bsds or Bsdx item chosen, the keypad gives 4 box pairs × (3 × 2 + 3 ×
    // 1) × 2 SXRHM, 72, and the amount menu 4 × 2 × 2, 16: 88 in all.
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
                                                // The keypad keeps the divisors countedDivisors
                                                // gives; the amount menu replaces these two with the
                                                // 1 to 6 of the loops above.
                                                k.divisors.nBsds = keypad ? k.divisors.nBsds : nBsds;
                                                k.divisors.nBsdx = keypad ? k.divisors.nBsdx : nBsdx;
                                                out.push_back(k);
                                            }
    }
    return out;
}

} // namespace ost

#include "maintenance/KeptRows.h"

#include "store/Schema.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <deque>
#include <optional>

namespace ost {

namespace {

constexpr int kJournal = -1;

// The customer's rows of the time string, each bound to one kept posting at
// the most. Tables are numbered as RowRef numbers them (the journal -1).
class Claims {
public:
    Claims(const TimeRows& rows, const CustomerRows& own) : rows_(rows), own_(own)
    {
        claimed_[0].assign(own.journal.size(), false);
        for (std::size_t t = 0; t < own.stakes.size(); ++t)
            claimed_[t + 1].assign(own.stakes[t].size(), false);
    }

    const StoredTable& table(int t) const { return t < 0 ? rows_.journal : rows_.stakes[std::size_t(t)]; }
    const std::vector<std::size_t>& list(int t) const { return t < 0 ? own_.journal : own_.stakes[std::size_t(t)]; }

    // The place in the customer's list of the table's row of this rowid, where
    // the row is his and no posting claims it (a table's rows, and his places
    // among them, stand in rowid order).
    std::optional<std::size_t> freePlaceOf(int t, qint64 rowid) const
    {
        const std::vector<qint64>& ids = table(t).rowids;
        const auto id = std::lower_bound(ids.begin(), ids.end(), rowid);
        if (id == ids.end() || *id != rowid)
            return std::nullopt;
        const auto row = std::size_t(id - ids.begin());
        const std::vector<std::size_t>& places = list(t);
        const auto place = std::lower_bound(places.begin(), places.end(), row);
        if (place == places.end() || *place != row || claimed(t, std::size_t(place - places.begin())))
            return std::nullopt;
        return std::size_t(place - places.begin());
    }

    // The first unclaimed place of the table whose row holds what `key`
    // writes, claimed; none where no such row is left. The places of each key
    // are listed once, on the first search of the table.
    std::optional<std::size_t> take(int t, const QByteArray& key)
    {
        auto& index = index_[std::size_t(t + 1)];
        if (!index) {
            index.emplace();
            const std::vector<std::size_t>& places = list(t);
            for (std::size_t p = 0; p < places.size(); ++p)
                if (!claimed(t, p))
                    (*index)[table(t).rowKey(places[p])].push_back(p);
        }
        const auto found = index->find(key);
        if (found == index->end())
            return std::nullopt;
        std::deque<std::size_t>& free = found.value();
        while (!free.empty() && claimed(t, free.front()))
            free.pop_front();
        if (free.empty())
            return std::nullopt;
        const std::size_t place = free.front();
        free.pop_front();
        claim(t, place, true);
        return place;
    }

    // A place taken back: free again, and found first by its key.
    void giveBack(int t, std::size_t place)
    {
        claim(t, place, false);
        if (auto& index = index_[std::size_t(t + 1)])
            (*index)[table(t).rowKey(list(t)[place])].push_front(place);
    }

    bool claimed(int t, std::size_t place) const { return claimed_[std::size_t(t + 1)][place]; }
    void claim(int t, std::size_t place, bool on) { claimed_[std::size_t(t + 1)][place] = on; }

    // The customer's rows that no posting claims.
    CustomerRows rest() const
    {
        CustomerRows out;
        const auto keep = [this](int t, std::vector<std::size_t>& into) {
            for (std::size_t p = 0; p < list(t).size(); ++p)
                if (!claimed(t, p))
                    into.push_back(list(t)[p]);
        };
        keep(kJournal, out.journal);
        for (int t = 0; t < kStakeTables; ++t)
            keep(t, out.stakes[std::size_t(t)]);
        return out;
    }

private:
    const TimeRows& rows_;
    const CustomerRows& own_;
    std::array<std::vector<bool>, kStakeTables + 1> claimed_;
    std::array<std::optional<QHash<QByteArray, std::deque<std::size_t>>>, kStakeTables + 1> index_;
};

// The table a posting's row goes to, as RowRef numbers it; none for a stake
// row of a table no posting writes.
std::optional<int> tableOf(const PostingDraft::StoredRow& w)
{
    if (!w.stake)
        return kJournal;
    const auto stake = stakeTableOf(w.table);
    return stake ? std::optional<int>(int(*stake)) : std::nullopt;
}

// What was claimed for one posting, taken back when the posting binds no rows.
class Taken {
public:
    explicit Taken(Claims& claims) : claims_(claims) {}
    void add(int t, std::size_t place) { taken_.emplace_back(t, place); }
    std::nullopt_t giveBack()
    {
        for (const auto& [t, place] : taken_)
            claims_.giveBack(t, place);
        return std::nullopt;
    }

private:
    Claims& claims_;
    std::vector<std::pair<int, std::size_t>> taken_;
};

// The rows a stored binding names, where each still holds what the posting
// writes there, claimed.
std::optional<std::vector<RowRef>> boundRows(Claims& claims, const RowBinding& binding,
                                             const std::vector<PostingDraft::StoredRow>& written)
{
    if (binding.size() != written.size())
        return std::nullopt;
    Taken taken(claims);
    std::vector<RowRef> refs;
    for (std::size_t i = 0; i < written.size(); ++i) {
        const auto t = tableOf(written[i]);
        if (!t || binding[i].table.compare(written[i].table, Qt::CaseInsensitive) != 0)
            return taken.giveBack();
        const auto place = claims.freePlaceOf(*t, binding[i].rowid);
        if (!place)
            return taken.giveBack();
        const StoredTable& table = claims.table(*t);
        const std::size_t row = claims.list(*t)[*place];
        if (table.rowKey(row) != table.writtenKey(written[i].row))
            return taken.giveBack();
        claims.claim(*t, *place, true);
        taken.add(*t, *place);
        refs.push_back({*t, row});
    }
    return refs;
}

// Rows that hold what the posting writes, each the first unclaimed one of its
// kind, claimed; none when one of its rows is not found.
std::optional<std::vector<RowRef>> matchedRows(Claims& claims, const std::vector<PostingDraft::StoredRow>& written)
{
    Taken taken(claims);
    std::vector<RowRef> refs;
    for (const auto& w : written) {
        const auto t = tableOf(w);
        const auto place = t ? claims.take(*t, claims.table(*t).writtenKey(w.row)) : std::nullopt;
        if (!place)
            return taken.giveBack();
        taken.add(*t, *place);
        refs.push_back({*t, claims.list(*t)[*place]});
    }
    if (refs.empty())
        return std::nullopt;
    return refs;
}

} // namespace

CustomerBinding bindKept(const AppState& st, const TimeRows& rows, const QString& name, const QString& time,
                         const std::vector<KeptPosting>& kept)
{
    const CustomerRows own = rows.rowsOf(name);
    Claims claims(rows, own);
    std::vector<std::optional<BoundPosting>> found(kept.size());
    std::vector<std::size_t> unbound;
    // The bindings stored first, so that a posting bound here takes none of their rows.
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (kept[i].name != name)
            continue;
        const auto refs = kept[i].rows ? boundRows(claims, *kept[i].rows, postingRows(st, kept[i].posting, name, time))
                                       : std::nullopt;
        if (refs)
            found[i] = BoundPosting{&kept[i], *refs, false};
        else
            unbound.push_back(i); // never bound, or its rows moved (renumbered by a VACUUM, say)
    }
    CustomerBinding out;
    for (const std::size_t i : unbound) {
        if (const auto refs = matchedRows(claims, postingRows(st, kept[i].posting, name, time)))
            found[i] = BoundPosting{&kept[i], *refs, true};
        else
            out.stale.push_back(kept[i].rowid);
    }
    for (auto& b : found)
        if (b)
            out.bound.push_back(std::move(*b));
    out.rest = claims.rest();
    return out;
}

RowBinding bindingOf(const TimeRows& rows, const std::vector<RowRef>& refs)
{
    RowBinding out;
    out.reserve(refs.size());
    for (const RowRef& ref : refs) {
        const StoredTable& t = ref.table < 0 ? rows.journal : rows.stakes[std::size_t(ref.table)];
        out.push_back({ref.table < 0 ? kJournalTable : stakeTableName(StakeTable(ref.table)), t.rowids[ref.row]});
    }
    return out;
}

} // namespace ost

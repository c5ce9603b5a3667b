#pragma once
// What one customer's stored rows of a time string record, read once for the
// read-back of the postings no kept value describes (maintenance/Replay): each
// journal row's amount and item (the item under the zodiac names of the year
// asked), the items a run of journal rows chooses, the items the next stake
// rows stake, and every way of staking that the rows leave open. Only the
// read-back uses it.

#include "ledger/Selection.h"
#include "maintenance/TimeRows.h"
#include "posting/Journal.h"
#include "posting/Posting.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ost {

struct AppState;

// How far the postings read so far reach into each table's rows of the
// customer: the journal's and each stake table's next place in his lists.
struct Cursor {
    std::size_t journal = 0;
    std::array<std::size_t, kStakeTables> stakes{};

    bool atEnd(const CustomerRows& g) const;
    auto operator<=>(const Cursor&) const = default;
};

// The items the next stake rows from a cursor stake: the numbers of the next
// special-number row of kind 0, the zodiacs of the next plain zodiac row and
// the items of the next row of each colour and range table. nullopt where one
// of those rows is missing: then no posting of the keypad or the amount menu
// starts there.
struct StakedItems {
    std::array<bool, 50> numbers{};
    std::array<bool, 13> zodiacs{};
    std::array<std::array<bool, 7>, 7> items{}; // by BoardItem Bs .. HeDs, index as on the board
};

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
    bool operator==(const Recorded&) const = default;
};

// The years whose zodiac names a bet text may carry: the state's own and the
// eleven before it (the names come round every twelve years).
constexpr int kNameYears = 12;

class RecordedRows {
public:
    RecordedRows(const AppState& st, const TimeRows& rows, const CustomerRows& g);

    const TimeRows& rows() const { return rows_; }
    const CustomerRows& own() const { return g_; }
    // The year of the k-th name year (0: the state's own).
    std::int16_t year(int k) const;

    // The amount of the customer's place-th journal row, when it is a whole
    // number a posting can stake.
    std::optional<std::int32_t> amount(std::size_t place) const { return amounts_[place]; }
    // How many journal rows from a place on hold its amount (none when it has none).
    std::size_t sameAmountRun(std::size_t place) const;
    // Whether the journal rows [place, place + count) name a zodiac by its
    // name (a zodiac's or a 平特肖 bet), so that the year of the names counts.
    bool namesZodiacs(std::size_t place, std::size_t count);

    // The items of the journal rows [cur.journal, cur.journal + count) under
    // the names of the k-th year: a chain's zodiacs from the next chain rows,
    // a multi-zodiac pick's from the next multi-zodiac rows, as the posting
    // stores them after the journal's. False when a row records no item a
    // posting writes, or one an earlier row of the run records already: no
    // longer run then reads either.
    bool chooseItems(const Cursor& cur, std::size_t count, int k, Selection& sel);
    std::optional<StakedItems> stakedItems(const Cursor& cur) const;
    Recorded recorded(const Cursor& cur, std::size_t count);

private:
    const std::optional<JournalItem>& item(std::size_t place, int k);
    std::optional<std::size_t> nextRow(const Cursor& cur, StakeTable t, int column = -1, double value = 0) const;

    const AppState& st_;
    const TimeRows& rows_;
    const CustomerRows& g_;
    std::vector<std::optional<std::int32_t>> amounts_;
    std::vector<std::size_t> runEnds_; // the end of each row's run of one amount
    std::array<std::vector<std::optional<JournalItem>>, kNameYears> items_; // read on first need
    std::array<std::array<QString, 13>, kNameYears> names_;
    // The columns read for each posting: the numbers, the zodiacs, each item
    // kind's items (as StakedItems orders them) and a chain's positions.
    std::array<int, 50> numberColumns_{};
    std::array<int, 13> zodiacColumns_{};
    std::array<std::array<int, 7>, 7> itemColumns_{};
    std::array<int, 5> chainColumns_{};
};

// Whether the chosen items of each kind are those the next rows stake.
bool itemsAgree(const StakedItems& staked, const Selection& sel);
// Whether the chosen numbers and items are among those the next rows stake:
// no longer run of journal rows agrees once they are not.
bool itemsWithin(const StakedItems& staked, const Selection& sel);

// Every way the posting may have been staked that the rows leave open, in the
// order they are tried: the settings in force now first.
std::vector<Staking> stakings(const AppState& st, const Recorded& rec, const Selection& sel);

// The amount a stored journal amount stands for, when it is a whole number a
// posting can stake.
std::optional<std::int32_t> wholeAmount(const QVariant& money);

} // namespace ost

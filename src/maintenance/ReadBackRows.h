#pragma once
// What the change of amount (maintenance/AmountChange) reads of the rows no
// kept posting claims besides the postings read back (maintenance/Replay): the
// lines of a lay-off, each its journal row and the one stake cell that holds
// its amount; and a journal amount that is no whole number, which no posting
// stores and no change can make again. The amount commands
// (maintenance/Maintenance) look for the latter before they ask the new amount.

#include "maintenance/TimeRows.h"
#include "store/Schema.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace ost {

struct AppState;

// One line of a lay-off read back: its journal row and the stake cell that
// holds its amount (places among the TimeRows).
struct LayOffLineRead {
    std::size_t journal = 0;
    StakeTable table = StakeTable::Tema;
    std::size_t row = 0;
    QString column;
    std::int32_t amount = 0;
};

// The customer's rows read as a lay-off's: only special-number rows of kind 0
// and 平特 rows; every journal row names a number (码N), a 平特肖 zodiac or a
// chain (平特K连肖) at a whole amount (read by its text alone: rows another
// program wrote may set no kind flag) and has a stake cell of its own that
// holds that amount; and every stake cell other than 0 is the cell of such a
// line (the 平特肖 zodiacs under the names of one year for all of them).
// nullopt for any other rows.
std::optional<std::vector<LayOffLineRead>> readLayOff(const AppState& st, const TimeRows& rows, const CustomerRows& own);

// A journal row whose amount is no whole number (33.5, "100元") but that the
// posting list and the last posting read as `amount`: its customer, its bet
// and its amount as stored.
struct NoWholeAmount {
    QString name, bet, money;
};
std::optional<NoWholeAmount> noWholeAmount(const StoredTable& journal, std::int64_t amount);

} // namespace ost

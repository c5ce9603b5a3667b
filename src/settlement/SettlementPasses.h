#pragma once
// The settlement passes, one function per pass and kind of row. The run reads
// each stake table once, in stored order, and hands every row to the passes of
// its table with the work area of the row's name; a pass adds the row to its
// own entries of that work area. The fold (SettlementFold.h) then turns a
// name's entries into his result per number.

#include "model/Items.h"
#include "settlement/SettlementWork.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace ost {

struct AppState;
class SettingsStore;

class Statement;

// The columns of a stake table that the passes read, by their position in the
// row as read; -1 where the row has no such column.
struct StakeColumns {
    std::optional<ItemKind> itemKind; // the kind of a colour or range table
    int type = -1, peilv = -1, huishui = -1, meima = -1, sanlie = -1, duoXiao = -1;
    std::array<int, 50> num;  // num1..num49 of the special-number table
    std::array<int, 13> sx;   // Sx1..Sx12 of the zodiac tables
    std::array<int, 5> s;     // S1..S4, a linked-zodiac chain's positions
    std::array<int, 7> item;  // the item columns 1..items of a colour or range table
    // The positions of the columns read, in that order; the item columns of
    // the kind given (model/Items.h).
    StakeColumns(const QStringList& read, std::optional<ItemKind> items);
};

// One stored row of a stake table, read where the statement stands: its
// customer's name and its cells by position.
class StakeRow {
public:
    StakeRow(const Statement& st, const StakeColumns& columns, const QString& name)
        : st_(st), columns_(columns), name_(name)
    {
    }
    const StakeColumns& columns() const { return columns_; }
    const QString& name() const { return name_; }
    // The number in the cell at a position: nullopt when there is no such
    // column, or the cell is empty or not a number.
    std::optional<double> at(int column) const;

private:
    const Statement& st_;
    const StakeColumns& columns_;
    const QString& name_;
};

// The plain zodiac odds and rebates of a customer, read from his settings.
struct ZodiacPrices {
    double peilv, huishui;   // positions 2..12
    double peilv5, huishui5; // position 1, which owns five numbers
};

// What every pass may read besides its row.
struct PassContext {
    PassContext(const AppState& st, SettingsStore& settings, const std::array<QString, 7>& KaijiangHm);
    const AppState& st;
    SettingsStore& settings;
    const std::array<QString, 7>& KaijiangHm;          // the draw as typed
    std::array<std::optional<int>, 7> drawn;          // its numbers, special number first
    std::array<bool, 12> drawnZodiac{};                // zodiac positions drawn, by remainder
    mutable QHash<QString, ZodiacPrices> zodiacPrices; // by row name, read once
};

// A name's work area before his first row: every entry zero, the drawn zodiac
// marks set.
void startWork(SettlementWork& w, const PassContext& ctx);

// 1. Every row Type of the special-number table (Tema).
void passTema(SettlementWork& w, const StakeRow& row, const PassContext& ctx);
// 2, 5, 6, 9..12. The item bets of a colour or range kind (the kind of the
// row's table: Bose, BoseDs, BoseDx, Danshuang, Daxiao, DxDs, Hedanshuang),
// counted while its box is ticked (model/Kinds.h kItemKinds).
void passItems(SettlementWork& w, const StakeRow& row, const PassContext& ctx);
// 3. 平特肖 (PtShengxiao).
void passPtShengxiao(SettlementWork& w, const StakeRow& row, const PassContext& ctx);
// 4. 平特连肖 (PtlShengxiao).
void passPtlShengxiao(SettlementWork& w, const StakeRow& row, const PassContext& ctx);
// 7. Plain zodiac bets (Shengxiao rows with DuoXiao 0).
void passShengxiao(SettlementWork& w, const StakeRow& row, const PassContext& ctx);
// 8. 多肖 bets (Shengxiao rows with DuoXiao above 0).
void passDuoXiao(SettlementWork& w, const StakeRow& row, const PassContext& ctx);
} // namespace ost

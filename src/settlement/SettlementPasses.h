#pragma once
// The settlement passes of one customer, one function per pass, called by the
// run in this order. Each reads the customer's rows of its table (stored order)
// and adds to its own entries of the work area.

#include "settlement/SettlementWork.h"

#include <QSqlRecord>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace ost {

struct AppState;
class SettingsStore;

using StakeRows = std::vector<QSqlRecord>;

// What every pass may read besides its rows.
struct PassContext {
    const AppState& st;
    SettingsStore& settings;
    const std::array<QString, 7>& KaijiangHm; // the draw as typed
};

// 1. Every row Type of the special-number table (Tema).
void passTema(SettlementWork& w, const StakeRows& rows, const PassContext& ctx);
// 2. 波色 item bets (Bose).
void passBose(SettlementWork& w, const StakeRows& rows, const PassContext& ctx);
// 3. 平特肖 (PtShengxiao).
void passPtShengxiao(SettlementWork& w, const StakeRows& rows, const PassContext& ctx);
// 4. The drawn zodiac marks and 平特连肖 (PtlShengxiao).
void passPtlShengxiao(SettlementWork& w, const StakeRows& rows, const PassContext& ctx);
// 5. 波色单双 item bets (BoseDs).
void passBoseDs(SettlementWork& w, const StakeRows& rows, const PassContext& ctx);
// 6. 波色大小 item bets (BoseDx).
void passBoseDx(SettlementWork& w, const StakeRows& rows, const PassContext& ctx);
// 7. Plain zodiac bets (Shengxiao rows with DuoXiao 0).
void passShengxiao(SettlementWork& w, const StakeRows& rows, const PassContext& ctx);
// 8. 多肖 bets (Shengxiao rows with DuoXiao above 0).
void passDuoXiao(SettlementWork& w, const StakeRows& rows, const PassContext& ctx);
// 9..12. Range item bets.
void passDanshuang(SettlementWork& w, const StakeRows& rows, const PassContext& ctx);
void passDaxiao(SettlementWork& w, const StakeRows& rows, const PassContext& ctx);
void passDxDs(SettlementWork& w, const StakeRows& rows, const PassContext& ctx);
void passHedanshuang(SettlementWork& w, const StakeRows& rows, const PassContext& ctx);
// 13. Kind totals, the void-49 sums, the result per number (breaches into
//     chaoXian where found) and the linked-zodiac totals.
void foldResults(SettlementWork& w, const AppState& st, std::array<std::int64_t, 50>& chaoXian);

// Shared arithmetic of the passes (exposed for tests).
// entry = round-half-even(entry + add), kept within 64 bits.
std::int64_t addRounded(std::int64_t entry, double add);
// The stake in a column: nullopt when empty or not a number.
std::optional<double> amountAt(const QSqlRecord& row, const QString& column);

} // namespace ost

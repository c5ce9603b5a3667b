#pragma once
// The exposure computation: from the stake rows held in memory, the banker's
// result for every possible special number, the totals per kind and item, the
// breaches of the loss limit, the result table with its ranking and the
// recommended lay-off. Results go to ComputationState::exp.

#include "exposure/Exposure.h"

#include <QSqlDatabase>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ost {

struct ComputationState;
class SettingsStore;
class StakeMirror;


// One run over every customer's rows (the overall view).
void Jisuan(ComputationState& st, const StakeMirror& mirror, SettingsStore& settings, QSqlDatabase& db);

// One run over the rows of the current customer (CusName, letters compared
// without regard to case; an empty name selects no rows).
void JisuanCustom(ComputationState& st, const StakeMirror& mirror, SettingsStore& settings,
                  QSqlDatabase& db);

// The order of the numbers by result; equal results by number either way.
enum class RankOrder { WorstFirst, BestFirst };

// Stores the per-number results in the result table PeiFu and reads the numbers
// back ordered by result. nullopt when the table cannot be read.
std::optional<std::vector<RankRow>> storeResults(QSqlDatabase& db,
                                                 const std::array<std::int64_t, 50>& PeiFuNum,
                                                 RankOrder order);

} // namespace ost

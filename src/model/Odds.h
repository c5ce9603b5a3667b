#pragma once
// One customer's odds and rebates: 17 rows of an odds and a rebate, whole
// percentages, kept in the settings store under the customer's name. The one
// key table (oddsKeys) gives each row its caption, its two keys (named in
// store/SettingsKeys.h) and their defaults; every reader and writer of odds
// goes through it: start-up, the customers and their odds dialogs, the
// computation and the settlement, the import of new names.

#include <QString>
#include <array>
#include <initializer_list>
#include <cstdint>

namespace ost {

class SettingsStore;

// Rows of the odds table (also the rows of the odds dialogs' grids).
enum OddsRow : int {
    RowTm = 1,       // 特码
    RowBs = 2,       // 波色
    RowDx = 3,       // 大小
    RowDs = 4,       // 单双
    RowHeds = 5,     // 和数单双
    RowDuoXiao4 = 6, // 4肖
    RowDuoXiao5 = 7, // 5肖
    RowDuoXiao6 = 8, // 6肖
    RowBsds = 9,     // 波色单双
    RowBsDx = 10,    // 波色大小
    RowDxDs = 11,    // 大小单双
    RowPtSx = 12,    // 平特肖
    RowSx = 13,      // 生肖
    RowSx5 = 14,     // 5码肖
    RowPtl2 = 15,    // 2连肖
    RowPtl3 = 16,    // 3连肖
    RowPtl4 = 17,    // 4连肖
};
inline constexpr int kOddsRows = 17;

struct OddsKey {
    const char* item;        // the row's caption, "特码" …
    const char* peilvKey;    // settings key of the odds (store/SettingsKeys.h)
    std::int16_t peilvDefault;
    const char* huishuiKey;  // settings key of the rebate
    std::int16_t huishuiDefault;
};

// Rows 1..17 (index 0 unused).
const std::array<OddsKey, kOddsRows + 1>& oddsKeys();

struct OddsSet {
    std::array<std::int16_t, kOddsRows + 1> peilv{};
    std::array<std::int16_t, kOddsRows + 1> huishui{};

    static OddsSet defaults();

    // Named accessors used across the ledger.
    std::int16_t TmPeilv() const { return peilv[RowTm]; }
    std::int16_t TmHuishui() const { return huishui[RowTm]; }
    std::int16_t DuoXiaoPeilv(int n) const { return peilv[RowDuoXiao4 + (n - 4)]; }
    std::int16_t DuoXiaoHuishui(int n) const { return huishui[RowDuoXiao4 + (n - 4)]; }
    std::int16_t PtlSxPeilv(int n) const { return peilv[RowPtl2 + (n - 2)]; }
    std::int16_t PtlSxHuishui(int n) const { return huishui[RowPtl2 + (n - 2)]; }

    bool operator==(const OddsSet&) const = default;
};

// Reads a customer's set: each key of the section, or the row's default when the
// key is missing or does not read as a whole number within 16 bits.
OddsSet readOdds(const SettingsStore& settings, const QString& customer);

// Changes whenever any customer's odds may have changed (SettingsStore::revision
// of the application that holds them).
quint64 oddsRevision(const SettingsStore& settings);

// Whether the settings hold any odds or rebate of the customer's (a name that
// joins the register keeps those; only one without any takes the defaults).
bool holdsOdds(const SettingsStore& settings, const QString& customer);

// A row's keys written in another letter case than the key table's (the store
// finds keys whatever their case, so they name the same entries).
struct OddsKeyCasing {
    int row;
    const char* peilvKey;
    const char* huishuiKey;
};

// Writes a set: each value as its decimal text under its key, in the casing given
// for its row where one is given, as one batch of the store. False when the
// settings could not be written (inside an outer batch, that batch tells).
bool writeOdds(SettingsStore& settings, const QString& customer, const OddsSet& odds,
               std::initializer_list<OddsKeyCasing> casings = {});

} // namespace ost

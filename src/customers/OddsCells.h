#pragma once
// The odds grid's cells as text: what the three odds dialogs show and read back,
// and how a set is written under a customer's section with the key casings some
// writers use.

#include "model/Odds.h"
#include "store/SettingsKeys.h"

#include <QString>
#include <array>
#include <initializer_list>
#include <optional>

namespace ost {

class SettingsStore;

// Column 1 the odds, column 2 the rebate, of rows 1..17 (row 0 unused).
struct OddsCells {
    std::array<std::array<QString, 3>, kOddsRows + 1> text;

    QString& at(int row, int col) { return text[row][col]; }
    const QString& at(int row, int col) const { return text[row][col]; }
};

inline constexpr int kOddsColPeilv = 1;
inline constexpr int kOddsColHuishui = 2;

// Rows 12 to 14 in the letter case that the odds dialogs write their keys in
// (the same entries: the store finds a key whatever its case): the add dialog
// and "应用到全部客户(&A)" write the three so (kDialogCasings), the default-odds
// dialog row 12 alone for the current customer (kPtSxDialogCasing).
inline constexpr OddsKeyCasing kPtSxDialogCasing{RowPtSx, kPtSxPeilvDialogKey, kPtSxHuishuiDialogKey};
constexpr std::initializer_list<OddsKeyCasing> kDialogCasings = {
    kPtSxDialogCasing,
    {RowSx, kSxPeilvDialogKey, kSxHuishuiDialogKey},
    {RowSx5, kSx5PeilvDialogKey, kSx5HuishuiDialogKey},
};

// The grid's header texts and a row's item label.
QString oddsHeaderText(int col); // "项目", "赔率 (%)", "回水 (%)"
QString oddsItemText(int row);   // "特码" … "4连肖"

// Each value as its decimal text.
OddsCells cellsFromOdds(const OddsSet& odds);

// Whether a typed text may be confirmed into a cell: one number, blanks around it.
bool isOddsCellText(const QString& text);

// A cell's value: the number its text begins with (0 when none), rounded to a
// whole number with halves to the even neighbour. A value that does not fit 16
// bits makes the whole read fail, with the offending cell in *badRow / *badCol.
std::optional<OddsSet> oddsFromCells(const OddsCells& cells, int* badRow = nullptr,
                                     int* badCol = nullptr);

// The starting values of a new customer: the odds keys of the program-wide section.
OddsSet startingOdds(const SettingsStore& settings);

} // namespace ost

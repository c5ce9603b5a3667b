/*
 * Converts between an OddsSet and the text grid the odds dialogs show. Headers and item labels
 * come from the key table, and values are written as decimal text. Reading back parses each odds
 * and rebate cell and stops at the first cell whose value does not convert. Row 0 of the grid is
 * never filled or read.
 */
#include "customers/OddsCells.h"

#include "model/Amount.h"
#include "store/SettingsKeys.h"
#include "store/SettingsStore.h"

namespace ost {

QString oddsHeaderText(int col)
{
    switch (col) {
    case 0: return QStringLiteral("项目");
    case kOddsColPeilv: return QStringLiteral("赔率 (%)");
    case kOddsColHuishui: return QStringLiteral("回水 (%)");
    default: return QString();
    }
}

QString oddsItemText(int row)
{
    // Row 0 and rows past kOddsRows have no label, so an empty string is returned instead of
    // indexing oddsKeys() out of range.
    if (row < 1 || row > kOddsRows)
        return QString();
    return QString::fromUtf8(oddsKeys()[row].item);
}

OddsCells cellsFromOdds(const OddsSet& odds)
{
    OddsCells cells;
    for (int r = 1; r <= kOddsRows; ++r) {
        cells.at(r, 0) = oddsItemText(r);
        cells.at(r, kOddsColPeilv) = QString::number(odds.peilv[r]);
        cells.at(r, kOddsColHuishui) = QString::number(odds.huishui[r]);
    }
    return cells;
}

bool isOddsCellText(const QString& text) { return isNumericText(text); }

std::optional<OddsSet> oddsFromCells(const OddsCells& cells, int* badRow, int* badCol)
{
    OddsSet odds;
    for (int r = 1; r <= kOddsRows; ++r) {
        // Rows are read top to bottom, odds before rebate in each row, so the reported cell is the
        // first failing one in that order: if row 3's rebate and row 5's odds both fail, *badRow
        // is 3 and *badCol is 2.
        for (int c : {kOddsColPeilv, kOddsColHuishui}) {
            const auto v = toInt16(leadingNumber(cells.at(r, c)));
            // On failure no partial set is returned; the null checks let callers skip asking for
            // the position.
            if (!v) {
                if (badRow)
                    *badRow = r;
                if (badCol)
                    *badCol = c;
                return std::nullopt;
            }
            (c == kOddsColPeilv ? odds.peilv : odds.huishui)[r] = *v;
        }
    }
    return odds;
}

OddsSet startingOdds(const SettingsStore& settings)
{
    return readOdds(settings, kCustomSection);
}

} // namespace ost

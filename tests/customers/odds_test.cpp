/*
 * Tests readOdds and writeOdds on a SettingsStore in a temporary folder, and the conversion
 * between an OddsSet and the text grid OddsCells, with isOddsCellText as the per-cell check. The
 * read tests show that keys and sections match in any case. They also show that a value that is
 * missing, not a number or outside 16 bits falls back to its row's default, without disturbing the
 * other rows.
 */
#include "customers/OddsCells.h"
#include "model/Odds.h"
#include "store/SettingsStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ost;

TEST(OddsSettings, MissingOrUnreadableKeysReadAsTheirRowsDefaultsOnly)
{
    QTemporaryDir dir;
    SettingsStore s(dir.path());
    s.setValue("Tumvec", "Ann", "ptsxHuishui", "4");   // another casing, the same key
    s.setValue("Tumvec", "Ann", "BsDsPeilv", "510");
    s.setValue("Tumvec", "Ann", "BsDxPeilv", "520");
    s.setValue("Tumvec", "Ann", "DxPeilv", "abc");     // unreadable
    s.setValue("Tumvec", "Ann", "DsPeilv", "99999");   // beyond 16 bits
    s.setValue("Tumvec", "Ann", "2PtlSxHuishui", "1");

    // Only readable, in-range values replace defaults: DxPeilv and DsPeilv keep theirs.
    OddsSet expected = OddsSet::defaults();
    expected.huishui[RowPtSx] = 4;
    expected.peilv[RowBsDs] = 510; // 波色单双 and 波色大小 are never crossed
    expected.peilv[RowBsDx] = 520;
    expected.huishui[RowPtl2] = 1;
    EXPECT_EQ(readOdds(s, "Ann"), expected);
    EXPECT_EQ(readOdds(s, "ANN"), expected); // sections too are found in any case
    EXPECT_EQ(readOdds(s, "Bob"), OddsSet::defaults());
    // The accessors read the same arrays: PtlSxHuishui(2) gives the huishui stored for RowPtl2.
    EXPECT_EQ(expected.PtlSxHuishui(2), 1);
    EXPECT_EQ(OddsSet::defaults().DuoXiaoPeilv(5), 200);
}

TEST(OddsSettings, AWrittenSetReadsBackWhateverCasingItWasWrittenIn)
{
    QTemporaryDir dir;
    SettingsStore s(dir.path());
    OddsSet odds;
    for (int r = 1; r <= kOddsRows; ++r) {
        odds.peilv[r] = std::int16_t(100 + r);
        odds.huishui[r] = std::int16_t(-r);
    }
    writeOdds(s, "Ann", odds, {{RowSx, "sxPeilv", "sxHuishui"}});
    EXPECT_EQ(readOdds(s, "Ann"), odds);
    // The value is found under the table's casing SxPeilv although it was written as sxPeilv; 113
    // is 100 plus RowSx.
    EXPECT_EQ(s.value("Tumvec", "Ann", "SxPeilv"), "113");
}

TEST(OddsCellsTest, CellsRoundTripAndTheEnterCheckTakesOneNumber)
{
    const OddsCells cells = cellsFromOdds(OddsSet::defaults());
    EXPECT_EQ(cells.at(RowTm, 0), "特码");
    EXPECT_EQ(cells.at(RowTm, 1), "4000");
    EXPECT_EQ(oddsFromCells(cells), OddsSet::defaults());
    // Accepted: one number with an optional sign, decimal point and surrounding spaces, in ASCII
    // or full-width characters, mixed or not.
    for (const char* ok : {"150", " 150 ", "-3", "+4", "12.5", ".5", "１５０", "－３", "1２．5"})
        EXPECT_TRUE(isOddsCellText(QString::fromUtf8(ok))) << ok;
    // Refused: empty or blank text, two numbers, letters before or after, two points, or a lone
    // sign.
    for (const char* bad : {"", " ", "1 2", "5x", "x5", "1.2.3", "-", "１ ２", "－"})
        EXPECT_FALSE(isOddsCellText(QString::fromUtf8(bad))) << bad;
    OddsCells typed = cells;
    // Full-width text converts just as its ASCII digits do.
    typed.at(RowTm, 1) = QStringLiteral("４２００");
    typed.at(RowTm, 2) = QStringLiteral("－１");
    OddsSet expected = OddsSet::defaults();
    expected.peilv[RowTm] = 4200;
    expected.huishui[RowTm] = -1;
    EXPECT_EQ(oddsFromCells(typed), expected);
}

TEST(OddsCellsTest, AValueBeyondSixteenBitsNamesItsCell)
{
    OddsCells cells = cellsFromOdds(OddsSet::defaults());
    cells.at(RowPtl3, 2) = "-32769";
    int row = 0, col = 0;
    // On failure, row and col receive the cell that does not fit; -32769 is one below the int16
    // range.
    EXPECT_FALSE(oddsFromCells(cells, &row, &col));
    EXPECT_EQ(row, RowPtl3);
    EXPECT_EQ(col, 2);
    // Rounding comes before the range check: -32768.4 rounds to -32768, which fits.
    cells.at(RowPtl3, 2) = "-32768.4";
    EXPECT_EQ(oddsFromCells(cells)->huishui[RowPtl3], -32768);
}

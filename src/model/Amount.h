#pragma once
// Conversions of typed and stored text to numbers and of amounts to text, with
// the rounding rules the ledger keeps: whole amounts round halves to the even
// neighbour, the amount patterns round halves away from zero. Every number the
// operator types (amounts, numbers, limits, odds, periods, draws) is read with
// the functions here.

#include <QString>
#include <QVariant>
#include <cmath>
#include <cstdint>
#include <optional>

namespace ost {

class Statement;

// The half-width (ASCII) form of a full-width digit (０..９), point (．) or
// minus sign (－), as an input method in full-width mode types them; every
// other character is itself. The readers of typed text below read these
// characters so, and so do the keys of the boxes that take typed numbers.
QChar halfWidth(QChar c);
// The text with each such character in its half-width form.
QString halfWidth(const QString& text);
// A digit as typed: ASCII or full-width.
bool isTypedDigit(QChar c);

// The leading number of a text: blanks, an optional sign, digits with one decimal
// point and an optional exponent; reading stops at the first other character.
// A text that does not start with a number gives 0.
double leadingNumber(const QString& text);

// A typed period number: the leading number of the text, read as leadingNumber
// reads it, when it is whole and lies from 1 to 2147483647; nullopt for every
// other text (no number, 0, a fraction, a number beyond the largest double).
std::optional<std::int32_t> periodNumber(const QString& text);

// The leading number of an amount typed with blanks anywhere in it (the blanks
// are passed over, as in "1 000"); 0 when the text does not start with a
// number. Every typed amount is read here: a number beyond the largest double
// ("1e400", 310 digits) is no amount, nullopt, and is refused as every amount
// too large for a stake is, never taken as 0.
std::optional<double> amountNumber(const QString& text);

// Whether the whole typed text, blanks around it allowed, reads as one number
// (sign, decimal point and exponent allowed).
bool isNumericText(const QString& text);

// The value of a typed text that isNumericText accepts; nullopt otherwise.
std::optional<double> typedNumber(const QString& text);

// A stored cell as the ledger's arithmetic reads it: empty for NULL, for text
// that is not one number (blanks around it allowed) and for a value that is not
// finite. The computation and the settlement read every stake cell this way.
std::optional<double> numberOf(const QVariant& stored);
// The same for a cell of a row read straight through SQLite (column col of
// the statement's current row), without a QVariant for a number.
std::optional<double> numberOf(const Statement& st, int col);

// Whether two stored numbers are one to the 15 significant digits a
// spreadsheet keeps (two empty cells alike): a value written to a workbook with
// 17 digits and read back may differ from the stored one in its last bits.
bool sameTo15Digits(std::optional<double> a, std::optional<double> b);

// The value of a stored or received text (a cell, a settings value, a
// workbook's or a page's text) that is one number, blanks around it allowed,
// written in ASCII as the program writes numbers; nullopt otherwise.
std::optional<double> parseNumber(const QString& text);

// The value of a text written as parseNumber reads one, also where it lies
// beyond the largest double: such a number ("1e400", 310 digits) is that
// sign's infinity, a number out of every range, never "not a number".
// nullopt for every text that parseNumber does not read as a number but for that.
std::optional<double> writtenNumber(const QString& text);

// Round to a whole number, halves to the even neighbour. Inline: the
// computation rounds once per stake cell.
inline double roundHalfEven(double v)
{
    // Below 2^52 in size, adding 2^52 leaves no fraction, rounded as the default
    // rounding mode does (halves to even), and taking it away again is exact.
    // That mode rounds both signs alike, so the size is rounded and its sign put
    // back: no branch on the sign, which bought and sold bets mix at random.
    // From 2^52 on every double is whole; NaN and the infinities stay as they are.
    constexpr double kTwo52 = 4503599627370496.0;
    const double size = std::fabs(v);
    const double whole = std::copysign((size + kTwo52) - kTwo52, v);
    return size < kTwo52 ? whole : v;
}

// Round halves to even and fit into 64, 32 or 16 bits; nullopt when out of range.
inline std::optional<std::int64_t> toInt64(double v)
{
    // -2^63 is exact as a double; 2^63 is the first value above the range.
    constexpr double kTwo63 = 9223372036854775808.0;
    const double r = roundHalfEven(v);
    if (!(r >= -kTwo63 && r < kTwo63)) // NaN fails both
        return std::nullopt;
    return static_cast<std::int64_t>(r);
}
std::optional<std::int32_t> toInt32(double v);
std::optional<std::int16_t> toInt16(double v);

// The amount pattern for a precision: "0", "0.0", "0.00"; "" outside 0..2.
QString jqFormatFor(int tzJq);

// Number of decimals a pattern keeps ("0" -> 0, "0.0" -> 1, "0.00" -> 2, else 0).
int patternDecimals(const QString& pattern);

// Format a value with a pattern, rounding halves away from zero on the value's
// decimal form (15 significant digits), as the amount patterns do.
QString formatAmount(double value, const QString& pattern);

// The value that formatAmount's text stands for.
double roundToPattern(double value, const QString& pattern);

// Decimal text of a whole total, "" for 0 (the board's amount labels).
QString totalText(double value);

} // namespace ost

#include "model/Amount.h"

#include <gtest/gtest.h>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

using namespace ost;

TEST(Amount, PatternsRoundHalvesAwayFromZeroOnTheDecimalForm)
{
    struct Case {
        double value;
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {100, "0", "100"},      {100, "0.00", "100.00"}, {-100, "0.00", "-100.00"},
        {2.5, "0", "3"},        {-2.5, "0", "-3"},       {3.5, "0", "4"},
        {33.3333333, "0", "33"}, {33.3333333, "0.00", "33.33"}, {33.3333333, "0.0", "33.3"},
        {1.005, "0.00", "1.01"}, {33.335, "0.00", "33.34"}, {0.125, "0.00", "0.13"},
        {9.995, "0.00", "10.00"}, {0.004, "0.00", "0.00"}, {-0.2, "0", "0"},
        {0, "0", "0"},          {99999.5, "0", "100000"}, {12345678, "0", "12345678"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatAmount(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text))
            << c.value << " " << c.pattern;
    EXPECT_DOUBLE_EQ(roundToPattern(10.0 / 4, "0"), 3.0);
    EXPECT_DOUBLE_EQ(roundToPattern(100.0 / 3, "0.00"), 33.33);
}

TEST(Amount, WholeNumbersRoundHalvesToEven)
{
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(12.5), 12);
    EXPECT_EQ(roundHalfEven(13.5), 14);
    EXPECT_EQ(toInt32(2147483647.0).value(), 2147483647);
    EXPECT_FALSE(toInt32(2147483648.0).has_value());
    EXPECT_EQ(toInt16(32767.4).value(), 32767);
    EXPECT_FALSE(toInt16(32768).has_value());
}

// The whole number is the one the default rounding mode gives, to the bit: near
// halves, at the edges of exact doubles, for signed zeros and what is no number.
TEST(Amount, WholeNumbersAreThoseOfTheRoundingMode)
{
    constexpr double two52 = 4503599627370496.0;
    std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 0.49999999999999994, -0.49999999999999994,
                                  1.5, -1.5, 1e-300, -1e-300, two52 - 0.5, two52 - 1.5, -(two52 - 0.5),
                                  two52, two52 + 1, two52 * 2 + 2, 1e300, -1e300,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  9223372036854775807.0, -9223372036854775808.0};
    std::mt19937_64 rng(5);
    for (int i = 0; i < 2000; ++i) { // amounts times odds over a hundred, and halves
        values.push_back(double(std::int64_t(rng() % 2000000000000ull) - 1000000000000) * double(rng() % 10000) / 100);
        values.push_back(double(std::int64_t(rng() % 20000001) - 10000000) + 0.5);
    }
    for (const double v : values) {
        const double want = std::nearbyint(v);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(roundHalfEven(v)), std::bit_cast<std::uint64_t>(want)) << v;
    }
    EXPECT_TRUE(std::isnan(roundHalfEven(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_FALSE(toInt64(std::numeric_limits<double>::quiet_NaN()).has_value());
    EXPECT_FALSE(toInt64(9223372036854775808.0).has_value());
    EXPECT_EQ(toInt64(-9223372036854775808.0).value(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(toInt64(-2.5).value(), -2);
}

TEST(Amount, LeadingNumberReadsTheStartOfAText)
{
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"100", 100},  {"  100abc", 100}, {"-50", -50}, {"12.5元", 12.5}, {"abc", 0},
        {"", 0},       {".5", 0.5},       {"1e3", 1000}, {"1e", 1},      {"+7", 7},
        {"3.", 3},     {"-", 0},          {".", 0},      {"-.e5", 0},    {"1.5e-2x", 0.015},
        {"1e+", 1},    {"2E+2", 200},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(Amount, NumericTextIsOneNumberWithBlanksAround)
{
    for (const char* ok : {"12", " 12.5 ", "-3", "+4", "1e3", "1.5E-2", ".5"})
        EXPECT_TRUE(isNumericText(QString::fromLatin1(ok))) << ok;
    for (const char* bad : {"", "  ", "abc", "12a", "1 2", "--1", "1e", "."})
        EXPECT_FALSE(isNumericText(QString::fromLatin1(bad))) << bad;
}

TEST(Amount, PrecisionPatterns)
{
    EXPECT_EQ(jqFormatFor(0), "0");
    EXPECT_EQ(jqFormatFor(1), "0.0");
    EXPECT_EQ(jqFormatFor(2), "0.00");
    EXPECT_EQ(jqFormatFor(3), "");
    EXPECT_EQ(totalText(0), "");
    EXPECT_EQ(totalText(99), "99");
    EXPECT_EQ(totalText(33.33), "33.33");
}

TEST(Amount, TypedAmountsPassOverBlanksAnywhere)
{
    EXPECT_EQ(amountNumber("1 000"), 1000.0);
    EXPECT_EQ(amountNumber(" 2.5 元"), 2.5);
    EXPECT_EQ(amountNumber("-\t50"), -50.0);
    EXPECT_EQ(amountNumber("x1"), 0.0);
}

// A typed number beyond the largest double is no amount at all, never 0; one
// too small for a double is 0. The leading number of other texts stays 0 there.
TEST(Amount, TypedAmountsBeyondADoubleAreNone)
{
    const QString digits310(310, u'9');
    const QString pasted(1 << 20, u'9');
    const struct {
        QString text;
        std::optional<double> amount;
    } cases[] = {
        {"1e400", std::nullopt},          {"-1e400", std::nullopt},
        {digits310, std::nullopt},        {"-" + digits310 + "元", std::nullopt},
        {pasted, std::nullopt},           {"1e308", 1e308},          {"1e-400", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        EXPECT_EQ(amountNumber(c.text), c.amount);
        EXPECT_EQ(leadingNumber(c.text), c.amount.value_or(0.0));
    }
}

TEST(Amount, StoredCellsReadAsNumbersOneWay)
{
    const struct {
        QVariant stored;
        std::optional<double> number;
    } cases[] = {
        {QVariant(), std::nullopt},
        {QVariant(QMetaType::fromType<QString>()), std::nullopt},
        {QStringLiteral(" 7 "), 7.0},
        {QStringLiteral("1e3"), 1000.0},
        {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("12,5"), std::nullopt},
        {QStringLiteral("inf"), std::nullopt},
        {QStringLiteral("NaN"), std::nullopt},
        {33.33, 33.33},
        {qlonglong(-40), -40.0},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberOf(c.stored), c.number) << c.stored.toString().toStdString();
}

// What an input method in full-width mode types reads as the ASCII text would:
// full-width digits, point and minus sign, alone or mixed with ASCII ones. A
// text that does not begin with a number still reads 0, and other characters
// (the ideographic full stop, the mathematical minus, a full-width exponent)
// still end the number.
TEST(Amount, TypedFullWidthDigitsReadAsAscii)
{
    const struct {
        const char* text;
        double leading;                // leadingNumber
        std::optional<double> amount;  // amountNumber
        std::optional<double> numeric; // typedNumber (isNumericText)
        std::optional<std::int32_t> period;
    } cases[] = {
        {"１２", 12, 12.0, 12.0, 12},
        {"１２．５", 12.5, 12.5, 12.5, std::nullopt},
        {"－３", -3, -3.0, -3.0, std::nullopt},
        {"1２", 12, 12.0, 12.0, 12},
        {"１2.５", 12.5, 12.5, 12.5, std::nullopt},
        {"-１０", -10, -10.0, -10.0, std::nullopt},
        {"－ 1 ０００", 0, -1000.0, std::nullopt, std::nullopt},
        {"　２００６０１８　", 2006018, 2006018.0, 2006018.0, 2006018},
        {"２００６０１８期", 2006018, 2006018.0, std::nullopt, 2006018},
        {"１２元", 12, 12.0, std::nullopt, 12},
        {"元１２", 0, 0.0, std::nullopt, std::nullopt},
        {"１２。５", 12, 12.0, std::nullopt, 12},
        {"\u2212５", 0, 0.0, std::nullopt, std::nullopt},
        {"１ｅ３", 1, 1.0, std::nullopt, 1},
        {"１e３", 1000, 1000.0, 1000.0, 1000},
        {"．５", 0.5, 0.5, 0.5, std::nullopt},
        {"－", 0, 0.0, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(leadingNumber(text), c.leading);
        EXPECT_EQ(amountNumber(text), c.amount);
        EXPECT_EQ(typedNumber(text), c.numeric);
        EXPECT_EQ(isNumericText(text), c.numeric.has_value());
        EXPECT_EQ(periodNumber(text), c.period);
    }
    EXPECT_EQ(halfWidth(QStringLiteral("０１２３４５６７８９．－")), QStringLiteral("0123456789.-"));
    for (const QChar c : QStringLiteral("０９5"))
        EXPECT_TRUE(isTypedDigit(c));
    for (const QChar c : QStringLiteral("．－a。"))
        EXPECT_FALSE(isTypedDigit(c));
}

// Stored cells, settings values, workbooks and pages hold numbers as the
// program writes them, in ASCII: full-width digits there are no number.
TEST(Amount, StoredTextReadsOnlyAsciiDigits)
{
    EXPECT_EQ(parseNumber(QStringLiteral("１２")), std::nullopt);
    EXPECT_EQ(numberOf(QVariant(QStringLiteral("１２"))), std::nullopt);
    EXPECT_EQ(parseNumber(QStringLiteral("12")), 12.0);
}

// A text written as one number is a number however large: beyond the largest
// double it is that sign's infinity, where the stored reading takes none.
// What is not written as a number is none either way.
TEST(Amount, NumbersBeyondADoubleAreWrittenNumbersStill)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        std::optional<double> written; // writtenNumber
        std::optional<double> parsed;  // parseNumber
    };
    const Case cases[] = {
        {"1e300", 1e300, 1e300},
        {" -1e300 ", -1e300, -1e300},
        {"1e400", kInf, std::nullopt},
        {"-1E+400", -kInf, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"Infinity", std::nullopt, std::nullopt},
        {"NaN", std::nullopt, std::nullopt},
        {"1e400x", std::nullopt, std::nullopt},
        {"1e", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(writtenNumber(QString::fromLatin1(c.text)), c.written);
        EXPECT_EQ(parseNumber(QString::fromLatin1(c.text)), c.parsed);
    }
}

#include "model/Amount.h"

#include "store/Sqlite.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace ost {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x3000); }

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The steps of a number's text, "[sign] digits [. digits] [e [sign] digits]":
// each takes the position where its part may begin and gives the position
// after it, the same position when the part is not there.

int pastSign(const QString& s, int i) { return i < s.size() && (s[i] == u'+' || s[i] == u'-') ? i + 1 : i; }

int pastDigits(const QString& s, int i)
{
    while (i < s.size() && isAsciiDigit(s[i]))
        ++i;
    return i;
}

// Digits with at most one decimal point among them ("12", "12.", ".5"); a point
// without a digit on either side is no number.
int pastMantissa(const QString& s, int i)
{
    const int whole = pastDigits(s, i);
    if (whole >= s.size() || s[whole] != u'.')
        return whole;
    const int end = pastDigits(s, whole + 1);
    return end - i > 1 ? end : i;
}

// "e" or "E", a sign and digits; without its digits the exponent is not part
// of the number ("1e" reads as 1).
int pastExponent(const QString& s, int i)
{
    if (i >= s.size() || (s[i] != u'e' && s[i] != u'E'))
        return i;
    const int digits = pastSign(s, i + 1);
    const int end = pastDigits(s, digits);
    return end > digits ? end : i;
}

// The length of the longest number that starts at pos (0 if none).
int numberLength(const QString& s, int pos)
{
    const int mantissa = pastSign(s, pos);
    const int end = pastMantissa(s, mantissa);
    if (end == mantissa)
        return 0;
    return pastExponent(s, end) - pos;
}

// The value of the leading number of a text, blanks before it passed over: 0
// when the text does not start with a number or its number is too small for a
// double (1e-400), an infinity of its sign when the number lies beyond the
// largest double (1e400, 310 digits).
double leadingValue(const QString& typed)
{
    const QString text = halfWidth(typed);
    int pos = 0;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    const int len = numberLength(text, pos);
    if (len == 0)
        return 0.0;
    bool ok = false;
    const double v = QStringView(text).mid(pos, len).toDouble(&ok);
    return ok || std::isinf(v) ? v : 0.0;
}

// The full-width forms run in the same order as the ASCII ones, U+FEE0 above them.
constexpr char16_t kFullWidthOffset = 0xFEE0;

bool isFullWidthNumberChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'０' && u <= u'９') || u == u'．' || u == u'－';
}

} // namespace

QChar halfWidth(QChar c)
{
    return isFullWidthNumberChar(c) ? QChar(char16_t(c.unicode() - kFullWidthOffset)) : c;
}

bool isTypedDigit(QChar c)
{
    const QChar h = halfWidth(c);
    return h >= u'0' && h <= u'9';
}

QString halfWidth(const QString& text)
{
    // Most texts hold none: they are handed back as they are, without a copy.
    if (std::none_of(text.cbegin(), text.cend(), isFullWidthNumberChar))
        return text;
    QString out = text;
    for (QChar& c : out)
        c = halfWidth(c);
    return out;
}

double leadingNumber(const QString& text)
{
    const double v = leadingValue(text);
    return std::isfinite(v) ? v : 0.0;
}

std::optional<std::int32_t> periodNumber(const QString& text)
{
    const double v = leadingValue(text);
    if (!(v >= 1 && v <= std::numeric_limits<std::int32_t>::max()) || v != std::floor(v))
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::optional<double> amountNumber(const QString& text)
{
    QString compact = text;
    compact.remove(u' ').remove(u'\t').remove(u'\n').remove(u'\r').remove(QChar(0x3000));
    const double v = leadingValue(compact);
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

std::optional<double> writtenNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (numberLength(t, 0) != t.size())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Refused, a number too large for a double comes back as an infinity
    // (one too small, as 0: that one stays unread).
    if (ok ? !std::isfinite(v) : !std::isinf(v))
        return std::nullopt;
    return v;
}

std::optional<double> parseNumber(const QString& text)
{
    const auto v = writtenNumber(text);
    return v && std::isfinite(*v) ? v : std::nullopt;
}

std::optional<double> numberOf(const Statement& st, int col)
{
    using T = Statement::Type;
    switch (st.type(col)) {
    case T::Null:
        return std::nullopt;
    case T::Integer:
        return double(st.integer(col));
    case T::Float:
        if (const double d = st.real(col); std::isfinite(d))
            return d;
        return std::nullopt;
    default: // text or bytes
        return numberOf(st.value(col));
    }
}

bool isNumericText(const QString& text) { return typedNumber(text).has_value(); }

std::optional<double> typedNumber(const QString& text) { return parseNumber(halfWidth(text)); }

std::optional<double> numberOf(const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return std::nullopt;
    if (stored.typeId() == QMetaType::QString)
        return parseNumber(stored.toString());
    bool ok = false;
    const double d = stored.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<std::int32_t> toInt32(double v)
{
    const double r = roundHalfEven(v);
    if (!std::isfinite(r) || r < std::numeric_limits<std::int32_t>::min()
        || r > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

std::optional<std::int16_t> toInt16(double v)
{
    const double r = roundHalfEven(v);
    if (!std::isfinite(r) || r < std::numeric_limits<std::int16_t>::min()
        || r > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(r);
}

QString jqFormatFor(int tzJq)
{
    switch (tzJq) {
    case 0: return QStringLiteral("0");
    case 1: return QStringLiteral("0.0");
    case 2: return QStringLiteral("0.00");
    default: return QString();
    }
}

int patternDecimals(const QString& pattern)
{
    const int dot = pattern.indexOf(u'.');
    return dot < 0 ? 0 : int(pattern.size() - dot - 1);
}

QString formatAmount(double value, const QString& pattern)
{
    const int decimals = patternDecimals(pattern);
    if (!std::isfinite(value))
        return QStringLiteral("0");
    const bool negative = value < 0;
    // Decimal form with 15 significant digits: "d.dddddddddddddde±x".
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    QString digits;
    int exp10 = 0;
    {
        const QString s = QString::fromLatin1(buf);
        const int e = s.indexOf(u'e');
        QString mant = s.left(e);
        mant.remove(u'.');
        digits = mant;
        exp10 = s.mid(e + 1).toInt();
    }
    // digits d0 d1 ... with the decimal point after position exp10 + 1.
    const int intDigits = exp10 + 1;
    const int keep = intDigits + decimals; // number of digits kept from the left
    QString kept;
    bool roundUp = false;
    if (keep <= 0) {
        kept = QString();
        roundUp = (keep == 0) && digits[0] >= u'5';
    } else {
        kept = digits.left(keep);
        while (kept.size() < keep)
            kept.append(u'0');
        roundUp = keep < digits.size() && digits[keep] >= u'5';
    }
    // Big integer in decimal of "kept", plus one if rounding up.
    QString mag = kept.isEmpty() ? QStringLiteral("0") : kept;
    if (roundUp) {
        int i = mag.size() - 1;
        while (i >= 0) {
            if (mag[i] == u'9') {
                mag[i] = u'0';
                --i;
            } else {
                mag[i] = QChar(mag[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            mag.prepend(u'1');
    }
    // Place the decimal point: the last "decimals" digits are the fraction.
    while (mag.size() < decimals + 1)
        mag.prepend(u'0');
    QString intPart = mag.left(mag.size() - decimals);
    const QString fracPart = mag.right(decimals);
    while (intPart.size() > 1 && intPart[0] == u'0')
        intPart.remove(0, 1);
    QString out = intPart;
    if (decimals > 0)
        out += u'.' + fracPart;
    bool allZero = true;
    for (QChar c : out)
        if (c != u'0' && c != u'.')
            allZero = false;
    if (negative && !allZero)
        out.prepend(u'-');
    return out;
}

double roundToPattern(double value, const QString& pattern)
{
    return formatAmount(value, pattern).toDouble();
}

QString totalText(double value)
{
    if (value == 0)
        return QString();
    return QString::number(value, 'g', 15);
}

bool sameTo15Digits(std::optional<double> a, std::optional<double> b)
{
    if (!a || !b)
        return a.has_value() == b.has_value();
    if (*a == *b)
        return true;
    // Each written to 15 significant digits, as a spreadsheet shows it.
    char x[32], y[32];
    std::snprintf(x, sizeof x, "%.14e", *a);
    std::snprintf(y, sizeof y, "%.14e", *b);
    return std::strcmp(x, y) == 0;
}

} // namespace ost

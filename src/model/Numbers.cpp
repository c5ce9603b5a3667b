/*
 * Gives numbers 1..49 their zodiac names, colour waves and big/odd memberships. It also reads
 * stored cells of the special-number table (Type, zodiac position, item flags) into whole values.
 * The computation and the settlement share these readers, so they read the table alike.
 */
#include "model/Numbers.h"

#include "model/Amount.h"

namespace ost {

const std::array<QString, 12>& sxBase()
{
    static const std::array<QString, 12> base = {
        QStringLiteral("猪"), QStringLiteral("狗"), QStringLiteral("鸡"), QStringLiteral("猴"),
        QStringLiteral("羊"), QStringLiteral("马"), QStringLiteral("蛇"), QStringLiteral("龙"),
        QStringLiteral("兔"), QStringLiteral("虎"), QStringLiteral("牛"), QStringLiteral("鼠"),
    };
    return base;
}

std::array<QString, 13> buildSxNames(int year)
{
    std::array<QString, 13> names;
    for (int i = 1; i <= 12; ++i) {
        // C++ % keeps the sign of the dividend, so a year above i + 2246 gives a negative
        // remainder; adding 12 brings it back into 0..11 to index sxBase.
        int r = (i + 2246 - year) % 12;
        if (r < 0)
            r += 12;
        names[i] = sxBase()[r];
    }
    return names;
}

const BoseTable& boseNum()
{
    static const BoseTable table = {{
        {1, 2, 7, 8, 12, 13, 18, 19, 23, 24, 29, 30, 34, 35, 40, 45, 46},
        {0, 3, 4, 9, 10, 14, 15, 20, 25, 26, 31, 36, 37, 41, 42, 47, 48},
        {0, 5, 6, 11, 16, 17, 21, 22, 27, 28, 32, 33, 38, 39, 43, 44, 49},
    }};
    return table;
}

int colourOf(int n)
{
    // Checked first so that the 0 in slot 0 of the blue and green rows can never match.
    if (n < 1 || n > kNumbers)
        return -1;
    const auto& t = boseNum();
    // Each of 1..49 sits in exactly one slot, so the first match is the wave; -1 after the scan is
    // unreachable for numbers in range.
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 17; ++k)
            if (t[c][k] == n)
                return c;
    return -1;
}

static bool inRange(int n, bool ign49)
{
    return n >= 1 && n <= kNumbers && !(ign49 && n == 49);
}

bool isBig(int n, bool ign49) { return inRange(n, ign49) && n >= 25; }
bool isOdd(int n, bool ign49) { return inRange(n, ign49) && n % 2 == 1; }

std::optional<int> temaKindOf(std::optional<double> stored)
{
    if (!stored)
        return std::nullopt;
    const double t = roundHalfEven(*stored);
    // Written as a negated range test so that a NaN also reads as no kind; for example, a stored
    // 2.5 rounds to 2 (TypeBs) and a stored 9 is rejected.
    if (!(t >= TypeTm && t <= TypeDxds))
        return std::nullopt;
    return int(t);
}

std::optional<int> zodiacRemainderOf(std::optional<double> stored)
{
    const auto z = stored ? toInt64(*stored) : std::nullopt;
    if (!z)
        return std::nullopt;
    // Adding 12 before the second remainder keeps negatives in 0..11; for example, -1 reads as 11,
    // as would position 11.
    return int(((*z % 12) + 12) % 12);
}

bool isItemBet(std::optional<double> meima, std::optional<double> sanlie)
{
    return meima && sanlie && *meima == 0 && *sanlie == 0;
}

} // namespace ost

#pragma once
// Numbers 1..49, zodiac positions, colour waves and the range memberships.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace ost {

inline constexpr int kNumbers = 49;
inline constexpr int kZodiacs = 12;

// Number n belongs to zodiac position ((n - 1) mod 12) + 1; position 1 owns 1, 13, 25, 37, 49.
constexpr int zodiacPosition(int n) { return ((n - 1) % 12) + 1; }
// Calls f(n) for the numbers of zodiac position z up to `last`, in order: z, z + 12, ….
template <typename F>
constexpr void forNumbersOfZodiac(int z, int last, F&& f)
{
    for (int n = z; n <= last; n += kZodiacs)
        f(n);
}

// The two kinds of zodiac rows, told apart by their DuoXiao cell: 0 for a plain
// zodiac row, a size above 0 (4, 5 or 6 as posted) for a 多肖 row; a row of any
// other size is neither and counts nowhere. The computation, the settlement and
// the sums an edit fed all sort the rows so.
enum class ZodiacRow : std::uint8_t { Plain, DuoXiao, Neither };
constexpr ZodiacRow zodiacRowOf(double duoXiao)
{
    return duoXiao == 0 ? ZodiacRow::Plain : duoXiao > 0 ? ZodiacRow::DuoXiao : ZodiacRow::Neither;
}

// The zodiacs a 多肖 row chooses: a zodiac is chosen where its column holds an
// amount other than zero (so a sold bet counts with its sign); the row's stake
// is the amount of the first one chosen. amountOf(z) reads zodiac z's column.
struct DuoXiaoChoice {
    std::array<double, 13> amount{}; // by zodiac position; 0 where not chosen
    int first = 0;                   // the first position chosen, 0 for none
};
template <class AmountOf>
DuoXiaoChoice duoXiaoChoice(AmountOf amountOf)
{
    DuoXiaoChoice c;
    for (int z = 1; z <= kZodiacs; ++z) {
        const std::optional<double> v = amountOf(z);
        if (v && *v != 0) {
            c.amount[std::size_t(z)] = *v;
            if (!c.first)
                c.first = z;
        }
    }
    return c;
}

// Zodiac names in base order (index 0..11): 猪 狗 鸡 猴 羊 马 蛇 龙 兔 虎 牛 鼠.
const std::array<QString, 12>& sxBase();

// Zodiac names of positions 1..12 for the given year (index 0 stays empty).
std::array<QString, 13> buildSxNames(int year);

// Colour table: colour 0 red, 1 blue, 2 green; slots 0..16. Blue and green hold 0 in slot 0.
using BoseTable = std::array<std::array<std::int16_t, 17>, 3>;
const BoseTable& boseNum();

// Colour wave of number n: 0 red, 1 blue, 2 green; -1 outside 1..49.
int colourOf(int n);

// Big and odd, for the combination picker's groups. With ign49 on, 49 is
// neither (the items of every range kind are in model/Items).
bool isBig(int n, bool ign49);
bool isOdd(int n, bool ign49);

// Kind codes of the per-number rows in the special-number table.
enum TemaType : int {
    TypeTm = 0,
    TypeSx = 1,
    TypeBs = 2,
    TypeDx = 3,
    TypeDs = 4,
    TypeHeds = 5,
    TypeBsds = 6,
    TypeBsdx = 7,
    TypeDxds = 8,
};

// The kind code of a special-number row as its stored Type reads: the number
// rounded to a whole, halves to the even neighbour; nullopt for an empty cell
// and for a value that names no kind. The computation and the settlement both
// read Type this way.
std::optional<int> temaKindOf(std::optional<double> stored);

// The remainder by 12 (0..11) of a stored zodiac position read as a whole
// number, halves to even: position z and number n share a remainder when n lies
// in position z, so 12 and 24 read as 0 and 13 as 1. nullopt for an empty cell
// (and for one beyond any whole number, which no entry writes).
std::optional<int> zodiacRemainderOf(std::optional<double> stored);

// Whether a colour or range row is an item bet, from its stored 每码 and 集合散列
// flags: only when both hold false (0); an empty flag or any other value makes it
// a row carried by its special-number row. The computation and the settlement
// both read the flags this way.
bool isItemBet(std::optional<double> meima, std::optional<double> sanlie);

} // namespace ost

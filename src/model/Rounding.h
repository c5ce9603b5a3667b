#pragma once
// The rounded additions of the ledger's whole-number figures, one per overflow
// rule: a figure held in 64 bits takes old value + addend rounded halves to even
// (roundHalfEven), and each name says what happens to a sum that 64 bits cannot
// hold. The computation keeps its figures (OrKeep), the settlement clamps them
// (OrClamp), the posting caps its staked totals (OrCap). Inline: the
// computation adds once per stake cell.

#include "model/Amount.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace ost {

// total = total + addend rounded; a sum outside 64 bits (or NaN) is not stored
// and the total keeps its value. Returns whether it was stored.
inline bool addRoundedOrKeep(std::int64_t& total, double addend)
{
    const auto v = toInt64(double(total) + addend);
    if (!v)
        return false;
    total = *v;
    return true;
}

// total = total + addend, both whole; a sum outside 64 bits is not stored and the
// total keeps its value. Returns whether it was stored.
inline bool addWholeOrKeep(std::int64_t& total, std::int64_t addend)
{
    std::int64_t v = 0;
    if (__builtin_add_overflow(total, addend, &v))
        return false;
    total = v;
    return true;
}

// total = total + addend rounded; a NaN sum leaves the total as it was, a sum
// beyond 64 bits (odds no book holds) stops at the nearest limit.
inline void addRoundedOrClamp(std::int64_t& total, double addend)
{
    const double v = roundHalfEven(double(total) + addend);
    if (std::isnan(v))
        return;
    if (const auto whole = toInt64(v))
        total = *whole;
    else
        total = v > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// The same as a value: the clamped rounding of v, 0 for NaN.
inline std::int64_t roundedOrClamp(double v)
{
    std::int64_t whole = 0;
    addRoundedOrClamp(whole, v);
    return whole;
}

// total = total + addend rounded; a sum that 64 bits cannot hold (or NaN) makes
// the total the largest one, which no posting may store.
inline void addRoundedOrCap(std::int64_t& total, double addend)
{
    total = toInt64(double(total) + addend).value_or(std::numeric_limits<std::int64_t>::max());
}

} // namespace ost

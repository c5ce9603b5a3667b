#pragma once
// The rounding rules of the ledger's figures, each named for what it does with
// a value its target cannot hold. The computation (exposure/), the settlement
// (settlement/) and the posting (posting/) add their figures through these.
//
// - Whole figures are held in 64 bits and take old value + addend rounded
//   halves to even (roundHalfEven). What a sum beyond 64 bits (or NaN) does is
//   each rule's name: the computation keeps its figure as it was (OrKeep), so
//   a shown figure never jumps to a limit; the settlement stops it at the
//   nearest limit (OrClamp), so a settled amount stays on the side of its true
//   value, and so does the sale on a linked-zodiac chain; the lay-off against
//   the number limits takes a level or sale it cannot state as none (OrZero);
//   the posting caps its staked totals at the largest one (OrCap), which no
//   posting may store.
// - Rebate totals are single precision: the sum is formed in double precision
//   and rounded once to the nearest single (addRoundedToSingle).
// - A stake shared among numbers or items is an amount as the operator types
//   and reads it: the quotient is rounded to the amount pattern, halves away
//   from zero on its decimal form (shareToPattern), and stored as its text
//   shows it. Every figure computed from the stakes rounds halves to even.
//
// Inline: the computation adds once per stake cell.

#include "model/Amount.h"

#include <QString>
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

// The rounding of v; 0 where 64 bits cannot hold it (or NaN). The lay-off's
// levels and sales: a sale it cannot state is no sale.
inline std::int64_t roundedOrZero(double v) { return toInt64(v).value_or(0); }

// total = total + addend, both whole; a sum beyond 64 bits stops at the limit
// it passed.
inline void addWholeOrClamp(std::int64_t& total, std::int64_t addend)
{
    if (__builtin_add_overflow(total, addend, &total))
        total = addend < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

// total = total + addend rounded; a sum that 64 bits cannot hold (or NaN) makes
// the total the largest one, which no posting may store.
inline void addRoundedOrCap(std::int64_t& total, double addend)
{
    total = toInt64(double(total) + addend).value_or(std::numeric_limits<std::int64_t>::max());
}

// Which of the rounded additions a rule that the computation and the
// settlement share takes: the computation keeps its figures, the settlement
// clamps them (see above).
enum class OutOfRange : std::uint8_t { Keep, Clamp };

template <OutOfRange rule>
inline void addRounded(std::int64_t& total, double addend)
{
    if constexpr (rule == OutOfRange::Keep)
        addRoundedOrKeep(total, addend);
    else
        addRoundedOrClamp(total, addend);
}

// total = total + addend, the sum formed in double precision and rounded once
// to the nearest single (halves to even); a NaN addend makes it NaN.
inline void addRoundedToSingle(float& total, double addend) { total = float(double(total) + addend); }

// A stake shared by divisor: the quotient in double precision, rounded to the
// amount pattern ("0", "0.0", "0.00"), halves away from zero on its decimal
// form (roundToPattern); its value is what is written and added.
inline double shareToPattern(double stake, int divisor, const QString& pattern)
{
    return roundToPattern(stake / divisor, pattern);
}

} // namespace ost

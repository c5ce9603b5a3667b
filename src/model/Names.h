#pragma once
// Customer names compared as the stake tables and the register compare them,
// and the characters that keep a name from looking like what it is. Used by
// the register's name check, the computation and the settlement.

#include <QString>
#include <optional>

namespace ost {

// Whether two customer names are the same name: letters A-Z compared without
// regard to case, every other character exactly, as the Name column compares.
bool sameCustomer(const QString& a, const QString& b);

// A name as the Name column compares it, for look-ups by name: letters a-z read
// as A-Z. Two names are the same customer's when their keys are equal.
QString nameKey(const QString& name);

// The first character of a name that shows nothing or breaks the line: a
// control character (U+0000, tab, line feed …), a format character (zero-width
// space and joiner, the direction marks, the byte-order mark, the soft hyphen
// …) or a line or paragraph separator; nullopt when the name has none. A name
// holding one looks like another name, or like none.
std::optional<char32_t> hiddenCharacter(const QString& name);

// The characters of a name as the operator counts them: a surrogate pair is
// one character, half of a pair alone is one too.
qsizetype characterCount(const QString& name);

// The name as it looks: without those characters.
QString visibleName(const QString& name);

} // namespace ost

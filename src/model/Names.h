#pragma once
// Customer names compared as the stake tables and the register compare them.

#include <QString>

namespace ost {

// Whether two customer names are the same name: letters A-Z compared without
// regard to case, every other character exactly, as the Name column compares.
bool sameCustomer(const QString& a, const QString& b);

// A name as the Name column compares it, for look-ups by name: letters a-z read
// as A-Z. Two names are the same customer's when their keys are equal.
QString nameKey(const QString& name);

} // namespace ost

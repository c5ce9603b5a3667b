#pragma once
// Customer names compared as the stake tables and the register compare them.

#include <QString>

namespace ost {

// Whether two customer names are the same name: letters A-Z compared without
// regard to case, every other character exactly, as the Name column compares.
bool sameCustomer(const QString& a, const QString& b);

} // namespace ost

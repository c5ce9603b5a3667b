#pragma once
// The names under which the program keeps its settings, each named here once
// for every file that reads or writes them. Two applications, one INI file each:
//   "Tumvec"  the ledger's values. Its section "Custom" holds the program-wide
//             ones (limits, input digits, year, drawing style, addresses, the
//             odds a new customer starts with); every customer has a section of
//             his own, named after him, holding his odds and rebates.
//   "Qelvar"  the three switches of the settings menu, a section each, the
//             value ("True" or "False") under the key "Default".

#include <QString>

namespace ost {

inline const QString kTumvecApp = QStringLiteral("Tumvec");
inline const QString kQelvarApp = QStringLiteral("Qelvar");

// The program-wide section of Tumvec.
inline const QString kCustomSection = QStringLiteral("Custom");

// The switches of Qelvar: the section of each, and the key that holds its value.
inline const QString kSxRHmSwitch = QStringLiteral("SXRHM");
inline const QString kIgn49Switch = QStringLiteral("Ign49");
inline const QString kSztySwitch = QStringLiteral("Szty");
inline const QString kSwitchKey = QStringLiteral("Default");

} // namespace ost

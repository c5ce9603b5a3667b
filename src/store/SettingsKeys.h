#pragma once
// The names under which the program keeps its settings, each named here once
// for every file that reads or writes them: no other file spells a setting's
// application, section or key. Two applications, one INI file each:
//   "Tumvec"  the ledger's values. Its section "Custom" holds the program-wide
//             ones (limits, input digits, year, precision, addresses, the odds
//             a new customer starts with); every customer has a section of
//             his own, named after him, holding his odds and rebates.
//   "Qelvar"  the three switches of the settings menu, a section each, the
//             value ("True" or "False") under the key "Default".
// The coordinator reads and writes the program-wide values, the draw entry
// and the help menu read the addresses, and the key table of model/Odds
// (oddsKeys) gives each odds key its row, its caption and its default.

#include <QString>

namespace ost {

inline const QString kTumvecApp = QStringLiteral("Tumvec");
inline const QString kQelvarApp = QStringLiteral("Qelvar");

// The program-wide section of Tumvec.
inline const QString kCustomSection = QStringLiteral("Custom");

// The program-wide values of Custom: the year whose zodiac stands on number 1,
// the four limits, the fill-in sheet's digit limits and the amount precision.
inline const QString kYearKey = QStringLiteral("Year");
inline const QString kXianEKey = QStringLiteral("XianE");
inline const QString kPtXianEKey = QStringLiteral("PtXianE");
inline const QString kPtlXianEKey = QStringLiteral("PtlXianE");
inline const QString kXianEPerKey = QStringLiteral("XianEPer");
inline const QString kWsMaKey = QStringLiteral("WsMa");
inline const QString kWsSxKey = QStringLiteral("WsSx");
inline const QString kWsDxdsKey = QStringLiteral("WsDxds");
inline const QString kWsBsDxdsKey = QStringLiteral("WsBsDxds");
inline const QString kTzJqKey = QStringLiteral("TzJq");

// The addresses of Custom, all empty unless set: the results site's base
// address, the maker's mail address, home page and demonstration download,
// and the system-information program.
inline const QString kKjUrlKey = QStringLiteral("KjUrl");
inline const QString kMailUrlKey = QStringLiteral("MailUrl");
inline const QString kHomeUrlKey = QStringLiteral("HomeUrl");
inline const QString kDemoUrlKey = QStringLiteral("DemoUrl");
inline const QString kSysInfoKey = QStringLiteral("SysInfo");

// The switches of Qelvar: the section of each, and the key that holds its value.
inline const QString kSxRHmSwitch = QStringLiteral("SXRHM");
inline const QString kIgn49Switch = QStringLiteral("Ign49");
inline const QString kSztySwitch = QStringLiteral("Szty");
inline const QString kSwitchKey = QStringLiteral("Default");

// A customer's odds and rebates (and, in Custom, those a new customer starts
// with): an odds key and a rebate key for each row of the odds table.
inline constexpr char kTmPeilvKey[] = "TmPeilv", kTmHuishuiKey[] = "TmHuishui";
inline constexpr char kBsPeilvKey[] = "BsPeilv", kBsHuishuiKey[] = "BsHuishui";
inline constexpr char kDxPeilvKey[] = "DxPeilv", kDxHuishuiKey[] = "DxmHuishui";
inline constexpr char kDsPeilvKey[] = "DsPeilv", kDsHuishuiKey[] = "DsHuishui";
inline constexpr char kHedsPeilvKey[] = "HeDxPeilv", kHedsHuishuiKey[] = "HeDxmHuishui";
inline constexpr char kDuoXiao4PeilvKey[] = "DuoXiao4Peilv", kDuoXiao4HuishuiKey[] = "DuoXiao4Huishui";
inline constexpr char kDuoXiao5PeilvKey[] = "DuoXiao5Peilv", kDuoXiao5HuishuiKey[] = "DuoXiao5Huishui";
inline constexpr char kDuoXiao6PeilvKey[] = "DuoXiao6Peilv", kDuoXiao6HuishuiKey[] = "DuoXiao6Huishui";
inline constexpr char kBsDsPeilvKey[] = "BsDsPeilv", kBsDsHuishuiKey[] = "BsDsHuishui";
inline constexpr char kBsDxPeilvKey[] = "BsDxPeilv", kBsDxHuishuiKey[] = "BsDxHuishui";
inline constexpr char kDxDsPeilvKey[] = "DxDsPeilv", kDxDsHuishuiKey[] = "DxDsHuishui";
inline constexpr char kPtSxPeilvKey[] = "PtSxPeilv", kPtSxHuishuiKey[] = "PtSxHuishui";
inline constexpr char kSxPeilvKey[] = "SxPeilv", kSxHuishuiKey[] = "SxHuishui";
inline constexpr char kSx5PeilvKey[] = "SxPeilv5", kSx5HuishuiKey[] = "SxHuishui5";
inline constexpr char kPtl2PeilvKey[] = "2PtlSxPeilv", kPtl2HuishuiKey[] = "2PtlSxHuishui";
inline constexpr char kPtl3PeilvKey[] = "3PtlSxPeilv", kPtl3HuishuiKey[] = "3PtlSxHuishui";
inline constexpr char kPtl4PeilvKey[] = "4PtlSxPeilv", kPtl4HuishuiKey[] = "4PtlSxHuishui";

// The same entries of 平特肖, 生肖 and 5码肖 in the letter case that the odds
// dialogs write them in (the store finds a key whatever its letter case).
inline constexpr char kPtSxPeilvDialogKey[] = "ptsxPeilv", kPtSxHuishuiDialogKey[] = "ptsxHuishui";
inline constexpr char kSxPeilvDialogKey[] = "sxPeilv", kSxHuishuiDialogKey[] = "sxHuishui";
inline constexpr char kSx5PeilvDialogKey[] = "sxPeilv5", kSx5HuishuiDialogKey[] = "sxHuishui5";

// The pair the add dialog writes beside the key table with the 波色大小
// values; nothing reads it.
inline const QString kBsDxDsPeilvKey = QStringLiteral("BsDxDsPeilv");
inline const QString kBsDxDsHuishuiKey = QStringLiteral("BsDxDsHuishui");

} // namespace ost

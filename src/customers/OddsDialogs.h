#pragma once
// What the odds dialogs store, without the dialogs: the default-odds dialog
// ("设置缺省值") works on the current customer and can copy its values to every
// registered customer; the edit dialog ("编辑用户") saves the values of one
// customer picked by name. None of them recomputes anything.
//
// A grid is read as the add dialog reads it: a cell whose number does not fit
// 16 bits is refused with a message naming it, and nothing is stored. When the
// settings cannot be written the operator is told, and neither the settings nor
// the odds in memory change (NotSaved).

#include "customers/OddsCells.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace ost {

class LedgerContext;
class Prompter;

enum class OddsSave { Saved, EmptyName, OutOfRange, NotSaved };

// The grid's values, or nullopt after the out-of-range message.
std::optional<OddsSet> readOddsGrid(Prompter& prompter, const OddsCells& cells);

// The register's names in its own order.
QStringList registerNames(LedgerContext& ledger);

// Whether two names reach the same settings section (sections ignore letter case).
bool sameSection(const QString& a, const QString& b);

// Opening the default-odds dialog: the current customer's stored set, now also
// his in-memory set. Without a current customer the in-memory set is shown as is.
OddsSet loadCurrentOdds(LedgerContext& ledger);

// "确定(&K)" of the default-odds dialog: the current customer's in-memory set and
// his section. Refused without a current customer.
OddsSave saveCurrentOdds(LedgerContext& ledger, const OddsCells& cells);

// "应用到全部客户(&A)": the current customer's in-memory set, and the section of every
// registered customer. Refused without a current customer.
OddsSave applyDefaultsToAll(LedgerContext& ledger, const OddsCells& cells);
bool applyDefaultsToAll(LedgerContext& ledger, const OddsSet& odds);

// "确定(&K)" of the edit dialog: the section of that name only; the in-memory set
// too when the name is the current customer's section. Refused for an empty name.
OddsSave saveCustomerOdds(LedgerContext& ledger, const QString& name, const OddsCells& cells);
bool saveCustomerOdds(LedgerContext& ledger, const QString& name, const OddsSet& odds);

} // namespace ost

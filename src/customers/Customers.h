#pragma once
// The customer register (table Custom), the current customer and the customer
// commands of the main window, without the window: the window passes what the
// operator picked or typed and shows what these leave in the state.
//
// A customer's rows are found by his exact name (letter case counts), so rows
// left by a deleted customer whose name differs only in case are never taken for
// another customer's. The register refuses names that differ from a registered
// one only by letter case, since such customers would share one settings section.

#include "customers/OddsCells.h"

#include <QString>
#include <optional>

namespace ost {

class LedgerContext;
class Prompter;

// "用户名为空，请输入一个用户名。", the answer to every empty customer name.
void showEmptyName(Prompter& prompter);

// "请选择一个用户", the answer to every bet and every pick made without a
// current customer of the register.
void showNoCustomer(Prompter& prompter);

// Why a name can never be a customer's. "总计" names the total row of every
// settlement and of the history, so a customer of that name would be summed into
// the banker's totals (blanks around it and hidden characters in it count for
// nothing). A name with blanks at either end looks like the name without them.
// A name that is not valid text (half of a surrogate pair) is stored as another
// name and read back as that one. A name with a hidden character (a control or
// format character, see hiddenCharacter) looks like another name, and one that
// begins with a byte-order mark is even stored as the name without it.
// A name longer than kMaxNameLength characters is refused too: whatever
// the register takes, the exchange workbook must carry in one cell and its
// import take again. Every path that registers a customer asks this first:
// the add dialog, the customer box and the import.
enum class NameFault { None, TooLong, Reserved, Blanks, NotText, Hidden };
NameFault nameFault(const QString& name);
bool isReservedName(const QString& name);

// The longest name, in characters as characterCount counts them. A character
// takes at most two of the text units in which a workbook cell's length is
// counted, so a name of this length fits the exchange import's cells.
inline constexpr int kMaxNameLength = 250;

// The same question, refused with a message to the operator who typed the name
// (title "用户名错误！"); true when refused.
bool refuseUnfitName(Prompter& prompter, const QString& name);

// Why an imported name can never be a customer's, naming it; empty when it can be one.
QString unfitImportedName(const QString& name);

// The condition that matches a customer's rows by his name; one bound value.
// Names compare without regard to letter case, as the Name columns do.
QString nameCondition(); // "Name = ?"

// Whether the register holds this exact name, or a name equal to it in any
// case; Unreadable when the register cannot be read (another program holding
// the file, a damaged file), which says nothing of the name: failure then holds
// the store's reason, for the operator.
enum class InRegister { Yes, No, Unreadable };
InRegister isRegistered(LedgerContext& ledger, const QString& name, QString* failure = nullptr);
InRegister isRegisteredIgnoringCase(LedgerContext& ledger, const QString& name, QString* failure = nullptr);

// A name picked from the customer box: makes it current, loads his odds and
// recomputes and redisplays by view. The window then moves the focus to the
// posting list.
void Combo1Click(LedgerContext& ledger, const QString& name);

// The focus leaving the customer box with this text.
enum class Combo1Check {
    EmptyName,      // the empty-name message was shown
    Reserved,       // a name no customer may have (see nameFault); its message was shown
    Unreadable,     // the register could not be read; the operator was told why
    Unchanged,      // the current customer's own name
    Chosen,         // a registered name, now current
    CreateDeclined, // not registered; the operator declined to create it
    CreateAccepted, // not registered; the window opens the add dialog with the name
};
Combo1Check Combo1Validate(LedgerContext& ledger, const QString& text);

// The add dialog's OK: adds the name with the grid's values and makes him
// current as Combo1Click does (his odds loaded, recomputed and redisplayed by view).
// The register row and his odds are stored together or not at all: when the
// settings cannot be written the row is taken back (SettingsFailed).
enum class AddResult { Added, EmptyName, Reserved, Duplicate, OutOfRange, StoreFailed, SettingsFailed };
AddResult addCustomer(LedgerContext& ledger, const QString& name, const OddsCells& cells);

// The two halves of "删除客户" (the coordinator offers to delete his postings
// between them). deleteCurrentCustomer takes the current customer out of the
// register after confirmation and returns his name, or nullopt when there is
// none, the operator declined or the register refused (the operator is told);
// dropDeletedCustomer then takes him off the customer box and makes the first
// remaining customer current.
std::optional<QString> deleteCurrentCustomer(LedgerContext& ledger);
void dropDeletedCustomer(LedgerContext& ledger, const QString& name);

} // namespace ost

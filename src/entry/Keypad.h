#pragma once
// The stake entry of the main window without its widgets: the keypad and its
// confirm button, the keyboard entry confirmed with Enter, typed numbers in the
// selection box, the entry settings and buy or sell. The amount box's text is
// kept in AppState::entry.Text2 (the window keeps it equal to the box and
// redraws the box from it on LedgerView::showEntry()).

#include <QChar>
#include <QString>
#include <cstdint>
#include <optional>

namespace ost {

class LedgerContext;
struct AppState;

// Copies the entry boxes into the flags as the window's load does: the saved
// state of "每码" on, bolMeima and bolSanlie from the boxes.
void entryLoad(AppState& st);

// The flags in force are the main window's boxes "每码" and "集合散列": the
// keypad's confirm and the Enter key take them before they post, and the
// fill-in sheet gives them back once its own boxes have posted.
void takeEntryBoxes(AppState& st);

// The stake typed in an amount box: the leading number, blanks anywhere ignored,
// rounded to a whole number with halves to even, negated when selling; nullopt
// when it does not fit the stake's 32 bits.
std::optional<std::int32_t> readAmount(const QString& text, bool sell);

// The nine per-kind divisors: the count of chosen items of each kind under
// "每项", else 1.
void setDivisors(AppState& st);

// Keypad keys 0..9 append their digit, 10 appends "00".
void cmdNumClick(LedgerContext& ledger, int index);

// The confirm guard against posting the same bet twice: set after a confirm on
// the selection and amount as they then stand. It refuses a confirm only while
// neither has changed since, so a new bet is never dropped.
void setConfirmGuard(AppState& st);
bool confirmGuardHolds(const AppState& st);

// "确认": posts the selection with the amount unless the guard holds.
void cmdNumOKClick(LedgerContext& ledger, const QString& amountText);
void cmdNumOKLostFocus(LedgerContext& ledger);

// The Enter-key twin of the confirm: posts with the boxes as the window shows
// them, whatever the guard says.
void PostSelection(LedgerContext& ledger);

// A key typed on the main window or forwarded by its controls (Backspace 8,
// Enter 13, Esc 27); a full-width digit, point or minus sign counts as its
// ASCII one. A key that is dropped comes back as QChar().
void formKeyPress(LedgerContext& ledger, QChar& key);

// A key typed in the selection box; on Enter the box's text is read as numbers
// (full-width digits as the ASCII ones).
void text1KeyPress(LedgerContext& ledger, QChar key, const QString& text);

// " 买进(吃码)" (0) or " 卖出(吐码)" (1).
void option2Click(LedgerContext& ledger, int index);
// "每码" (0) or "每项" (1).
void option3Click(LedgerContext& ledger, int index);
// The boxes "每码" and "集合散列".
void check1Click(LedgerContext& ledger, bool ticked);
void check4Click(LedgerContext& ledger, bool ticked);

} // namespace ost

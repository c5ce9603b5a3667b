/*
 * Turns keypad clicks, keys typed on the main window, names typed in the selection box and the
 * entry option clicks into edits of AppState::entry and into postings through Addict. The amount
 * box's text lives in entry.Text2, and posting reads it into entry.Jine. formKeyPress gathers
 * digits in InNum. bolInNum and bolInJine tell whether those digits are a board number, which '+'
 * takes, or an amount, which Enter posts. The confirm button is guarded by setConfirmGuard and
 * confirmGuardHolds: the guard records the selection and text after each confirm, and a repeat is
 * refused until one of them changes or the button loses focus.
 */
#include "entry/Keypad.h"

#include "entry/Board.h"
#include "model/Amount.h"
#include "posting/Addict.h"
#include "posting/Posting.h"
#include "ledger/AppState.h"
#include "ledger/LedgerContext.h"
#include "ledger/Prompter.h"

#include <limits>

namespace ost {

namespace {

// Control key codes, compared with key.unicode() after the key has been made half width.
constexpr char16_t kBackspace = 8;
constexpr char16_t kEnter = 13;
constexpr char16_t kEsc = 27;

const QString kInputError = QStringLiteral("输入错误");

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Puts the amount of the amount box into the stake; false (after telling the
// operator) when it does not fit.
bool takeAmount(LedgerContext& ledger)
{
    StakeEntry& e = ledger.state().entry;
    // readAmount negates the value when bolTuma (sell) is set, so a sell is stored as a negative
    // stake.
    const auto amount = readAmount(e.Text2, e.bolTuma);
    if (!amount) {
        showAmountOutOfRange(ledger.prompter());
        return false;
    }
    // Jine is written only when the amount fits; on failure it keeps its previous value.
    e.Jine = *amount;
    return true;
}

// Back to the number phase: the next digits build a board number for '+', not an amount.
void numberPhase(StakeEntry& e)
{
    e.InNum = 0;
    e.bolInNum = true;
    e.bolInJine = false;
}

} // namespace

void entryLoad(AppState& st)
{
    // Starts the saved 每码 state as ticked, which option3Click restores when the operator returns
    // from 每项 to 每码.
    st.bolMeimaSaved = true;
    takeEntryBoxes(st);
}

void takeEntryBoxes(AppState& st)
{
    st.bolMeima = st.entry.chkMeima;
    st.bolSanlie = st.entry.chkSanlie;
}

std::optional<std::int32_t> readAmount(const QString& text, bool sell)
{
    const auto number = amountNumber(text);
    if (!number)
        return std::nullopt;
    // The text is rounded before the sign flips, so selling the same text gives exactly the
    // negated buy.
    double v = roundHalfEven(*number);
    if (sell)
        v = -v;
    return toInt32(v);
}

void setDivisors(AppState& st)
{
    st.entry.divisors = countedDivisors(st.sel, st.entry.bolMeixiang);
}

void cmdNumClick(LedgerContext& ledger, int index)
{
    // Indices outside 0..10 are ignored; 10 is the "00" key.
    if (index < 0 || index > 10)
        return;
    // For example, Text2 "5" followed by key 10 gives "500".
    ledger.state().entry.Text2 += index == 10 ? QStringLiteral("00") : QString::number(index);
    ledger.view().showEntry();
}

void setConfirmGuard(AppState& st)
{
    st.entry.bolQueren = true;
    st.entry.guarded = GuardedBet{st.sel, st.entry.Text2};
}

bool confirmGuardHolds(const AppState& st)
{
    return st.entry.bolQueren && st.entry.guarded == GuardedBet{st.sel, st.entry.Text2};
}

void cmdNumOKClick(LedgerContext& ledger, const QString& amountText)
{
    AppState& st = ledger.state();
    st.entry.Text2 = amountText;
    // The box flags and divisors are refreshed before Addict so the posting uses the boxes as they
    // are now.
    takeEntryBoxes(st);
    setDivisors(st);
    // The guard is checked before the amount is read, so a refused repeat neither reparses the
    // text nor prompts. The guard is then set again after every confirm.
    if (!confirmGuardHolds(st) && takeAmount(ledger))
        Addict(ledger);
    setConfirmGuard(st);
}

// Losing focus drops the guard, so the next confirm posts even an unchanged bet.
void cmdNumOKLostFocus(LedgerContext& ledger) { ledger.state().entry.bolQueren = false; }

void PostSelection(LedgerContext& ledger)
{
    takeEntryBoxes(ledger.state());
    setDivisors(ledger.state());
    // Posts without checking the guard but sets it afterwards, so a confirm click right after
    // Enter on the same bet is refused.
    Addict(ledger);
    setConfirmGuard(ledger.state());
}

void formKeyPress(LedgerContext& ledger, QChar& key)
{
    AppState& st = ledger.state();
    StakeEntry& e = st.entry;
    // The normalised key is written back through the reference, so the caller sees the half-width
    // key.
    key = halfWidth(key);
    switch (key.unicode()) {
    // Backspace always resets the accumulator. It empties the amount box only in the amount phase.
    case kBackspace:
        e.InNum = 0;
        if (e.bolInJine) {
            e.Text2.clear();
            ledger.view().showEntry();
        }
        return;
    case kEnter:
        // Posts only when the amount fits; either way the entry returns to the number phase.
        if (takeAmount(ledger))
            PostSelection(ledger);
        numberPhase(e);
        return;
    case kEsc:
        numberPhase(e);
        e.Text2.clear();
        ledger.view().showEntry();
        Command7Click(ledger);
        return;
    case u'+':
        // The accumulated number, 1..49, is chosen on the board and the entry switches to the
        // amount phase. For example, keys 2, 3 and '+' choose number 23, and the digits that
        // follow build the amount.
        if (e.InNum >= 1 && e.InNum <= 49) {
            lblNumMouseUp(ledger, e.InNum, Qt::LeftButton);
            e.bolInNum = false;
            e.bolInJine = true;
            e.InNum = 0;
        } else {
            ledger.prompter().message(QStringLiteral("输入的号码范围应该为1~49"), kInputError);
            numberPhase(e);
            Command7Click(ledger);
        }
        return;
    case u'-':
        // The minus sign goes straight into the text and leaves InNum as it is.
        e.Text2 += u'-';
        ledger.view().showEntry();
        return;
    default:
        break;
    }
    // Any other key is swallowed by being returned as QChar().
    if (!isAsciiDigit(key) && key != u'.') {
        key = QChar();
        return;
    }
    // '.' counts as digit 0 (InNum 12 then '.' gives 120). The sum is taken in 64 bits so the test
    // below sees the true value: 214748364 followed by '8' gives 2147483648, which is over the
    // limit, so the key is dropped and InNum is kept.
    const qint64 next = qint64(e.InNum) * 10 + (key == u'.' ? 0 : key.unicode() - u'0');
    if (next > std::numeric_limits<std::int32_t>::max()) {
        key = QChar(); // more digits than the accumulator holds
        return;
    }
    e.InNum = std::int32_t(next);
    // Only in the amount phase is the accumulator mirrored into the box. Keys 5 and 0 show "5" and
    // then "50".
    if (e.bolInJine && !e.bolInNum) {
        e.Text2 = QString::number(e.InNum);
        ledger.view().showEntry();
    }
}

void text1KeyPress(LedgerContext& ledger, QChar key, const QString& text)
{
    if (key != QChar(kEnter))
        return;
    // Reads numbers of one or two digits, each followed by one separator character that is
    // skipped. For example, "3 17 8" chooses 3, 17 and 8.
    QString rest = halfWidth(text).trimmed();
    while (!rest.isEmpty()) {
        int digits = 0;
        if (rest.size() >= 2 && isAsciiDigit(rest[0]) && isAsciiDigit(rest[1]))
            digits = 2;
        else if (isAsciiDigit(rest[0]))
            digits = 1;
        else {
            // Stops at the first token that does not start with a digit; numbers read before it
            // have already been chosen.
            ledger.prompter().message(
                QStringLiteral("输入有误，号码应该1~2位数，之间应该用空格隔开。"), QString());
            return;
        }
        lblNumMouseUp(ledger, rest.left(digits).toInt(), Qt::LeftButton);
        rest = rest.mid(digits + 1);
    }
}

void option2Click(LedgerContext& ledger, int index)
{
    // Index 1 is sell (吐码); any other index is buy.
    ledger.state().entry.bolTuma = index == 1;
    ledger.view().showEntry();
}

void option3Click(LedgerContext& ledger, int index)
{
    AppState& st = ledger.state();
    const bool meixiang = index == 1;
    // Clicking the option already chosen changes nothing.
    if (st.entry.bolMeixiang == meixiang)
        return; // the option is chosen already
    st.entry.bolMeixiang = meixiang;
    bool box = false;
    // Switching to 每项 saves the 每码 box and unticks it. Switching back restores the saved tick. For
    // example: 每码 ticked, choose 每项, saved becomes true and check1Click(false) runs; choose 每码
    // again and check1Click(true) runs.
    if (meixiang)
        st.bolMeimaSaved = st.entry.chkMeima;
    else
        box = st.bolMeimaSaved;
    // check1Click redraws the entry itself, so the explicit redraw is needed only when the box
    // stays as it is.
    if (box != st.entry.chkMeima)
        check1Click(ledger, box);
    else
        ledger.view().showEntry();
}

void check1Click(LedgerContext& ledger, bool ticked)
{
    AppState& st = ledger.state();
    // The box and the flag in force change together. Unlike check4Click, this one also calls
    // refreshByView after the redraw.
    st.entry.chkMeima = ticked;
    st.bolMeima = ticked;
    ledger.view().showEntry();
    ledger.refreshByView();
}

void check4Click(LedgerContext& ledger, bool ticked)
{
    AppState& st = ledger.state();
    st.entry.chkSanlie = ticked;
    st.bolSanlie = ticked;
    ledger.view().showEntry();
}

} // namespace ost

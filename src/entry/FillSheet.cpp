#include "entry/FillSheet.h"

#include "entry/Board.h"
#include "entry/Keypad.h"
#include "model/Amount.h"
#include "posting/Addict.h"
#include "ledger/AppState.h"
#include "ledger/LedgerContext.h"
#include "ledger/Prompter.h"

namespace ost {

namespace {

constexpr char16_t kBackspace = 8;
constexpr char16_t kEnter = 13;

constexpr SheetFamily kOrder[] = {SheetFamily::Num,  SheetFamily::Sx,   SheetFamily::Bose,
                                  SheetFamily::Bsds, SheetFamily::BsDx, SheetFamily::DxDs,
                                  SheetFamily::Dx,   SheetFamily::Ds,   SheetFamily::HeDs};

// The menu item that changes a family's limit, as the limit message names it.
QString limitMenu(SheetFamily family)
{
    switch (family) {
    case SheetFamily::Num: return QStringLiteral("下码位数设置(M)");
    case SheetFamily::Sx: return QStringLiteral("生肖位数设置(X)");
    case SheetFamily::DxDs:
    case SheetFamily::Dx:
    case SheetFamily::Ds: return QStringLiteral("大小单双位数设置(D)");
    default: return QStringLiteral("波色大小单双位数设置(B)");
    }
}

// Puts the item of a box into the selection. A number already chosen on the
// board is counted once.
void selectItem(Selection& sel, SheetFamily family, int index)
{
    switch (family) {
    case SheetFamily::Num:
        if (!sel.bolSltNum[std::size_t(index)]) {
            sel.bolSltNum[std::size_t(index)] = true;
            ++sel.nSltNum;
        }
        return;
    case SheetFamily::Sx: sel.bolSltSx[std::size_t(index)] = true; return;
    case SheetFamily::Bose: sel.bolSltBs[std::size_t(index)] = true; return;
    case SheetFamily::Bsds: sel.bolSltBsds[std::size_t(index)] = true; return;
    case SheetFamily::BsDx: sel.bolSltBsdx[std::size_t(index)] = true; return;
    case SheetFamily::DxDs: sel.bolSltDxds[std::size_t(index)] = true; return;
    case SheetFamily::Dx: sel.bolSltDx[std::size_t(index)] = true; return;
    case SheetFamily::Ds: sel.bolSltDs[std::size_t(index)] = true; return;
    case SheetFamily::HeDs: sel.bolSltHeds[std::size_t(index)] = true; return;
    }
}

// Every box of the sheet in the confirm's order.
QStringList sheetBoxes(FillSheet& sheet)
{
    QStringList out;
    for (SheetFamily family : kOrder)
        for (const QString& box : sheet.boxes(family))
            out << box;
    return out;
}

// The confirm guard as the sheet sets it: on the selection and the amount box,
// and on its own boxes.
void setSheetGuard(AppState& st, FillSheet& sheet)
{
    setConfirmGuard(st);
    st.entry.guardedSheet = sheetBoxes(sheet);
}

// The guard refuses the sheet's confirm only while neither the keypad's bet nor
// any box has changed since it was set: an amount typed after any confirm posts.
bool sheetGuardHolds(const AppState& st, FillSheet& sheet)
{
    return confirmGuardHolds(st) && st.entry.guardedSheet == sheetBoxes(sheet);
}

// The sheet's boxes "每码" and "集合散列" are in force for its own postings only;
// the main window's boxes are again once the sheet is done.
class SheetBoxesInForce {
public:
    SheetBoxesInForce(AppState& st, const FillSheet& sheet) : st_(st)
    {
        st.bolMeima = sheet.meima;
        st.bolSanlie = sheet.sanlie;
    }
    ~SheetBoxesInForce() { takeEntryBoxes(st_); }
    SheetBoxesInForce(const SheetBoxesInForce&) = delete;
    SheetBoxesInForce& operator=(const SheetBoxesInForce&) = delete;

private:
    AppState& st_;
};

void postSheet(LedgerContext& ledger, FillSheet& sheet, const std::optional<QDateTime>& when)
{
    AppState& st = ledger.state();
    StakeEntry& e = st.entry;
    const SheetBoxesInForce inForce(st, sheet);
    e.divisors = ItemDivisors{};
    if (sheetGuardHolds(st, sheet))
        return;

    for (SheetFamily family : kOrder) {
        const auto boxes = sheet.boxes(family);
        for (std::size_t i = 1; i < boxes.size(); ++i) {
            QString& box = boxes[i];
            // A box counts when its amount, blanks passed over, is not 0 before
            // rounding (a number too large to read is refused below).
            if (const auto number = amountNumber(box); !number || *number != 0) {
                const auto amount = readAmount(box, e.bolTuma);
                if (!amount) {
                    showAmountOutOfRange(ledger.prompter());
                    continue; // the box keeps its amount
                }
                selectItem(st.sel, family, int(i));
                e.Jine = *amount;
                const bool stored = when ? Addict(ledger, *when) : Addict(ledger);
                if (!stored) {
                    setSheetGuard(st, sheet);
                    return; // Addict told the operator; this box and the rest are kept
                }
            }
            box.clear();
        }
    }
    setSheetGuard(st, sheet);
}

} // namespace

std::span<QString> FillSheet::boxes(SheetFamily family)
{
    switch (family) {
    case SheetFamily::Num: return num;
    case SheetFamily::Sx: return sx;
    case SheetFamily::Bose: return bose;
    case SheetFamily::Bsds: return bsds;
    case SheetFamily::BsDx: return bsdx;
    case SheetFamily::DxDs: return dxds;
    case SheetFamily::Dx: return dx;
    case SheetFamily::Ds: return ds;
    case SheetFamily::HeDs: return heds;
    }
    return {};
}

QString sheetBoxTip() { return QStringLiteral("请输入当前用户该项下注金额"); }

int sheetDigitLimit(const AppState& st, SheetFamily family)
{
    switch (family) {
    case SheetFamily::Num: return st.WsMa;
    case SheetFamily::Sx: return st.WsSx;
    case SheetFamily::Bose:
    case SheetFamily::Bsds:
    case SheetFamily::BsDx: return st.WsBsDxds;
    case SheetFamily::DxDs:
    case SheetFamily::Dx:
    case SheetFamily::Ds: return st.WsDxds;
    case SheetFamily::HeDs: return -1;
    }
    return -1;
}

void fillSheetConfirm(LedgerContext& ledger, FillSheet& sheet) { postSheet(ledger, sheet, std::nullopt); }

void fillSheetConfirm(LedgerContext& ledger, FillSheet& sheet, const QDateTime& when)
{
    postSheet(ledger, sheet, when);
}

void fillSheetLostFocus(LedgerContext& ledger) { ledger.state().entry.bolQueren = false; }

SheetKey fillSheetKeyPress(LedgerContext& ledger, SheetFamily family, int index, QChar key, int length)
{
    if (family == SheetFamily::HeDs)
        return SheetKey::Pass; // no filter and no limit
    if (family == SheetFamily::Num && key == QChar(kEnter))
        return index >= 1 && index <= 48 ? SheetKey::NextBox : SheetKey::Drop;
    if (key == QChar(kBackspace))
        return SheetKey::Pass;
    if (!QStringLiteral("0123456789.-").contains(halfWidth(key)))
        return SheetKey::Drop;
    const int limit = sheetDigitLimit(ledger.state(), family);
    if (length < limit)
        return SheetKey::Pass;
    ledger.prompter().message(QStringLiteral("您所输入的数字位数大于您所设置的限额") + QString::number(limit)
                                  + QStringLiteral("，请确认输入，如果需要调整设置请到“填单输入位数设置”菜单下的“")
                                  + limitMenu(family) + QStringLiteral("”修改."),
                              QString());
    return SheetKey::Drop;
}

QString fillSheetCommit(LedgerContext& ledger, SheetFamily family, int index, const QString& text, int length)
{
    const int limit = sheetDigitLimit(ledger.state(), family);
    QString kept;
    for (const QChar c : text) {
        if (fillSheetKeyPress(ledger, family, index, c, length + int(kept.size())) == SheetKey::Pass)
            kept += c;
        else if (limit >= 0 && length + kept.size() >= limit)
            break; // the limit is told; the rest would only tell it again
    }
    return kept;
}

} // namespace ost

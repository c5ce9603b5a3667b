#pragma once
// What the main window shows of the ledger: the one door from the rules to the
// window's repaints, beside Prompter, the door to the operator's questions.

namespace ost {

// The rules call these after they change what is shown; every method has an
// empty default.
class LedgerView {
public:
    virtual ~LedgerView() = default;
    virtual void showPostingList() {}   // the posting list of the current view
    virtual void showComputation() {}   // result figures, ranking grid, totals
    virtual void showSwitches() {}      // ticks of the switch and precision menus
    virtual void showZodiacNames() {}   // captions that carry the zodiac names
    virtual void showCustomers() {}     // the customer box
    virtual void showSelection() {}     // ticks, item marks, the selection text, the 平特肖 caption
    virtual void showEntry() {}         // the amount box, the boxes "每码"/"集合散列", the options
    virtual void jineXianshi() {}       // the staked totals of the run on the board
    virtual void popupAmountMenu() {}   // the amount menu "下注" (modal)
    virtual void popupPtxMenu() {}      // the zodiac menu "平特肖" (modal)
    // Asked by every posting before it is made: a name typed in the customer
    // box and not yet checked is checked as leaving the box checks it, after
    // which the box shows the current customer. False when the typed name did
    // not become current: the posting then stores nothing.
    virtual bool settleCustomerBox() { return true; }
};

} // namespace ost

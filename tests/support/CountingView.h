#pragma once
// A view that counts what the ledger asked it to show, and lets a test answer
// the two modal pop-up menus.

#include "ledger/LedgerView.h"

#include <functional>

namespace ost::test {

class CountingView : public LedgerView {
public:
    int computations = 0, postingLists = 0, customers = 0, selections = 0, entries = 0, totals = 0;
    int amountMenus = 0, ptxMenus = 0;
    std::function<void()> onAmountMenu, onPtxMenu;

    void showComputation() override { ++computations; }
    void showPostingList() override { ++postingLists; }
    void showCustomers() override { ++customers; }
    void showSelection() override { ++selections; }
    void showEntry() override { ++entries; }
    void jineXianshi() override { ++totals; }
    void popupAmountMenu() override
    {
        ++amountMenus;
        if (onAmountMenu)
            onAmountMenu();
    }
    void popupPtxMenu() override
    {
        ++ptxMenus;
        if (onPtxMenu)
            onPtxMenu();
    }
};

} // namespace ost::test

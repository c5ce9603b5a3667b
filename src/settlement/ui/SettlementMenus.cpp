/*
 * Maps each settlement menu command to its window or ledger call. The settle command loops between
 * draw entry and settlement until a draw is settled, the entry is closed, or a draw is refused
 * with no message.
 */
#include "settlement/ui/SettlementMenus.h"

#include "settlement/History.h"
#include "settlement/Settlement.h"
#include "settlement/ui/frmDuiJiang.h"
#include "settlement/ui/frmLshm.h"
#include "settlement/ui/frmYingKui.h"
#include "settlement/ui/frmYkarr.h"

namespace ost {

void mnuYKarrClick(LedgerContext& ledger, QWidget* parent) { showRanking(ledger, parent); }

void mnuJiesuanClick(LedgerContext& ledger, QWidget* parent)
{
    // Empty on the first round, so the entry window loads the results page; after a refusal it
    // holds the draw just typed, and the window reopens with it.
    std::optional<DrawEntry> typed;
    for (;;) {
        const auto entry = showDrawEntry(ledger, parent, typed);
        const SettleOutcome outcome = settlePeriod(ledger, entry);
        if (outcome == SettleOutcome::Settled)
            showResultList(ledger, parent);
        // A draw refused with a message comes back to be corrected, so nothing
        // is typed twice; one refused silently (no special number) ends here.
        if (outcome != SettleOutcome::Refused || checkDraw(*entry).message.isEmpty())
            return;
        typed = entry;
    }
}

void mnuCusYkClick(LedgerContext& ledger, QWidget* parent)
{
    // The window is modal and lives on the stack, so it is gone once exec returns.
    frmYingKui window(ledger, frmYingKui::Rows::Customer, parent);
    window.exec();
}

void mnuSyYkClick(LedgerContext& ledger, QWidget* parent)
{
    // The same window as for one customer, listing the total's rows instead of a customer's.
    frmYingKui window(ledger, frmYingKui::Rows::Total, parent);
    window.exec();
}

void mnuEditYkClick(LedgerContext& ledger, QWidget* parent)
{
    frmYingKuiEdit window(ledger, parent);
    window.exec();
}

void mnuQingKongClick(LedgerContext& ledger, QWidget*) { clearAllHistory(ledger); }

} // namespace ost

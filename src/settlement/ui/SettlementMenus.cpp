#include "settlement/ui/SettlementMenus.h"

#include "settlement/History.h"
#include "settlement/Settlement.h"
#include "settlement/ui/frmDuiJiang.h"
#include "settlement/ui/frmLshm.h"
#include "settlement/ui/frmYingKui.h"
#include "settlement/ui/frmYkarr.h"

namespace ost {

void mnuYKarrClick(Ledger& ledger, QWidget* parent) { showRanking(ledger, parent); }

void mnuJiesuanClick(Ledger& ledger, QWidget* parent)
{
    const auto entry = showDrawEntry(ledger, parent);
    if (settlePeriod(ledger, entry) == SettleOutcome::Settled)
        showResultList(ledger, parent);
}

void mnuCusYkClick(Ledger& ledger, QWidget* parent)
{
    frmYingKui window(ledger, true, parent);
    window.exec();
}

void mnuSyYkClick(Ledger& ledger, QWidget* parent)
{
    frmYingKui window(ledger, false, parent);
    window.exec();
}

void mnuEditYkClick(Ledger& ledger, QWidget* parent)
{
    frmYingKuiEdit window(ledger, parent);
    window.exec();
}

void mnuQingKongClick(Ledger& ledger, QWidget*) { clearAllHistory(ledger); }

} // namespace ost

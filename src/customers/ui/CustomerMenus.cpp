/*
 * Opens the two customer odds dialogs modally; only the default-odds dialog is gated, by
 * ledger.superAdminCheck(), and it is not shown when that check fails.
 */
#include "customers/ui/CustomerMenus.h"

#include "customers/ui/CusEditDialog.h"
#include "customers/ui/DefEditDialog.h"
#include "ledger/LedgerContext.h"

namespace ost {

bool mnuPlSetupClick(LedgerContext& ledger, QWidget* parent)
{
    if (!ledger.superAdminCheck())
        return false;
    DefEditDialog dialog(ledger, parent);
    dialog.exec();
    return true;
}

void msgRivcusClick(LedgerContext& ledger, QWidget* parent)
{
    CusEditDialog dialog(ledger, parent);
    dialog.exec();
}

} // namespace ost

#include "customers/ui/CustomerMenus.h"

#include "customers/ui/CusEditDialog.h"
#include "customers/ui/DefEditDialog.h"
#include "ledger/Ledger.h"

namespace ost {

bool mnuPlSetupClick(Ledger& ledger, QWidget* parent)
{
    if (!ledger.superAdminCheck())
        return false;
    DefEditDialog dialog(ledger, parent);
    dialog.exec();
    return true;
}

void msgRivcusClick(Ledger& ledger, QWidget* parent)
{
    CusEditDialog dialog(ledger, parent);
    dialog.exec();
}

} // namespace ost

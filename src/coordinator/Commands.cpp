#include "coordinator/Commands.h"

#include "coordinator/Ledger.h"
#include "customers/Customers.h"
#include "maintenance/Maintenance.h"

namespace ost {

bool mnuDelcusClick(Ledger& ledger)
{
    const auto name = deleteCurrentCustomer(ledger);
    if (!name)
        return false;
    // His postings, while he is still the current customer.
    Command10Click(ledger);
    dropDeletedCustomer(ledger, *name);
    return true;
}

} // namespace ost

#include "maintenance/Maintenance.h"

#include "customers/Customers.h"
#include "shell/Ledger.h"
#include "shell/Prompter.h"
#include "shell/store/Db.h"
#include "shell/store/Store.h"

#include <QStringList>

namespace ost {

namespace {
// The journal and the eleven stake tables, in the order their rows are deleted.
const QStringList& postingTables()
{
    static const QStringList tables = {
        QStringLiteral("XiaZu"),     QStringLiteral("Bose"),        QStringLiteral("Tema"),
        QStringLiteral("Shengxiao"), QStringLiteral("Danshuang"),   QStringLiteral("Hedanshuang"),
        QStringLiteral("Daxiao"),    QStringLiteral("DxDs"),        QStringLiteral("BoseDs"),
        QStringLiteral("BoseDx"),    QStringLiteral("PtShengxiao"), QStringLiteral("PtlShengxiao")};
    return tables;
}

const QString kAskCustomer = QStringLiteral("是否删除该客户投注记录？");
const QString kDeleteTitle = QStringLiteral("删除投注");
const QString kDeleteFailed = QStringLiteral("删除投注记录失败，数据未作改动。");
} // namespace

void Command10Click(Ledger& ledger)
{
    if (ledger.prompter().confirm(kAskCustomer, kDeleteTitle, MsgIcon::Question))
        DelCusBet(ledger);
}

void DelCusBet(Ledger& ledger)
{
    const QString name = ledger.state().CusName;
    QSqlDatabase& db = ledger.store().main();
    if (!name.isEmpty()) {
        // All twelve tables or none: a journal without its stake rows (or the
        // reverse) would count in one place and not in the other.
        db::Transaction tx(db);
        bool ok = tx.ok();
        for (const QString& table : postingTables()) {
            if (!ok)
                break;
            ok = db::exec(db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, nameCondition()),
                          {name});
        }
        if (!(ok && tx.commit()))
            ledger.prompter().message(kDeleteFailed, kDeleteTitle, MsgIcon::Warning);
    }
    ledger.mirror().load(db);
    ledger.refreshByView();
}

} // namespace ost

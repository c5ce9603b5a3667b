#include "exchange/ImportedNames.h"

#include "customers/Customers.h"

#include "model/Odds.h"
#include "ledger/AppState.h"
#include "ledger/Ledger.h"
#include "ledger/Prompter.h"
#include "store/SettingsStore.h"
#include "store/Db.h"

#include <QSqlQuery>

namespace ost {

std::optional<TableMarks> markTables(QSqlDatabase& db, const QStringList& tables)
{
    TableMarks marks;
    for (const QString& table : tables) {
        const QVariant last = db::scalar(db, QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM %1").arg(table));
        if (!last.isValid())
            return std::nullopt;
        marks.emplace_back(table, last.toLongLong());
    }
    return marks;
}

std::optional<QStringList> registerAppendedNames(QSqlDatabase& db, const TableMarks& marks,
                                                 QString* refused)
{
    QStringList added;
    for (const auto& [table, last] : marks) {
        auto q = db::select(db,
                            QStringLiteral("SELECT Name FROM %1 WHERE rowid > ? AND Name <> '' "
                                           "AND Name NOT IN (SELECT Name FROM Custom WHERE Name IS NOT NULL) "
                                           "ORDER BY rowid")
                                .arg(table),
                            {last});
        if (!q)
            return std::nullopt;
        while (q->next()) {
            const QString name = q->value(0).toString();
            if (added.contains(name, Qt::CaseInsensitive))
                continue;
            if (isReservedName(name)) {
                if (refused)
                    *refused = QStringLiteral("用户名“%1”是结算和历史盈亏的合计行名称，不能用作用户名。")
                                   .arg(name);
                return std::nullopt;
            }
            if (!db::appendRow(db, QStringLiteral("Custom"), {{QStringLiteral("Name"), name}}))
                return std::nullopt;
            added << name;
        }
    }
    return added;
}

void takeAddedCustomers(Ledger& ledger, const QStringList& names)
{
    if (names.isEmpty())
        return;
    AppState& st = ledger.state();
    SettingsStore& settings = ledger.settings();
    bool oddsWritten = true;
    {
        SettingsStore::Batch batch(settings);
        for (const QString& name : names) {
            writeOdds(settings, name, OddsSet::defaults());
            st.customers << name;
        }
        oddsWritten = batch.finish();
    }
    ledger.view().showCustomers();
    // The register rows are stored already; odds that could not be written are
    // said to be so, since odds left in the settings under such a name would apply.
    const QString text = oddsWritten
        ? QStringLiteral("导入的下注数据中有以下客户不在客户列表中，已按默认赔率加入客户列表：\n\n")
        : QStringLiteral("导入的下注数据中有以下客户不在客户列表中，已加入客户列表，"
                         "但默认赔率未能保存，请用“修改客户”检查他们的赔率：\n\n");
    ledger.prompter().message(text + names.join(QStringLiteral("、")), QStringLiteral("导入客户"),
                              oddsWritten ? MsgIcon::Information : MsgIcon::Warning);
}

} // namespace ost

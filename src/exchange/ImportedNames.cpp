#include "exchange/ImportedNames.h"

#include "customers/Customers.h"
#include "exchange/ExchangeImport.h"

#include "model/Names.h"
#include "model/Odds.h"
#include "ledger/AppState.h"
#include "ledger/LedgerContext.h"
#include "ledger/Prompter.h"
#include "store/SettingsStore.h"
#include "store/Db.h"
#include "store/Schema.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace ost {

// Whatever name the register takes, its export imports again: a character of a
// name takes at most two of the units in which the import counts a cell's text.
static_assert(2 * kMaxNameLength <= kImportTextLength, "a name must fit in a cell the import reads");

std::optional<TableMarks> markTables(QSqlDatabase& db, const QStringList& tables, QString* why)
{
    TableMarks marks;
    for (const QString& table : tables) {
        auto last = select(db, QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM %1").arg(table), {}, why);
        if (!last || !last->next()) {
            if (last && why)
                *why = failureText(*last);
            return std::nullopt;
        }
        marks.emplace_back(table, last->value(0).toLongLong());
    }
    return marks;
}

bool ImportedNameCheck::readRegister(QSqlDatabase& db, QString& why)
{
    // The register's names folded as the settings store folds its sections: a
    // name that folds to a registered one would share his odds.
    auto reg = select(db, QStringLiteral("SELECT Name FROM Custom ORDER BY rowid"), {}, &why);
    if (!reg)
        return false;
    while (reg->next()) {
        const QString name = reg->value(0).toString();
        registered_.insert(name.toCaseFolded(), name);
    }
    if (reg->lastError().isValid()) {
        why = failureText(*reg);
        return false;
    }
    return true;
}

QString ImportedNameCheck::fault(const QString& name, const QString& where)
{
    if (name == last_)
        return QString();
    if (QString unfit = unfitImportedName(name); !unfit.isEmpty()) {
        while (unfit.endsWith(u'。'))
            unfit.chop(1);
        return unfit + QStringLiteral("：请改正这一行的用户名后再导入");
    }
    // The same name as the tables compare names, or one that differs from it
    // in letter case beyond A-Z.
    const QString folded = name.toCaseFolded();
    if (const auto it = registered_.constFind(folded); it != registered_.constEnd() && !sameCustomer(name, *it))
        return QStringLiteral("用户名“%1”与客户列表中的“%2”只有大小写不同，不能作为另一个客户加入：请改为“%2”后再导入")
            .arg(name, *it);
    if (const auto it = brought_.constFind(folded); it == brought_.constEnd())
        brought_.insert(folded, {name, where});
    else if (!sameCustomer(name, it->name))
        return QStringLiteral("用户名“%1”与%2的“%3”只有大小写不同，不能作为两个客户加入：请把两处改为同一种写法后再导入")
            .arg(name, it->where, it->name);
    last_ = name;
    return QString();
}

std::optional<QStringList> registerAppendedNames(QSqlDatabase& db, const TableMarks& marks, QString* failed)
{
    QString why;
    QStringList added;
    QSet<QString> addedFolded; // the names added, folded
    for (const auto& [table, last] : marks) {
        // Each name once, as the table compares names, in the order first appended.
        auto q = select(db,
                            QStringLiteral("SELECT Name FROM %1 WHERE rowid > ? AND Name <> '' "
                                           "AND Name NOT IN (SELECT Name FROM Custom WHERE Name IS NOT NULL) "
                                           "GROUP BY Name ORDER BY MIN(rowid)")
                                .arg(table),
                            {last}, &why);
        if (!q) {
            if (failed)
                *failed = why;
            return std::nullopt;
        }
        while (q->next()) {
            const QString name = q->value(0).toString();
            // The same customer as a name added from another table: each row's
            // name was checked, so one that folds alike is his.
            const QString folded = name.toCaseFolded();
            if (addedFolded.contains(folded))
                continue;
            if (!appendRow(db, kRegisterTable, {{QStringLiteral("Name"), name}}, &why)) {
                if (failed)
                    *failed = why;
                return std::nullopt;
            }
            added << name;
            addedFolded.insert(folded);
        }
    }
    return added;
}

void takeAddedCustomers(LedgerContext& ledger, const QStringList& names)
{
    if (names.isEmpty())
        return;
    AppState& st = ledger.state();
    SettingsStore& settings = ledger.settings();
    QStringList kept, defaulted;
    bool oddsWritten = true;
    {
        SettingsStore::Batch batch(settings);
        for (const QString& name : names) {
            if (holdsOdds(settings, name)) {
                kept << name;
            } else {
                writeOdds(settings, name, OddsSet::defaults());
                defaulted << name;
            }
            st.customers << name;
        }
        oddsWritten = batch.finish();
    }
    ledger.view().showCustomers();
    // The register rows are stored already; odds that could not be written are
    // said to be so, since odds left in the settings under such a name would apply.
    QString text = QStringLiteral("导入的下注数据中有以下客户不在客户列表中，已加入客户列表。\n");
    if (!defaulted.isEmpty())
        text += (oddsWritten ? QStringLiteral("\n按默认赔率：")
                             : QStringLiteral("\n默认赔率未能保存，请用“修改客户”检查他们的赔率："))
            + defaulted.join(QStringLiteral("、"));
    if (!kept.isEmpty())
        text += QStringLiteral("\n保留设置中原有的赔率：") + kept.join(QStringLiteral("、"));
    ledger.prompter().message(text, QStringLiteral("导入客户"), oddsWritten ? MsgIcon::Information : MsgIcon::Warning);
}

} // namespace ost

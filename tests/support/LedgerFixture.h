#pragma once
// A ledger over fresh files in temporary folders, with the scripted prompter and
// a view that counts what it was asked to show, and the helpers the tests share.
// A test holds one (LedgerFixture f;), or a test class derives from it beside
// ::testing::Test and calls SetUp from its own.

#include "CountingView.h"
#include "FakePrompter.h"
#include "LedgerFiles.h"
#include "entry/Keypad.h"
#include "model/Numbers.h"
#include "ledger/AppState.h"
#include "coordinator/Ledger.h"
#include "store/Db.h"
#include "store/SettingsStore.h"
#include "store/Store.h"

#include <QSqlRecord>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <utility>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace ost::test {

struct LedgerFixture : LedgerFiles {
    AppState& st = state; // as the posting and customer tests name it
    CountingView view;
    bool storeOpened = false;

    LedgerFixture()
    {
        storeOpened = store.open();
        ledger.setView(&view);
    }

    // The checks a test class makes before its own set-up.
    void SetUp()
    {
        ASSERT_TRUE(data.isValid() && config.isValid());
        ASSERT_TRUE(storeOpened) << store.error().toStdString();
    }

    QSqlDatabase& db() { return store.main(); }

    // Runs the start-up as the program does (no login expected).
    bool startUp() { return ledger.startUp([] { return false; }); }

    // Starts the ledger with one registered customer (default odds) and the
    // entry boxes as the window starts them.
    void startWith(const QString& customer)
    {
        if (!customer.isEmpty())
            ASSERT_TRUE(appendRow(db(), QStringLiteral("Custom"), {{QStringLiteral("Name"), customer}}));
        ASSERT_TRUE(ledger.startUp(nullptr));
        entryLoad(st);
        st.SxName = buildSxNames(2008); // position 1 is 鼠
    }

    // Registers names in this order; the first becomes current.
    void registerCustomers(const QStringList& names)
    {
        for (const QString& n : names) {
            ASSERT_TRUE(appendRow(db(), QStringLiteral("Custom"), {{QStringLiteral("Name"), n}}));
            st.customers << n;
        }
        if (!names.isEmpty())
            ledger.loadCustomer(names.first());
    }

    // The names of the register, in stored order.
    QStringList registerRows()
    {
        QStringList names;
        forEachRow(db(), QStringLiteral("Custom"), [&](const QSqlRecord& r) {
            names << r.value(QStringLiteral("Name")).toString();
            return true;
        });
        return names;
    }

    void setSetting(const QString& app, const QString& section, const QString& key, const QString& value)
    {
        settings.setValue(app, section, key, value);
    }

    std::vector<QSqlRecord> rows(const QString& table)
    {
        std::vector<QSqlRecord> out;
        forEachRow(db(), table, [&](const QSqlRecord& r) {
            out.push_back(r);
            return true;
        });
        return out;
    }

    qint64 count(const QString& table) { return rowCount(db(), table); }

    // Rows of a table whose Name is exactly this name.
    qint64 rowsOf(const QString& table, const QString& name)
    {
        return scalar(db(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Name = ? COLLATE BINARY").arg(table),
                          {name})
            .toLongLong();
    }

    // The number columns of a Tema row that hold a stake, as {n, value}.
    static std::vector<std::pair<int, double>> stakedNumbers(const QSqlRecord& r)
    {
        std::vector<std::pair<int, double>> out;
        for (int n = 1; n <= 49; ++n) {
            const QVariant v = r.value(QStringLiteral("num%1").arg(n));
            if (!v.isNull())
                out.emplace_back(n, v.toDouble());
        }
        return out;
    }

    void clearShown() { prompter.shown.clear(); }
};

} // namespace ost::test

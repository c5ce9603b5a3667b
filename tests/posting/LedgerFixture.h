#pragma once
// A ledger over temporary stores, a scripted prompter and a view that counts
// what it was asked to show; shared by the entry and posting tests.

#include "FakePrompter.h"
#include "LedgerFiles.h"
#include "entry/Keypad.h"
#include "model/Numbers.h"
#include "CountingView.h"
#include "ledger/AppState.h"
#include "ledger/Ledger.h"
#include "ledger/Prompter.h"
#include "store/SettingsStore.h"
#include "store/Db.h"
#include "store/Store.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace ost::test {

class LedgerFixture : public ::testing::Test, protected LedgerFiles {
protected:
    AppState& st = state; // as the posting tests name it
    CountingView view;

    void SetUp() override
    {
        ASSERT_TRUE(data.isValid() && config.isValid());
        ASSERT_TRUE(store.open()) << store.error().toStdString();
        ledger.setView(&view);
    }

    // Starts the ledger with one registered customer (default odds) and the
    // entry boxes as the window starts them.
    void startWith(const QString& customer)
    {
        if (!customer.isEmpty())
            ASSERT_TRUE(db::appendRow(store.main(), QStringLiteral("Custom"),
                                      {{QStringLiteral("Name"), customer}}));
        ASSERT_TRUE(ledger.startUp(nullptr));
        entryLoad(st);
        st.SxName = buildSxNames(2008); // position 1 is 鼠
    }

    std::vector<QSqlRecord> rows(const QString& table)
    {
        std::vector<QSqlRecord> out;
        db::forEachRow(store.main(), table, [&](const QSqlRecord& r) {
            out.push_back(r);
            return true;
        });
        return out;
    }

    qint64 count(const QString& table) { return db::rowCount(store.main(), table); }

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
};

} // namespace ost::test


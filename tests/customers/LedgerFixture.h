#pragma once
// A ledger over a data folder and a settings folder of its own, with a scripted
// prompter and a view that counts what it was asked to show. Shared by the
// customer, display and maintenance tests.

#include "CountingView.h"
#include "ledger/AppState.h"
#include "ledger/Ledger.h"
#include "ledger/Prompter.h"
#include "store/SettingsStore.h"
#include "store/Db.h"
#include "store/Store.h"

#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace ost::test {

// Answers questions from a script (OK when the script is empty) and records
// every box it was shown.
class ScriptedPrompter : public Prompter {
public:
    struct Box {
        QString kind; // "message", "confirm" or "input"
        QString text;
        QString title;
        MsgIcon icon = MsgIcon::None;
    };
    std::vector<Box> shown;
    std::deque<bool> answers;
    std::deque<std::optional<QString>> inputs;

    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString&,
                                    bool) override
    {
        shown.push_back({QStringLiteral("input"), prompt, title});
        if (inputs.empty())
            return std::nullopt;
        auto a = inputs.front();
        inputs.pop_front();
        return a;
    }
    void message(const QString& text, const QString& title, MsgIcon icon) override
    {
        shown.push_back({QStringLiteral("message"), text, title, icon});
    }
    bool confirm(const QString& text, const QString& title, MsgIcon icon) override
    {
        shown.push_back({QStringLiteral("confirm"), text, title, icon});
        if (answers.empty())
            return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
};

class LedgerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dataDir.isValid());
        ASSERT_TRUE(settingsDir.isValid());
        store = std::make_unique<Store>(dataDir.path());
        ASSERT_TRUE(store->open()) << store->error().toStdString();
        settings = std::make_unique<SettingsStore>(settingsDir.path());
        ledger = std::make_unique<Ledger>(st, *store, *settings, prompter);
        ledger->setView(&view);
    }
    void TearDown() override
    {
        ledger.reset();
        store.reset();
    }

    QSqlDatabase& db() { return store->main(); }

    // Registers names in this order; the first becomes current.
    void registerCustomers(const QStringList& names)
    {
        for (const QString& n : names) {
            ASSERT_TRUE(db::appendRow(db(), QStringLiteral("Custom"), {{QStringLiteral("Name"), n}}));
            st.customers << n;
        }
        if (!names.isEmpty())
            ledger->loadCustomer(names.first());
    }

    QStringList registerRows()
    {
        QStringList names;
        db::forEachRow(db(), QStringLiteral("Custom"), [&](const QSqlRecord& r) {
            names << r.value(QStringLiteral("Name")).toString();
            return true;
        });
        return names;
    }

    // Rows of a table whose Name is exactly this name.
    qint64 rowsOf(const QString& table, const QString& name)
    {
        return db::scalar(db(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Name = ? COLLATE BINARY").arg(table),
                          {name})
            .toLongLong();
    }

    void clearShown() { prompter.shown.clear(); }

    QTemporaryDir dataDir;
    QTemporaryDir settingsDir;
    std::unique_ptr<Store> store;
    std::unique_ptr<SettingsStore> settings;
    AppState st;
    ScriptedPrompter prompter;
    CountingView view;
    std::unique_ptr<Ledger> ledger;
};

} // namespace ost::test

#pragma once
// A ledger over fresh files in temporary folders: the data folder and the
// settings folder are made for each fixture and removed with it.

#include "FakePrompter.h"
#include "ledger/AppState.h"
#include "ledger/Ledger.h"
#include "store/SettingsStore.h"
#include "store/Store.h"

#include <QTemporaryDir>
#include <memory>

namespace ost::test {

struct LedgerFixture {
    QTemporaryDir dataDir;
    QTemporaryDir configDir;
    std::unique_ptr<Store> store;
    std::unique_ptr<SettingsStore> settings;
    AppState state;
    FakePrompter prompter;
    std::unique_ptr<Ledger> ledger;

    LedgerFixture()
    {
        store = std::make_unique<Store>(dataDir.path());
        storeOpened = store->open();
        settings = std::make_unique<SettingsStore>(configDir.path());
        ledger = std::make_unique<Ledger>(state, *store, *settings, prompter);
    }

    // Runs the start-up as the program does (no login expected).
    bool startUp() { return ledger->startUp([] { return false; }); }

    void setSetting(const QString& app, const QString& section, const QString& key,
                    const QString& value)
    {
        settings->setValue(app, section, key, value);
    }

    bool storeOpened = false;
};

} // namespace ost::test

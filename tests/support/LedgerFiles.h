#pragma once
// A ledger over a fresh data folder and settings folder, with a scripted
// prompter: what the window tests build their main window on. Not opened or
// started: the fixture opens the store and starts the ledger or window.

#include "FakePrompter.h"
#include "ledger/AppState.h"
#include "coordinator/Ledger.h"
#include "store/SettingsStore.h"
#include "store/Store.h"

#include <QTemporaryDir>

namespace ost::test {

struct LedgerFiles {
    QTemporaryDir data;
    QTemporaryDir config;
    Store store{data.path()};
    SettingsStore settings{config.path()};
    AppState state;
    FakePrompter prompter;
    Ledger ledger{state, store, settings, prompter};
};

} // namespace ost::test

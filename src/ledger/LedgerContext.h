#pragma once
// The ledger as every rule receives it: the state, the stores, the questions to
// the operator, the main window's view, the stake rows in memory, and the
// refreshes that the main window's procedures make after a rule has changed the
// book. The coordinator (Ledger) fills in the refreshes; a rule calls them
// through here and so never reaches above itself.

#include "ledger/AppState.h"
#include "ledger/LedgerView.h"

#include <QString>

namespace ost {

class Prompter;
class SettingsStore;
class StakeMirror;
class Store;

class LedgerContext {
public:
    LedgerContext(AppState& state, Store& store, SettingsStore& settings, Prompter& prompter)
        : st_(state), store_(store), settings_(settings), prompter_(prompter)
    {
    }
    virtual ~LedgerContext() = default;
    LedgerContext(const LedgerContext&) = delete;
    LedgerContext& operator=(const LedgerContext&) = delete;

    AppState& state() { return st_; }
    Store& store() { return store_; }
    SettingsStore& settings() { return settings_; }
    Prompter& prompter() { return prompter_; }

    void setView(LedgerView* view) { view_ = view; }
    LedgerView& view() { return view_ ? *view_ : nullView_; }

    // The stake rows held in memory.
    virtual StakeMirror& mirror() = 0;
    // Reads the stake rows into memory again (after start-up and any command
    // that deleted, changed or rolled back rows); the operator is told when a
    // table could not be read, since the figures then miss its rows.
    virtual bool reloadStakes() = 0;

    // Tells the operator why a settings write failed or was refused (the
    // store's failure(): the file or folder that is read-only or unusable, the
    // disk that is full …, in the words of FailureWords.h, then "设置没有保存，
    // 原设置未改动。"); returns whether it was written. Every caller of a settings write goes
    // through here and changes nothing more when it failed.
    virtual bool settingsSaved(bool written) = 0;
    // Asks for the super-administrator password when one is set (and refuses
    // when the access-control store could not be read); false when the
    // operator may not go on.
    virtual bool superAdminCheck() = 0;

    // Makes a name the current customer and loads his odds.
    virtual void loadCustomer(const QString& name) = 0;

    virtual void refreshByView() = 0;   // by view, computation then posting list
    // The two halves of refreshByView for a posting, which computes inside its
    // own transaction (the result table is stored with the posting) and shows
    // the figures and the list once the posting is committed.
    virtual void computeByView() = 0;   // by view, computation without showing it
    virtual void showRefreshed() = 0;   // the computation shown, then the posting list

protected:
    AppState& st_;
    Store& store_;
    SettingsStore& settings_;
    Prompter& prompter_;
    LedgerView* view_ = nullptr;
    LedgerView nullView_;
};

} // namespace ost

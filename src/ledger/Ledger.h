#pragma once
// The main window's procedures without the window: start-up, the switches, the
// settings menus and the refresh by view. The window calls these and shows what
// they leave in the state; tests call them directly.

#include "exposure/StakeMirror.h"
#include "ledger/AppState.h"

#include <functional>

namespace ost {

class Prompter;
class SettingsStore;
class Store;

// What the main window shows of the ledger. The rules call these after they
// change what is shown; every method has an empty default.
class LedgerView {
public:
    virtual ~LedgerView() = default;
    virtual void showPostingList() {}   // the posting list of the current view
    virtual void showComputation() {}   // result figures, ranking grid, totals
    virtual void showSwitches() {}      // ticks of the switch and precision menus
    virtual void showZodiacNames() {}   // captions that carry the zodiac names
    virtual void showCustomers() {}     // the customer box
    virtual void showSelection() {}     // ticks, item marks, the selection text, the 平特肖 caption
    virtual void showEntry() {}         // the amount box, the boxes "每码"/"集合散列", the options
    virtual void jineXianshi() {}       // the staked totals of the run on the board
    virtual void popupAmountMenu() {}   // the amount menu "下注" (modal)
    virtual void popupPtxMenu() {}      // the zodiac menu "平特肖" (modal)
};

class Ledger {
public:
    Ledger(AppState& state, Store& store, SettingsStore& settings, Prompter& prompter);

    AppState& state() { return st_; }
    Store& store() { return store_; }
    SettingsStore& settings() { return settings_; }
    Prompter& prompter() { return prompter_; }

    void setView(LedgerView* view) { view_ = view; }
    LedgerView& view() { return view_ ? *view_ : nullView_; }
    StakeMirror& mirror() { return mirror_; }
    // Reads the stake rows into memory again (after start-up and any command
    // that deleted, changed or rolled back rows); the operator is told when a
    // table could not be read, since the figures then miss its rows.
    bool reloadStakes();

    // The switch readers: read the switch (default "True"), set its flag, show the tick.
    void SxRHmCkd();
    void Ign49Ckd();
    void Szty();

    // Start-up after the main window has loaded: a warning when the data folder
    // cannot be written (the program still starts), the switches, the
    // access-control store, the login when required (login returns false to end
    // the program), the settings, the customer list, the odds, the zodiac names
    // and the first computation and display. Returns false when the program must end.
    bool startUp(const std::function<bool()>& login);

    // Tells the operator "设置保存失败，原设置未改动。" when a settings write failed;
    // returns whether it was written. Every caller of a settings write goes
    // through here and changes nothing more when it failed.
    bool settingsSaved(bool written);

    // Makes a name the current customer and loads his odds.
    void loadCustomer(const QString& name);

    // The computation and the posting list, by view.
    void Jisuan();
    void JisuanCustom();
    void XianShiFlex();
    void XianShiFlexCustom();
    void recompute();       // by view, without the posting list
    void refreshByView();   // by view, computation then posting list
    // The two halves of refreshByView for a posting, which computes inside its
    // own transaction (the result table is stored with the posting) and shows
    // the figures and the list once the posting is committed.
    void computeByView();   // by view, computation without showing it
    void showRefreshed();   // the computation shown, then the posting list
    void listByView();      // by view, the posting list alone

    // Settings menus.
    bool superAdminCheck();
    void mnuIgnoreClick();
    void mnuSxHmClick();
    void mnuTyjsClick();
    void mnuJqwClick(int index);
    void mnuMaxClick();
    void mnuPtMaxClick();
    void mnuPtlMaxClick();
    void mnuMaxPerClick();
    void mnuWsMaClick();
    void mnuWsSxClick();
    void mnuWsDxdsClick();
    void mnuWsBsDxdsClick();
    void mnuYearSetClick();

private:
    void readSwitch(const QString& section, bool& flag);
    bool writeSwitch(const QString& section, bool value);
    void askLimit(const QString& prompt, const char* key, std::int32_t& limit, bool redisplay);
    void askDigits(const char* key, std::int16_t& digits);
    void readAdmin();

    AppState& st_;
    Store& store_;
    SettingsStore& settings_;
    Prompter& prompter_;
    StakeMirror mirror_;
    LedgerView* view_ = nullptr;
    LedgerView nullView_;
};

} // namespace ost

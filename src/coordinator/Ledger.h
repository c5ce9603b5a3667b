#pragma once
// The main window's procedures without the window: start-up, the switches, the
// settings menus and the refresh by view. The window calls these and shows what
// they leave in the state; tests call them directly. The rules receive it as
// their LedgerContext and reach these procedures only through that.

#include "exposure/StakeMirror.h"
#include "ledger/LedgerContext.h"

#include <functional>

namespace ost {

class Ledger : public LedgerContext {
public:
    Ledger(AppState& state, Store& store, SettingsStore& settings, Prompter& prompter);

    StakeMirror& mirror() override { return mirror_; }
    bool reloadStakes() override;

    // The switch readers: read the switch (default "True"), set its flag, show the tick.
    void SxRHmCkd();
    void Ign49Ckd();
    void Szty();

    // Start-up after the main window has loaded: a warning when the data folder
    // or a ledger file cannot be written, saying what that stops, or a settings
    // file cannot be used (the program still starts), the switches, the
    // access-control store, the login when required (login returns false to end
    // the program), the settings, the customer list, the odds, the zodiac names
    // and the first computation and display. Returns false when the program must end.
    bool startUp(const std::function<bool()>& login);

    bool settingsSaved(bool written) override;

    void loadCustomer(const QString& name) override;

    // The computation and the posting list, by view.
    void XianShiFlex();
    void XianShiFlexCustom();
    void recompute();       // by view, without the posting list
    void refreshByView() override;
    void computeByView() override;
    void showRefreshed() override;
    void listByView();      // by view, the posting list alone

    // Settings menus.
    bool superAdminCheck() override;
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
    // What a changed limit repaints: the computation's figures, or the whole view.
    enum class AfterLimit { Recompute, RefreshView };
    void askLimit(const QString& prompt, const QString& key, std::int32_t& limit, AfterLimit after);
    void askDigits(const QString& key, std::int16_t& digits);
    void readAdmin();
    // The start-up's parts: what cannot be used told, the settings of Tumvec's "Custom" read.
    void tellUnusableFiles();
    void readCustomSettings();

    StakeMirror mirror_;
};

} // namespace ost

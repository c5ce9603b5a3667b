#pragma once
// The program-wide state of the ledger: settings read at start-up, the current
// customer with his odds, the zodiac names, the main window's entry and filter
// flags and the view mode. One object, passed to whatever needs it.

#include "ledger/Selection.h"
#include "ledger/Exposure.h"
#include "model/Odds.h"
#include "ledger/RunTotals.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace ost {

struct AppState {
    // Switches (application Qelvar), each on unless the store says otherwise.
    bool bolIgn49 = false;
    bool bolSxRHm = false;
    bool bolSzty = false;

    // Program-wide values of the section "Custom" of Tumvec.
    std::int16_t Year = 0;
    std::int32_t XianE = 0;
    std::int32_t PtXianE = 0;
    std::int32_t PtlXianE = 0;
    std::int32_t XianEPer = 0;
    std::int16_t WsBsDxds = 0;
    std::int16_t WsDxds = 0;
    std::int16_t WsMa = 0;
    std::int16_t WsSx = 0;
    std::int16_t TzJq = 0;
    QString JqFormat; // "0", "0.0" or "0.00"

    // Access control: the stored hash of the super-administrator password ("" = none
    // set); adimReadable is false when the access-control store could not be read.
    QString AdimPsw;
    bool adimReadable = false;
    bool loginRequired = false;

    // The register as listed in the customer box, and the current customer.
    QStringList customers;
    QString CusName;
    OddsSet odds; // the current customer's odds and rebates

    // Zodiac name of each position 1..12 for Year (index 0 empty).
    std::array<QString, 13> SxName;

    // Entry and filter flags copied from the main window's boxes.
    bool bolMeimaSaved = false;
    bool bolMeima = false;
    bool bolSanlie = false;
    bool bolKcHuishui = false;
    bool bolChkTm = false;
    bool bolChkSx = false;
    bool bolChkPtx = false;
    bool bolChkPtlx = false;
    bool bolChkBs = false;
    bool bolChkBsDs = false;
    bool bolChkBsDx = false;
    bool bolChkDxDs = false;
    bool bolChkDx = false;
    bool bolChkDs = false;
    bool bolChkHeds = false;
    bool bolChkDuoXiao = false;

    // View mode: false the overall view, true the current customer's.
    bool bolCustomView = false;

    Selection sel;     // the selection for the next posting
    Entry entry;       // stake and entry settings
    RunTotals totals;  // staked totals of the run
    Exposure exp;      // results of the last computation
};

} // namespace ost

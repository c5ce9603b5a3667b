#pragma once
// The program-wide state of the ledger: settings read at start-up, the current
// customer with his odds, the zodiac names, the main window's entry and filter
// flags and the view mode. One object, passed to whatever needs it. What the
// computation reads and fills (ComputationState) is its first part.

#include "exposure/ComputationState.h"
#include "ledger/Selection.h"
#include "ledger/RunTotals.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace ost {

struct AppState : ComputationState {
    // The third switch of the settings menu (the other two are the computation's).

    // "资金散列数额按照统一数额计算": a spread divides by a fixed count per item,
    // not by the numbers the item covers.
    bool bolSzty = false;

    // Program-wide values of the section "Custom" of Tumvec (the loss limits are
    // the computation's).
    std::int16_t Year = 0;       // the year whose zodiac stands on number 1
    std::int16_t WsBsDxds = 0;   // digits the fill-in sheet's colour boxes take (波色, 波色单双, 波色大小)
    std::int16_t WsDxds = 0;     // digits its 大小, 单双 and 大小单双 boxes take
    std::int16_t WsMa = 0;       // digits its number boxes take
    std::int16_t WsSx = 0;       // digits its zodiac boxes take
    std::int16_t TzJq = 0;       // amounts are kept to the 0 yuan, 1 jiao or 2 fen
    QString JqFormat;            // the pattern of TzJq: "0", "0.0" or "0.00"

    // Access control: the stored hash of the super-administrator password ("" = none
    // set); adimReadable is false when the access-control store could not be read.
    QString AdimPsw;
    bool adimReadable = false;
    bool loginRequired = false;

    // The register as listed in the customer box (the current customer and his
    // odds are the computation's).
    QStringList customers;

    // Zodiac name of each position 1..12 for Year (index 0 empty).
    std::array<QString, 13> SxName;

    // Entry and filter flags copied from the main window's boxes.
    bool bolMeimaSaved = false; // "每码" as it stood before "每项" was chosen, given back with "每码"
    bool bolMeima = false;      // "每码": each chosen item takes the whole stake
    bool bolSanlie = false;     // "集合散列": the stake is spread over the numbers the items cover

    // View mode: false the overall view, true the current customer's.
    bool bolCustomView = false;

    Selection sel;     // the selection for the next posting
    StakeEntry entry;  // stake and entry settings
    RunTotals totals;  // staked totals of the run
};

} // namespace ost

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
    // Switches of the settings menu (application Qelvar), each on unless the
    // store says otherwise.

    // "大小单双生肖不计49码": 49 is in no big/small, odd/even or zodiac item, and
    // those bets are returned when 49 is drawn.
    bool bolIgn49 = false;
    // "生肖按照映射号码计算赔率回水": zodiac bets are spread onto the zodiac's
    // numbers and priced as numbers.
    bool bolSxRHm = false;
    // "资金散列数额按照统一数额计算": a spread divides by a fixed count per item,
    // not by the numbers the item covers.
    bool bolSzty = false;

    // Program-wide values of the section "Custom" of Tumvec.
    std::int16_t Year = 0;       // the year whose zodiac stands on number 1
    std::int32_t XianE = 0;      // largest loss the banker takes on any one special number
    std::int32_t PtXianE = 0;    // largest loss he takes on any one 平特肖 zodiac
    std::int32_t PtlXianE = 0;   // largest loss he takes on any one 平特连肖 chain
    std::int32_t XianEPer = 0;   // largest stake he takes on any one number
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

    // The register as listed in the customer box, and the current customer.
    QStringList customers;
    QString CusName;
    OddsSet odds; // the current customer's odds and rebates

    // Zodiac name of each position 1..12 for Year (index 0 empty).
    std::array<QString, 13> SxName;

    // Entry and filter flags copied from the main window's boxes.
    bool bolMeimaSaved = false; // "每码" as it stood before "每项" was chosen, given back with "每码"
    bool bolMeima = false;      // "每码": each chosen item takes the whole stake
    bool bolSanlie = false;     // "集合散列": the stake is spread over the numbers the items cover
    bool bolKcHuishui = false;  // "扣除回水": rebates come off the banker's result
    // The kind boxes: which kinds count in the figures, the list and the settlement.
    bool bolChkTm = false;      // 特码
    bool bolChkSx = false;      // 生肖
    bool bolChkPtx = false;     // 平特肖
    bool bolChkPtlx = false;    // 平特连肖
    bool bolChkBs = false;      // 波色
    bool bolChkBsDs = false;    // 波色单双
    bool bolChkBsDx = false;    // 波色大小
    bool bolChkDxDs = false;    // 大小单双
    bool bolChkDx = false;      // 大小
    bool bolChkDs = false;      // 单双
    bool bolChkHeds = false;    // 和单双
    bool bolChkDuoXiao = false; // 多肖

    // View mode: false the overall view, true the current customer's.
    bool bolCustomView = false;

    Selection sel;     // the selection for the next posting
    Entry entry;       // stake and entry settings
    RunTotals totals;  // staked totals of the run
    Exposure exp;      // results of the last computation
};

} // namespace ost

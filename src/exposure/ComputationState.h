#pragma once
// What the exposure computation reads of the program's state (the switches it
// follows, the loss limits, the kind boxes, the current customer with his odds)
// and the work area it fills. AppState is built on it: the computation takes
// this part of the one state object and nothing more.

#include "exposure/Exposure.h"
#include "model/Kinds.h"
#include "model/Odds.h"

#include <QString>
#include <cstdint>

namespace ost {

struct ComputationState {
    // Switches of the settings menu (application Qelvar), each on unless the
    // store says otherwise.

    // "大小单双生肖不计49码": 49 is in no big/small, odd/even or zodiac item, and
    // those bets are returned when 49 is drawn.
    bool bolIgn49 = false;
    // "生肖按照映射号码计算赔率回水": zodiac bets are spread onto the zodiac's
    // numbers and priced as numbers.
    bool bolSxRHm = false;

    // The loss limits of the section "Custom" of Tumvec.
    std::int32_t XianE = 0;      // largest loss the banker takes on any one special number
    std::int32_t PtXianE = 0;    // largest loss he takes on any one 平特肖 zodiac
    std::int32_t PtlXianE = 0;   // largest loss he takes on any one 平特连肖 chain
    std::int32_t XianEPer = 0;   // largest stake he takes on any one number

    // The current customer.
    QString CusName;
    OddsSet odds; // the current customer's odds and rebates

    bool bolKcHuishui = false;  // "扣除回水": rebates come off the banker's result
    // The kind boxes: which kinds count in the figures, the list and the settlement.
    bool bolChkTm = false;      // 特码
    bool bolChkSx = false;      // 生肖
    bool bolChkPtx = false;     // 平特肖
    bool bolChkPtlx = false;    // 平特连肖
    bool bolChkBs = false;      // 波色
    bool bolChkBsds = false;    // 波色单双
    bool bolChkBsDx = false;    // 波色大小
    bool bolChkDxDs = false;    // 大小单双
    bool bolChkDx = false;      // 大小
    bool bolChkDs = false;      // 单双
    bool bolChkHeds = false;    // 和单双
    bool bolChkDuoXiao = false; // 多肖

    // The flag of a kind box, and whether the box is ticked.
    bool& flag(KindBox box);
    bool ticked(KindBox box) const;
    // Whether an addend of the totals counts: its box ticked, and zodiacs priced
    // at their own odds where it asks so.
    bool counts(const KindTotal& k) const { return ticked(k.box) && !(k.ownOddsOnly && bolSxRHm); }

    Exposure exp;      // results of the last computation

private:
    template <class Self>
    static auto& flagOf(Self& s, KindBox box)
    {
        switch (box) {
        case KindBox::Tm: return s.bolChkTm;
        case KindBox::Sx: return s.bolChkSx;
        case KindBox::Ptx: return s.bolChkPtx;
        case KindBox::Ptlx: return s.bolChkPtlx;
        case KindBox::Bs: return s.bolChkBs;
        case KindBox::Bsds: return s.bolChkBsds;
        case KindBox::BsDx: return s.bolChkBsDx;
        case KindBox::Dx: return s.bolChkDx;
        case KindBox::DxDs: return s.bolChkDxDs;
        case KindBox::Ds: return s.bolChkDs;
        case KindBox::Heds: return s.bolChkHeds;
        case KindBox::DuoXiao: break;
        }
        return s.bolChkDuoXiao;
    }
};

inline bool& ComputationState::flag(KindBox box) { return flagOf(*this, box); }
inline bool ComputationState::ticked(KindBox box) const { return flagOf(*this, box); }

} // namespace ost

#pragma once
// The stake blocks of a posting, one function per kind, in the order a posting
// stores them. Each appends its kind's rows to the draft and adds what it
// spreads onto numbers and items to the draft's totals.

#include "model/Items.h"

#include <optional>

namespace ost {

struct PostingDraft;

// All stake blocks in their order: 特码, 波色, 波色单双, 波色大小, 大小单双, 多肖,
// 生肖, 大小, 单双, 和单双.
void stakeBlocks(PostingDraft& d);

// Tema row of Type 0: the chosen numbers.
void temaBlock(PostingDraft& d);
// Bose and its Tema row of Type 2.
void boseBlock(PostingDraft& d);
// BoseDs and Type 6.
void boseDsBlock(PostingDraft& d);
// BoseDx and Type 7.
void boseDxBlock(PostingDraft& d);
// DxDs and Type 8.
void dxDsBlock(PostingDraft& d);
// The 多肖 rows of Shengxiao, one per chosen size.
void duoXiaoBlock(PostingDraft& d);
// The plain zodiac row of Shengxiao and, with the switch SXRHM, Type 1.
void shengxiaoBlock(PostingDraft& d);
// Daxiao and Type 3, Danshuang and Type 4, Hedanshuang and Type 5.
void daxiaoBlock(PostingDraft& d);
void danshuangBlock(PostingDraft& d);
void hedanshuangBlock(PostingDraft& d);

// The stake rows written right after their journal rows.
void ptxStakeRow(PostingDraft& d);          // PtShengxiao
// PtlShengxiao, chain of 2..4, with the row's DuoXiao.
void ptlStakeRow(PostingDraft& d, int size, int duoXiao = 0);

// The 多肖 rows with the amount of every picked zodiac (none: no zodiac column).
void duoXiaoRows(PostingDraft& d, std::optional<double> amount);

// What one chosen item of a colour or range kind writes: its item column, the
// column of each number it covers (none: no number column) and what each of
// those numbers adds to the staked totals (none: no total grows).
struct ItemAmounts {
    double item = 0;
    std::optional<double> number;
    std::optional<double> total;
};

// A colour or range kind's row and its Tema row (stored while the box "每码" or
// "集合散列" is ticked), every chosen item at the given amounts (none: no item
// column, no number and no total). An item's numbers are those it spreads over
// (ItemUse::Spread): when 49 is left out the range kinds leave it out, the
// colour kinds never.
enum class Number49 { Kept, LeftOut };
void itemKindRows(PostingDraft& d, ItemKind kind, const std::optional<ItemAmounts>& amounts, Number49 n49);

} // namespace ost

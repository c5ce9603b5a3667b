/*
 * Maps each board item kind to its display names, its item-table kind, its selection flags and its
 * board marks, and clears a selection. The four lookups switch over the same BoardItem kinds. Sx
 * has no names and no item kind, so callers get an empty list or nullopt for zodiacs and must take
 * the names from the year.
 */
#include "ledger/Selection.h"

namespace ost {

const QStringList& itemNames(BoardItem item)
{
    // Index 0 is empty so that each name sits at its flag's board index, e.g. bsds[1] "红单" matches
    // bolSltBsds[1].
    static const QStringList bs = {QString(), "红", "蓝", "绿"};
    static const QStringList bsds = {QString(), "红单", "红双", "蓝单", "蓝双", "绿单", "绿双"};
    static const QStringList bsdx = {QString(), "红小", "红大", "蓝小", "蓝大", "绿小", "绿大"};
    static const QStringList dxds = {QString(), "大单", "大双", "小单", "小双"};
    static const QStringList dx = {QString(), "大", "小"};
    static const QStringList ds = {QString(), "单", "双"};
    static const QStringList heds = {QString(), "和单", "和双"};
    static const QStringList none;
    switch (item) {
    case BoardItem::Bs: return bs;
    case BoardItem::Bsds: return bsds;
    case BoardItem::BsDx: return bsdx;
    case BoardItem::DxDs: return dxds;
    case BoardItem::Dx: return dx;
    case BoardItem::Ds: return ds;
    case BoardItem::HeDs: return heds;
    case BoardItem::Sx: break;
    }
    // Reached for Sx, and for any value outside the enum, which gets the empty list.
    return none;
}

std::optional<ItemKind> itemKindOf(BoardItem item)
{
    switch (item) {
    case BoardItem::Bs: return ItemKind::Bose;
    case BoardItem::Bsds: return ItemKind::BoseDs;
    case BoardItem::BsDx: return ItemKind::BoseDx;
    case BoardItem::DxDs: return ItemKind::DxDs;
    case BoardItem::Dx: return ItemKind::Daxiao;
    case BoardItem::Ds: return ItemKind::Danshuang;
    case BoardItem::HeDs: return ItemKind::Hedanshuang;
    case BoardItem::Sx: break;
    }
    return std::nullopt;
}

std::span<bool> itemFlags(Selection& sel, BoardItem item)
{
    switch (item) {
    case BoardItem::Sx: return sel.bolSltSx;
    case BoardItem::Bs: return sel.bolSltBs;
    case BoardItem::Bsds: return sel.bolSltBsds;
    case BoardItem::BsDx: return sel.bolSltBsdx;
    case BoardItem::DxDs: return sel.bolSltDxds;
    case BoardItem::Dx: return sel.bolSltDx;
    case BoardItem::Ds: return sel.bolSltDs;
    case BoardItem::HeDs: return sel.bolSltHeds;
    }
    // Reached only for a value outside the enum: an empty span, so a loop over it does nothing.
    return {};
}

std::span<const bool> itemFlags(const Selection& sel, BoardItem item)
{
    // The const_cast only reuses the switch above; the span is handed back as const, so no flag is
    // written through it.
    return itemFlags(const_cast<Selection&>(sel), item);
}

std::span<bool> itemMarks(Selection& sel, BoardItem item)
{
    auto& m = sel.marks;
    switch (item) {
    case BoardItem::Sx: return m.lblSx;
    case BoardItem::Bs: return m.lblBs;
    case BoardItem::Bsds: return m.lblBsds;
    case BoardItem::BsDx: return m.lblBsDX;
    case BoardItem::DxDs: return m.lblDxDs;
    case BoardItem::Dx: return m.lblDx;
    case BoardItem::Ds: return m.lblDs;
    case BoardItem::HeDs: return m.lblHeDs;
    }
    return {};
}

void clearSelection(Selection& sel)
{
    // The count is reset together with the number flags so that it keeps matching how many are
    // ticked.
    sel.bolSltNum.fill(false);
    sel.nSltNum = 0;
    sel.bolSltSx.fill(false);
    sel.bolSltBs.fill(false);
    sel.bolSltBsds.fill(false);
    sel.bolSltBsdx.fill(false);
    sel.bolSltDxds.fill(false);
    sel.bolSltDx.fill(false);
    sel.bolSltDs.fill(false);
    sel.bolSltHeds.fill(false);
    sel.bolSltDuoXiao.fill(false);
    sel.bolSltPtlx.fill(false);
    sel.bolSltPtx = false;
    // Marks{} sets every mark false, while PtxIdx, the pickers, strXuanzhe and ptxCaption keep
    // their values.
    sel.marks = Selection::Marks{};
}

} // namespace ost

#pragma once
// The commands of the main window's menu "盈亏统计(&Y)" that belong to the
// settlement, one function per menu item.

class QWidget;

namespace ost {

class LedgerContext;

void mnuYKarrClick(LedgerContext& ledger, QWidget* parent);     // "盈亏排序(&A)"
void mnuJiesuanClick(LedgerContext& ledger, QWidget* parent);   // "本期结算(&C)"
void mnuCusYkClick(LedgerContext& ledger, QWidget* parent);     // "查询该用户(&S)"
void mnuSyYkClick(LedgerContext& ledger, QWidget* parent);      // "查询总盈亏(&T)"
void mnuEditYkClick(LedgerContext& ledger, QWidget* parent);    // "编辑所有盈亏(&E)"
void mnuQingKongClick(LedgerContext& ledger, QWidget* parent);  // "清空所有盈亏(&D)"

} // namespace ost

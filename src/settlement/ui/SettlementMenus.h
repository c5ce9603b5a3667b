#pragma once
// The commands of the main window's menu "盈亏统计(&Y)" that belong to the
// settlement, one function per menu item.

class QWidget;

namespace ost {

class Ledger;

void mnuYKarrClick(Ledger& ledger, QWidget* parent);     // "盈亏排序(&A)"
void mnuJiesuanClick(Ledger& ledger, QWidget* parent);   // "本期结算(&C)"
void mnuCusYkClick(Ledger& ledger, QWidget* parent);     // "查询该用户(&S)"
void mnuSyYkClick(Ledger& ledger, QWidget* parent);      // "查询总盈亏(&T)"
void mnuEditYkClick(Ledger& ledger, QWidget* parent);    // "编辑所有盈亏(&E)"
void mnuQingKongClick(Ledger& ledger, QWidget* parent);  // "清空所有盈亏(&D)"

} // namespace ost

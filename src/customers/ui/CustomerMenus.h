#pragma once
// What the main window's customer odds commands do:
//   "默认赔率(&D)" (系统设置(&S))   mnuPlSetupClick
//   "修改客户" (客户管理)           msgRivcusClick
// Each shows its dialog modally; nothing is recomputed when it closes.

class QWidget;

namespace ost {

class LedgerContext;

// The super-administrator check, then the default-odds dialog. Returns whether
// the dialog was shown.
bool mnuPlSetupClick(LedgerContext& ledger, QWidget* parent);

// The edit-customer dialog.
void msgRivcusClick(LedgerContext& ledger, QWidget* parent);

} // namespace ost

#pragma once
// The main window's commands that take more than one rule in turn: the
// coordinator calls each rule, so that no rule calls another above it. The
// window and tests call these as they call the rules.

namespace ost {

class Ledger;

// "删除客户": deletes the current customer after confirmation, offers to delete his
// postings, then makes the first remaining customer current. Returns true when a
// customer was deleted (the window then moves the focus to the posting list).
bool mnuDelcusClick(Ledger& ledger);

} // namespace ost

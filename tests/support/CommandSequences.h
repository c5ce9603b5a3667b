#pragma once
// The operator's commands as data: a running ledger plays them one after
// another, and after each one its figures, lay-off lists and posting list are
// compared with those of a ledger started fresh on a copy of its files. Random
// sequences of them, and the shrinking of a failing one to the shortest that
// still fails. Used by the sequence tests and their own program of thousands.

#include "CountingView.h"
#include "FakePrompter.h"
#include "LedgerFiles.h"
#include "display/PostingList.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ost::test {

// What the operator does. The fields a, b, c, d pick what it does it on; each
// command reads them modulo what it offers, so any values make a command.
enum class Op {
    Keypad,        // items or numbers, an amount and "每码", then "确认"
    FillSheet,     // the fill-in sheet: a few boxes, then "确认上列填单"
    Menu,          // items, then an amount of the menu "下注"
    Ptx,           // 平特肖 at a position, then the menu
    DuoXiao,       // 4肖..6肖 picked, then the menu
    DeleteLast,    // "删除上一投注"
    DeletePicked,  // "删除该次下注" on a row of the list
    ChangeLast,    // "修改上一投注"
    ChangePicked,  // "修改该次下注" on a row of the list
    ClearAll,      // "清空已下注"
    DeleteMine,    // "删除客户下注" of the current customer
    LayOff,        // the lay-off against the payout limits, or against the stake limit
    View,          // the other view
    KindBox,       // a kind box ticked or unticked
    Customer,      // another current customer
    Switch,        // SXRHM or Ign49 turned
    Exchange,      // the exchange exported and imported again
    DeleteCustomer, // "删除客户" with his postings
    Outside,       // another program commits a journal row (a rolled-back one as well)
};
inline constexpr int kOps = int(Op::Outside) + 1;

struct Command {
    Op op = Op::Keypad;
    int a = 0, b = 0, c = 0, d = 0;
    int seconds = 1; // after the command before (0: in the same second, so one time string)
    std::string text() const;
};
using Sequence = std::vector<Command>;

// A view that keeps the posting list as the main window does: brought up to
// date on every call to show it, and its newest rows read.
class ListingView : public CountingView {
public:
    explicit ListingView(LedgerFiles& files) : files_(files) {}
    PostingListModel list;
    void showPostingList() override;

private:
    LedgerFiles& files_;
};

// A ledger on a fresh book with 张三 and 李四 registered, every kind box ticked
// but the one named (-1: none), "扣除回水" ticked, that plays commands.
class CommandLedger : public LedgerFiles {
public:
    explicit CommandLedger(int untickedBox = -1);
    bool started() const { return started_; }
    void play(const Command& c);
    // The first difference from a ledger started fresh on a copy of the files,
    // or nothing when the figures, the lay-off lists and the list agree.
    std::optional<std::string> differenceFromFresh();
    ListingView view{*this};

private:
    // Clears the selection and chooses an item of a family (or two numbers),
    // and the family's items whose bits are set in `more`.
    void select(int family, int index, int more);
    PostingPick pick(int row) const;
    // Another connection stores a journal row and commits it (a even) or rolls it back.
    void commitOutside(int a);
    bool started_ = false;
    int clock_ = 0;
};

// Random commands, the same for the same seed.
Sequence randomSequence(std::uint64_t seed, int length);

// Plays the commands on a new ledger and compares it with a fresh start after
// each: the first difference, with the step it came after, or nothing.
std::optional<std::string> firstDifference(const Sequence& s, std::size_t* step = nullptr);

// The shortest sequence found, by leaving commands out, that still differs.
Sequence shrink(Sequence s);

std::string describe(const Sequence& s);

} // namespace ost::test

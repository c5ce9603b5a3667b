// A changed posting holds what the same posting made at the new amount holds:
// the keypad's and the amount menu's postings of every kind of selection,
// under each state of the boxes, the option and the switches, changed by
// either command, against the posting made afresh.

#include "ReplayBook.h"

#include "MixedBets.h"

using namespace ost;
using namespace ost::test;

namespace {

// Every selection, posted by either path under every state of the boxes and
// the option, changed from 100 to 200 and to 30.
TEST(ChangeReplaysThePosting, EverySelectionPathBoxAndOption)
{
    Book book;
    QStringList failed;
    int cases = 0;
    for (const Selected& s : selections())
        for (const Path path : {Path::Keypad, Path::Menu})
            for (int boxes = 0; boxes < 8; ++boxes)
                for (const int to : {200, 30}) {
                    const Entry e = Entry::of(path, boxes);
                    const bool picked = ++cases % 2 == 0;
                    if (const auto d = differs(book, s, e, 100, to, picked, e, e))
                        failed << *d;
                }
    EXPECT_EQ(failed, QStringList{}) << failed.size() << " of " << cases;
}

// The switches Ign49, SXRHM and Szty in every combination; and the boxes and
// the option turned the other way between the posting and the change: the
// journal's rows say how it was made.
TEST(ChangeReplaysThePosting, EverySwitchAndBoxesTurnedSince)
{
    Book book;
    QStringList failed;
    int cases = 0;
    for (const Selected& s : selections())
        for (const Path path : {Path::Keypad, Path::Menu})
            for (int switches = 0; switches < 8; ++switches)
                for (const int boxes : {0, 4, 7}) {
                    const Entry e = Entry::of(path, boxes, switches);
                    Entry turned = e;
                    turned.meima = !e.meima;
                    turned.meixiang = !e.meixiang;
                    turned.sanlie = !e.sanlie;
                    for (const Entry& atChange : {e, turned}) {
                        const bool picked = ++cases % 3 == 0;
                        if (const auto d = differs(book, s, e, 100, 200, picked, atChange, e))
                            failed << *d + (atChange == e ? QString() : QStringLiteral(" turned"));
                    }
                }
    EXPECT_EQ(failed, QStringList{}) << failed.size() << " of " << cases;
}

// One bet of every kind alone, changed between amounts whose new one equals a
// share of the old one, which a rewrite seeking shares would meet: 100 \ 5 = 20
// (position 1 with 49), 200 \ 4 = 50; under every combination of the box
// "每码" and the switches Ign49 and SXRHM, by either path and either command.
TEST(ChangeReplaysThePosting, EveryKindAloneAtAmountsThatShareEvenly)
{
    struct Kind {
        Selected selected;
        int from, to;
    };
    const Kind kinds[] = {
        {{"码1", [](Selection& s) { s.bolSltNum[1] = true; }}, 100, 20},
        {{"码2", [](Selection& s) { s.bolSltNum[2] = true; }}, 200, 50},
        {{"码49", [](Selection& s) { s.bolSltNum[49] = true; }}, 100, 20},
        {{"生肖 1", [](Selection& s) { s.bolSltSx[1] = true; }}, 100, 20},
        {{"生肖 3", [](Selection& s) { s.bolSltSx[3] = true; }}, 200, 50},
        {{"平特肖", [](Selection& s) { s.bolSltPtx = true; s.PtxIdx = 3; }}, 200, 50},
        {{"平特2连肖",
          [](Selection& s) {
              s.bolSltPtlx[2] = true;
              s.PtlSx[2] = {0, 3, 4};
          }},
         200, 50},
        {{"4肖",
          [](Selection& s) {
              s.bolSltDuoXiao[4] = true;
              s.DuoXiaoSx[4] = {0, 1, 2, 3, 4};
          }},
         200, 50},
        {{"红", [](Selection& s) { s.bolSltBs[1] = true; }}, 100, 20},
        {{"红单", [](Selection& s) { s.bolSltBsds[1] = true; }}, 200, 50},
        {{"绿大", [](Selection& s) { s.bolSltBsdx[6] = true; }}, 200, 50},
        {{"大单", [](Selection& s) { s.bolSltDxds[1] = true; }}, 200, 50},
        {{"大", [](Selection& s) { s.bolSltDx[1] = true; }}, 200, 50},
        {{"双", [](Selection& s) { s.bolSltDs[2] = true; }}, 200, 50},
        {{"和单", [](Selection& s) { s.bolSltHeds[1] = true; }}, 200, 50},
    };
    Book book;
    QStringList failed;
    int cases = 0;
    for (const Kind& k : kinds)
        for (const Path path : {Path::Keypad, Path::Menu})
            for (const int meima : {0, 1})
                for (const int switches : {4, 5, 6, 7})
                    for (const bool picked : {false, true}) {
                        const Entry e = Entry::of(path, meima, switches);
                        ++cases;
                        if (const auto d =
                                differs(book, k.selected, e, k.from, k.to, picked, e, e))
                            failed << *d;
                    }
    EXPECT_EQ(failed, QStringList{}) << failed.size() << " of " << cases;
}

// Random postings of one to three kinds at once, in the mix of a period and
// under drawn entry settings, switches and paths, changed to a drawn amount
// (the menu's own amounts for the menu): each holds what the same posting
// made at that amount holds.
TEST(ChangeReplaysThePosting, RandomPostingsOfSeveralKinds)
{
    Book book;
    AppState& st = book.st;
    QStringList failed;
    int cases = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        MixedBets bets(seed);
        st.sel = Selection{};
        const int kinds = 1 + bets.below(3);
        for (int k = 0; k < kinds; ++k)
            bets.prepareNext(st);
        // The board counts each chosen number once, however many bets chose it.
        st.sel.nSltNum = 0;
        for (const bool chosen : st.sel.bolSltNum)
            st.sel.nSltNum = std::int16_t(st.sel.nSltNum + (chosen ? 1 : 0));
        setDivisors(st);
        const bool menu = bets.below(3) == 0;
        st.bolIgn49 = bets.below(2);
        st.bolSxRHm = bets.below(2);
        st.bolSzty = bets.below(2);
        const AppState prepared = st;
        const int sign = st.entry.bolTuma ? -1 : 1;
        const int fromIndex = bets.below(kQuickAmountCount), toIndex = bets.below(kQuickAmountCount);
        const int from = menu ? sign * quickAmount(fromIndex) : st.entry.Jine;
        const int to = sign * (menu ? quickAmount(toIndex) : 1 + bets.below(2000));
        // Posts the prepared bet at the amount by its path.
        const auto post = [&](int amount, int index) {
            book.clear();
            st.sel = prepared.sel;
            st.entry = prepared.entry;
            st.bolMeima = prepared.bolMeima;
            st.bolSanlie = prepared.bolSanlie;
            st.entry.Jine = amount;
            return menu ? mnuXiazhuClick(book.ledger, index, kWhen) : Addict(book.ledger, kWhen);
        };
        if (!post(from, fromIndex))
            continue; // a stake past the bound: nothing to change
        ++cases;
        const bool picked = seed % 2 == 0;
        book.change(from, to, picked);
        const QStringList changed = book.rows();
        if (!post(to, toIndex))
            continue;
        if (changed != book.rows())
            failed << QStringLiteral("seed %1 %2 %3→%4").arg(seed).arg(menu ? "下注菜单" : "键盘").arg(from).arg(to);
    }
    EXPECT_EQ(failed, QStringList{}) << failed.size() << " of " << cases;
}

} // namespace

// A changed posting holds what the same posting made at the new amount holds:
// the keypad's and the amount menu's postings of every kind of selection,
// under each state of the box "每码", the option "每码"/"每项" and the box
// "集合散列", changed by either command, against the posting made afresh.

#include "MaintenanceFixture.h"
#include "MixedBets.h"

#include "display/PostingList.h"
#include "entry/FillSheet.h"
#include "entry/Keypad.h"
#include "maintenance/Maintenance.h"
#include "model/Amount.h"
#include "model/Numbers.h"
#include "posting/Addict.h"
#include "posting/Paoshou.h"
#include "quickpost/QuickPost.h"

#include <QTemporaryDir>
#include <functional>

using namespace ost;
using namespace ost::test;

namespace {

const QDateTime kWhen(QDate(2024, 5, 1), QTime(9, 30, 0));
const QString kWhenText = QStringLiteral("2024-05-01 09:30:00");

enum class Path { Keypad, Menu };

// How a posting is made: its path, the boxes and the option as the main window
// shows them, and the switches.
struct Entry {
    Path path = Path::Keypad;
    bool meima = true, sanlie = false, meixiang = false;
    bool ign49 = true, sxrhm = true, szty = true;
    bool operator==(const Entry&) const = default;

    // Boxes: 1 "每码", 2 "每项", 4 "集合散列"; switches: 1 Ign49, 2 SXRHM, 4 Szty.
    static Entry of(Path path, int boxes, int switches = 7)
    {
        return {path, bool(boxes & 1), bool(boxes & 4), bool(boxes & 2),
                bool(switches & 1), bool(switches & 2), bool(switches & 4)};
    }
};

// A book of its own, with one registered customer.
struct Book {
    QTemporaryDir data, config;
    Store store{data.path()};
    SettingsStore settings{config.path()};
    AppState st;
    FakePrompter prompter;
    Ledger ledger{st, store, settings, prompter};

    Book()
    {
        prompter.okWhenUnscripted = true;
        EXPECT_TRUE(store.open());
        // Thousands of postings: the files need not reach the disk on every commit.
        EXPECT_TRUE(exec(store.main(), "PRAGMA synchronous = OFF"));
        EXPECT_TRUE(appendRow(store.main(), "Custom", {{"Name", "Ann"}}));
        EXPECT_TRUE(ledger.startUp(nullptr));
        st.SxName = buildSxNames(2008);
    }

    void clear()
    {
        for (const QString& t : kPostingTables)
            EXPECT_TRUE(exec(store.main(), QStringLiteral("DELETE FROM %1").arg(t)));
        EXPECT_TRUE(ledger.mirror().load(store.main()));
    }

    // Sets the boxes, the option and the switches as the window holds them.
    void enter(const Entry& e)
    {
        st.entry.chkMeima = e.meima;
        st.entry.chkSanlie = e.sanlie;
        st.entry.bolMeixiang = e.meixiang;
        takeEntryBoxes(st);
        st.bolIgn49 = e.ign49;
        st.bolSxRHm = e.sxrhm;
        st.bolSzty = e.szty;
    }

    // Posts the selection as the path does: the keypad's confirm counts the
    // divisors; the amount menu posts one of its amounts.
    bool post(const Entry& e, const std::function<void(Selection&)>& select, int amount)
    {
        enter(e);
        st.sel = Selection{};
        select(st.sel);
        for (int n = 1; n <= 49; ++n)
            st.sel.nSltNum += st.sel.bolSltNum[std::size_t(n)] ? 1 : 0;
        if (e.path == Path::Menu) {
            for (int i = 0; i < kQuickAmountCount; ++i)
                if (quickAmount(i) == amount)
                    return mnuXiazhuClick(ledger, i, kWhen);
            ADD_FAILURE() << "no menu amount " << amount;
            return false;
        }
        setDivisors(st);
        st.entry.Jine = amount;
        return Addict(ledger, kWhen);
    }

    // Changes the posting by either command.
    void change(int from, int to, bool picked)
    {
        prompter.answers = {QString::number(to)};
        if (picked)
            mnuModfyZhuClick(ledger, {kWhenText, QStringLiteral("码"), from});
        else
            Command11Click(ledger);
    }

    // Every row of the posting tables, each as its cells "column=value" with
    // numbers in one form.
    QStringList rows()
    {
        QStringList out;
        for (const QString& table : kPostingTables)
            forEachRow(store.main(), table, [&](const QSqlRecord& r) {
                QStringList cells;
                for (int c = 0; c < r.count(); ++c) {
                    const QVariant v = r.value(c);
                    if (v.isNull())
                        continue;
                    const auto n = numberOf(v);
                    cells << r.fieldName(c) + u'=' + (n ? QString::number(*n, 'g', 15) : v.toString());
                }
                out << table + u':' + cells.join(u' ');
                return true;
            });
        return out;
    }
};

struct Selected {
    const char* name;
    std::function<void(Selection&)> select;
};

// Numbers, zodiacs, colours and range items, alone and mixed, with the 平特
// and multi-zodiac bets among them.
const std::vector<Selected>& selections()
{
    static const std::vector<Selected> all = {
        {"码5 12 30", [](Selection& s) { s.bolSltNum[5] = s.bolSltNum[12] = s.bolSltNum[30] = true; }},
        {"码49", [](Selection& s) { s.bolSltNum[49] = true; }},
        {"生肖 3", [](Selection& s) { s.bolSltSx[3] = true; }},
        {"生肖 1 7", [](Selection& s) { s.bolSltSx[1] = s.bolSltSx[7] = true; }},
        {"红", [](Selection& s) { s.bolSltBs[1] = true; }},
        {"红 绿", [](Selection& s) { s.bolSltBs[1] = s.bolSltBs[3] = true; }},
        {"红单 蓝双 绿大", [](Selection& s) { s.bolSltBsds[1] = s.bolSltBsds[4] = s.bolSltBsdx[6] = true; }},
        {"大单 小双", [](Selection& s) { s.bolSltDxds[1] = s.bolSltDxds[4] = true; }},
        {"大 单 和双", [](Selection& s) { s.bolSltDx[1] = s.bolSltDs[1] = s.bolSltHeds[2] = true; }},
        {"码7 生肖 2 蓝 小",
         [](Selection& s) { s.bolSltNum[7] = s.bolSltSx[2] = s.bolSltBs[2] = s.bolSltDx[2] = true; }},
        {"平特 4连肖 5肖",
         [](Selection& s) {
             s.bolSltPtx = true;
             s.PtxIdx = 3;
             s.bolSltPtlx[4] = true;
             s.PtlSx[4] = {0, 5, 6, 7, 8};
             s.bolSltDuoXiao[5] = true;
             s.DuoXiaoSx[5] = {0, 1, 3, 5, 7, 9};
         }},
    };
    return all;
}

QString describe(const Selected& s, const Entry& e, int from, int to, bool picked)
{
    return QStringLiteral("%1 %2 每码框%3 %4 集合散列%5 Ign49 %6 SXRHM %7 Szty %8 %9→%10 %11")
        .arg(QString::fromUtf8(s.name), e.path == Path::Keypad ? QStringLiteral("键盘") : QStringLiteral("下注菜单"))
        .arg(e.meima)
        .arg(e.meixiang ? QStringLiteral("每项") : QStringLiteral("每码"))
        .arg(e.sanlie)
        .arg(e.ign49)
        .arg(e.sxrhm)
        .arg(e.szty)
        .arg(from)
        .arg(to)
        .arg(picked ? QStringLiteral("picked") : QStringLiteral("last"));
}

// Posts at `from`, changes to `to`, and posts afresh at `to` as `expected`
// posts: nothing, or the case's description where the two books' rows differ.
std::optional<QString> differs(Book& book, const Selected& s, const Entry& e, int from, int to, bool picked,
                               const Entry& atChange, const Entry& expected)
{
    book.clear();
    if (!book.post(e, s.select, from))
        return describe(s, e, from, to, picked) + QStringLiteral(" (not posted)");
    book.enter(atChange);
    book.change(from, to, picked);
    const QStringList changed = book.rows();
    book.clear();
    if (!book.post(expected, s.select, to))
        return describe(s, e, from, to, picked) + QStringLiteral(" (not posted)");
    if (changed == book.rows())
        return std::nullopt;
    return describe(s, e, from, to, picked);
}

// Zodiacs posted without the box "每码" under the option "每码" and without
// "集合散列", with SXRHM on, store the same rows by the keypad and by the
// amount menu while the amount is shared evenly over their numbers; at an
// amount that is not, the keypad rounds each number's share half up and the
// menu down. The change cannot tell them apart and takes the keypad's.
Entry takenAs(const Selected& s, const Entry& e)
{
    Selection sel;
    s.select(sel);
    bool zodiacs = false;
    for (bool z : sel.bolSltSx)
        zodiacs = zodiacs || z;
    Entry as = e;
    if (zodiacs && !e.meima && !e.meixiang && !e.sanlie && e.sxrhm)
        as.path = Path::Keypad;
    return as;
}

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
                    if (const auto d = differs(book, s, e, 100, to, picked, e, takenAs(s, e)))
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
                                differs(book, k.selected, e, k.from, k.to, picked, e, takenAs(k.selected, e)))
                            failed << *d;
                    }
    EXPECT_EQ(failed, QStringList{}) << failed.size() << " of " << cases;
}

// The fill-in sheet posts each box as a posting of its own, all within one
// second: changed, the postings of the old amount hold what the sheet stores
// with those boxes at the new amount, and the others keep theirs.
TEST(ChangeReplaysThePosting, TheSheetsPostingsOfOneSecond)
{
    Book book;
    book.enter({});
    // 码01 at `first`, then 码02, 红波 and 码大 each at `rest`.
    const auto fill = [&](const char* first, const char* rest) {
        FillSheet sheet;
        sheet.meima = false;
        sheet.sanlie = true;
        sheet.num[1] = QString::fromLatin1(first);
        sheet.num[2] = sheet.bose[1] = sheet.dx[1] = QString::fromLatin1(rest);
        fillSheetConfirm(book.ledger, sheet, kWhen);
    };
    book.clear();
    fill("100", "30");
    book.change(30, 70, true);
    const QStringList changed = book.rows();
    book.clear();
    fill("100", "70");
    EXPECT_EQ(changed, book.rows());

    // The last posting, 码大 at 30, and the other boxes of 30 with it.
    book.clear();
    fill("100", "30");
    book.change(30, 45, false);
    const QStringList last = book.rows();
    book.clear();
    fill("100", "45");
    EXPECT_EQ(last, book.rows());
}

// A sheet filled whole at one amount: every box a posting of one second, all
// of the old amount, each changed as that box posts at the new amount.
TEST(ChangeReplaysThePosting, AWholeSheetOfOneAmountInOneSecond)
{
    Book book;
    book.enter({});
    const auto fill = [&](const char* amount) {
        book.clear();
        FillSheet sheet;
        sheet.meima = false;
        sheet.sanlie = true;
        for (const SheetFamily family : {SheetFamily::Num, SheetFamily::Sx, SheetFamily::Bose, SheetFamily::Bsds,
                                         SheetFamily::BsDx, SheetFamily::DxDs, SheetFamily::Dx, SheetFamily::Ds,
                                         SheetFamily::HeDs}) {
            const auto boxes = sheet.boxes(family);
            for (std::size_t i = 1; i < boxes.size(); ++i)
                boxes[i] = QString::fromLatin1(amount);
        }
        fillSheetConfirm(book.ledger, sheet, kWhen);
    };
    fill("40");
    ASSERT_EQ(rowCount(book.store.main(), "XiaZu"), 49 + 12 + 3 + 6 + 6 + 4 + 2 + 2 + 2);
    book.change(40, 25, false);
    const QStringList changed = book.rows();
    fill("25");
    EXPECT_EQ(changed, book.rows());
}

// Two customers' postings within one second, one from the keypad and one from
// the amount menu: each of the old amount holds what its own path stores at
// the new one; another amount in the same second stays.
TEST(ChangeReplaysThePosting, TwoCustomersWithinOneSecond)
{
    Book book;
    ASSERT_TRUE(appendRow(book.store.main(), "Custom", {{"Name", "Bob"}}));
    const auto post = [&](int annAmount, int bobAmount, int carlAmount) {
        book.clear();
        Entry keypad;
        keypad.meima = false;
        book.st.CusName = QStringLiteral("Ann");
        ASSERT_TRUE(book.post(keypad, [](Selection& s) { s.bolSltNum[3] = s.bolSltNum[4] = s.bolSltSx[5] = true; },
                              annAmount));
        Entry menu;
        menu.path = Path::Menu;
        menu.sanlie = true;
        book.st.CusName = QStringLiteral("Bob");
        ASSERT_TRUE(book.post(menu, [](Selection& s) { s.bolSltBs[2] = s.bolSltDx[1] = true; }, bobAmount));
        ASSERT_TRUE(book.post(menu, [](Selection& s) { s.bolSltNum[9] = true; }, carlAmount));
    };
    post(100, 100, 50);
    book.change(100, 300, true);
    const QStringList changed = book.rows();
    post(300, 300, 50);
    EXPECT_EQ(changed, book.rows());
}

// A lay-off's rows each hold their own amount, whatever the box "每码" says:
// the picked number's journal row and its number column take the new amount,
// the other numbers keep theirs.
TEST(ChangeReplaysThePosting, ALayOffsRowsEachKeepTheirOwnAmount)
{
    Book book;
    for (const bool meima : {false, true}) {
        SCOPED_TRACE(meima);
        book.clear();
        Entry e;
        e.meima = meima;
        book.enter(e);
        book.st.exp = Exposure{};
        book.st.exp.ChaoXian[5] = book.st.exp.ChaoXian[8] = -1;
        book.st.exp.MaiJinE[5] = -300;
        book.st.exp.MaiJinE[8] = -200;
        ASSERT_TRUE(Paoshou(book.ledger));
        const QString time = book.st.entry.BetTime;
        book.prompter.answers = {QStringLiteral("-250")};
        mnuModfyZhuClick(book.ledger, {time, QStringLiteral("码5"), -300});
        QStringList cells;
        forEachRow(book.store.main(), "XiaZu", [&](const QSqlRecord& r) {
            cells << r.value("Bet").toString() + u'=' + r.value("Money").toString();
            return true;
        });
        forEachRow(book.store.main(), "Tema", [&](const QSqlRecord& r) {
            for (const int n : {5, 8})
                if (!r.value(QStringLiteral("num%1").arg(n)).isNull())
                    cells << QStringLiteral("num%1=").arg(n) + r.value(QStringLiteral("num%1").arg(n)).toString();
            return true;
        });
        EXPECT_EQ(cells, (QStringList{"码5=-250", "码8=-200", "num5=-250", "num8=-200"}));
    }
}

// Where the rows cannot tell how a switch stood (a colour spread by "集合散列"
// over its 17 numbers, whose share of 100 rounds alike with the fixed 16 of
// Szty), the switch as it stands at the change decides.
TEST(ChangeReplaysThePosting, WhereTheRowsCannotTellTheSwitchAsItStandsDecides)
{
    Book book;
    const Selected red{"红", [](Selection& s) { s.bolSltBs[1] = true; }};
    for (const bool sztyThen : {false, true})
        for (const bool sztyNow : {false, true}) {
            SCOPED_TRACE(testing::Message() << sztyThen << sztyNow);
            Entry e;
            e.meima = false;
            e.sanlie = true;
            e.szty = sztyThen;
            Entry now = e;
            now.szty = sztyNow;
            EXPECT_EQ(differs(book, red, e, 100, 200, true, now, now), std::nullopt);
        }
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

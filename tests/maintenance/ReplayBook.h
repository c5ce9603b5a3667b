#pragma once
// A book of its own for the tests of the amount changes that post through the
// real entry paths: the ways a posting is made (the path, the boxes, the
// option, the switches), the selections of every kind, and the comparison of a
// changed book with the same posting made afresh at the new amount.

#include "MaintenanceFixture.h"

#include "display/PostingList.h"
#include "entry/Keypad.h"
#include "maintenance/Maintenance.h"
#include "model/Amount.h"
#include "model/Numbers.h"
#include "posting/Addict.h"
#include "quickpost/QuickPost.h"

#include <QTemporaryDir>
#include <functional>
#include <optional>

namespace ost::test {

inline const QDateTime kWhen(QDate(2024, 5, 1), QTime(9, 30, 0));
inline const QString kWhenText = QStringLiteral("2024-05-01 09:30:00");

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
inline const std::vector<Selected>& selections()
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

inline QString describe(const Selected& s, const Entry& e, int from, int to, bool picked)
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
inline std::optional<QString> differs(Book& book, const Selected& s, const Entry& e, int from, int to, bool picked,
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

} // namespace ost::test

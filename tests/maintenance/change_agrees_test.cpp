// A change of amount agrees with a fresh posting of the new amount: every kind,
// under every box and switch, changed by either command.

#include "MaintenanceFixture.h"

#include "display/PostingList.h"
#include "entry/Keypad.h"
#include "maintenance/Maintenance.h"
#include "model/Amount.h"
#include "model/Numbers.h"
#include "quickpost/QuickPost.h"

#include <QTemporaryDir>
#include <functional>

using namespace ost;
using namespace ost::test;

namespace {

// A book of its own: a data folder with one registered customer, the box and
// the switches of a case, and the amount menu to post with.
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
        // Hundreds of postings: the files need not reach the disk on every commit.
        EXPECT_TRUE(exec(store.main(), "PRAGMA synchronous = OFF"));
        EXPECT_TRUE(appendRow(store.main(), "Custom", {{"Name", "Ann"}}));
        EXPECT_TRUE(ledger.startUp(nullptr));
        entryLoad(st);
        st.SxName = buildSxNames(2008);
    }

    // No posting stored, the box and the switches of a case, and the kind chosen.
    void start(bool meima, bool ign49, bool sxrhm, const std::function<void(Selection&)>& select)
    {
        for (const QString& t : kPostingTables)
            EXPECT_TRUE(exec(store.main(), QStringLiteral("DELETE FROM %1").arg(t)));
        EXPECT_TRUE(ledger.mirror().load(store.main()));
        st.bolMeima = meima;
        st.bolIgn49 = ign49;
        st.bolSxRHm = sxrhm;
        st.sel = Selection{};
        select(st.sel);
    }

    // Every stake row of the tables, each as its non-empty cells "column=value"
    // with numbers in one form.
    QStringList stakeRows()
    {
        QStringList out;
        for (const QString& table : stakeTableNames())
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

const QDateTime kWhen(QDate(2024, 5, 1), QTime(9, 30, 0));

// The amount menu's entries of the old and the new amount, and the answer.
struct Amounts {
    int oldIndex, newIndex;
    const char* newText;
};
// Pairs whose new amount equals a share of the old one, which a rewrite of the
// zodiac numbers would seek: 100 \ 5 = 20 (position 1 with 49), 200 \ 4 = 50.
const Amounts k100to20{10, 6, "20"};
const Amounts k200to50{12, 9, "50"};

// One bet of every kind: what it selects on the board, and the amounts it is
// changed between.
struct Kind {
    const char* name;
    std::function<void(Selection&)> select;
    Amounts amounts = k200to50;
};

const std::vector<Kind>& everyKind()
{
    static const std::vector<Kind> kinds = {
        {"码1", [](Selection& s) { s.bolSltNum[1] = true; }, k100to20},
        {"码2", [](Selection& s) { s.bolSltNum[2] = true; }},
        {"码49", [](Selection& s) { s.bolSltNum[49] = true; }, k100to20},
        {"生肖 1", [](Selection& s) { s.bolSltSx[1] = true; }, k100to20},
        {"生肖 3", [](Selection& s) { s.bolSltSx[3] = true; }},
        {"平特肖", [](Selection& s) { s.bolSltPtx = true; s.PtxIdx = 3; }},
        {"平特2连肖",
         [](Selection& s) {
             s.bolSltPtlx[2] = true;
             s.PtlSx[2] = {0, 3, 4};
         }},
        {"4肖",
         [](Selection& s) {
             s.bolSltDuoXiao[4] = true;
             s.DuoXiaoSx[4] = {0, 1, 2, 3, 4};
         }},
        {"红", [](Selection& s) { s.bolSltBs[1] = true; }, k100to20},
        {"红单", [](Selection& s) { s.bolSltBsds[1] = true; }},
        {"绿大", [](Selection& s) { s.bolSltBsdx[6] = true; }},
        {"大单", [](Selection& s) { s.bolSltDxds[1] = true; }},
        {"大", [](Selection& s) { s.bolSltDx[1] = true; }},
        {"双", [](Selection& s) { s.bolSltDs[2] = true; }},
        {"和单", [](Selection& s) { s.bolSltHeds[1] = true; }},
    };
    return kinds;
}

// Every kind under every combination of the box "每码" and the switches Ign49
// and SXRHM, posted from the amount menu and changed by either command: every
// stake row of the posting holds what a fresh posting of the new amount
// stores.
TEST(ChangeAgreesWithPosting, EveryKindUnderEveryBoxAndSwitch)
{
    Book book;
    for (const Kind& kind : everyKind())
        for (int combo = 0; combo < 8; ++combo)
            for (const bool picked : {false, true}) {
                const Amounts& a = kind.amounts;
                const bool meima = combo & 1, ign49 = combo & 2, sxrhm = combo & 4;
                SCOPED_TRACE(testing::Message()
                             << kind.name << " 每码 " << meima << " Ign49 " << ign49 << " SXRHM "
                             << sxrhm << " → " << a.newText << (picked ? " picked" : " last"));
                book.start(meima, ign49, sxrhm, kind.select);
                ASSERT_TRUE(mnuXiazhuClick(book.ledger, a.oldIndex, kWhen));
                book.prompter.answers = {QString::fromLatin1(a.newText)};
                if (picked)
                    mnuModfyZhuClick(book.ledger, {kWhen.toString("yyyy-MM-dd HH:mm:ss"), kind.name,
                                                   quickAmount(a.oldIndex)});
                else
                    Command11Click(book.ledger);
                const QStringList changed = book.stakeRows();

                book.start(meima, ign49, sxrhm, kind.select);
                ASSERT_TRUE(mnuXiazhuClick(book.ledger, a.newIndex, kWhen));
                EXPECT_EQ(changed, book.stakeRows());
            }
}

} // namespace

// The posting writer that fills the benchmark books stores, for bets of every
// kind under varied entry settings, exactly the journal and stake rows that the
// posting routine stores for the same bets.

#include "LedgerFiles.h"
#include "MixedBets.h"
#include "PostingWriter.h"

#include "model/Numbers.h"
#include "posting/Addict.h"
#include "store/Db.h"
#include "store/Schema.h"
#include "store/Sqlite.h"

#include <QDateTime>
#include <sqlite3.h>
#include <gtest/gtest.h>
#include <set>

using namespace ost;
using namespace ost::test;

namespace {

const QStringList kCustomers{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五")};
constexpr int kPostings = 240;

// Every cell of every row of a table, in stored order, with its storage class.
QStringList cellsOf(QSqlDatabase& db, const QString& table)
{
    QStringList out;
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table).toUtf8();
    if (sqlite3_prepare_v2(sqliteHandle(db), sql.constData(), -1, &st, nullptr) != SQLITE_OK)
        return {QStringLiteral("cannot read ") + table};
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cells;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            cells << QString::number(sqlite3_column_type(st, c)) + u':'
                         + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        out << table + u' ' + cells.join(u'|');
    }
    sqlite3_finalize(st);
    return out;
}

void openWithCustomers(LedgerFiles& f)
{
    ASSERT_TRUE(f.store.open()) << f.store.error().toStdString();
    for (const QString& name : kCustomers)
        ASSERT_TRUE(appendRow(f.store.main(), QStringLiteral("Custom"), {{QStringLiteral("Name"), name}}));
}

struct Switches {
    bool ign49;
    bool sxrhm;
    bool szty;
};

class PostingWriterTest : public ::testing::TestWithParam<Switches> {};

TEST_P(PostingWriterTest, StoresTheRowsOfTheKeypadPostingForBetsOfEveryKind)
{
    LedgerFiles posted;
    openWithCustomers(posted);
    ASSERT_TRUE(posted.ledger.startUp(nullptr));
    // No wait for the disk per posting: what is stored stays the same.
    ASSERT_TRUE(exec(posted.store.main(), QStringLiteral("PRAGMA synchronous = OFF")));
    AppState& st = posted.state;
    st.bolIgn49 = GetParam().ign49;
    st.bolSxRHm = GetParam().sxrhm;
    st.bolSzty = GetParam().szty;
    st.SxName = buildSxNames(2024);

    LedgerFiles written;
    openWithCustomers(written);
    AppState ws = st; // the same switches, odds, precision and zodiac names
    PostingWriter writer(written.store.main());

    MixedBets postedBets(5), writtenBets(5);
    std::set<BetKind> kinds;
    const QDateTime start(QDate(2026, 3, 1), QTime(10, 0));
    for (int i = 0; i < kPostings; ++i) {
        // Every few postings share their time string, as postings within one second do.
        const QDateTime when = start.addSecs(i / 3);
        st.CusName = kCustomers[postedBets.below(int(kCustomers.size()))];
        kinds.insert(postedBets.prepareNext(st));
        ASSERT_TRUE(Addict(posted.ledger, when)) << posted.prompter.lastMessage().toStdString();
        st.sel = Selection{};

        ws.CusName = kCustomers[writtenBets.below(int(kCustomers.size()))];
        writtenBets.prepareNext(ws);
        writer.write(ws, betTimeText(when));
    }
    EXPECT_EQ(kinds.size(), std::size_t(kBetKinds));

    QStringList tables = stakeTableNames();
    tables.prepend(QStringLiteral("XiaZu"));
    for (const QString& table : tables) {
        const QStringList expected = cellsOf(posted.store.main(), table);
        const QStringList actual = cellsOf(written.store.main(), table);
        ASSERT_EQ(actual.size(), expected.size()) << table.toStdString();
        for (qsizetype r = 0; r < expected.size(); ++r)
            ASSERT_EQ(actual[r].toStdString(), expected[r].toStdString());
    }
    EXPECT_TRUE(ws.totals.JineNum == st.totals.JineNum && ws.totals.JineSx == st.totals.JineSx
                && ws.totals.JineBs == st.totals.JineBs && ws.totals.JineDx == st.totals.JineDx
                && ws.totals.JineDs == st.totals.JineDs && ws.totals.JineHeds == st.totals.JineHeds);
}

INSTANTIATE_TEST_SUITE_P(UnderEitherSwitches, PostingWriterTest,
                         ::testing::Values(Switches{true, true, true}, Switches{false, false, false}));

} // namespace

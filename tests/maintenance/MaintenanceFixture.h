#pragma once
// A ledger with postings written straight into the tables (and their stake
// rows into the mirror, as a posting does), so that every cell a maintenance
// command may touch is known, and a check that the stake mirror holds what a
// fresh load of the tables gives.

#include "LedgerFixture.h"

#include "exposure/StakeMirror.h"
#include "store/Schema.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace ost::test {

// The tables a posting writes: the journal, the stake tables and what is
// kept of how each posting was made.
inline const QStringList kPostingTables = {"XiaZu",  "Tema",   "Shengxiao", "PtShengxiao",
                                           "PtlShengxiao", "Bose", "BoseDs", "BoseDx",
                                           "Daxiao", "DxDs",   "Danshuang", "Hedanshuang", "KeptPostings"};

inline const QString kT1 = QStringLiteral("2024-05-01 09:30:00");
inline const QString kT2 = QStringLiteral("2024-05-01 09:31:07");
inline const QString kT3 = QStringLiteral("2024-05-01 09:32:15");

class MaintenanceFixture : public ::testing::Test, public LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        prompter.okWhenUnscripted = true;
        st.bolMeima = true;
        st.bolIgn49 = true;
        st.bolSxRHm = true;
    }

    // The answer proposed in each input box, in order.
    QStringList proposed() const
    {
        QStringList out;
        for (const auto& a : prompter.asked)
            out << a.defaultText;
        return out;
    }

    // A journal row of a posting.
    void journal(const QString& time, const QString& name, const QString& bet, const QVariant& money)
    {
        ASSERT_TRUE(appendRow(db(), "XiaZu",
                                  {{"idx", 1}, {"Name", name}, {"Time", time}, {"Bet", bet}, {"Money", money}}));
    }
    // A stake row: its time, name and the given cells, stored and handed to
    // the stake mirror as a posting does.
    void stake(const QString& table, const QString& time, const QString& name, Row cells)
    {
        cells.emplace_back("Time", time);
        cells.emplace_back("Name", name);
        ASSERT_TRUE(appendRow(db(), table, cells)) << table.toStdString();
        ledger.mirror().append(table, cells);
    }
    // One journal row, one row in every stake table and one kept posting.
    void everyTable(const QString& time, const QString& name)
    {
        journal(time, name, "码1", "100");
        for (const QString& t : stakeTableNames())
            stake(t, time, name, {});
        ASSERT_TRUE(appendRow(db(), kKeptTable, {{"Time", time}, {"Name", name}, {"Posting", "{}"}}));
    }

    qint64 rowsAt(const QString& table, const QString& time)
    {
        return scalar(db(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Time = ?").arg(table), {time})
            .toLongLong();
    }
    qint64 allRows(const QString& table) { return rowCount(db(), table); }

    // A cell of the n-th row (stored order, from 0) of a table.
    QVariant cell(const QString& table, const QString& column, int n = 0)
    {
        auto q = select(db(), QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid LIMIT 1 OFFSET ?")
                                      .arg(column, table),
                            {n});
        return q && q->next() ? q->value(0) : QVariant();
    }

    // Every cell of every posting table, in stored order, as text.
    QStringList dump()
    {
        QStringList out;
        for (const QString& t : kPostingTables) {
            auto q = select(db(), QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t));
            while (q && q->next()) {
                QStringList cells{t};
                const QSqlRecord r = q->record();
                for (int i = 0; i < r.count(); ++i)
                    cells << (q->value(i).isNull() ? QStringLiteral("∅") : q->value(i).toString());
                out << cells.join(u'|');
            }
        }
        return out;
    }

    // The mirror as a fresh load of the tables gives it.
    void expectMirrorFresh()
    {
        StakeMirror fresh;
        ASSERT_TRUE(fresh.load(db()));
        const StakeMirror& m = ledger.mirror();
        for (int t = 0; t < kStakeTables; ++t) {
            const auto table = StakeTable(t);
            ASSERT_EQ(m.rowCount(table), fresh.rowCount(table)) << stakeTableNames()[t].toStdString();
            for (std::size_t i = 0; i < m.rowCount(table); ++i) {
                const auto a = m.row(table, i), b = fresh.row(table, i);
                const auto nameOf = [](const StakeMirror& s, const StakeMirror::RowView& r) {
                    return r.nameId() < 0 ? QString() : s.names()[std::size_t(r.nameId())];
                };
                EXPECT_EQ(nameOf(m, a), nameOf(fresh, b));
                ASSERT_EQ(a.size(), b.size()) << stakeTableNames()[t].toStdString() << " row " << i;
                for (std::size_t k = 0; k < a.size(); ++k) {
                    EXPECT_EQ(a.col(k), b.col(k));
                    EXPECT_EQ(a.val(k), b.val(k));
                }
            }
        }
    }

    // The texts and titles of the boxes shown, in order.
    QStringList boxes() const
    {
        QStringList out;
        for (const auto& b : prompter.shown)
            out << b.kind + u':' + b.text + u'/' + b.title;
        return out;
    }

    // A table that refuses the given kind of statement ("DELETE" or "UPDATE").
    void refuse(const QString& table, const QString& what)
    {
        ASSERT_TRUE(exec(db(), QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %2 ON %1 BEGIN "
                                                  "SELECT RAISE(ABORT, 'refused'); END")
                                       .arg(table, what)));
    }
};

} // namespace ost::test

#pragma once
// The amount menu's posting over a ledger with one current customer: the
// menu entries of some amounts, the rows a posting stores read back by table,
// kind and journal row, and the number sets the expected stakes are built from.
// Shared by the tests of the menu's kinds, zodiacs, journal rows and guards.

#include "LedgerFixture.h"

#include "quickpost/QuickPost.h"

#include <QSqlRecord>
#include <functional>
#include <map>
#include <vector>

namespace ost::test {

inline const QDateTime kMorning(QDate(2026, 12, 14), QTime(10, 0, 0));
inline const QString kMorningText = QStringLiteral("2026-12-14 10:00:00");

using Numbers = std::vector<int>;

inline Numbers where(const std::function<bool(int)>& pred, int last = 49)
{
    Numbers out;
    for (int n = 1; n <= last; ++n)
        if (pred(n))
            out.push_back(n);
    return out;
}

// Entry indexes of some amounts.
inline constexpr int k50 = 9, k100 = 10, k200 = 12, k600 = 19, k10000 = 32, k10 = 5;

class QuickPost : public ::testing::Test, public LedgerFixture {
protected:
    void SetUp() override
    {
        LedgerFixture::SetUp();
        startWith(QStringLiteral("甲"));
        st.bolIgn49 = true;
        st.bolSxRHm = true;
        st.bolMeima = true;
        st.bolSanlie = false;
        st.entry.bolMeixiang = false;
    }

    bool post(int index, const QDateTime& when = kMorning) { return mnuXiazhuClick(ledger, index, when); }

    void boxes(bool meima, bool sanlie)
    {
        st.bolMeima = meima;
        st.bolSanlie = sanlie;
    }

    std::vector<QSqlRecord> temaOfType(int type)
    {
        std::vector<QSqlRecord> out;
        for (const auto& r : rows(QStringLiteral("Tema")))
            if (r.value("Type").toInt() == type)
                out.push_back(r);
        return out;
    }

    // The staked numbers of the only Tema row of a type, all at one value.
    void expectSpread(int type, const Numbers& numbers, double value)
    {
        const auto t = temaOfType(type);
        ASSERT_EQ(t.size(), 1u) << "type " << type;
        std::vector<std::pair<int, double>> want;
        for (int n : numbers)
            want.emplace_back(n, value);
        EXPECT_EQ(stakedNumbers(t[0]), want) << "type " << type;
    }

    // The non-empty item columns prefix1..prefixN that the record has.
    static std::map<int, double> items(const QSqlRecord& r, const char* prefix, int count)
    {
        std::map<int, double> out;
        for (int i = 1; i <= count; ++i) {
            const QString name = QString::fromLatin1(prefix) + QString::number(i);
            if (r.indexOf(name) < 0)
                continue;
            const QVariant v = r.value(name);
            if (!v.isNull())
                out[i] = v.toDouble();
        }
        return out;
    }

    QSqlRecord only(const QString& table)
    {
        const auto r = rows(table);
        EXPECT_EQ(r.size(), 1u) << table.toStdString();
        return r.empty() ? QSqlRecord() : r[0];
    }

    struct JournalRow {
        qint64 idx;
        QString bet, money, meima, sanlie, hefen, beiZhu;
        bool hefenNull, meimaNull, beiZhuNull;
    };
    std::vector<JournalRow> journal()
    {
        std::vector<JournalRow> out;
        for (const auto& r : rows(QStringLiteral("XiaZu")))
            out.push_back({r.value("idx").toLongLong(), r.value("Bet").toString(), r.value("Money").toString(),
                           r.value("Meima").toString(), r.value("Sanlie").toString(), r.value("hefen").toString(),
                           r.value("BeiZhu").toString(), r.value("hefen").isNull(), r.value("Meima").isNull(),
                           r.value("BeiZhu").isNull()});
        return out;
    }
    std::vector<qint64> journalIdx()
    {
        std::vector<qint64> out;
        for (const auto& j : journal())
            out.push_back(j.idx);
        return out;
    }
    // A journal row of an earlier posting.
    void earlierRow(qint64 idx, const QString& time)
    {
        ASSERT_TRUE(appendRow(store.main(), QStringLiteral("XiaZu"),
                                  {{"idx", idx}, {"Name", "甲"}, {"Time", time}, {"Bet", "码1"}, {"bolTm", true}}));
    }
};

inline std::map<int, double> at(const Numbers& ns, double v)
{
    std::map<int, double> m;
    for (int n : ns)
        m[n] = v;
    return m;
}
inline std::map<int, double> operator+(std::map<int, double> a, const std::map<int, double>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

} // namespace ost::test

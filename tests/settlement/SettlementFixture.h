#pragma once
// A ledger with every kind ticked, rebates deducted, both switches on, and
// helpers that write stake rows and read the result tables back.

#include "LedgerFixture.h"
#include "settlement/History.h"
#include "settlement/Settlement.h"
#include "store/Db.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>
#include <vector>

namespace ost::test {

struct SettlementFixture : ::testing::Test {
    LedgerFixture f;
    QSqlDatabase& db() { return f.store.main(); }

    void SetUp() override
    {
        ASSERT_TRUE(f.storeOpened);
        AppState& st = f.state;
        for (bool* flag : {&st.bolChkTm, &st.bolChkSx, &st.bolChkPtx, &st.bolChkPtlx, &st.bolChkBs,
                           &st.bolChkBsds, &st.bolChkBsDx, &st.bolChkDx, &st.bolChkDxDs,
                           &st.bolChkDs, &st.bolChkHeds, &st.bolChkDuoXiao, &st.bolKcHuishui,
                           &st.bolIgn49, &st.bolSxRHm})
            *flag = true;
        st.XianE = 50000;
    }

    void addCustomer(const QString& name)
    {
        ASSERT_TRUE(appendRow(db(), "Custom", {{"Name", name}}));
    }

    // A special-number table row of one Type with stakes by number.
    void temaRow(const QString& name, QVariant type, QVariant peilv, QVariant huishui,
                 std::initializer_list<std::pair<int, double>> stakes)
    {
        Row row{{"Name", name}, {"Time", "2026-01-01 10:00:00"}, {"Type", type},
                    {"Peilv", peilv}, {"Huishui", huishui}};
        for (const auto& [n, amount] : stakes)
            row.push_back({QStringLiteral("num%1").arg(n), amount});
        ASSERT_TRUE(appendRow(db(), "Tema", row));
    }

    // An item row of a colour or range table with stakes by item column
    // (prefix1, prefix2, …).
    void itemRow(const char* table, const char* prefix, const QString& name, QVariant peilv,
                 QVariant huishui, std::initializer_list<std::pair<int, double>> stakes,
                 bool meima = false, bool sanlie = false)
    {
        Row row{{"Name", name}, {"Time", "2026-01-01 10:00:00"}, {"Peilv", peilv},
                    {"Huishui", huishui}, {"Meima", int(meima)}, {"Sanlie", int(sanlie)}};
        for (const auto& [c, amount] : stakes)
            row.push_back({QStringLiteral("%1%2").arg(QString::fromLatin1(prefix)).arg(c), amount});
        ASSERT_TRUE(appendRow(db(), table, row));
    }

    // A colour item row (Bose, BoseDs or BoseDx) with stakes by column Bs1..Bs6.
    void colourRow(const char* table, const QString& name, int peilv, int huishui,
                   std::initializer_list<std::pair<int, double>> stakes, bool meima = false,
                   bool sanlie = false)
    {
        itemRow(table, "Bs", name, peilv, huishui, stakes, meima, sanlie);
    }

    // A zodiac row (Shengxiao): DuoXiao 0 for plain zodiacs, 4..6 for 多肖; stakes
    // by position Sx1..Sx12.
    void zodiacRow(const QString& name, QVariant duoXiao, QVariant peilv, QVariant huishui,
                   std::initializer_list<std::pair<int, double>> stakes)
    {
        positionRow("Shengxiao",
                    {{"Name", name}, {"Time", "2026-01-01 10:00:00"}, {"DuoXiao", duoXiao},
                     {"Peilv", peilv}, {"Huishui", huishui}},
                    stakes);
    }

    // A 平特肖 row (PtShengxiao) with stakes by position Sx1..Sx12.
    void ptxRow(const QString& name, int peilv, int huishui,
                std::initializer_list<std::pair<int, double>> stakes)
    {
        positionRow("PtShengxiao",
                    {{"Name", name}, {"Time", "2026-01-01 10:00:00"}, {"Peilv", peilv},
                     {"Huishui", huishui}},
                    stakes);
    }

    // A row of a zodiac table with stakes by position Sx1..Sx12.
    void positionRow(const char* table, Row row,
                     std::initializer_list<std::pair<int, double>> stakes)
    {
        for (const auto& [z, amount] : stakes)
            row.push_back({QStringLiteral("Sx%1").arg(z), amount});
        ASSERT_TRUE(appendRow(db(), table, row));
    }

    // A 平特连肖 row (PtlShengxiao): the chain's positions in S1.., its stake in
    // the column of its size.
    void ptlxRow(const QString& name, const std::vector<int>& chain, double amount, int peilv,
                 int huishui)
    {
        Row row{{"Name", name}, {"Time", "2026-01-01 10:00:00"}, {"Peilv", peilv},
                    {"Huishui", huishui}, {"DuoXiao", int(chain.size())},
                    {QStringLiteral("Sx%1").arg(chain.size()), amount}};
        for (std::size_t j = 0; j < chain.size(); ++j)
            row.push_back({QStringLiteral("S%1").arg(j + 1), chain[j]});
        ASSERT_TRUE(appendRow(db(), "PtlShengxiao", row));
    }

    static DrawEntry draw(const QString& special, const QString& qihao = "2006018")
    {
        return DrawEntry{{special, "5", "12", "23", "34", "41", "48"}, qihao};
    }

    SettlementResult settle(const QString& special, const QString& qihao = "2006018")
    {
        return settle(draw(special, qihao));
    }

    SettlementResult settle(const DrawEntry& entry)
    {
        SettlementResult r;
        EXPECT_EQ(settlePeriod(f.ledger, entry, &r), SettleOutcome::Settled)
            << r.error.toStdString();
        return r;
    }

    std::vector<StoredRow> tableRows(const char* table)
    {
        std::vector<StoredRow> rows;
        auto q = select(db(), QStringLiteral("SELECT Qihao, Kaijiang, Name, Xiazhu, Jiangjin, "
                                                 "Huishui, Yingfu, Shuying FROM %1 ORDER BY rowid")
                                      .arg(table));
        EXPECT_TRUE(q.has_value());
        while (q && q->next()) {
            StoredRow r;
            for (int c = 0; c < 8; ++c)
                r[std::size_t(c)] = q->value(c);
            rows.push_back(r);
        }
        return rows;
    }

    // A stored row as text: "Qihao|Kaijiang|Name|Xiazhu|Jiangjin|Huishui|Yingfu|Shuying".
    static QString text(const StoredRow& r)
    {
        QStringList parts;
        for (const QVariant& v : r)
            parts << cellText(v);
        return parts.join(u'|');
    }
    std::vector<QString> texts(const char* table)
    {
        std::vector<QString> out;
        for (const auto& r : tableRows(table))
            out.push_back(text(r));
        return out;
    }

    void addHistory(int qihao, const QString& name, double xiazhu, int jiangjin, int huishui,
                    int shuying)
    {
        ASSERT_TRUE(appendRow(db(), "Lishi",
                                  {{"Qihao", qihao}, {"Kaijiang", "1 2 3 4 5 6+7"}, {"Name", name},
                                   {"Xiazhu", xiazhu}, {"Jiangjin", jiangjin},
                                   {"Huishui", huishui}, {"Yingfu", jiangjin + huishui},
                                   {"Shuying", shuying}}));
    }
};

} // namespace ost::test

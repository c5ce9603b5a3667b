/*
 * A fixture that opens a store and settings under a temporary folder and gives a ComputationState
 * fixed limits, default odds, one customer name, every check flag on and bolKcHuishui set. post
 * writes each row to a store table and hands the same row to the StakeMirror, so both inputs of
 * the computation match. temaRow and postTema build Tema rows with per-number stakes, and
 * postEmptyRows adds rows without stakes for the other tables. Tests post their rows first, then
 * call run to compute through Jisuan or JisuanCustom, and then read the result through e().
 */
#pragma once
// The computation's part of the state over files in a temporary folder, the
// stake rows written both to the tables and to the in-memory mirror, and the
// computation of either view.

#include "exposure/Computation.h"
#include "exposure/StakeMirror.h"
#include "exposure/ComputationState.h"
#include "store/SettingsStore.h"
#include "store/Db.h"
#include "store/Store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <utility>

namespace ost::test {

class ExposureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Held by pointer so both are built only after the dir has proved valid, with paths inside
        // it.
        store = std::make_unique<Store>(dir.filePath(QStringLiteral("data")));
        ASSERT_TRUE(store->open()) << store->error().toStdString();
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings")));
        st.bolIgn49 = true;
        st.bolSxRHm = true;
        st.XianE = 50000;
        st.XianEPer = 500;
        st.PtXianE = 50000;
        st.PtlXianE = 50000;
        st.odds = OddsSet::defaults();
        st.CusName = QStringLiteral("甲");
        tickAll(true);
        st.bolKcHuishui = true;
    }

    void tickAll(bool on)
    {
        // Sets all twelve check flags together, so a test can clear them and switch on just the
        // one it needs.
        for (bool* f : {&st.bolChkTm, &st.bolChkSx, &st.bolChkPtx, &st.bolChkPtlx, &st.bolChkBs,
                        &st.bolChkBsDs, &st.bolChkBsDx, &st.bolChkDxDs, &st.bolChkDx, &st.bolChkDs,
                        &st.bolChkHeds, &st.bolChkDuoXiao})
            *f = on;
    }

    // Writes a row to the table and hands the same row to the mirror.
    void post(const QString& table, const Row& row)
    {
        QString error;
        // A failed append returns from post before the mirror sees the row, so the mirror never
        // holds a row the table refused.
        ASSERT_TRUE(appendRow(store->main(), table, row, &error)) << error.toStdString();
        mirror.append(table, row);
    }

    using Stakes = std::initializer_list<std::pair<int, double>>;

    // Seven fixed columns come first, then one numN column per stake. For example, stakes {{3,
    // 20}, {7, 50}} add num3 = 20 and num7 = 50.
    static Row temaRow(const QString& name, QVariant type, Stakes stakes, QVariant peilv = 4000,
                           QVariant huishui = 10)
    {
        Row row = {{QStringLiteral("Name"), name},
                       {QStringLiteral("Time"), QStringLiteral("2024-01-01 10:00:00")},
                       {QStringLiteral("Type"), type},
                       {QStringLiteral("Meima"), true},
                       {QStringLiteral("Sanlie"), false},
                       {QStringLiteral("Peilv"), peilv},
                       {QStringLiteral("Huishui"), huishui}};
        // Numbers are not checked here, so a repeated number adds its column twice.
        for (const auto& [n, s] : stakes)
            row.push_back({QStringLiteral("num%1").arg(n), s});
        return row;
    }

    void postTema(const QString& name, QVariant type, Stakes stakes, QVariant peilv = 4000,
                  QVariant huishui = 10)
    {
        post(QStringLiteral("Tema"), temaRow(name, type, stakes, peilv, huishui));
    }

    // The rows a posting writes beside its special-number row, all without stakes.
    void postEmptyRows(const QString& name)
    {
        const QVariant time = QStringLiteral("2024-01-01 10:00:00");
        // Each of these seven tables gets a row with Peilv 180 and Huishui 3.
        for (const char* t : {"Bose", "BoseDs", "BoseDx", "Daxiao", "DxDs", "Danshuang", "Hedanshuang"})
            post(QString::fromLatin1(t), {{QStringLiteral("Name"), name},
                                          {QStringLiteral("Time"), time},
                                          {QStringLiteral("Meima"), true},
                                          {QStringLiteral("Sanlie"), false},
                                          {QStringLiteral("Peilv"), 180},
                                          {QStringLiteral("Huishui"), 3}});
        // The Shengxiao row carries DuoXiao 0 and no Sanlie column, unlike the rows above.
        post(QStringLiteral("Shengxiao"), {{QStringLiteral("Name"), name},
                                           {QStringLiteral("Time"), time},
                                           {QStringLiteral("DuoXiao"), 0},
                                           {QStringLiteral("Meima"), true},
                                           {QStringLiteral("Peilv"), 1000},
                                           {QStringLiteral("Huishui"), 5}});
    }

    void run(bool custom = false)
    {
        // Both entry points take the same state, mirror, settings and main database, so a test can
        // compare the two views on the same rows.
        if (custom)
            ost::JisuanCustom(st, mirror, *settings, store->main());
        else
            ost::Jisuan(st, mirror, *settings, store->main());
    }

    // Valid only after run, since the computation fills st.exp.
    const Exposure& e() const { return st.exp; }

    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    std::unique_ptr<SettingsStore> settings;
    ComputationState st;
    StakeMirror mirror;
};

} // namespace ost::test

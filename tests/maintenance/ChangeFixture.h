#pragma once
// The maintenance ledger with two registered customers for the tests of the
// amount changes, and the helpers they share: the two change commands answered,
// an earlier posting no change may reach, and the cells read back.

#include "MaintenanceFixture.h"

#include "display/PostingList.h"
#include "maintenance/Maintenance.h"

namespace ost::test {

class ChangeTest : public MaintenanceFixture {
protected:
    void SetUp() override
    {
        MaintenanceFixture::SetUp();
        registerCustomers({"Ann", "Bob"});
    }

    // "修改上一投注(&R)" answered with the given text.
    void changeLast(const QString& answer)
    {
        prompter.answers = {answer};
        Command11Click(ledger);
    }
    // "修改该次下注(&M)" on a picked row, confirmed and answered.
    void changePicked(const QString& time, std::int32_t amount, const QString& answer)
    {
        prompter.confirmations = {true};
        prompter.answers = {answer};
        mnuModfyZhuClick(ledger, {time, "码5", amount});
    }
    // An earlier posting at another time, which no change may reach.
    void earlierPosting()
    {
        journal(kT1, "Ann", "码5", "100");
        stake("Tema", kT1, "Ann", {{"Type", 0}, {"num5", 100}});
        stake("Shengxiao", kT1, "Ann", {{"DuoXiao", 0}, {"Sx2", 400}});
        stake("Bose", kT1, "Ann", {{"Bs1", 100}});
    }
    void expectEarlierKept()
    {
        EXPECT_EQ(cell("XiaZu", "Money").toString(), "100");
        EXPECT_EQ(cell("Tema", "num5").toDouble(), 100);
        EXPECT_EQ(cell("Shengxiao", "Sx2").toDouble(), 400);
        EXPECT_EQ(cell("Bose", "Bs1").toDouble(), 100);
    }
    QVariant at(const QString& table, const QString& column, int n) { return cell(table, column, n); }
    // Empty tables and the box and the switch of a case.
    void startCase(bool meima, bool ign49)
    {
        for (const QString& t : kPostingTables)
            ASSERT_TRUE(exec(db(), QStringLiteral("DELETE FROM %1").arg(t)));
        ledger.mirror().clear();
        st.bolMeima = meima;
        st.bolIgn49 = ign49;
    }
    // The first row's cells of these tables all hold the value.
    void expectCells(const std::vector<std::pair<QString, QString>>& cells, double value)
    {
        for (const auto& [t, c] : cells)
            EXPECT_EQ(cell(t, c).toDouble(), value) << t.toStdString() << " " << c.toStdString();
    }
};

} // namespace ost::test

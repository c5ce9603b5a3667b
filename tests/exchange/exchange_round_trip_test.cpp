// What the program stores comes back through its own workbook: blank odds,
// rebates and zodiac counts, exported, cleared and imported again give the
// same rows.

#include "ExchangeFixture.h"

#include "maintenance/Maintenance.h"

#include <QSqlRecord>

using namespace ost;
using namespace ost::test;

namespace {

// A stored cell, telling an empty field from an empty text.
struct StoredCell {
    bool empty;
    QVariant value;
    bool operator==(const StoredCell&) const = default;
};
void PrintTo(const StoredCell& c, std::ostream* os)
{
    *os << (c.empty ? "empty" : c.value.toString().toStdString());
}
using StoredRows = std::vector<std::vector<StoredCell>>;

} // namespace

class ExchangeRoundTrip : public Exchange {
protected:
    // Every row of every posting table, each but its running number, which the
    // import counts on from the table's rows.
    std::map<QString, StoredRows> storedTables()
    {
        std::map<QString, StoredRows> out;
        for (const QString& t : postingTableNames())
            for (const QSqlRecord& r : rows(t)) {
                std::vector<StoredCell> cells;
                for (int c = 1; c < r.count(); ++c)
                    cells.push_back({r.value(c).isNull(), r.value(c)});
                out[t].push_back(std::move(cells));
            }
        return out;
    }

    // Exports the ledger, clears the period and imports the workbook.
    void exportClearImport(const QString& name)
    {
        exportAs(name);
        ASSERT_TRUE(Command12Click(ledger));
        for (const QString& t : postingTableNames())
            ASSERT_EQ(rowCount(db(), t), 0) << t.toStdString();
        prompter.shown.clear();
        ASSERT_TRUE(importExchangeWorkbook(ledger, path(name + ".xlsx")))
            << (messages().empty() ? "" : messages().back().toStdString());
    }
};

// Rows whose odds, rebates or zodiac count were stored empty (as earlier
// imports stored blank cells) are exported blank and come back empty.
TEST_F(ExchangeRoundTrip, BlankOddsRebatesAndZodiacCountsComeBackEmpty)
{
    const QString time = QStringLiteral("2026-03-01 10:00:00");
    ASSERT_TRUE(appendRow(db(), "XiaZu", {{"idx", 1}, {"Name", "Ann"}, {"Time", time}, {"Bet", "码3"}, {"bolTm", 1}}));
    ASSERT_TRUE(appendRow(db(), "Tema", {{"Name", "Ann"}, {"Time", time}, {"Type", 0}, {"num3", 50}}));
    ASSERT_TRUE(appendRow(db(), "Shengxiao", {{"Name", "Ann"}, {"Time", time}, {"Sx2", 20}, {"Peilv", 1100}}));
    ASSERT_TRUE(appendRow(db(), "Shengxiao", {{"Name", "Ann"}, {"Time", time}, {"DuoXiao", 4}, {"Sx3", 10}}));
    ASSERT_TRUE(appendRow(db(), "PtShengxiao", {{"Name", "Ann"}, {"Time", time}, {"Sx5", 10}, {"Huishui", 2}}));
    ASSERT_TRUE(appendRow(db(), "Bose", {{"Name", "Ann"}, {"Time", time}, {"Bs1", 5}}));
    ASSERT_TRUE(appendRow(db(), "DxDs", {{"Name", "Ann"}, {"Time", time}, {"Dxds3", 5}, {"Peilv", 300}}));
    const auto stored = storedTables();

    ASSERT_NO_FATAL_FAILURE(exportClearImport("blank"));
    EXPECT_EQ(storedTables(), stored);
    const auto tema = rows("Tema");
    ASSERT_EQ(tema.size(), 1u);
    EXPECT_TRUE(tema[0].value("Huishui").isNull() && tema[0].value("Peilv").isNull());
    EXPECT_TRUE(rows("Shengxiao").at(0).value("DuoXiao").isNull());
}


// The rows of one time string as a change or the exchange reads them: one
// reader for many time strings keeps each table's columns from its first read,
// and takes them again once the table has other columns; floors leave out the
// rows at or below them.

#include "MaintenanceFixture.h"

#include "maintenance/TimeRows.h"
#include "store/Db.h"
#include "store/Sqlite.h"

using namespace ost;
using namespace ost::test;

namespace {

class TimeRowsRead : public MaintenanceFixture {};

TEST_F(TimeRowsRead, AReaderTakesATablesColumnsAgainOnceTheyChange)
{
    ASSERT_TRUE(appendRow(db(), "Tema", {{"Name", "A"}, {"Time", kT1}, {"num5", 50}}));
    ASSERT_TRUE(appendRow(db(), "Tema", {{"Name", "A"}, {"Time", kT2}, {"num5", 70}}));
    TimeRowsReader reader(sqliteHandle(db()));
    TimeRows rows;
    ASSERT_TRUE(reader.read(kT1, rows));
    EXPECT_EQ(rows.stake(StakeTable::Tema).column("Extra"), -1);
    ASSERT_TRUE(exec(db(), "ALTER TABLE Tema ADD COLUMN Extra TEXT"));
    ASSERT_TRUE(reader.read(kT2, rows));
    const StoredTable& tema = rows.stake(StakeTable::Tema);
    ASSERT_EQ(tema.size(), 1u);
    EXPECT_GE(tema.column("Extra"), 0);
    EXPECT_EQ(tema.number(0, tema.column("num5")), 70.0);
}

TEST_F(TimeRowsRead, FloorsLeaveOutTheRowsBelowThem)
{
    ASSERT_TRUE(appendRow(db(), "XiaZu", {{"Name", "A"}, {"Time", kT1}, {"Money", "100"}}));
    qint64 floor = 0;
    ASSERT_TRUE(appendRow(db(), "XiaZu", {{"Name", "A"}, {"Time", kT1}, {"Money", "200"}}, nullptr, &floor));
    ASSERT_TRUE(appendRow(db(), "XiaZu", {{"Name", "A"}, {"Time", kT1}, {"Money", "300"}}));
    RowFloors floors{};
    floors[0] = floor;
    TimeRows rows;
    ASSERT_TRUE(readTimeRows(db(), kT1, rows, nullptr, &floors));
    ASSERT_EQ(rows.journal.size(), 1u);
    EXPECT_EQ(rows.journal.number(0, rows.journal.column("Money")), 300.0);
}

} // namespace

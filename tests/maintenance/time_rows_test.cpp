// The rows of time strings as the exchange reads them, one after another in
// one pass: each table is read as it stood when the scan first read it, its
// columns taken once (a column added meanwhile is not read, and no cell is
// misplaced); floors leave out the rows at or below them.

#include "MaintenanceFixture.h"

#include "maintenance/TimeRows.h"
#include "store/Db.h"
#include "store/Sqlite.h"

using namespace ost;
using namespace ost::test;

namespace {

class TimeRowsRead : public MaintenanceFixture {};

TEST_F(TimeRowsRead, AScanReadsEachTableAsItStoodWhenFirstRead)
{
    ASSERT_TRUE(appendRow(db(), "Tema", {{"Name", "A"}, {"Time", kT1}, {"num5", 50}}));
    ASSERT_TRUE(appendRow(db(), "Tema", {{"Name", "A"}, {"Time", kT2}, {"num5", 70}}));
    TimeRowsScan reader(sqliteHandle(db()));
    TimeRows rows;
    ASSERT_TRUE(reader.read(kT1, rows));
    EXPECT_EQ(rows.stake(StakeTable::Tema).column("Extra"), -1);
    ASSERT_TRUE(exec(db(), "ALTER TABLE Tema ADD COLUMN Extra TEXT"));
    ASSERT_TRUE(reader.read(kT2, rows));
    const StoredTable& tema = rows.stake(StakeTable::Tema);
    ASSERT_EQ(tema.size(), 1u);
    EXPECT_EQ(tema.column("Extra"), -1);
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
    ASSERT_TRUE(TimeRowsScan(sqliteHandle(db()), &floors).read(kT1, rows));
    ASSERT_EQ(rows.journal.size(), 1u);
    EXPECT_EQ(rows.journal.number(0, rows.journal.column("Money")), 300.0);
}

} // namespace

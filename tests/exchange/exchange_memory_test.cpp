// The export's memory: a table of 100 000 rows written in the memory of a few.

#include "ExchangeFixture.h"

#include "store/PeakMemory.h"
#include "store/Sqlite.h"

#include "PeakReset.h"
#include "Sanitizers.h"

using namespace ost;
using namespace ost::test;

// The export holds no more than the row it writes: a table of 100 000 rows is
// written in the memory of a few, and every row lands on its sheet.
TEST_F(Exchange, TheExportsMemoryDoesNotGrowWithTheBook)
{
    OST_SKIP_MEMORY_MEASURE_UNDER_SANITIZER();
    constexpr int kRows = 100000;
    {
        Transaction tx(db());
        Statement insert(sqliteHandle(db()),
                             "INSERT INTO Tema (idl, Name, Time, Type, Huishui, Peilv, num1, num7, num49) "
                             "VALUES (?, ?, ?, 0, 10, 42, ?, ?, ?)");
        ASSERT_TRUE(insert.ok());
        for (int i = 0; i < kRows; ++i)
            ASSERT_TRUE(insert.rerun({i + 1, QStringLiteral("C%1").arg(i % 60),
                                      QStringLiteral("2024-05-01 10:%1").arg(i), 100.0, 12.5, double(i)}));
        ASSERT_TRUE(tx.commit());
    }
    const PostingListModel& list = shownList();
    if (!test::resetPeakResident())
        GTEST_SKIP() << "the peak resident set cannot be reset here";
    const long before = peakResidentKiB();
    ASSERT_EQ(writeExchangeWorkbook(db(), list, path("big.xlsx")), ExchangeExport::Written);
    EXPECT_LT(peakResidentKiB() - before, 24 * 1024) << "KiB taken by the export";

    WorkbookReader reader(path("big.xlsx"));
    ASSERT_TRUE(reader.open());
    int rows = 0;
    SheetRow last;
    ASSERT_TRUE(reader.readSheet(4, [&](int, const SheetRow& cells) {
        ++rows;
        last = cells;
        return true;
    }));
    EXPECT_EQ(rows, kRows);
    ASSERT_EQ(last.size(), 57u);
    EXPECT_EQ(last[1].toString(), "C39");
    EXPECT_EQ(last[56].toDouble(), double(kRows - 1));
}

// The exchange's memory: a table of 100 000 rows exported in the memory of a
// few, and shared texts imported in the memory of their bytes.

#include "ExchangeFixture.h"

#include "store/PeakMemory.h"
#include "store/Sqlite.h"

#include "ZipParts.h"

#include "PeakReset.h"
#include "Sanitizers.h"

#include <malloc.h>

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
    ASSERT_EQ(writeExchangeWorkbook(db(), st, list, path("big.xlsx")), ExchangeExport::Written);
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

// The shared texts cost their bytes and four more each, an empty one only the
// four: a workbook of a few MB whose shared-text part holds 13 000 000 empty
// texts (65 MB unzipped, within the part's bound) imports in the memory of
// those, and a cell that refers to the last text reads it.
TEST_F(Exchange, SharedTextsCostTheirBytesAndFourMoreEach)
{
    OST_SKIP_MEMORY_MEASURE_UNDER_SANITIZER();
    constexpr int kEmpty = 13000000;
    auto book = emptyBook();
    book[0] = tableSheet(0, {{1.0, "Ann", "2024-05-01 10:00:00", "码7"}});
    ASSERT_TRUE(writeBook(path("texts.xlsx"), book));
    {
        ZipParts parts = readZipParts(path("texts.xlsx"));
        QByteArray* journal = zipPart(parts, sheetPart(0));
        ASSERT_NE(journal, nullptr);
        const QByteArray ann = R"(<c r="B2" t="inlineStr"><is><t>Ann</t></is></c>)";
        ASSERT_TRUE(journal->contains(ann));
        journal->replace(ann, QStringLiteral(R"(<c r="B2" t="s"><v>%1</v></c>)").arg(kEmpty).toUtf8());
        QByteArray shared = R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
        shared += QByteArray("<si/>").repeated(kEmpty) + "<si><t>Bob</t></si></sst>";
        parts.emplace_back("xl/sharedStrings.xml", std::move(shared));
        ASSERT_TRUE(writeZipParts(path("texts.xlsx"), parts));
    }
    malloc_trim(0);
    if (!test::resetPeakResident())
        GTEST_SKIP() << "the peak resident set cannot be reset here";
    const long before = peakResidentKiB();
    ASSERT_TRUE(importExchangeWorkbook(ledger, path("texts.xlsx"))) << prompter.lastMessage().toStdString();
    EXPECT_LT(peakResidentKiB() - before, 80 * 1024) << "KiB taken by the import";
    const auto journal = rows("XiaZu");
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].value("Name").toString(), "Bob");
}

// A kept posting's row repeated 300 000 times (about 120 MB of sheet) is
// refused at the first row past the journal's rows, each posting having one at
// the least, in little memory, and nothing comes in.
TEST_F(Exchange, AKeptPostingRepeatedIsRefusedInLittleMemory)
{
    OST_SKIP_MEMORY_MEASURE_UNDER_SANITIZER();
    constexpr int kRepeats = 300000;
    ASSERT_TRUE(ledger.startUp(nullptr));
    ledger.loadCustomer("Ann");
    st.sel = Selection{};
    st.sel.bolSltNum[5] = true;
    st.entry.Jine = 100;
    ASSERT_TRUE(Addict(ledger, QDateTime(QDate(2026, 3, 1), QTime(10, 0))));
    exportAs("one");
    {
        ZipParts parts = readZipParts(path("one.xlsx"));
        QByteArray* kept = zipPart(parts, sheetPart(kKeptSheetTable - 1));
        ASSERT_NE(kept, nullptr);
        const qsizetype from = kept->indexOf("<row ");
        const qsizetype to = kept->indexOf("</row>") + 6;
        ASSERT_TRUE(from > 0 && to > from);
        QString row = QString::fromUtf8(kept->mid(from, to - from));
        row.replace(QRegularExpression(R"re(r="([A-Z]*)1")re"), R"(r="\1%1")");
        QByteArray rows;
        for (int r = 1; r <= kRepeats; ++r)
            rows += row.arg(r).toUtf8();
        kept->replace(from, to - from, rows);
        ASSERT_TRUE(writeZipParts(path("repeated.xlsx"), parts));
    }
    malloc_trim(0);
    if (!test::resetPeakResident())
        GTEST_SKIP() << "the peak resident set cannot be reset here";
    const long before = peakResidentKiB();
    const auto counted = counts();
    EXPECT_FALSE(importExchangeWorkbook(ledger, path("repeated.xlsx")));
    EXPECT_LT(peakResidentKiB() - before, 200 * 1024) << "KiB taken by the import";
    EXPECT_EQ(counts(), counted);
    EXPECT_TRUE(prompter.lastMessage().contains("第14张工作表（下注方式）第2行")) << prompter.lastMessage().toStdString();
}

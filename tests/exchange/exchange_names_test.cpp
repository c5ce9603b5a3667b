// Names an imported workbook brings: those the register lacks join it with
// their odds, and those that can never be another customer refuse the workbook.

#include "ExchangeFixture.h"

#include "customers/Customers.h"
#include "exchange/ImportedNames.h"
#include "model/Numbers.h"
#include "model/Odds.h"
#include "posting/Addict.h"

#include "FullDisk.h"
#include "HeldFile.h"
#include "MixedBets.h"
#include "ZipParts.h"

#include <QDateTime>

using namespace ost;
using namespace ost::test;

// A workbook may bring postings of names the register lacks: they join the
// register in the import's own transaction, each with the odds the settings
// hold for it or else the defaults, and the operator is told which took which.
// A failed import adds none.
TEST_F(Exchange, ImportAddsTheNamesTheRegisterLacks)
{
    auto book = emptyBook();
    book[0] = tableSheet(0, {{1.0, "Wang01", "2024-05-02 08:00:00", "码7"},
               {1.0, "bob", "2024-05-02 08:00:00", "码8"}}); // Bob, to the tables
    book[4] = tableSheet(4, {postedRow(4, 1.0, "Li", "2024-05-02 08:00:00"),
                             postedRow(4, 2.0, "Wang01", "2024-05-02 08:00:00")});
    ASSERT_TRUE(writeBook(path("new.xlsx"), book));
    settings.setValue("Tumvec", "Li", "TmPeilv", "4200"); // his own, kept by these settings
    const int shown = view.customers;
    ASSERT_TRUE(importExchangeWorkbook(ledger, path("new.xlsx")));

    EXPECT_EQ(registerRows(), QStringList({"Ann", "Bob", "Wang01", "Li"}));
    EXPECT_EQ(st.customers, QStringList({"Ann", "Bob", "Wang01", "Li"}));
    EXPECT_GT(view.customers, shown);
    EXPECT_EQ(readOdds(settings, "Wang01"), OddsSet::defaults());
    OddsSet his = OddsSet::defaults();
    his.peilv[RowTm] = 4200;
    EXPECT_EQ(readOdds(settings, "Li"), his);
    EXPECT_EQ(settings.value("Tumvec", "Li", "TmPeilv"), "4200");
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages().front(), "已导入4行下注数据。");
    EXPECT_EQ(prompter.shown.back().title, "导入客户");
    EXPECT_EQ(messages().back(), "导入的下注数据中有以下客户不在客户列表中，已加入客户列表。\n"
                                 "\n按默认赔率：Wang01"
                                 "\n保留设置中原有的赔率：Li");

    // A row the database refuses undoes the rows and the names alike, told as
    // the ledger's failure.
    ASSERT_TRUE(exec(db(), "CREATE TRIGGER refuse BEFORE INSERT ON DxDs WHEN NEW.Name = 'bad' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    book = emptyBook();
    book[0] = tableSheet(0, {{1.0, "Zhao", "t", "码7"}});
    book[9] = tableSheet(9, {postedRow(9, 1.0, "bad", "t")});
    ASSERT_TRUE(writeBook(path("bad.xlsx"), book));
    EXPECT_FALSE(importExchangeWorkbook(ledger, path("bad.xlsx")));
    EXPECT_EQ(registerRows(), QStringList({"Ann", "Bob", "Wang01", "Li"}));
    EXPECT_EQ(st.customers, QStringList({"Ann", "Bob", "Wang01", "Li"}));
    EXPECT_EQ(prompter.shown.back().title, "导入失败");
}

// Customers an import brought whose default odds cannot be written are said to be so.
TEST_F(Exchange, AddedCustomersWhoseOddsCannotBeWrittenAreToldSo)
{
    {
        test::FullDisk full;
        takeAddedCustomers(ledger, {QStringLiteral("Wang01")});
    }
    EXPECT_TRUE(st.customers.contains("Wang01"));
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(prompter.shown.back().title, "导入客户");
    EXPECT_EQ(messages().back(), "导入的下注数据中有以下客户不在客户列表中，已加入客户列表。\n"
                                 "\n默认赔率未能保存，请用“修改客户”检查他们的赔率：Wang01");
}

// Every row's name is a customer's: a row without one refuses the workbook,
// and so does the total row's name, a name that differs from a customer's, or
// from another the workbook brings, only in letter case the tables do not fold
// (it would share his odds, and its stakes would settle under neither), and a
// name with blanks at either end or with a control or format character. The
// refusal names the sheet and the row, and what to do.
TEST_F(Exchange, ARowWhoseNameCanBeNoCustomersRefusesTheWorkbookNamingTheRow)
{
    const struct {
        const char* first;
        QVariant name;
        const char* why;
    } cases[] = {{"Wang01", QVariant(), "第3行没有用户名（第2列）：每笔下注都属于一个客户，请在这一行填入用户名，或删除这一行，再导入"},
                 {"Wang01", QString(""), "第3行没有用户名（第2列）"},
                 {"Wang01", QString("  "), "第3行没有用户名（第2列）"},
                 {"Wang01", " 总计 ", "第3行用户名“ 总计 ”是结算和历史盈亏的合计行名称，不能用作用户名：请改正这一行的用户名后再导入"},
                 {"Wang01", "Änne", "第3行用户名“Änne”与客户列表中的“änne”只有大小写不同，不能作为另一个客户加入：请改为“änne”后再导入"},
                 {"Ωmega", "ωMEGA", "第3行用户名“ωMEGA”与第1张工作表（下注记录）第2行的“Ωmega”只有大小写不同，不能作为两个客户加入："
                                    "请把两处改为同一种写法后再导入"},
                 {"Wang01", " 总", "第3行用户名“ 总”的开头或结尾有空格，不能用作用户名"},
                 {"Wang01", "Wang02\t", "第3行用户名“Wang02\t”的开头或结尾有空格"},
                 // Hidden characters: the total row's name with them, look-alikes.
                 {"Wang01", "总计\u200B", "合计行名称"},
                 {"Wang01", "\u200FWang01", "看不见的字符（U+200F）"},
                 {"Wang01", "Wang\u200D02", "看不见的字符（U+200D）"},
                 {"Wang01", "Li\nWang", "看不见的字符（U+000A）"}};
    ASSERT_TRUE(appendRow(db(), "Custom", {{"Name", "änne"}}));
    OddsSet own = OddsSet::defaults();
    own.peilv[1] = 4300;
    ASSERT_TRUE(writeOdds(settings, "änne", own));
    // The workbook is refused, saying why, and nothing is imported.
    const auto expectRefused = [&](const QString& file, const char* why) {
        const auto before = counts();
        EXPECT_FALSE(importExchangeWorkbook(ledger, file));
        EXPECT_EQ(counts(), before);
        EXPECT_EQ(registerRows(), QStringList({"Ann", "Bob", "änne"}));
        EXPECT_EQ(prompter.shown.back().title, "导入错误");
        EXPECT_TRUE(messages().back().contains(QString::fromUtf8(why))) << messages().back().toStdString();
        EXPECT_FALSE(messages().back().contains(QStringLiteral("。。"))) << messages().back().toStdString();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toString().toStdString());
        auto book = emptyBook();
        book[0] = tableSheet(0, {{1.0, c.first, "t", "码7"}, {2.0, c.name, "t", "码8"}});
        ASSERT_TRUE(writeBook(path("names.xlsx"), book));
        expectRefused(path("names.xlsx"), c.why);
    }
    EXPECT_EQ(readOdds(settings, "änne"), own);

    // A stake row without a name, its sheet named.
    auto book = emptyBook();
    book[4] = tableSheet(4, {postedRow(4, 1.0, "Bob", "t"), postedRow(4, 2.0, QVariant(), "t")});
    ASSERT_TRUE(writeBook(path("stake.xlsx"), book));
    expectRefused(path("stake.xlsx"), "第5张工作表（特码）第3行没有用户名（第2列）");

    // A registered name after a byte-order mark (which the store would drop,
    // storing the rows as his) is refused before anything is stored.
    book = emptyBook();
    book[0] = tableSheet(0, {{1.0, "Wang01", "t", "码7"}, {2.0, "MARKAnn", "t", "码8"}});
    ASSERT_TRUE(writeBook(path("mark.xlsx"), book));
    ZipParts parts = readZipParts(path("mark.xlsx"));
    QByteArray* sheet = zipPart(parts, sheetPart(0));
    ASSERT_TRUE(sheet && sheet->contains("MARKAnn"));
    sheet->replace("MARKAnn", "\xEF\xBB\xBF" "Ann");
    ASSERT_TRUE(writeZipParts(path("mark.xlsx"), parts));
    expectRefused(path("mark.xlsx"), "第1张工作表（下注记录）第3行用户名“Ann”中含有看不见的字符（U+FEFF），不能用作用户名");
}

// A register that cannot be read fails the import with the store's reason,
// as the ledger's failure, not the workbook's; never taken as an empty one.
TEST_F(Exchange, AnUnreadableRegisterFailsTheNames)
{
    HeldFile other(db());
    ASSERT_TRUE(other.held());
    ImportedNameCheck names;
    QString failed;
    EXPECT_FALSE(names.readRegister(db(), failed));
    EXPECT_EQ(failed, other.told());
}

// The longest name the register takes, each of its characters two of the units
// a cell's text is counted in, posts bets of every kind; the export carries them
// and imports again to the same rows, registering the name anew. A name one
// character longer, or as long as a cell holds, is refused by the import.
TEST_F(Exchange, TheLongestNamePostsExportsAndImportsAgain)
{
    const QString wide = QString(QChar(0xD840)) + QChar(0xDC00); // U+20000
    const QString longest = wide.repeated(kMaxNameLength);
    ASSERT_TRUE(ledger.startUp(nullptr));
    st.SxName = buildSxNames(2024);
    ASSERT_EQ(addCustomer(ledger, longest, cellsFromOdds(startingOdds(settings))), AddResult::Added);
    ASSERT_EQ(st.CusName, longest);
    MixedBets bets(5);
    const QDateTime start(QDate(2026, 3, 1), QTime(10, 0));
    for (int k = 0; k < kBetKinds; ++k) {
        bets.prepare(st, BetKind(k));
        ASSERT_TRUE(Addict(ledger, start.addSecs(k))) << prompter.lastMessage().toStdString();
        st.sel = Selection{};
    }
    std::map<QString, std::vector<QSqlRecord>> posted;
    for (const QString& t : exchangeSheetTables()) {
        posted[t] = rows(t);
        EXPECT_GT(rowsOf(t, longest), 0) << t.toStdString();
    }
    exportAs("long");
    ASSERT_TRUE(exec(db(), "DELETE FROM Custom WHERE Name = ?", {longest}));
    st.customers.removeAll(longest);

    ASSERT_TRUE(importExchangeWorkbook(ledger, path("long.xlsx"))) << messages().back().toStdString();
    EXPECT_EQ(registerRows(), QStringList({"Ann", "Bob", longest}));
    EXPECT_TRUE(st.customers.contains(longest));
    for (const QString& t : exchangeSheetTables()) {
        const std::vector<QSqlRecord>& old = posted[t];
        const std::vector<QSqlRecord> all = rows(t);
        ASSERT_EQ(all.size(), 2 * old.size()) << t.toStdString();
        for (std::size_t r = 0; r < old.size(); ++r)
            for (int c = 1; c < old[r].count(); ++c) // every column but the running number
                if (old[r].fieldName(c) != QLatin1String("Rows")) // and the rows each kept posting binds
                    EXPECT_EQ(all[old.size() + r].value(c).toString(), old[r].value(c).toString())
                    << t.toStdString() << " " << old[r].fieldName(c).toStdString();
    }

    for (const QString& name : {QString(kMaxNameLength + 1, QChar(u'张')), QString(kImportTextLength, QChar(u'a'))}) {
        SCOPED_TRACE(name.size());
        auto book = emptyBook();
        book[0] = tableSheet(0, {{1.0, name, "t", "码7"}});
        ASSERT_TRUE(writeBook(path("longer.xlsx"), book));
        expectImport(path("longer.xlsx"), "个字符，用户名最长250个字符，不能用作用户名");
        EXPECT_EQ(registerRows(), QStringList({"Ann", "Bob", longest}));
    }
}

// A ledger of an earlier version, without the table of how each posting was
// made (KeptPostings) or without the rows each is bound to, in a data folder
// an ordinary user may not write, its files writable to him or not: it reads
// as a ledger whose table is empty, or whose postings are bound to no rows. A
// change of amount reads its posting back from the rows and is refused for
// what cannot be written; the export and the list export read the ledger
// whole and are refused for the folder; no command blames a missing table or
// a spreadsheet program.

#include "OddFiles.h"
#include "ReadOnlyLedger.h"

#include "display/PostingList.h"
#include "display/print/ListExports.h"
#include "exchange/Exchange.h"
#include "maintenance/Maintenance.h"
#include "store/Schema.h"

#include <QDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace ost;
using namespace ost::test;

TEST(ReadOnlyFolder, AnEarlierLedgerReadsAsOneWithNothingKept)
{
    const QString folderLine = QStringLiteral("是只读的（本程序没有写入它的权限），其中的数据文件都无法写入：不能下注、"
                                              "抛售，也不能删除或修改投注、添加或删除客户、结算、导入或删除盈亏纪录；不能修改"
                                              "超级系统管理员密码，也不能添加或删除操作员。请给这个文件夹加上写入权限，然后"
                                              "重新启动程序。");
    const QString noTable = QStringLiteral("DROP TABLE KeptPostings");
    const QString noRows = QStringLiteral("ALTER TABLE KeptPostings DROP COLUMN Rows");
    const struct {
        QString earlier; // how the ledger of the earlier version differs
        int kept;        // the postings it keeps
        mode_t files;
        QString started; // what the start says after the folder's line: "%1" the folder
        QString changed; // why the change is refused: "%1" the folder
    } cases[] = {
        {noTable, 0, 0666, QString(),
         "数据文件夹“%1”是只读的（本程序没有写入它的权限），写入数据文件“%1/Galdorn.db”时无法在其中建立日志文件。"
         "请给这个文件夹加上写入权限后重试。"},
        {noRows, 1, 0666, QString(),
         "数据文件夹“%1”是只读的（本程序没有写入它的权限），写入数据文件“%1/Galdorn.db”时无法在其中建立日志文件。"
         "请给这个文件夹加上写入权限后重试。"},
        {noTable, 0, 0444,
         "\n数据文件“%1/Galdorn.db”是只读的（本程序没有写入它的权限）：不能下注、抛售，也不能删除或修改投注、添加或删除"
         "客户、结算、导入或删除盈亏纪录。请给这个文件加上写入权限，然后重新启动程序。\n数据文件“%1/Ureg”是只读的（本程序"
         "没有写入它的权限）：不能修改超级系统管理员密码，也不能添加或删除操作员。请给这个文件加上写入权限，然后重新启动程序。",
         "数据文件夹“%1”和其中的数据文件“%1/Galdorn.db”都是只读的（本程序没有写入它们的权限）。请给这个文件夹和这个文件"
         "加上写入权限，然后重新启动程序。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.earlier.toStdString() + ", files " + std::to_string(c.files));
        LedgerFixture f;
        ASSERT_TRUE(f.storeOpened);
        postOnce(f);
        ASSERT_EQ(f.count(kKeptTable), 1);
        ASSERT_TRUE(exec(f.db(), c.earlier));
        lockDataFolder(f, c.files);
        const auto said = inChild([&] {
            if (const std::string failed = startAsOrdinaryUser(f); !failed.empty())
                return failed;
            f.prompter.answers = {QString("200")};
            Command11Click(f.ledger);
            f.st.bolChkTm = true; // the kind box the window ticks for numbers
            PostingListModel list;
            if (!list.refill(f.db(), postingListQuery(f.st)))
                return std::string("not listed");
            const Opener opener = [](const QUrl&) { return true; };
            f.prompter.answers = {QString("jilu")};
            mnuExpClick(f.ledger, list, opener);
            mnuDaoChuClick(f.ledger, list, opener);
            QStringList out;
            for (const auto& m : f.prompter.messages)
                out << m.title + ": " + m.text;
            out << QString::number(list.rowCount()) + " listed, " + QString::number(f.count(kKeptTable))
                    + " kept postings";
            return out.join(u'\n').toStdString();
        });
        rights(f.data.path(), 0700);
        ASSERT_TRUE(said) << "the commands did not end";
        if (*said == "still root")
            GTEST_SKIP() << "a child process cannot become an ordinary user here";

        const QString data = QDir::toNativeSeparators(f.data.path());
        const QString written = "文件夹“" + data + "”是只读的（本程序没有写入它的权限），";
        const QStringList expected = {
            "数据文件: 数据文件夹“" + data + "”" + folderLine + c.started.arg(data),
            "修改投注: 修改投注记录失败，数据未作改动。\n\n" + c.changed.arg(data),
            "导出错误: " + written + "下注数据没有保存到文件“" + data + "/jilu.xlsx”。请给这个文件夹加上写入权限后重试。",
            "列表显示错误: 列表无法显示。\n" + written + "列表没有保存到文件“" + data
                + "/Print.xlsx”。请给这个文件夹加上写入权限后重试。",
            "1 listed, " + QString::number(c.kept) + " kept postings",
        };
        EXPECT_EQ(*said, expected.join(u'\n').toStdString());
    }
}

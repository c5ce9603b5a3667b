// A data folder an ordinary user may not write, whose files he may: SQLite
// makes no journal there, so every command that stores fails, and each says
// so in the same words, naming the folder and the file it could not write,
// under the command's own text; the import's failure is the ledger's, never
// the chosen workbook's.

#include "OddFiles.h"
#include "ReadOnlyLedger.h"

#include "display/PostingList.h"
#include "entry/Board.h"
#include "exchange/Exchange.h"
#include "exchange/ExchangeImport.h"
#include "ledger/Access.h"
#include "maintenance/Maintenance.h"
#include "settlement/History.h"
#include "settlement/Settlement.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ost;
using namespace ost::test;

TEST(ReadOnlyFolder, EveryCommandThatStoresNamesTheFolderAndNoneBlamesTheWorkbook)
{
    LedgerFixture f;
    ASSERT_TRUE(f.storeOpened);
    // A posting to delete, a history row to delete, and a workbook of the
    // ledger's own, kept outside the data folder.
    postOnce(f);
    ASSERT_TRUE(appendRow(f.db(), "Lishi", {{"Qihao", 2024001}, {"Name", "张三"}}));
    QTemporaryDir elsewhere;
    const QString book = elsewhere.filePath("jilu.xlsx");
    PostingListModel list;
    ASSERT_TRUE(list.refill(f.db(), postingListQuery(f.st)));
    ASSERT_EQ(writeExchangeWorkbook(f.db(), f.st, list, book), ExchangeExport::Written);
    f.prompter.messages.clear();

    lockDataFolder(f, 0666);
    ASSERT_TRUE(openToAll(elsewhere.path()));
    const auto said = inChild([&] {
        if (const std::string failed = startAsOrdinaryUser(f); !failed.empty())
            return failed;
        lblNumMouseUp(f.ledger, 8, Qt::LeftButton);
        cmdNumOKClick(f.ledger, "100");
        f.prompter.confirmations = {true};
        Command9Click(f.ledger);
        f.prompter.answers = {QString("新密码"), QString("新密码")};
        changeSuperAdminPassword(f.ledger);
        addOperator(f.ledger, "李四", "pw");
        importExchangeWorkbook(f.ledger, book);
        settlePeriod(f.ledger, DrawEntry{{"7", "1", "2", "3", "4", "5", "6"}, "2024002"});
        f.prompter.confirmations = {true};
        clearAllHistory(f.ledger);
        QStringList out;
        for (const auto& m : f.prompter.messages)
            out << m.title + ": " + m.text;
        out << QString::number(f.count("XiaZu")) + " journal rows";
        return out.join(u'\n').toStdString();
    });
    rights(f.data.path(), 0700);
    ASSERT_TRUE(said) << "the commands did not end";
    if (*said == "still root")
        GTEST_SKIP() << "a child process cannot become an ordinary user here";

    const QString folder = "数据文件夹“" + QDir::toNativeSeparators(f.data.path()) + "”是只读的（本程序没有写入它的权限）";
    const auto refused = [&](const QString& file) {
        return "\n\n" + folder + "，写入数据文件“" + QDir::toNativeSeparators(f.store.pathOf(file))
            + "”时无法在其中建立日志文件。请给这个文件夹加上写入权限后重试。";
    };
    const QString ledger = refused(Store::mainFileName()), ureg = refused(Store::uregFileName());
    const QStringList expected = {
        "数据文件: " + folder
            + "，其中的数据文件都无法写入：不能下注、抛售，也不能删除或修改投注、添加或删除客户、结算、导入或删除盈亏纪录；"
              "不能修改超级系统管理员密码，也不能添加或删除操作员。请给这个文件夹加上写入权限，然后重新启动程序。",
        "下注失败: 本次下注未能保存，已写入的记录全部撤销，所选项目保留，请重试。" + ledger,
        "删除投注: 删除投注记录失败，数据未作改动。" + ledger,
        "设置失败: 新密码设置失败" + ureg,
        "添加失败: 添加操作员失败，操作员列表未改变。" + ureg,
        "导入失败: 导入未能完成，没有导入任何数据。" + ledger,
        "结算失败: 本期结算未能完成，兑奖列表和历史盈亏纪录均未改变。\n\n无法清空兑奖列表：" + ledger.mid(2),
        "删除盈亏: 删除盈亏纪录失败，历史盈亏纪录未改变。" + ledger,
        "1 journal rows",
    };
    EXPECT_EQ(*said, expected.join(u'\n').toStdString());
}

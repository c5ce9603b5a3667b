// A change of amount on a disk that fills while it is written: wherever the
// journal meets the full disk, the change is refused whole, naming the disk,
// and goes through once there is room.

#include "ChangeFixture.h"
#include "FullDisk.h"

#include "entry/Board.h"
#include "entry/Keypad.h"

#include <QDir>

using namespace ost;
using namespace ost::test;

namespace {

TEST(ChangeOnAFullDisk, IsRefusedNamingTheDiskWhereverItFills)
{
    // How far the files may grow, in KiB: the journal fills at each, before
    // or among the pages it keeps.
    const rlim_t room[] = {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 16};
    for (const rlim_t kib : room) {
        SCOPED_TRACE(kib);
        LedgerFixture f;
        f.startWith("张三");
        lblNumMouseUp(f.ledger, 7, Qt::LeftButton);
        cmdNumOKClick(f.ledger, "100");
        ASSERT_EQ(f.count("XiaZu"), 1);
        f.prompter.messages.clear();
        f.prompter.answers = {QString("200")};
        {
            const FullDisk full(kib * 1024);
            Command11Click(f.ledger);
        }
        ASSERT_EQ(f.prompter.messages.size(), 1u);
        EXPECT_EQ(f.prompter.messages[0].text, "修改投注记录失败，数据未作改动。\n\n数据文件夹“"
                                                   + QDir::toNativeSeparators(f.data.path())
                                                   + "”所在的磁盘已满。请腾出磁盘空间后重试。");
        EXPECT_EQ(f.rows("XiaZu")[0].value("Money").toString(), "100");
        EXPECT_EQ(f.rows("Tema")[0].value("num7").toDouble(), 100);

        f.prompter.answers = {QString("200")};
        Command11Click(f.ledger);
        EXPECT_EQ(f.rows("XiaZu")[0].value("Money").toString(), "200");
        EXPECT_EQ(f.rows("Tema")[0].value("num7").toDouble(), 200);
        EXPECT_EQ(f.prompter.messages.size(), 1u);
    }
}

} // namespace

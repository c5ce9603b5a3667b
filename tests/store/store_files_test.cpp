// What the ledger's files and the data folder's lock do with what stands at
// their names: a name that is no plain file is named and never opened nor
// written, a link to a plain file is used through and stays a link.

#include "store/Db.h"
#include "store/FolderLock.h"
#include "store/Store.h"

#include "OddFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ost;
using namespace ost::test;

// A named pipe, a socket, a device, a folder, or a link to a device or a pipe
// in the place of Galdorn.db, dbProc.db or Ureg, or of the journal SQLite
// keeps beside one: the store does not open, in time (a pipe would hold it),
// saying which file it is and what stands there, as it says of a damaged
// file; that name and what a link leads to stay as they were, and no file is
// made in its place or beside it.
TEST(StoreFiles, AFileThatIsNoPlainFileIsNamedAndNeverOpenedNorWritten)
{
    const QString names[] = {Store::mainFileName(), Store::procFileName(), Store::uregFileName(),
                             Store::mainFileName() + "-journal"};
    for (const OddFile& odd : oddFiles())
        for (const QString& name : names) {
            SCOPED_TRACE(std::string(odd.what) + " as " + name.toStdString());
            QTemporaryDir dir;
            const QString path = dir.filePath(name);
            if (!made(odd, path))
                continue;
            const std::string before = whatStands(path);
            const auto said = inChild([&] {
                Store store(dir.path());
                const bool opened = store.open();
                return ((opened ? "opened\n" : "refused\n") + store.error()).toStdString();
            });
            ASSERT_TRUE(said) << "the store waited on it, or failed";
            const QString told = QString::fromStdString(*said);
            EXPECT_TRUE(told.startsWith("refused\n无法读取数据文件 " + QDir::toNativeSeparators(path) + "：")) << *said;
            EXPECT_TRUE(namesIt(told, odd)) << *said;
            EXPECT_TRUE(told.contains("重新启动程序")) << *said;
            EXPECT_EQ(whatStands(path), before);
            const QStringList left = QDir(dir.path()).entryList({name + "*"}, QDir::AllEntries | QDir::Hidden | QDir::System);
            EXPECT_EQ(left.join(u'|'), name) << "beside it";
        }
}

// The same in the place of the data folder's lock: the start is refused,
// saying so, and the name is neither opened nor removed.
TEST(StoreFiles, ALockThatIsNoPlainFileRefusesTheStartAndStays)
{
    for (const OddFile& odd : oddFiles()) {
        SCOPED_TRACE(odd.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(FolderLock::fileName());
        if (!made(odd, path))
            continue;
        const std::string before = whatStands(path);
        const auto said = inChild([&] {
            FolderLock lock(dir.path());
            const bool taken = lock.acquire();
            return ((taken ? "taken\n" : "refused\n") + lock.refusal()).toStdString();
        });
        ASSERT_TRUE(said) << "the lock waited on it, or failed";
        const QString told = QString::fromStdString(*said);
        EXPECT_TRUE(told.startsWith("refused\n锁文件无法使用，程序不能启动")) << *said;
        EXPECT_TRUE(told.contains(QDir::toNativeSeparators(path)) && namesIt(told, odd)) << *said;
        EXPECT_EQ(whatStands(path), before);
    }
}

// A ledger file that is a link to a plain file elsewhere is opened and
// written through: the file it leads to takes the rows, and the name stays
// the same link.
TEST(StoreFiles, ALinkToAPlainFileIsUsedThroughAndStaysALink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("data") && QDir(dir.path()).mkdir("kept"));
    const QString real = dir.filePath("kept/Galdorn.db");
    {
        Store made(dir.filePath("kept"));
        ASSERT_TRUE(made.open()) << made.error().toStdString();
    }
    const QString link = dir.filePath("data/Galdorn.db");
    ASSERT_TRUE(QFile::link("../kept/Galdorn.db", link));
    {
        Store store(dir.filePath("data"));
        ASSERT_TRUE(store.open()) << store.error().toStdString();
        ASSERT_TRUE(appendRow(store.main(), "Custom", {{"Name", "Ann"}}));
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(real).absoluteFilePath());
    Store kept(dir.filePath("kept"));
    ASSERT_TRUE(kept.open()) << kept.error().toStdString();
    EXPECT_EQ(rowCount(kept.main(), "Custom"), 1);
}

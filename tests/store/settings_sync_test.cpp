// A settings write reaches the disk whole: the new file is synced before it
// takes the name and the folder after, and a sync the disk fails is a failed
// write that leaves the old file under the name.

#include "store/SettingsStore.h"

#include "FileBytes.h"
#include "SyscallWatch.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

using namespace ost;
using ost::test::SyscallWatch;
using ost::test::WatchedCall;

// The second store's write of "new" runs under a watch of its own system calls: the first call
// seen must be the file's sync, the last the folder's sync, and somewhere between them the file
// takes its name.
TEST(SettingsSync, TheFileReachesTheDiskBeforeItTakesItsNameAndTheFolderAfter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Tumvec.ini");
    // A first write makes the file exist, so the watched write replaces an old file rather than
    // making a new one.
    ASSERT_TRUE(SettingsStore(dir.path()).setValue("Tumvec", "Custom", "KjUrl", "old"));
    SettingsStore s(dir.path());
    SyscallWatch watch;
    bool written = false;
    if (!watch.run([&] { written = s.setValue("Tumvec", "Custom", "KjUrl", "new"); }))
        GTEST_SKIP() << "a process cannot watch its own system calls here";
    EXPECT_TRUE(written);
    EXPECT_EQ(SettingsStore(dir.path()).value("Tumvec", "Custom", "KjUrl"), "new");
    const std::vector<WatchedCall>& calls = watch.calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().kind, WatchedCall::SyncFile);
    EXPECT_EQ(calls.back().kind, WatchedCall::SyncFolder);
    // The folder sync is matched against the folder's canonical path, with links resolved.
    EXPECT_EQ(calls.back().path, QFileInfo(dir.path()).canonicalFilePath());
    bool named = false;
    for (const WatchedCall& call : calls)
        named = named || (call.kind == WatchedCall::Name && call.path == path);
    EXPECT_TRUE(named);
}

TEST(SettingsSync, AFailedSyncFailsTheWriteAndKeepsTheOldFile)
{
    const struct {
        WatchedCall::Kind failing;
        const char* left; // what the file holds afterwards
    } cases[] = {{WatchedCall::SyncFile, "old"}, {WatchedCall::SyncFolder, "new"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        QTemporaryDir dir;
        ASSERT_TRUE(SettingsStore(dir.path()).setValue("Tumvec", "Custom", "KjUrl", "old"));
        SettingsStore s(dir.path());
        SyscallWatch watch;
        bool written = true;
        // The second function sets the error each watched call returns: EIO for the failing kind,
        // 0 for every other call.
        if (!watch.run([&] { written = s.setValue("Tumvec", "Custom", "KjUrl", "new"); },
                       [&](const WatchedCall& call) { return call.kind == c.failing ? EIO : 0; }))
            GTEST_SKIP() << "a process cannot watch its own system calls here";
        EXPECT_FALSE(written);
        EXPECT_FALSE(s.failure().isEmpty());
        EXPECT_EQ(SettingsStore(dir.path()).value("Tumvec", "Custom", "KjUrl"), c.left);
        // Hidden entries are listed too, so no leftover from the failed write can pass unseen.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Tumvec.ini"});
    }
}

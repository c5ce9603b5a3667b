// What a file written through a PendingFile does with the name it is to take
// and the hidden name it may wait under: it takes only a free name where it
// may replace nothing, and a file still being written under its hidden name
// is not taken for one left unfinished.

#include "store/PendingFile.h"

#include "FileBytes.h"
#include "OddFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

using namespace ost;
using namespace ost::test;

namespace {
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool writeThrough(PendingFile& file, const QByteArray& bytes)
{
    QFile out(QFile::decodeName(file.writePath()));
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}
} // namespace

// Where nothing may be replaced, a file takes its name only when nothing
// holds it: not a file, not a link that leads nowhere (followed, it would
// make a file where the link leads). Refused (EEXIST), it leaves nothing, and
// what held the name stays; a free name it takes.
TEST(PendingFiles, WhereNothingMayBeReplacedOnlyAFreeNameIsTaken)
{
    const struct {
        const char* what;
        bool (*make)(const QString& path); // what holds the name, or nullptr
    } holders[] = {
        {"nothing", nullptr},
        {"a file", [](const QString& path) { QFile f(path); return f.open(QIODevice::WriteOnly) && f.write("old") == 3; }},
        {"a link to a missing file", [](const QString& path) { return QFile::link(path + ".gone", path); }},
        {"a link into a missing folder", [](const QString& path) { return QFile::link(path + ".gone/x", path); }},
    };
    for (const PendingFile::Naming naming : {PendingFile::Naming::NamelessWherePossible, PendingFile::Naming::Hidden})
        for (const auto& h : holders) {
            SCOPED_TRACE(std::string(h.what) + (naming == PendingFile::Naming::Hidden ? ", hidden" : ", nameless"));
            QTemporaryDir dir;
            const QString path = dir.filePath("Tumvec.ini");
            if (h.make)
                ASSERT_TRUE(h.make(path));
            const QStringList before = entries(dir.path());
            const std::string stood = whatStands(path);
            PendingFile file(path, naming);
            ASSERT_TRUE(file.isOpen() && writeThrough(file, "new"));
            const bool placed = file.putInPlace(PendingFile::Replacing::Nothing);
            if (!h.make) {
                EXPECT_TRUE(placed);
                EXPECT_EQ(fileBytes(path), "new");
                continue;
            }
            EXPECT_FALSE(placed);
            EXPECT_EQ(file.error(), EEXIST);
            EXPECT_EQ(entries(dir.path()), before);
            EXPECT_EQ(whatStands(path), stood);
        }
}

// A file still written under its hidden name (by another program, whose
// start found it) is held locked and stays when the left ones are removed;
// it then takes its name.
TEST(PendingFiles, AFileStillWrittenIsNotTakenForOneLeftUnfinished)
{
    QTemporaryDir dir;
    const QString left = dir.filePath(".ostrevan-unfinished-k3j9x0qa");
    {
        QFile f(left);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString path = dir.filePath("Qelvar.ini");
    PendingFile file(path, PendingFile::Naming::Hidden);
    ASSERT_TRUE(file.isOpen() && writeThrough(file, "[Ign49]\nDefault=True\n"));
    const QString writing = QFile::decodeName(file.writePath());
    removeUnfinishedFiles(dir.path());
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_TRUE(QFile::exists(writing));
    ASSERT_TRUE(file.putInPlace());
    EXPECT_EQ(entries(dir.path()), QStringList{"Qelvar.ini"});
    EXPECT_EQ(fileBytes(path), "[Ign49]\nDefault=True\n");
}

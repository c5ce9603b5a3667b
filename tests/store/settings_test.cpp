#include "store/SettingsStore.h"

#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ost;

TEST(Settings, NamesAreFoundWhateverTheirLetterCase)
{
    QTemporaryDir dir;
    SettingsStore s(dir.path());
    s.setValue("Tumvec", "Custom", "WsDxds", "7");
    EXPECT_EQ(s.value("tumvec", "CUSTOM", "WsDxDs", "5"), "7");
    s.setValue("TUMVEC", "custom", "wsdxds", "8"); // one entry, rewritten
    SettingsStore again(dir.path());
    EXPECT_EQ(again.value("Tumvec", "Custom", "WsDxds"), "8");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Tumvec.ini"});
}

TEST(Settings, MissingGivesTheDefault)
{
    QTemporaryDir dir;
    SettingsStore s(dir.path());
    EXPECT_EQ(s.value("Qelvar", "Ign49", "Default", "True"), "True");
    EXPECT_FALSE(s.contains("Qelvar", "Ign49", "Default"));
}

TEST(Settings, AnyCustomerNameIsItsOwnSection)
{
    QTemporaryDir dir;
    SettingsStore s(dir.path());
    const QStringList names = {"a/b", "x]", "k=v", "[Custom]", "Custom]\n[Evil", " pad ", "50%", ";c", "#d", ""};
    int i = 0;
    for (const QString& n : names)
        s.setValue("Tumvec", n, "TmPeilv", QString::number(100 + i++));
    s.setValue("Tumvec", "Custom", "XianE", "1");
    SettingsStore again(dir.path());
    i = 0;
    for (const QString& n : names)
        EXPECT_EQ(again.value("Tumvec", n, "TmPeilv"), QString::number(100 + i++)) << n.toStdString();
    EXPECT_EQ(again.value("Tumvec", "Custom", "TmPeilv", "none"), "none");
    EXPECT_EQ(again.value("Tumvec", "Custom", "XianE"), "1");
    EXPECT_EQ(again.value("Tumvec", "Evil", "TmPeilv", "none"), "none");
}

TEST(Settings, ValuesKeepTheirText)
{
    QTemporaryDir dir;
    SettingsStore s(dir.path());
    s.setValue("Tumvec", "c", "k", "  two\nlines % ");
    SettingsStore again(dir.path());
    EXPECT_EQ(again.value("Tumvec", "c", "k"), "  two\nlines % ");
}

TEST(Settings, HandEditedFileIsRead)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("qelvar.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; comment\n[IGN49]\ndefault = False\n");
    f.close();
    SettingsStore s(dir.path());
    EXPECT_EQ(s.value("Qelvar", "Ign49", "Default", "True"), "False");
}

TEST(Settings, BatchWritesOnceAtItsEnd)
{
    QTemporaryDir dir;
    SettingsStore s(dir.path());
    {
        SettingsStore::Batch batch(s);
        s.setValue("Tumvec", "c", "a", "1");
        s.setValue("Tumvec", "c", "b", "2");
        EXPECT_FALSE(QFile::exists(dir.filePath("Tumvec.ini")));
    }
    SettingsStore again(dir.path());
    EXPECT_EQ(again.value("Tumvec", "c", "b"), "2");
}

namespace {
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}
} // namespace

// With the disk full, a write says it failed, the old file stays in place and
// the store keeps the old values; small and large files fail alike (a small one
// fails only when the buffered bytes reach the disk).
TEST(Settings, AFullDiskKeepsTheOldFileAndTheOldValues)
{
    for (const int padding : {0, 100000}) {
        QTemporaryDir dir;
        SettingsStore s(dir.path());
        ASSERT_TRUE(s.setValue("Tumvec", "Ann", "TmPeilv", "40"));
        ASSERT_TRUE(s.setValue("Tumvec", "Custom", "Pad", QString(padding, u'x')));
        const QByteArray before = fileBytes(dir.filePath("Tumvec.ini"));
        bool written[3];
        {
            test::FullDisk full; // the test's own output waits until it ends
            written[0] = s.setValue("Tumvec", "Ann", "TmPeilv", "41");
            written[1] = s.setValue("Tumvec", "Bob", "TmPeilv", "42");
            SettingsStore::Batch batch(s);
            s.setValue("Tumvec", "Ann", "TmHuishui", "9");
            written[2] = batch.finish();
        }
        for (bool w : written)
            EXPECT_FALSE(w) << padding;
        EXPECT_EQ(fileBytes(dir.filePath("Tumvec.ini")), before) << padding;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Tumvec.ini"});
        EXPECT_EQ(s.value("Tumvec", "Ann", "TmPeilv"), "40");
        EXPECT_FALSE(s.contains("Tumvec", "Bob", "TmPeilv"));
        EXPECT_FALSE(s.contains("Tumvec", "Ann", "TmHuishui"));
        // Room again: the next write holds.
        EXPECT_TRUE(s.setValue("Tumvec", "Ann", "TmPeilv", "43"));
        EXPECT_EQ(SettingsStore(dir.path()).value("Tumvec", "Ann", "TmPeilv"), "43");
    }
}

// The revision of an application's settings stays while nothing changes and
// is renewed by a value set here or a file written by another program; two
// stores never share one.
TEST(Settings, TheRevisionChangesWithTheSettingsOnly)
{
    QTemporaryDir dir;
    SettingsStore s(dir.path());
    const quint64 empty = s.revision("Tumvec");
    EXPECT_EQ(s.revision("TUMVEC"), empty);
    EXPECT_EQ(s.value("Tumvec", "甲", "SxPeilv", "1000"), "1000");
    EXPECT_EQ(s.revision("Tumvec"), empty);
    s.setValue("Tumvec", "甲", "SxPeilv", "950");
    const quint64 set = s.revision("Tumvec");
    EXPECT_NE(set, empty);
    EXPECT_EQ(s.revision("Tumvec"), set);
    s.setValue("Qelvar", "Ign49", "Default", "False"); // another application
    EXPECT_EQ(s.revision("Tumvec"), set);

    SettingsStore other(dir.path());
    EXPECT_NE(other.revision("Tumvec"), set);
    other.setValue("Tumvec", "乙", "SxPeilv", "1100");
    EXPECT_NE(s.revision("Tumvec"), set);
    EXPECT_EQ(s.value("Tumvec", "乙", "SxPeilv"), "1100");
}

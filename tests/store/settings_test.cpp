#include "store/SettingsStore.h"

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

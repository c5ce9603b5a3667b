#include "store/SettingsStore.h"

#include "FileBytes.h"
#include "FullDisk.h"
#include "OddFiles.h"
#include "OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace ost;
using ost::test::fileBytes;
using ost::test::becomeOrdinaryUser;
using ost::test::inChild;
using ost::test::openToAll;
using ost::test::rights;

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

// The name of a section or a key is written with the marks that would end it
// escaped ('[', ']', '=', ';', '#'); a value keeps them as they are.
TEST(Settings, NamesEscapeTheMarksThatWouldEndThemAndValuesKeepThem)
{
    QTemporaryDir dir;
    SettingsStore s(dir.path());
    ASSERT_TRUE(s.setValue("Tumvec", "[x]=", "k;#", "[v]=;#"));
    const QByteArray text = fileBytes(dir.filePath("Tumvec.ini"));
    EXPECT_TRUE(text.contains("[%005bx%005d%003d]\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nk%003b%0023=[v]=;#\n")) << text.toStdString();
    SettingsStore again(dir.path());
    EXPECT_EQ(again.value("Tumvec", "[x]=", "k;#"), "[v]=;#");
}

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

namespace {
// A settings file of these bytes in a folder of its own.
void writeFile(const QString& path, const QByteArray& bytes, qint64 size = -1)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
    if (size >= 0)
        ASSERT_TRUE(f.resize(size)); // the rest reads as zeros, and takes no disk
}
} // namespace

// A section of 200 000 keys (3.4 MB), each found whatever its letter case:
// each key is found by its folded name, not compared with every earlier one
// (that took 57 s for 40 000 keys, and would take about 25 minutes here).
TEST(Settings, ASectionOfManyKeysIsReadWhole)
{
    QTemporaryDir dir;
    const int keys = 200000;
    QByteArray text = "[Custom]\n";
    for (int i = 0; i < keys; ++i)
        text += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i * 7) + "\n";
    text += "KEY17=last\n[custom]\nkey5=again\n";
    writeFile(dir.filePath("Tumvec.ini"), text);
    SettingsStore s(dir.path());
    EXPECT_EQ(s.value("Tumvec", "CUSTOM", "key0"), "0");
    EXPECT_EQ(s.value("Tumvec", "Custom", "kEy199999"), QString::number(199999 * 7));
    EXPECT_EQ(s.value("Tumvec", "Custom", "Key17"), "last");
    EXPECT_EQ(s.value("Tumvec", "Custom", "Key5"), "again");
    EXPECT_TRUE(s.refusal("Tumvec").isEmpty());
}

// A settings file larger than the limit is not read: its values read as
// missing, a value set is refused and the file keeps every byte and its time;
// the refusal names the file. One of exactly the limit is read.
TEST(Settings, AFileLargerThanTheLimitIsNeitherReadNorChanged)
{
    struct Case {
        const char* app;
        const char* section;
        qint64 size;
        bool refused;
    };
    const Case cases[] = {
        {"Tumvec", "Custom", SettingsStore::kMaxFileBytes, false},
        {"Tumvec", "Custom", SettingsStore::kMaxFileBytes + 1, true},
        {"Qelvar", "Ign49", qint64(50) << 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(c.app) + ".ini");
        // The file's values first, then a comment line that pads it to its size.
        const QByteArray head = "[" + QByteArray(c.section) + "]\nDefault=False\n;";
        writeFile(path, head, c.size);
        ASSERT_EQ(QFileInfo(path).size(), c.size);
        const QDateTime stamp = QFileInfo(path).lastModified();

        SettingsStore s(dir.path());
        EXPECT_EQ(s.value(c.app, c.section, "Default", "True"), c.refused ? "True" : "False");
        EXPECT_EQ(s.setValue(c.app, c.section, "Default", "True"), !c.refused);
        if (!c.refused)
            continue;
        EXPECT_TRUE(s.refusal(c.app).contains(QDir::toNativeSeparators(path))) << s.refusal(c.app).toStdString();
        EXPECT_FALSE(s.contains(c.app, c.section, "Default"));
        EXPECT_EQ(QFileInfo(path).size(), c.size);
        EXPECT_EQ(QFileInfo(path).lastModified(), stamp);
        EXPECT_EQ(fileBytes(path).left(head.size()), head);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
        EXPECT_TRUE(s.refusal(c.app == QLatin1String("Tumvec") ? "Qelvar" : "Tumvec").isEmpty());
    }
}

namespace {
// Text as a file of that encoding holds it, with or without its byte-order mark.
QByteArray encoded(const QString& text, QStringConverter::Encoding encoding, bool bom)
{
    QStringEncoder encoder(encoding, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder(text);
}
} // namespace

// A file is read as UTF-8, with or without its byte-order mark, or as UTF-16
// with its mark, whatever its lines end with; a write keeps its encoding, its
// mark, its line ends and every line it does not change, and reads back.
TEST(Settings, EachEncodingAndLineEndIsReadAndWrittenBackSo)
{
    using E = QStringConverter::Encoding;
    struct Case {
        const char* what;
        E encoding;
        bool bom;
        QString end;
    };
    const Case cases[] = {
        {"UTF-8", E::Utf8, false, "\n"},
        {"UTF-8 with its mark", E::Utf8, true, "\r\n"},
        {"UTF-16 LE", E::Utf16LE, true, "\r\n"},
        {"UTF-16 BE", E::Utf16BE, true, "\n"},
        {"CR alone", E::Utf8, false, "\r"},
        {"UTF-16 LE, CR alone", E::Utf16LE, true, "\r"},
    };
    const QStringList before = {"; 赔率", "[Custom]", "XianE=7", "", "[张三]", "TmPeilv=4321", "TmHuishui = 9"};
    const QStringList after = {"; 赔率",         "[Custom]",    "XianE=8", "",         "[张三]", "TmPeilv=4321",
                               "TmHuishui = 10", "SxPeilv=950", "",        "[李四]", "TmPeilv=4100", ""};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("Tumvec.ini");
        writeFile(path, encoded(before.join(c.end) + c.end, c.encoding, c.bom));
        SettingsStore s(dir.path());
        EXPECT_TRUE(s.refusal("Tumvec").isEmpty()) << s.refusal("Tumvec").toStdString();
        EXPECT_EQ(s.value("Tumvec", "Custom", "XianE"), "7");
        EXPECT_EQ(s.value("Tumvec", "张三", "TmPeilv"), "4321");
        EXPECT_EQ(s.value("Tumvec", "张三", "TmHuishui"), "9");

        EXPECT_TRUE(s.setValue("Tumvec", "Custom", "XianE", "8"));
        {
            SettingsStore::Batch batch(s);
            s.setValue("Tumvec", "张三", "TmHuishui", "10");
            s.setValue("Tumvec", "张三", "SxPeilv", "950");
            s.setValue("Tumvec", "李四", "TmPeilv", "4100");
            EXPECT_TRUE(batch.finish());
        }
        EXPECT_EQ(fileBytes(path), encoded(after.join(c.end) + c.end, c.encoding, c.bom));
        SettingsStore again(dir.path());
        EXPECT_EQ(again.value("Tumvec", "Custom", "XianE"), "8");
        EXPECT_EQ(again.value("Tumvec", "张三", "TmHuishui"), "10");
        EXPECT_EQ(again.value("Tumvec", "李四", "TmPeilv"), "4100");
    }
}

// A write keeps every line it does not change: comments, keys before the
// first section, lines that are no key, a section named twice, blank lines.
// A changed key keeps its line; a new key follows the last line of its
// section, a new section the end of the file.
TEST(Settings, AWriteKeepsEveryLineItDoesNotChange)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Tumvec.ini");
    writeFile(path, "; settings of the shop\n"
                    "# kept by hand\n"
                    "Owner=Li\n"
                    "[Custom]\n"
                    "XianE=7\n"
                    "no key here\n"
                    "[custom]\n"
                    "XianEPer = 500\n"
                    "  ; indented\n"
                    "\n"
                    "[Ann]\n"
                    "TmPeilv=4000");
    SettingsStore s(dir.path());
    EXPECT_EQ(s.value("Tumvec", "Custom", "XianEPer"), "500");
    EXPECT_TRUE(s.setValue("Tumvec", "Custom", "XianE", "9"));
    EXPECT_TRUE(s.setValue("Tumvec", "CUSTOM", "PtXianE", "100"));
    EXPECT_TRUE(s.setValue("Tumvec", "Ann", "TmPeilv", "4100"));
    EXPECT_TRUE(s.setValue("Tumvec", "Bob", "TmPeilv", "1"));
    EXPECT_EQ(fileBytes(path), "; settings of the shop\n"
                               "# kept by hand\n"
                               "Owner=Li\n"
                               "[Custom]\n"
                               "XianE=9\n"
                               "no key here\n"
                               "[custom]\n"
                               "XianEPer = 500\n"
                               "PtXianE=100\n"
                               "  ; indented\n"
                               "\n"
                               "[Ann]\n"
                               "TmPeilv=4100\n"
                               "\n"
                               "[Bob]\n"
                               "TmPeilv=1\n"
                               "\n");
    SettingsStore again(dir.path());
    EXPECT_EQ(again.value("Tumvec", "Custom", "XianE"), "9");
    EXPECT_EQ(again.value("Tumvec", "Custom", "PtXianE"), "100");
    EXPECT_FALSE(again.contains("Tumvec", "Custom", "Owner"));
}

// A file that is not text the store reads (another encoding, such as GBK;
// UTF-16 without its mark; a character cut short) is not read: its values
// read as missing, a value set is refused, saying why and naming the file, and
// the file keeps every byte; the other application's file is used.
TEST(Settings, AFileThatIsNotTextIsNeitherReadNorChanged)
{
    const QString text = "[Custom]\nXianE=7\n[张三]\nTmPeilv=4321\n";
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"GBK section names", "[Custom]\nXianE=7\n[\xD5\xC5\xC8\xFD]\nTmPeilv=4321\n"},
        {"a GBK comment", "; \xB8\xC4\xC2\xEB\n[Custom]\nXianE=7\n"},
        {"UTF-16 without its mark", encoded(text, QStringConverter::Utf16LE, false)},
        {"UTF-16 cut short", encoded(text, QStringConverter::Utf16BE, true) + "\x41"},
        {"UTF-8 cut short", text.toUtf8() + "\xE5\xBC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("Tumvec.ini");
        writeFile(path, c.bytes);
        const QDateTime stamp = QFileInfo(path).lastModified();
        SettingsStore s(dir.path());
        EXPECT_EQ(s.value("Tumvec", "Custom", "XianE", "50000"), "50000");
        EXPECT_TRUE(s.refusal("Tumvec").contains(QDir::toNativeSeparators(path))) << s.refusal("Tumvec").toStdString();
        EXPECT_TRUE(s.refusal("Tumvec").contains("UTF-8")) << s.refusal("Tumvec").toStdString();
        EXPECT_FALSE(s.setValue("Tumvec", "Custom", "XianE", "8"));
        EXPECT_TRUE(s.failure().contains(QDir::toNativeSeparators(path))) << s.failure().toStdString();
        EXPECT_FALSE(s.contains("Tumvec", "Custom", "XianE"));
        EXPECT_EQ(fileBytes(path), c.bytes);
        EXPECT_EQ(QFileInfo(path).lastModified(), stamp);
        EXPECT_TRUE(s.refusal("Qelvar").isEmpty());
        EXPECT_TRUE(s.setValue("Qelvar", "Ign49", "Default", "False"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"Qelvar.ini", "Tumvec.ini"}));
    }
}

// A settings file that is there but cannot be read (a folder in its place, a
// file its user may write but not read) is named at start-up as unreadable and
// is never written: its values read as missing, and a value set is refused,
// naming it. The store runs as an ordinary user, to whom the rights apply.
TEST(Settings, AFileThatCannotBeReadIsNeverWritten)
{
    const QByteArray held = "[Custom]\nXianE=7\n[Ann]\nTmPeilv=4321\n";
    const auto folder = [](const QString& path) { return QDir().mkdir(path); };
    const auto unreadable = [&held](const QString& path) {
        writeFile(path, held);
        return rights(path, 0222);
    };
    const struct {
        const char* what;
        std::function<bool(const QString&)> make;
    } cases[] = {{"a folder in its place", folder}, {"a file it may not read", unreadable}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("Tumvec.ini");
        ASSERT_TRUE(c.make(path));
        ASSERT_TRUE(openToAll(dir.path()));
        const auto said = inChild([&] {
            if (!becomeOrdinaryUser())
                return std::string("still root");
            SettingsStore s(dir.path());
            const QString refusal = s.refusal("Tumvec");
            const QString value = s.value("Tumvec", "Custom", "XianE", "50000");
            const bool written = s.setValue("Tumvec", "Ann", "TmPeilv", "4000");
            return QStringList{refusal, value, written ? "written" : "refused", s.failure(), s.refusal("Qelvar")}
                .join(u'\n')
                .toStdString();
        });
        rights(dir.path(), 0700);
        ASSERT_TRUE(said) << "the store failed";
        if (*said == "still root")
            GTEST_SKIP() << "a child process cannot become an ordinary user here";
        const QStringList told = QString::fromStdString(*said).split(u'\n');
        ASSERT_EQ(told.size(), 5) << *said;
        const QString named = QDir::toNativeSeparators(path) + "”无法读取";
        EXPECT_TRUE(told[0].contains(named)) << told[0].toStdString();
        EXPECT_EQ(told[1], "50000");
        EXPECT_EQ(told[2], "refused");
        EXPECT_TRUE(told[3].contains(named)) << told[3].toStdString();
        EXPECT_TRUE(told[4].isEmpty()) << told[4].toStdString();
        rights(path, 0600);
        if (QFileInfo(path).isFile())
            EXPECT_EQ(fileBytes(path), held);
        else
            EXPECT_TRUE(QFileInfo(path).isDir());
    }
}

// A value refused inside a batch fails the whole batch: no file is written,
// and none of its values stays, in either application; batches inside it
// leave the telling to it.
TEST(Settings, ARefusedValueFailsItsWholeBatch)
{
    QTemporaryDir dir;
    const QString tumvec = dir.filePath("Tumvec.ini");
    writeFile(tumvec, "[Custom]\n;", SettingsStore::kMaxFileBytes + 1);
    SettingsStore s(dir.path());
    ASSERT_TRUE(s.setValue("Qelvar", "Ign49", "Default", "False"));
    const QByteArray qelvar = fileBytes(dir.filePath("Qelvar.ini"));
    {
        SettingsStore::Batch batch(s);
        EXPECT_TRUE(s.setValue("Qelvar", "Ign49", "Default", "True"));
        {
            SettingsStore::Batch inner(s);
            EXPECT_FALSE(s.setValue("Tumvec", "Ann", "TmPeilv", "4321"));
            EXPECT_TRUE(inner.finish());
        }
        EXPECT_TRUE(s.setValue("Qelvar", "Szty", "Default", "False"));
        EXPECT_FALSE(batch.finish());
    }
    EXPECT_EQ(fileBytes(dir.filePath("Qelvar.ini")), qelvar);
    EXPECT_EQ(s.value("Qelvar", "Ign49", "Default"), "False");
    EXPECT_FALSE(s.contains("Qelvar", "Szty", "Default"));
    EXPECT_TRUE(s.failure().contains(QDir::toNativeSeparators(tumvec))) << s.failure().toStdString();
    EXPECT_EQ(QFileInfo(tumvec).size(), SettingsStore::kMaxFileBytes + 1);
    // The next batch holds.
    SettingsStore::Batch next(s);
    s.setValue("Qelvar", "Szty", "Default", "False");
    EXPECT_TRUE(next.finish());
    EXPECT_EQ(SettingsStore(dir.path()).value("Qelvar", "Szty", "Default"), "False");
}

// A write that would make the file larger than the store reads is refused,
// saying so: the file and the values stay as they were.
TEST(Settings, AWritePastTheLimitIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Tumvec.ini");
    writeFile(path, "[Custom]\nXianE=7\n;", SettingsStore::kMaxFileBytes - 64);
    SettingsStore s(dir.path());
    EXPECT_EQ(s.value("Tumvec", "Custom", "XianE"), "7");
    EXPECT_FALSE(s.setValue("Tumvec", "Custom", "Note", QString(100, u'x')));
    EXPECT_TRUE(s.failure().contains("将大于8 MB")) << s.failure().toStdString();
    EXPECT_FALSE(s.contains("Tumvec", "Custom", "Note"));
    EXPECT_EQ(QFileInfo(path).size(), SettingsStore::kMaxFileBytes - 64);
    EXPECT_TRUE(s.setValue("Tumvec", "Custom", "XianE", "8"));
    EXPECT_EQ(SettingsStore(dir.path()).value("Tumvec", "Custom", "XianE"), "8");
}

// A settings file is read as it was typed: only the escapes the store itself
// writes ('%' and four lower-case hexadecimal digits, for a character it
// escapes there) are read as characters; every other '%' is text, so an
// address typed by hand with its own percent-encoded bytes reads unchanged.
// Whatever the store writes, and whatever earlier versions of the program
// wrote, reads back as it was.

#include "store/SettingsStore.h"

#include "FileBytes.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ost;
using ost::test::fileBytes;

namespace {
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}
} // namespace

// Values and names typed by hand with a '%' that is not one of the store's
// escapes read as typed: an address's "%20" and "%E5", four hexadecimal digits
// that stand for a character the store never escapes, or one it escapes only
// elsewhere (a blank inside a text, a name's marks in a value), upper-case
// digits, and a '%' too near the end.
TEST(SettingsText, WhatWasTypedByHandReadsAsTyped)
{
    const struct {
        const char* key;
        const char* typed;
    } values[] = {
        {"HomeUrl", "http://example.com/a%20be"},
        {"KjUrl", "http://kj.example.com/%E5%BC%80%E5%A5%96abc"},
        {"DemoUrl", "http://example.com/%e5%bc%80%e5%a5%96.zip"},
        {"MailUrl", "mailto:a%0020b@example.com"},   // a blank inside
        {"Note1", "%005bnot a name%005d"},            // a name's marks, in a value
        {"Note2", "%0041%00e9%2603"},                 // characters never escaped
        {"Note3", "%000A%001F%0025"},                 // upper-case digits, then the store's own
        {"Note4", "100%"},
        {"Note5", "5%25"},
        {"Note6", "%002"},
    };
    QByteArray text = "[Custom]\n";
    for (const auto& v : values)
        text += QByteArray(v.key) + '=' + v.typed + '\n';
    text += "[%0041nn 50%]\nk%0020x=1\n";
    QTemporaryDir dir;
    writeFile(dir.filePath("Tumvec.ini"), text);
    SettingsStore s(dir.path());
    for (const auto& v : values) {
        QString expected = QString::fromUtf8(v.typed);
        if (QByteArray(v.key) == "Note3")
            expected = "%000A%001F%"; // the store's own escape of '%' alone is read
        EXPECT_EQ(s.value("Tumvec", "Custom", v.key).toStdString(), expected.toStdString()) << v.key;
    }
    EXPECT_EQ(s.value("Tumvec", "%0041nn 50%", "k%0020x").toStdString(), "1");
    // A value written beside them leaves them as they were typed.
    ASSERT_TRUE(s.setValue("Tumvec", "Custom", "XianE", "7"));
    EXPECT_EQ(fileBytes(dir.filePath("Tumvec.ini")), text.replace("[%0041nn", "XianE=7\n[%0041nn"));
}

// Every text the store writes, as a name or a value, reads back as it was,
// through its escapes and through a file; an escape is '%' and four
// lower-case hexadecimal digits.
TEST(SettingsText, WhatTheStoreWritesReadsBackAsItWas)
{
    const QStringList texts = {"",          " ",         "  two\nlines % ", "\tTab\t", "[x]=;#",   "%",
                               "%0020",     "%005b",     "a%20b",           "100%",    "\r\n",     "  ",
                               " Ann]",     "#k",        "张三 ",           "a\x01z", "%E5%BC%80", "x = y"};
    QTemporaryDir dir;
    SettingsStore s(dir.path());
    for (const QString& t : texts) {
        SCOPED_TRACE(t.toStdString());
        for (const QString& escaped : {SettingsStore::escapeName(t), SettingsStore::escapeValue(t)})
            for (qsizetype at = escaped.indexOf(u'%'); at >= 0; at = escaped.indexOf(u'%', at + 1))
                EXPECT_TRUE(QRegularExpression("^%[0-9a-f]{4}").match(QStringView(escaped).sliced(at)).hasMatch())
                    << escaped.toStdString();
        EXPECT_EQ(SettingsStore::unescapeName(SettingsStore::escapeName(t)), t);
        EXPECT_EQ(SettingsStore::unescapeValue(SettingsStore::escapeValue(t)), t);
        ASSERT_TRUE(s.setValue("Tumvec", t.isEmpty() ? "empty" : t, "k" + t, t));
    }
    SettingsStore again(dir.path());
    for (const QString& t : texts)
        EXPECT_EQ(again.value("Tumvec", t.isEmpty() ? "empty" : t, "k" + t, "<missing>"), t) << t.toStdString();
}

// A file as earlier versions of the program wrote it reads back the same:
// their escapes are the store's own.
TEST(SettingsText, AFileWrittenByAnEarlierVersionReadsTheSame)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("Tumvec.ini"),
              "[Custom]\nKjUrl=http://kj.example.com/?q=%0025E5\nNote=%0020two%000alines %0025%0020\n\n"
              "[%0020Ann%005d]\n%0023k%003d=%0009x\n\n[50%0025]\nTmPeilv=4100\n");
    SettingsStore s(dir.path());
    EXPECT_EQ(s.value("Tumvec", "Custom", "KjUrl"), "http://kj.example.com/?q=%E5");
    EXPECT_EQ(s.value("Tumvec", "Custom", "Note"), " two\nlines % ");
    EXPECT_EQ(s.value("Tumvec", " Ann]", "#k="), "\tx");
    EXPECT_EQ(s.value("Tumvec", "50%", "TmPeilv"), "4100");
}

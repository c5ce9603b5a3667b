// Opening a written file through the desktop: it counts as opened only when
// the desktop names an installed program for the file's type and xdg-open
// starts, so that otherwise the operator is told where the file is saved.
// xdg-mime and xdg-open are stood in for by two small scripts.

#include "widgets/ui/DesktopLauncher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace ost;

namespace {

class DesktopOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tools.isValid() && apps.isValid() && files.isValid());
        // xdg-mime answers what the file "default" holds; xdg-open notes what it opens.
        script("xdg-mime", "#!/bin/sh\n[ \"$1 $2\" = \"query default\" ] || exit 2\n"
                           "cat \"$(dirname \"$0\")/default\"\n");
        script("xdg-open", "#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
        dataHome = qgetenv("XDG_DATA_HOME");
        dataDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_HOME", apps.path().toLocal8Bit());
        qputenv("XDG_DATA_DIRS", apps.filePath("none").toLocal8Bit());
        ASSERT_TRUE(QDir(apps.path()).mkpath("applications"));
        write(apps.filePath("applications/calc.desktop"), "[Desktop Entry]\nType=Application\nExec=calc %f\n");
        book = files.filePath("Print.xlsx");
        write(book, "PK");
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", dataHome);
        qputenv("XDG_DATA_DIRS", dataDirs);
    }
    static void write(const QString& path, const QByteArray& text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    void script(const QString& name, const QByteArray& text)
    {
        const QString path = tools.filePath(name);
        write(path, text);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString opened() const
    {
        QFile f(tools.filePath("opened"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
    }

    QTemporaryDir tools, apps, files;
    QByteArray dataHome, dataDirs;
    QString book;
};

} // namespace

TEST_F(DesktopOpen, AFileOpensOnlyWithAProgramNamedForItsType)
{
    const struct {
        const char* answer; // what xdg-mime names
        bool opens;
    } cases[] = {
        {"", false},                  // no program for spreadsheets
        {"gone.desktop", false},      // named, but no longer installed
        {"calc.desktop\n", true},
    };
    for (const auto& c : cases) {
        QFile::remove(tools.filePath("opened"));
        write(tools.filePath("default"), c.answer);
        DesktopLauncher launcher(tools.path());
        EXPECT_EQ(launcher.openUrl(QUrl::fromLocalFile(book)), c.opens) << c.answer;
        if (c.opens) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !opened().isEmpty(); }, 5000)) << c.answer;
            EXPECT_EQ(opened(), book);
        } else {
            QTest::qWait(100);
            EXPECT_TRUE(opened().isEmpty()) << c.answer; // xdg-open never ran
        }
    }
}

TEST_F(DesktopOpen, ADesktopThatCannotAnswerOpensNothing)
{
    script("xdg-mime", "#!/bin/sh\nexit 4\n");
    DesktopLauncher launcher(tools.path());
    EXPECT_FALSE(launcher.openUrl(QUrl::fromLocalFile(book)));
    QTest::qWait(100);
    EXPECT_TRUE(opened().isEmpty());
}

// Opening a written file through the desktop: it counts as opened only when
// the desktop names an installed program for the file's type that can show it,
// and xdg-open starts, so that otherwise the operator is told where the file is
// saved. The desktop is asked from its own lists, before anything is started.
// xdg-open is stood in for by a small script.

#include "widgets/ui/DesktopLauncher.h"
#include "widgets/ui/DesktopTypes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace ost;

namespace {

void write(const QString& path, const QByteArray& text)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

void script(const QString& path, const QByteArray& text)
{
    write(path, text);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

const QString kSheet = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

} // namespace

// The desktop's lists on temporary folders: a spreadsheet program, a terminal
// editor and an entry whose program is gone.
class DesktopLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        env.configDirs = {dir.filePath("config")};
        env.dataDirs = {dir.filePath("data"), dir.filePath("system")};
        env.path = {dir.filePath("bin")};
        script(dir.filePath("bin/calc"), "#!/bin/sh\n");
        script(dir.filePath("bin/vim"), "#!/bin/sh\n");
        write(dir.filePath("system/applications/calc.desktop"), "[Desktop Entry]\nType=Application\nExec=calc %f\n");
        write(dir.filePath("system/applications/vim.desktop"),
              "[Desktop Entry]\nType=Application\nExec=vim %F\nTerminal=true\n");
        write(dir.filePath("system/applications/nobin.desktop"), "[Desktop Entry]\nExec=nothere %f\n");
    }
    void list(const QString& file, const QByteArray& group, const QByteArray& line)
    {
        write(dir.filePath(file), "[" + group + "]\n" + line + "\n");
    }

    QTemporaryDir dir;
    DesktopEnv env;
};

TEST_F(DesktopLists, NameTheProgramThatShowsTheType)
{
    EXPECT_EQ(programForType(env, kSheet), ""); // no lists at all

    list("system/applications/mimeinfo.cache", "MIME Cache", kSheet.toUtf8() + "=calc.desktop;vim.desktop;");
    EXPECT_EQ(programForType(env, kSheet), "calc.desktop");
    EXPECT_EQ(programForType(env, "text/plain"), "");

    // The operator's choice comes first; a choice no longer installed is passed over.
    list("config/mimeapps.list", "Default Applications", kSheet.toUtf8() + "=gone.desktop;");
    EXPECT_EQ(programForType(env, kSheet), "calc.desktop");
    list("config/mimeapps.list", "Default Applications", kSheet.toUtf8() + "=nobin.desktop");
    EXPECT_EQ(programForType(env, kSheet), "calc.desktop");
    list("config/mimeapps.list", "Added Associations", kSheet.toUtf8() + "=vim.desktop");
    EXPECT_EQ(programForType(env, kSheet), "calc.desktop");

    // A terminal editor shows nothing without a terminal to run in.
    list("data/applications/mimeapps.list", "Default Applications", kSheet.toUtf8() + "=vim.desktop");
    EXPECT_EQ(programForType(env, kSheet), "");
    script(dir.filePath("bin/x-terminal-emulator"), "#!/bin/sh\n");
    EXPECT_EQ(programForType(env, kSheet), "vim.desktop");
    env.terminal = "gone-term";
    EXPECT_EQ(programForType(env, kSheet), "");
    env.terminal = "x-terminal-emulator -e";
    EXPECT_EQ(programForType(env, kSheet), "vim.desktop");

    // A desktop's own list comes before the common one.
    list("config/xfce-mimeapps.list", "Default Applications", kSheet.toUtf8() + " = calc.desktop");
    env.desktops = {"xfce"};
    EXPECT_EQ(programForType(env, kSheet), "calc.desktop");
}

// The launcher asks the desktop first, and starts xdg-open only when a program
// shows the file's type; the answer comes from the query, without waiting on a
// program.
TEST(DesktopOpen, AFileOpensOnlyWithAProgramNamedForItsType)
{
    QTemporaryDir tools, files;
    ASSERT_TRUE(tools.isValid() && files.isValid());
    script(tools.filePath("xdg-open"), "#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
    const auto opened = [&] {
        QFile f(tools.filePath("opened"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).trimmed() : QString();
    };
    const QString book = files.filePath("Print.xlsx");
    write(book, "PK");

    for (const QString answer : {QString(), QStringLiteral("calc.desktop")}) {
        QFile::remove(tools.filePath("opened"));
        QStringList asked;
        DesktopLauncher launcher(tools.path(), [&](const QString& type) {
            asked << type;
            EXPECT_TRUE(opened().isEmpty()); // asked before anything starts
            return answer;
        });
        EXPECT_EQ(launcher.openUrl(QUrl::fromLocalFile(book)), !answer.isEmpty());
        EXPECT_EQ(asked, QStringList{kSheet});
        if (answer.isEmpty()) {
            QTest::qWait(100);
            EXPECT_TRUE(opened().isEmpty()); // xdg-open never ran
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !opened().isEmpty(); }, 5000));
            EXPECT_EQ(opened(), book);
        }
    }
}

// Whether the program has a desktop to open its window on, from the platform
// plugin named, the display variables and whether the displays answer.

#include "app/DisplayCheck.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ost;

TEST(DisplayCheck, AWindowNeedsTheDisplayOfItsPlatform)
{
    struct Case {
        const char* platform;
        const char* display;
        const char* wayland;
        bool available;
    };
    const Case cases[] = {
        {"", "", "", false},           // nothing at all: the toolkit would abort
        {"", ":0", "", true},
        {"", "", "wayland-0", true},
        {"xcb", "", "wayland-0", false}, // X11 asked for, only Wayland there
        {"xcb", ":1", "", true},
        {"wayland", ":0", "", false},
        {"wayland-egl", "", "wayland-0", true},
        {"offscreen", "", "", true},   // draws without a desktop
        {"vnc", "", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayAvailable(c.platform, c.display, c.wayland), c.available)
            << c.platform << " | " << c.display << " | " << c.wayland;
}

TEST(DisplayCheck, TheNoticeIsOneLineInBothLanguages)
{
    const QString text = noDisplayText();
    EXPECT_FALSE(text.contains(u'\n'));
    EXPECT_TRUE(text.contains(QStringLiteral("图形桌面")));
    EXPECT_TRUE(text.contains(QStringLiteral("graphical desktop")));
}

// A display named but not answering is no desktop: the plugins named try
// theirs in turn, and any one that answers is enough.
TEST(DisplayCheck, ADisplayThatDoesNotAnswerIsNoDesktop)
{
    struct Case {
        const char* platform;
        bool x11Answers;
        bool waylandAnswers;
        bool available;
    };
    const Case cases[] = {
        {"", false, false, false},
        {"", true, false, true},
        {"", false, true, true},
        {"xcb", false, true, false},
        {"wayland", true, false, false},
        {"wayland;xcb", true, false, true},
        {"wayland-egl;xcb", false, false, false},
        {"offscreen", false, false, true},
    };
    for (const Case& c : cases) {
        const DisplayProbes probes{[&](const QString& name) { return name == ":77" && c.x11Answers; },
                                   [&](const QString& name) { return name == "wayland-9" && c.waylandAnswers; }};
        EXPECT_EQ(displayAvailable(c.platform, ":77", "wayland-9", probes), c.available)
            << c.platform << " | " << c.x11Answers << " | " << c.waylandAnswers;
    }
    const QString line = deadDisplayText(":77", "wayland-9");
    EXPECT_FALSE(line.contains(u'\n'));
    EXPECT_TRUE(line.contains(QStringLiteral("图形桌面")));
    EXPECT_TRUE(line.contains(QStringLiteral("DISPLAY=:77")));
    EXPECT_TRUE(line.contains(QStringLiteral("WAYLAND_DISPLAY=wayland-9")));
    EXPECT_FALSE(deadDisplayText(":7\n7", QString()).contains(u'\n'));
}

// The probes connect: a compositor answers where its socket takes a
// connection (by name in XDG_RUNTIME_DIR, or by its path), and no X server
// answers at a display number nothing holds.
TEST(DisplayCheck, TheProbesConnect)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QLocalServer compositor;
    ASSERT_TRUE(compositor.listen(QDir(runtime.path()).filePath("wayland-test")));
    const DisplayProbes probes = connectingProbes();
    EXPECT_TRUE(probes.wayland("wayland-test"));
    EXPECT_TRUE(probes.wayland(QDir(runtime.path()).filePath("wayland-test")));
    EXPECT_FALSE(probes.wayland("wayland-none"));
    compositor.close();
    EXPECT_FALSE(probes.wayland("wayland-test"));
    qputenv("XDG_RUNTIME_DIR", before);

    int unused = 77;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(unused))
           || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(unused)))
        ++unused;
    EXPECT_FALSE(probes.x11(QStringLiteral(":%1").arg(unused)));
}

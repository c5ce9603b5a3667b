// Whether the program has a desktop to open its window on, from the platform
// plugin named and the display variables.

#include "app/DisplayCheck.h"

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

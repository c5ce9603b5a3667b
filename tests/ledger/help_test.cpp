/*
 * Tests the about texts, link opening and system-information launch without starting anything:
 * FakeLauncher records each URL and program it is asked for, and LedgerFixture supplies the
 * settings and a prompter that keeps every message shown. Each test writes keys through set(),
 * calls the helper, then checks both the returned flag and what the launcher or prompter recorded,
 * clearing those records between steps so each check counts only its own step.
 */
#include "ledger/FakeLauncher.h"
#include "LedgerFixture.h"
#include "ledger/AccessHelp.h"

#include <gtest/gtest.h>

using namespace ost;
using namespace ost::test;

namespace {
struct Help : ::testing::Test {
    LedgerFixture f;
    FakeLauncher launcher;
    // Every key these tests change lives in group "Tumvec", section "Custom", which is where the
    // link and program helpers read them from.
    void set(const QString& key, const QString& value) { f.setSetting("Tumvec", "Custom", key, value); }
};
} // namespace

TEST_F(Help, AboutTexts)
{
    const AboutTexts t = aboutTexts(f.settings);
    EXPECT_EQ(t.title, "Ostrevan");
    EXPECT_EQ(t.caption, "关于 Ostrevan");
    EXPECT_EQ(t.version, QString("版本 %1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision));
    EXPECT_EQ(t.description,
              "Ostrevan是为彩民开发的一款研究、交流彩票规律和资金管理的工具，纯属兴趣爱好。"
              "严禁用于赌博活动，否则造成的非法后果由使用者承担！");
    set("MailUrl", "mailto:maker@example.com");
    // The contact line is built from MailUrl: it ends with the bare address, and the next line
    // checks that the mailto: scheme is dropped from the displayed text.
    EXPECT_TRUE(aboutTexts(f.settings).contact.endsWith("maker@example.com"));
    EXPECT_FALSE(aboutTexts(f.settings).contact.contains("mailto:"));
}

TEST_F(Help, LinksOpenOnlyWhatIsSet)
{
    // Nothing set: nothing opens.
    for (const QUrl& url : {mailUrl(f.settings), homeUrl(f.settings), demoUrl(f.settings)})
        EXPECT_FALSE(openLink(launcher, url));
    set("HomeUrl", "   ");
    // A value of spaces only counts as unset, so openLink refuses it just as it refuses an absent
    // key, and the launcher is never called.
    EXPECT_FALSE(openLink(launcher, homeUrl(f.settings)));
    EXPECT_TRUE(launcher.opened.empty());

    struct Case {
        const char* key;
        const char* value;
        const char* opened;
        // Each case names the accessor that reads its key, so one loop covers mail, home and demo
        // links.
        QUrl (*url)(const SettingsStore&);
    };
    // A bare address gains the mailto: scheme, while one already carrying it is opened unchanged
    // rather than prefixed twice.
    const Case cases[] = {
        {"MailUrl", "maker@example.com", "mailto:maker@example.com", &mailUrl},
        {"MailUrl", "mailto:maker@example.com", "mailto:maker@example.com", &mailUrl},
        {"HomeUrl", "https://example.com/home", "https://example.com/home", &homeUrl},
        {"DemoUrl", "https://example.com/demo.zip", "https://example.com/demo.zip", &demoUrl},
    };
    for (const Case& c : cases) {
        set(c.key, c.value);
        // Cleared per case so the size check of one counts only this case's open.
        launcher.opened.clear();
        EXPECT_TRUE(openLink(launcher, c.url(f.settings))) << c.key;
        ASSERT_EQ(launcher.opened.size(), 1u);
        EXPECT_EQ(launcher.opened[0].toString(), c.opened);
    }
    // A browser that does not start ends nothing.
    launcher.openSucceeds = false;
    // HomeUrl is still set from the loop, so this false comes only from the launcher reporting
    // failure, which openLink passes on.
    EXPECT_FALSE(openLink(launcher, homeUrl(f.settings)));
}

TEST_F(Help, SystemInformation)
{
    const QString kUnavailable = QStringLiteral("此时系统信息不可用");
    // Nothing set and nothing on the PATH.
    EXPECT_FALSE(StartSysInfo(f.settings, launcher, f.prompter));
    ASSERT_EQ(f.prompter.messages.size(), 1u);
    EXPECT_EQ(f.prompter.messages[0].text, kUnavailable);
    // The unavailable message is shown with an empty title.
    EXPECT_TRUE(f.prompter.messages[0].title.isEmpty());
    EXPECT_TRUE(launcher.started.empty());

    // The first tool found on the PATH.
    launcher.onPath = {{"gnome-system-monitor", "/usr/bin/gnome-system-monitor"},
                       {"kinfocenter", "/usr/bin/kinfocenter"}};
    // With both tools on the PATH, kinfocenter is the one started, and it is started by the full
    // path findProgram returned.
    EXPECT_TRUE(StartSysInfo(f.settings, launcher, f.prompter));
    EXPECT_EQ(launcher.started, QStringList({"/usr/bin/kinfocenter"}));

    // A configured program comes first.
    set("SysInfo", "/opt/tools/sysinfo");
    launcher.started.clear();
    EXPECT_TRUE(StartSysInfo(f.settings, launcher, f.prompter));
    // A configured SysInfo program is started as written, ahead of any tool on the PATH.
    EXPECT_EQ(launcher.started, QStringList({"/opt/tools/sysinfo"}));

    // A program that does not start.
    launcher.startSucceeds = false;
    f.prompter.messages.clear();
    // When the program will not start, StartSysInfo returns false and shows the same unavailable
    // message as when nothing is found.
    EXPECT_FALSE(StartSysInfo(f.settings, launcher, f.prompter));
    EXPECT_EQ(f.prompter.lastMessage(), kUnavailable);
}

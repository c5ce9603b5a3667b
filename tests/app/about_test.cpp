/*
 * Tests of the About box and the help menu entries, each over a fresh ledger fixture and a fake
 * launcher that records what it is asked to start or open. Settings written through set() during a
 * test change what the next click does, so each test checks a control before and after its setting
 * is given. The About menu entry shows one non-modal dialog and hands back the same one while it
 * stays open.
 */
#include "LedgerFixture.h"
#include "ledger/FakeLauncher.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/AccessMenus.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace ost;
using namespace ost::test;

namespace {
struct About : ::testing::Test {
    LedgerFixture f;
    FakeLauncher launcher;
    void set(const char* key, const char* value) { f.setSetting("Tumvec", "Custom", key, value); }
};
} // namespace

TEST_F(About, Texts)
{
    AboutDialog dlg(f.ledger, launcher);
    EXPECT_EQ(dlg.windowTitle(), "关于 Ostrevan");
    EXPECT_EQ(dlg.lblTitle()->text(), "Ostrevan");
    EXPECT_TRUE(dlg.lblVersion()->text().startsWith("版本 "));
    // Drops the three characters "版本 " and expects a version of three dot-separated parts, such as
    // "1.2.3".
    EXPECT_EQ(dlg.lblVersion()->text().mid(3).split('.').size(), 3);
    EXPECT_EQ(dlg.lblDescription()->text(),
              "Ostrevan是为彩民开发的一款研究、交流彩票规律和资金管理的工具，纯属兴趣爱好。"
              "严禁用于赌博活动，否则造成的非法后果由使用者承担！");
    EXPECT_EQ(dlg.lblDataFolder()->text(),
              "数据文件夹：" + QDir::toNativeSeparators(f.store.folder()));
    EXPECT_EQ(dlg.cmdOK()->text(), "确定");
    EXPECT_TRUE(dlg.cmdOK()->isDefault());
    EXPECT_EQ(dlg.cmdSysInfo()->text(), "系统信息(&S)...");
}

TEST_F(About, ButtonsAndMenu)
{
    AboutDialog* dlg = mnuAboutClick(f.ledger, nullptr, &launcher);
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(dlg->isModal());
    // A second click on the menu entry finds the open dialog rather than making another.
    EXPECT_EQ(mnuAboutClick(f.ledger, nullptr, &launcher), dlg);

    QTest::mouseClick(dlg->cmdSysInfo(), Qt::LeftButton);
    // With no SysInfo setting the button only tells the operator, and starts nothing.
    EXPECT_EQ(f.prompter.lastMessage(), "此时系统信息不可用");
    EXPECT_TRUE(launcher.started.isEmpty());

    set("SysInfo", "/opt/sysinfo");
    // Cleared so that the check below sees only what the second click says.
    f.prompter.messages.clear();
    QTest::mouseClick(dlg->cmdSysInfo(), Qt::LeftButton);
    EXPECT_EQ(launcher.started, QStringList({"/opt/sysinfo"}));
    EXPECT_TRUE(f.prompter.messages.empty());

    QTest::mouseClick(dlg->cmdOK(), Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    // Runs the deletions that closing the dialog scheduled, so it is gone before the fixture is
    // torn down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(About, HelpLinks)
{
    using Menu = bool (*)(Ledger&, QWidget*, Launcher*);
    const std::tuple<Menu, const char*, const char*, const char*> cases[] = {
        {&mnuContactClick, "MailUrl", "maker@example.com", "mailto:maker@example.com"},
        {&mnuHomeClick, "HomeUrl", "https://example.com/", "https://example.com/"},
        {&mnuDownLoadClick, "DemoUrl", "https://example.com/demo.zip", "https://example.com/demo.zip"},
    };
    for (const auto& [menu, key, value, url] : cases) {
        launcher.opened.clear();
        // Each entry's setting starts empty, so the menu entry reports false and opens nothing.
        EXPECT_FALSE(menu(f.ledger, nullptr, &launcher)) << key; // empty by default
        EXPECT_TRUE(launcher.opened.empty()) << key;
        set(key, value);
        EXPECT_TRUE(menu(f.ledger, nullptr, &launcher)) << key;
        ASSERT_EQ(launcher.opened.size(), 1u) << key;
        EXPECT_EQ(launcher.opened[0].toString(), url);
    }
}

// The About box asks the desktop for a fixed dialog's frame, as a message box
// does: a title and a close box, no minimise or maximise button, one size.
TEST_F(About, AsksForAPlainDialogsFrame)
{
    AboutDialog dlg(f.ledger, launcher);
    dlg.show();
    const Qt::WindowFlags flags = dlg.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes make the frame one size, with nothing to drag.
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
    dlg.close();
}

// The message boxes and input boxes are wide enough for their titles, so the
// title bar never cuts a title short ("列…", "输…").

#include "app/ui/DialogPrompter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QWindow>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace ost;

namespace {

// The width of the box that the prompter shows while ask() runs.
int shownWidth(const std::function<void()>& ask)
{
    int width = -1;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            width = box->width();
            box->close();
        }
    });
    ask();
    return width;
}

int titleText(const QString& title)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title);
}

} // namespace

TEST(MessageBoxes, AreWideEnoughForTheirTitles)
{
    DialogPrompter dialogs;
    Prompter& prompter = dialogs;
    for (const QString title : {QStringLiteral("输入错误"), QStringLiteral("列表显示错误"), QStringLiteral("用户选择")}) {
        // Room for the title, the window's icon and its three buttons.
        const int needed = titleText(title) + 100;
        EXPECT_GE(shownWidth([&] { prompter.message(QStringLiteral("请输入数字"), title); }), needed)
            << title.toStdString();
        EXPECT_GE(shownWidth([&] { prompter.confirm(QStringLiteral("确定?"), title); }), needed)
            << title.toStdString();
        EXPECT_GE(shownWidth([&] { prompter.inputBox(QStringLiteral("名称"), title, QString()); }), needed)
            << title.toStdString();
    }
}

namespace {
// The parent, the window the desktop keeps it over (and hands the focus back
// to when it closes) and the window flags of the box that ask() shows.
struct ShownBox {
    QWidget* parent = nullptr;
    QWindow* transientParent = nullptr;
    Qt::WindowFlags flags;
};

ShownBox shownBox(const std::function<void()>& ask)
{
    ShownBox shown;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            shown.parent = box->parentWidget();
            shown.transientParent = box->windowHandle()->transientParent();
            shown.flags = box->windowFlags();
            box->close();
        }
    });
    ask();
    return shown;
}
} // namespace

// A box belongs to the window the operator is working in, not always to the
// main window, so that it shows over that window and leaves it on top; its
// frame has a close button and no minimise or maximise button.
TEST(MessageBoxes, BelongToTheWindowTheyAnswerWithOnlyACloseButton)
{
    QWidget mainWindow;
    mainWindow.setWindowTitle("main");
    DialogPrompter dialogs(&mainWindow);
    Prompter& prompter = dialogs;
    mainWindow.show();
    QWidget list(&mainWindow, Qt::Window); // as the result list is
    list.setWindowTitle("list");

    const std::vector<std::function<void()>> asks = {
        [&] { prompter.message("文件已保存", "文件已保存"); },
        [&] { prompter.confirm("确定?", "用户选择"); },
        [&] { prompter.inputBox("名称", "输入", QString()); },
    };
    for (QWidget* working : {&mainWindow, &list}) {
        working->show();
        for (std::size_t k = 0; k < asks.size(); ++k) {
            SCOPED_TRACE(working->windowTitle().toStdString() + " " + std::to_string(k));
            working->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(working));
            const ShownBox shown = shownBox(asks[k]);
            EXPECT_EQ(shown.parent, working);
            EXPECT_EQ(shown.transientParent, working->windowHandle());
            EXPECT_TRUE(shown.flags.testFlag(Qt::CustomizeWindowHint));
            EXPECT_TRUE(shown.flags.testFlag(Qt::WindowCloseButtonHint));
            EXPECT_FALSE(shown.flags.testFlag(Qt::WindowMinimizeButtonHint));
            EXPECT_FALSE(shown.flags.testFlag(Qt::WindowMaximizeButtonHint));
            EXPECT_FALSE(shown.flags.testFlag(Qt::WindowContextHelpButtonHint));
        }
    }
}

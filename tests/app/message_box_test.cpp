// The message boxes and input boxes are wide enough for their titles, so the
// title bar never cuts a title short ("列…", "输…").

#include "app/ui/DialogPrompter.h"

#include <QApplication>
#include <QFontMetrics>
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

// The menu paths of the documentation against the main window's own menus.

#include "LedgerFiles.h"
#include "app/ui/MainWindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

using namespace ost;

namespace {

// Every menu path the README and docs/*.md give: a code span holding an arrow,
// "系统设置(&S) → 默认赔率(&D)", with the page it stands on.
std::vector<std::pair<QString, QStringList>> documentedPaths()
{
    const QDir root(QStringLiteral(OSTREVAN_SOURCE_DIR));
    QStringList pages{root.filePath(QStringLiteral("README.md"))};
    for (const QString& name : QDir(root.filePath(QStringLiteral("docs"))).entryList({QStringLiteral("*.md")}))
        pages << root.filePath(QStringLiteral("docs/") + name);
    // The code spans in turn, each from one backquote to the next.
    static const QRegularExpression span(QStringLiteral("`([^`]+)`"));
    const QString arrow = QStringLiteral(" → ");
    std::vector<std::pair<QString, QStringList>> paths;
    for (const QString& page : pages) {
        QFile file(page);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
        // A span may run over a line's end, as the page's lines are wrapped.
        static const QRegularExpression lineEnd(QStringLiteral("\\s*\n\\s*"));
        const QString text = QString::fromUtf8(file.readAll()).replace(lineEnd, QStringLiteral(" "));
        for (auto it = span.globalMatch(text); it.hasNext();) {
            const QString code = it.next().captured(1);
            if (code.contains(arrow))
                paths.emplace_back(QFileInfo(page).fileName(), code.split(arrow));
        }
    }
    return paths;
}

// What a path misses among the window's menus: "" when it names a menu by its
// title (of the bar, a pop-up or a submenu), then each item in turn.
std::string missing(const QWidget& window, const QStringList& path)
{
    const QMenu* menu = nullptr;
    for (const QMenu* m : window.findChildren<QMenu*>())
        if (m->title() == path.front() && !menu)
            menu = m;
    if (!menu)
        return "no menu titled " + path.front().toStdString();
    for (qsizetype i = 1; i < path.size(); ++i) {
        if (!menu)
            return path[i - 1].toStdString() + " holds no items";
        const QList<QAction*> items = menu->actions();
        const auto item =
            std::find_if(items.begin(), items.end(), [&](const QAction* a) { return a->text() == path[i]; });
        if (item == items.end())
            return "no item " + path[i].toStdString() + " in " + path[i - 1].toStdString();
        menu = (*item)->menu();
    }
    return {};
}

} // namespace

// Each menu path the operator reads in the documentation is one the program
// has, to the character: a menu of the bar or a pop-up menu by its title, then
// each item in turn, a submenu's items under it.
TEST(DocumentedMenus, EveryMenuPathIsTheProgramsOwn)
{
    test::LedgerFiles files;
    ASSERT_TRUE(files.store.open()) << files.store.error().toStdString();
    MainWindow window(files.ledger);
    const auto paths = documentedPaths();
    EXPECT_GE(paths.size(), 20u) << "menu paths found in the documentation";
    for (const auto& [page, path] : paths)
        EXPECT_EQ(missing(window, path), "")
            << page.toStdString() << ": " << path.join(QStringLiteral(" → ")).toStdString();
}

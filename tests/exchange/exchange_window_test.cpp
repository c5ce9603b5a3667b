// The main window's list outputs and exchange commands: each menu item and
// button writes its file and opens it through the window's hooks.

#include "FakePrompter.h"
#include "display/print/Workbook.h"
#include "ledger/AppState.h"
#include "ledger/Ledger.h"
#include "store/SettingsStore.h"
#include "store/Db.h"
#include "store/Store.h"
#include "app/ui/MainWindow.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace ost;
using ost::test::FakePrompter;

namespace {

// A fixture that fills a fresh store with one customer and three rows each in XiaZu and Tema, then
// starts a MainWindow over a ledger built from these parts. It swaps the window's export hooks for
// recorders. The open hook logs the file name and reports success, chooseWorkbook logs the folder
// and returns choice, and toClipboard keeps the text. Tests fire actions or buttons and then check
// these logs, the files in the store folder and the row counts. The members must stay in this
// order, because store and settings take their paths from the temporary dirs and the ledger takes
// references to the members above it.
class ExchangeWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid() && config.isValid());
        ASSERT_TRUE(store.open()) << store.error().toStdString();
        ASSERT_TRUE(db::appendRow(store.main(), "Custom", {{"Name", "Ann"}}));
        for (int i = 1; i <= 3; ++i) {
            // A single-digit seconds field, so "0%1" gives a valid time only while i stays below
            // 10.
            const QString time = QStringLiteral("2024-05-01 09:00:0%1").arg(i);
            ASSERT_TRUE(db::appendRow(store.main(), "XiaZu",
                                      {{"idx", i}, {"Name", "Ann"}, {"Time", time}, {"Bet", QStringLiteral("码%1").arg(i)},
                                       {"Money", "100"}, {"bolTm", 1}}));
            // Each Tema row stakes 100 on num1, num2 or num3, matching the XiaZu row with the same
            // index.
            ASSERT_TRUE(db::appendRow(store.main(), "Tema",
                                      {{"idl", i}, {"Name", "Ann"}, {"Time", time}, {"Type", 0},
                                       {"Peilv", 4000}, {"Huishui", 10}, {QStringLiteral("num%1").arg(i), 100}}));
        }
        // The window is built only after the rows are written, so startUp finds all three of them.
        window = std::make_unique<MainWindow>(ledger);
        ASSERT_TRUE(window->startUp());
        auto& hooks = window->exportHooks();
        // Returning true tells the window the file opened, so it tries no fallback.
        hooks.open = [this](const QUrl& url) {
            opened << QFileInfo(url.toLocalFile()).fileName();
            return true;
        };
        hooks.chooseWorkbook = [this](const QString& folder) {
            chosenIn << folder;
            // An empty choice acts as a cancelled chooser.
            return choice;
        };
        hooks.toClipboard = [this](const QString& text) { clipboard = text; };
    }

    void trigger(const char* action)
    {
        // Looks the action up by its object name. A failed ASSERT here leaves only this helper,
        // and the test goes on.
        auto* a = window->findChild<QAction*>(QLatin1String(action));
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
    // Exported files land in the store's folder, so checks read them from there.
    QString path(const QString& file) const { return QDir(store.folder()).filePath(file); }

    QTemporaryDir data;
    QTemporaryDir config;
    Store store{data.path()};
    SettingsStore settings{config.path()};
    AppState state;
    FakePrompter prompter;
    Ledger ledger{state, store, settings, prompter};
    std::unique_ptr<MainWindow> window;
    QStringList opened;
    QStringList chosenIn;
    QString choice;
    QString clipboard;
};

} // namespace

TEST_F(ExchangeWindow, TheMenusWriteTheListAndTheWorkbookAndAppendItBack)
{
    PostingListModel* list = window->ui().postingModel;
    ASSERT_EQ(list->rowCount(), 3);

    trigger("mnuDaoChu");
    EXPECT_EQ(opened, QStringList{"Print.xlsx"});
    const auto print = readWorkbook(path("Print.xlsx"));
    ASSERT_TRUE(print.has_value());
    // The first sheet holds four rows, one more than the three postings.
    EXPECT_EQ((*print)[0].size(), 4u);
    // The list's current cell is left on its last cell.
    const QModelIndex current = window->ui().MSFlexGrid1->currentIndex();
    EXPECT_EQ(current.row(), 2);
    EXPECT_EQ(current.column(), 8);

    // The file name is queued as the prompt's answer, and the check below shows it is also offered
    // as the default.
    prompter.answers = {QString("jilu")};
    trigger("mnuExp");
    EXPECT_EQ(opened.back(), "jilu.xlsx");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].defaultText, "jilu");
    // Taken before the import, because appending the same three rows should double it.
    const double staked = state.exp.XiazhuNum[1];

    // Choosing the file just exported appends copies of its three rows, so the count goes from 3
    // to 6.
    choice = path("jilu.xlsx");
    trigger("mnuImp");
    EXPECT_EQ(chosenIn, QStringList{store.folder()});
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(db::rowCount(store.main(), "XiaZu"), 6);
    EXPECT_EQ(list->rowCount(), 6);
    EXPECT_DOUBLE_EQ(state.exp.XiazhuNum[1], 2 * staked); // recomputed over the appended rows

    // A cancelled choice appends nothing.
    choice.clear();
    // With choice cleared, the import stops before appending anything.
    trigger("mnuImp");
    EXPECT_EQ(db::rowCount(store.main(), "XiaZu"), 6);
}

TEST_F(ExchangeWindow, TheLayOffButtonsWriteTheirLists)
{
    // Entries are set directly in the exposure state, with no rows posted.
    state.exp.MaiJinE[5] = -80;
    state.exp.MaiJinEPer[9] = -15;
    state.exp.MaiPtx[2] = 7;
    window->ui().Command4->click();
    ASSERT_EQ(opened, QStringList{"Paochu.xlsx"});
    auto book = readWorkbook(path("Paochu.xlsx"));
    ASSERT_TRUE(book.has_value());
    ASSERT_EQ((*book)[0].size(), 3u);
    // The first data row names index 5, the entry set to -80.
    EXPECT_EQ((*book)[0][1][0].toInt(), 5);

    // Command14 writes the same file name, replacing the file Command4 wrote.
    window->ui().Command14->click();
    book = readWorkbook(path("Paochu.xlsx"));
    ASSERT_TRUE(book.has_value());
    ASSERT_EQ((*book)[0].size(), 2u);
    EXPECT_EQ((*book)[0][1][0].toInt(), 9);
    // The entry of -15 is written as the positive amount 15.
    EXPECT_EQ((*book)[0][1][1].toInt(), 15);

    // Nothing opens workbooks: the document, and its text on the clipboard.
    window->exportHooks().open = [this](const QUrl& url) {
        opened << QFileInfo(url.toLocalFile()).fileName();
        return url.toLocalFile().endsWith(".txt");
    };
    window->ui().Command14->click();
    EXPECT_EQ(opened.back(), "Paochu.txt");
    EXPECT_TRUE(clipboard.endsWith("号码9   抛出：15元\n"));
    EXPECT_TRUE(prompter.messages.empty());
}

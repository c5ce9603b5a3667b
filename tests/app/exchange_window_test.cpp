// The main window's list outputs and exchange commands: each menu item and
// button writes its file and opens it through the window's hooks.

#include "FakePrompter.h"
#include "LedgerFiles.h"
#include "workbook/Workbook.h"
#include "exchange/Exchange.h"
#include "exchange/ui/ImportProgressDialog.h"
#include "ledger/AppState.h"
#include "coordinator/Ledger.h"
#include "store/SettingsStore.h"
#include "store/Db.h"
#include "store/Store.h"
#include "app/ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QProgressDialog>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ost;
using ost::test::FakePrompter;

namespace {

// SetUp seeds one customer, Ann, with three bets and three matching Tema rows. It builds the
// window and replaces its export hooks, so nothing leaves the process. Opening a file records its
// name and reports success. Choosing a workbook records the folder and returns choice, where an
// empty choice means cancelled. The clipboard text is kept in clipboard.
class ExchangeWindow : public ::testing::Test, protected test::LedgerFiles {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid() && config.isValid());
        ASSERT_TRUE(store.open()) << store.error().toStdString();
        ASSERT_TRUE(appendRow(store.main(), "Custom", {{"Name", "Ann"}}));
        for (int i = 1; i <= 3; ++i) {
            // i runs from 1 to 3, so the single digit gives three distinct seconds, 01 to 03, on
            // the same minute.
            const QString time = QStringLiteral("2024-05-01 09:00:0%1").arg(i);
            ASSERT_TRUE(appendRow(store.main(), "XiaZu",
                                      {{"idx", i}, {"Name", "Ann"}, {"Time", time}, {"Bet", QStringLiteral("码%1").arg(i)},
                                       {"Money", "100"}, {"bolTm", 1}}));
            // Each Tema row stakes 100 on the one number its column is named after: num1, num2 or
            // num3.
            ASSERT_TRUE(appendRow(store.main(), "Tema",
                                      {{"idl", i}, {"Name", "Ann"}, {"Time", time}, {"Type", 0},
                                       {"Peilv", 4000}, {"Huishui", 10}, {QStringLiteral("num%1").arg(i), 100}}));
        }
        // Made after the rows are written, so startUp loads the three postings; the test expects
        // three rows in the list.
        window = std::make_unique<MainWindow>(ledger);
        ASSERT_TRUE(window->startUp());
        auto& hooks = window->exportHooks();
        hooks.open = [this](const QUrl& url) {
            opened << QFileInfo(url.toLocalFile()).fileName();
            return true;
        };
        hooks.chooseWorkbook = [this](const QString& folder) {
            chosenIn << folder;
            return choice;
        };
        hooks.toClipboard = [this](const QString& text) { clipboard = text; };
    }

    // A failed ASSERT_NE here returns only from this helper, and the calling test carries on.
    void trigger(const char* action)
    {
        auto* a = window->findChild<QAction*>(QLatin1String(action));
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
    }
    // Every output file lands in the store's folder.
    QString path(const QString& file) const { return QDir(store.folder()).filePath(file); }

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
    // The first sheet has four rows for the three postings.
    EXPECT_EQ((*print)[0].size(), 4u);
    // The list's current cell is left on its last cell.
    const QModelIndex current = window->ui().MSFlexGrid1->currentIndex();
    // Row 2 and column 8 are the last row of the three and the last column.
    EXPECT_EQ(current.row(), 2);
    EXPECT_EQ(current.column(), 8);

    // The typed answer for the file name; the prompt's own default is checked to be the same text.
    prompter.answers = {QString("jilu")};
    trigger("mnuExp");
    EXPECT_EQ(opened.back(), "jilu.xlsx");
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].defaultText, "jilu");
    const double staked = state.exp.XiazhuNum[1];

    // Imports the workbook just exported, appending its rows: XiaZu goes from 3 to 6. The stake on
    // number 1 doubles because the same bets come in again.
    choice = path("jilu.xlsx");
    trigger("mnuImp");
    EXPECT_EQ(chosenIn, QStringList{store.folder()});
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "导入完成");
    EXPECT_EQ(prompter.messages[0].text, "已导入6行下注数据。");
    EXPECT_EQ(rowCount(store.main(), "XiaZu"), 6);
    EXPECT_EQ(list->rowCount(), 6);
    EXPECT_DOUBLE_EQ(state.exp.XiazhuNum[1], 2 * staked); // recomputed over the appended rows

    // A cancelled choice appends nothing.
    choice.clear();
    // An empty choice is a cancelled chooser, so the count stays at 6.
    trigger("mnuImp");
    EXPECT_EQ(rowCount(store.main(), "XiaZu"), 6);
}

TEST_F(ExchangeWindow, TheLayOffButtonsWriteTheirLists)
{
    state.exp.MaiJinE[5] = -80;
    state.exp.MaiJinEPer[9] = -15;
    state.exp.MaiPtx[2] = 7;
    window->ui().Command4->click();
    ASSERT_EQ(opened, QStringList{"Paochu.xlsx"});
    auto book = readWorkbook(path("Paochu.xlsx"));
    ASSERT_TRUE(book.has_value());
    ASSERT_EQ((*book)[0].size(), 3u);
    EXPECT_EQ((*book)[0][1][0].toInt(), 5);

    // Rewrites the same Paochu.xlsx, now with two rows. The -15 stored for number 9 shows as 15.
    window->ui().Command14->click();
    book = readWorkbook(path("Paochu.xlsx"));
    ASSERT_TRUE(book.has_value());
    ASSERT_EQ((*book)[0].size(), 2u);
    EXPECT_EQ((*book)[0][1][0].toInt(), 9);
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

// A long import shows a progress dialog and keeps the window's events running;
// its cancel button stops the import with the tables as they were.
TEST_F(ExchangeWindow, ALongImportShowsItsProgressAndCanBeCancelled)
{
    {
        // One transaction for the 2997 inserts, so the table reaches 3000 rows in a single commit.
        Transaction tx(store.main());
        for (int i = 4; i <= 3000; ++i)
            ASSERT_TRUE(appendRow(store.main(), "XiaZu",
                                      {{"idx", i}, {"Name", "Ann"}, {"Time", QStringLiteral("2024-05-01 09:%1").arg(i)},
                                       {"Bet", "码1"}, {"Money", "100"}, {"bolTm", 1}}));
        ASSERT_TRUE(tx.commit());
    }
    prompter.answers = {QString("big")};
    trigger("mnuExp");
    // 3000 rows before the import.
    const qint64 before = rowCount(store.main(), "XiaZu");

    // Events keep coming while the rows are read.
    int ticks = 0;
    // A zero-interval timer fires only when the event loop turns, so ticks > 0 shows the import
    // lets events through.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(0);
    {
        ImportProgressDialog progress(window.get());
        // A delay of 0 makes the dialog come up at the first report.
        progress.setDelay(0);
        ASSERT_TRUE(importExchangeWorkbook(ledger, path("big.xlsx"), &progress));
        EXPECT_EQ(progress.dialog(), nullptr); // closed before the closing message
    }
    EXPECT_GT(ticks, 0);
    // The same 3000 rows appended again gives 6000.
    EXPECT_EQ(rowCount(store.main(), "XiaZu"), 2 * before);

    // The operator cancels as soon as the dialog shows.
    prompter.messages.clear();
    const qint64 doubled = rowCount(store.main(), "XiaZu");
    ImportProgressDialog progress(window.get());
    progress.setDelay(0);
    QImage shot;
    QString title, label;
    // Connected beside the counting lambda, which keeps running. The wasCanceled guard makes it
    // act once: it records the title, label and a picture, then cancels.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (progress.dialog() && progress.dialog()->isVisible() && !progress.dialog()->wasCanceled()) {
            title = progress.dialog()->windowTitle();
            label = progress.dialog()->labelText();
            shot = progress.dialog()->grab().toImage();
            progress.dialog()->cancel();
        }
    });
    EXPECT_FALSE(importExchangeWorkbook(ledger, path("big.xlsx"), &progress));
    // No rows from the cancelled import remain; the table keeps the count from before it.
    EXPECT_EQ(rowCount(store.main(), "XiaZu"), doubled);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "导入已取消，没有导入任何数据。");
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(title, "导入");
    EXPECT_EQ(label, "正在导入下注数据……");
    // Only when OSTREVAN_SHOTS names a folder is the picture saved there.
    if (const QByteArray out = qgetenv("OSTREVAN_SHOTS"); !out.isEmpty())
        shot.save(QString::fromLocal8Bit(out) + "/import-progress.png");
}

// An import quicker than the dialog's delay: the dialog never comes up, also not
// over the closing message once the delay has passed.
TEST_F(ExchangeWindow, TheProgressDialogIsClosedBeforeTheClosingMessage)
{
    prompter.answers = {QString("small")};
    trigger("mnuExp");
    ImportProgressDialog progress(window.get());
    // The three-row workbook imports well within 100 ms, so the dialog is never made.
    progress.setDelay(100);
    ASSERT_TRUE(importExchangeWorkbook(ledger, path("small.xlsx"), &progress));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "导入完成");
    EXPECT_EQ(progress.dialog(), nullptr);
    // Lets any pending delay timer fire before the top-levels are searched for a shown progress
    // dialog.
    QTest::qWait(300); // as long as the message stays up
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QProgressDialog*>(w) && w->isVisible());
}

// The amount menu on the main window: a right click on a number pops it up, and
// the chosen entry posts the selection at once with its amount.

#include "LedgerFixture.h"
#include "customers/Customers.h"
#include "store/Db.h"
#include "app/ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ost;

namespace {

class QuickPostWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(f.storeOpened);
        window = std::make_unique<MainWindow>(f.ledger);
        ASSERT_TRUE(window->startUp());
        ASSERT_EQ(addCustomer(f.ledger, QStringLiteral("甲"), cellsFromOdds(startingOdds(f.settings))),
                  AddResult::Added);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override { window->hide(); }

    QLabel* label(const QString& name) { return window->findChild<QLabel*>(name); }

    // Right-clicks a control and, once the amount menu is up, runs what the
    // operator does with it.
    void rightClickThen(QWidget* control, std::function<void(QMenu*)> choose)
    {
        bool menuSeen = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu, window->ui().mnuXZ);
            menuSeen = true;
            choose(menu);
        });
        QTest::mouseClick(control, Qt::RightButton);
        EXPECT_TRUE(menuSeen);
    }

    std::vector<QSqlRecord> journal()
    {
        std::vector<QSqlRecord> out;
        forEachRow(f.store.main(), QStringLiteral("XiaZu"), [&](const QSqlRecord& r) {
            out.push_back(r);
            return true;
        });
        return out;
    }

    test::LedgerFixture f;
    AppState& state = f.state;
    std::unique_ptr<MainWindow> window;
};

TEST_F(QuickPostWindow, ARightClickOnANumberAndAnAmountPostItAtOnce)
{
    rightClickThen(label(QStringLiteral("lblNum_5")), [](QMenu* menu) {
        QAction* fifty = menu->actions().at(9);
        EXPECT_EQ(fifty->text(), "50");
        menu->setActiveAction(fifty);
        QTest::keyClick(menu, Qt::Key_Return);
    });

    const auto rows = journal();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value("Bet").toString(), "码5");
    EXPECT_EQ(rows[0].value("Money").toString(), "50");
    EXPECT_EQ(rows[0].value("Name").toString(), "甲");
    auto tema = select(f.store.main(), "SELECT num5 FROM Tema WHERE Type = 0");
    ASSERT_TRUE(tema && tema->next());
    EXPECT_EQ(tema->value(0).toDouble(), 50);

    // The board shows the staked total and the posting; the selection is gone.
    EXPECT_EQ(label(QStringLiteral("lblYa_5"))->text(), "50");
    EXPECT_FALSE(state.sel.bolSltNum[5]);
    EXPECT_FALSE(window->ui().chkNum[5]->isChecked());
    EXPECT_TRUE(f.prompter.messages.empty());
}

TEST_F(QuickPostWindow, DismissingTheMenuPostsNothingAndKeepsTheNumber)
{
    rightClickThen(label(QStringLiteral("lblNum_7")), [](QMenu* menu) { menu->close(); });
    EXPECT_TRUE(journal().empty());
    EXPECT_TRUE(state.sel.bolSltNum[7]);

    // Every entry is tied to its amount: the last posts 10000 for the number kept.
    window->ui().mnuXiazhu[32]->trigger();
    const auto rows = journal();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value("Bet").toString(), "码7");
    EXPECT_EQ(rows[0].value("Money").toString(), "10000");
    EXPECT_EQ(label(QStringLiteral("lblYa_7"))->text(), "10000");
}

} // namespace

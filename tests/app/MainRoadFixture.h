#pragma once
// The main window over a ledger on temporary folders, shown and active, with
// its modal pop-ups counted instead of shown, and the helpers the window tests
// share: clicks on the board, the keypad, the journal and the listed bets.

#include "FakePrompter.h"
#include "LedgerFiles.h"
#include "customers/Customers.h"
#include "ledger/AppState.h"
#include "coordinator/Ledger.h"
#include "store/SettingsStore.h"
#include "store/Db.h"
#include "store/Store.h"
#include "app/ui/MainWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace ost::test {

// The window with its modal pop-ups counted instead of shown.
class RoadWindow : public MainWindow {
public:
    using MainWindow::MainWindow;
    void popupAmountMenu() override { ++amountMenus; }
    void popupPtxMenu() override { ++ptxMenus; }
    void showAddDialog(const QString& name) override
    {
        if (realAddDialog)
            MainWindow::showAddDialog(name);
        else
            addDialogs << name;
    }
    int amountMenus = 0;
    int ptxMenus = 0;
    bool realAddDialog = false;
    QStringList addDialogs;
};

class MainRoad : public ::testing::Test, protected LedgerFiles {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid() && config.isValid());
        ASSERT_TRUE(store.open()) << store.error().toStdString();
        window = std::make_unique<RoadWindow>(ledger);
        ASSERT_TRUE(window->startUp());
        // On the operator's screen, where every control is in view.
        window->fitToWorkArea(QRect(0, 0, 1366, 768));
        // Shown and active, so that the focus moves as the operator's clicks move it.
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override { window->hide(); }

    template <typename T = QWidget>
    T* find(const QString& name) const
    {
        T* w = window->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QString text(const QString& label) const { return find<QLabel>(label)->text(); }
    MainWindow::Controls& ui() { return window->ui(); }

    void addCustomers(const QStringList& names)
    {
        for (const QString& n : names)
            ASSERT_EQ(addCustomer(ledger, n, cellsFromOdds(startingOdds(settings))), AddResult::Added);
    }
    // A click in the middle of the control; on a tick or option box, on its
    // box, which a wide control's middle may lie beyond.
    void click(QWidget* w, Qt::MouseButton button = Qt::LeftButton)
    {
        const bool box = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
        QTest::mouseClick(w, button, {}, box ? QPoint(6, w->height() / 2) : QPoint());
    }
    void clickNumbers(std::initializer_list<int> numbers)
    {
        for (int n : numbers)
            click(find(QStringLiteral("lblNum_%1").arg(n)));
    }
    // Types an amount on the keypad and confirms it.
    void keypad(const QString& digits)
    {
        for (QChar d : digits)
            click(ui().cmdNum[std::size_t(d.digitValue())]);
        click(ui().cmdNumOK);
    }

    // A journal row as the main window's postings stored it.
    struct PostedBet {
        QString name, bet, money;
        qint64 idx;
    };
    std::vector<PostedBet> journal()
    {
        std::vector<PostedBet> rows;
        forEachRow(store.main(), QStringLiteral("XiaZu"), [&](const QSqlRecord& r) {
            rows.push_back({r.value("Name").toString(), r.value("Bet").toString(), r.value("Money").toString(),
                            r.value("idx").toLongLong()});
            return true;
        });
        return rows;
    }
    QStringList listedBets()
    {
        QStringList bets;
        for (int r = 0; r < ui().postingModel->rowCount(); ++r)
            bets << ui().postingModel->text(r, 3);
        return bets;
    }

    std::unique_ptr<RoadWindow> window;
};

} // namespace ost::test

/*
 * Tests for the draw entry window (frmLshm) and the settlement menu command: the window filling
 * its boxes from a results page served locally, the checks run when a number box is left, Enter
 * moving through the boxes, confirming, and the command reopening the window when a draw is
 * refused. The menu command blocks in a modal loop, so each test queues its actions beforehand:
 * whenModal acts once on the active modal widget, and onEachShowing polls for each new draw entry
 * window and gives it the next action. Messages land in the fixture's prompter instead of on
 * screen, so every test can count and read them.
 */
#include "web/PageServer.h"
#include "settlement/SettlementFixture.h"
#include "settlement/ui/SettlementMenus.h"
#include "settlement/ui/frmDuiJiang.h"
#include "settlement/ui/frmLshm.h"
#include "settlement/ui/frmYingKui.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QPointer>
#include <functional>
#include <memory>

using namespace ost;
using ost::test::PageServer;
using ost::test::SettlementFixture;

namespace {

// One draw row: year cell 2006, period cell "018期", six ordinary numbers in one cell and the
// special number 08; the first test expects the period to pair the current year with 018, not with
// the 2006 in the year cell.
const char* kResultsPage = R"(<html><body>
<table id="main">
  <tr><th>年份</th><th>期数</th><th>平码</th><th>特码</th></tr>
  <tr><td>2006</td><td>018期</td><td>03 , 17 , 22 , 31 , 40 , 45</td><td>08</td></tr>
</table></body></html>)";

// Built from the current year at test time, so the server answers the path the window asks for
// only while both use the same year.
QByteArray pagePath()
{
    return "/85122/kj/" + QByteArray::number(QDate::currentDate().year()) + ".html";
}

// Period box first, then the seven number boxes in index order: index 0 is the special number and
// 1 to 6 the ordinary numbers, as the confirmed KaijiangHm reads them.
std::vector<QString> boxTexts(const frmLshm& w)
{
    std::vector<QString> out{w.txtQihao->text()};
    for (QLineEdit* box : w.txtKaiJiang)
        out.push_back(box->text());
    return out;
}

// What a fresh window holds before any page fills it: a period of 2012054 and seven empty number
// boxes.
const std::vector<QString> kDesigned = {"2012054", "", "", "", "", "", "", ""};

// Runs action on the modal window once it is up.
void whenModal(std::function<void(QWidget*)> action)
{
    // A zero-delay single shot fires only once the event loop runs, which is inside the modal loop
    // the command starts, so the dialog is up by then; ASSERT_NE here returns from the lambda
    // only.
    QTimer::singleShot(0, [action] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        action(w);
    });
}

// Runs the actions in turn, each on the next draw entry window that comes up
// modally, while it lives; a window that comes up after the last action is
// closed. count says how many came up.
struct Showings {
    // Owning the timer means destroying or reassigning a Showings stops its polling; count is
    // shared with the timer's lambda so the test can still read it after the command returns.
    std::unique_ptr<QTimer> timer = std::make_unique<QTimer>();
    std::shared_ptr<int> count = std::make_shared<int>(0);
};

Showings onEachShowing(std::vector<std::function<void(frmLshm*)>> actions)
{
    Showings s;
    // The window acted on last, held by QPointer so it reads null once that window is deleted; a
    // later tick that sees the same window again is skipped, so each showing gets one action.
    auto handled = std::make_shared<QPointer<frmLshm>>();
    QObject::connect(s.timer.get(), &QTimer::timeout, [handled, count = s.count, actions] {
        auto* d = qobject_cast<frmLshm*>(QApplication::activeModalWidget());
        // Nothing to do while no draw entry window is modal, while it is hidden, or when it is the
        // one already handled.
        if (!d || !d->isVisible() || d == handled->data())
            return;
        *handled = d;
        // Counted for every showing, including those closed for want of an action, so tests can
        // check how often the window came back.
        const std::size_t k = std::size_t((*count)++);
        if (k < actions.size())
            actions[k](d);
        else
            d->close();
    });
    s.timer->start(5);
    return s;
}

} // namespace

using DrawEntryWindow = SettlementFixture;

// Waits (running the event loop) until the window has heard from the results page.
bool pageSettled(const frmLshm& w)
{
    // qWaitFor runs the event loop so the page's reply can arrive; the wait allows the window's
    // own page budget plus two seconds.
    return QTest::qWaitFor([&] { return !w.pageLoading(); }, frmLshm::kPageBudgetMs + 2000);
}

TEST_F(DrawEntryWindow, ProposesTheLatestDrawFromTheResultsPage)
{
    PageServer server({{pagePath(), kResultsPage}});
    // Points the window at the local server instead of a real results site.
    f.setSetting("Tumvec", "Custom", "KjUrl", server.base());
    frmLshm w(f.ledger);
    // The window is there at once with its designed texts; the page fills it later.
    EXPECT_EQ(boxTexts(w), kDesigned);
    EXPECT_TRUE(w.pageLoading());
    ASSERT_TRUE(pageSettled(w));
    // 018 from the page's period cell with the current year, e.g. 2024 gives 2024018.
    const QString period = QString::number(QDate::currentDate().year() * 1000 + 18);
    EXPECT_EQ(boxTexts(w), (std::vector<QString>{period, "08", "03", "17", "22", "31", "40", "45"}));
    EXPECT_EQ(w.windowTitle(), "历史号码输入");
    EXPECT_EQ(w.size(), QSize(290, 376));
    EXPECT_TRUE(f.prompter.messages.empty());
}

TEST_F(DrawEntryWindow, WithoutAPageItOpensAsDesigned)
{
    PageServer server({{pagePath(), "<html><body><table id=\"main\"><tr><td>维护中</td></tr>"
                                    "</table></body></html>"}});
    // A throwaway server takes a free local port and is destroyed at the end of the block, leaving
    // a port where connecting fails.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        closedPort = probe.serverPort();
    }
    // A page without a draw row, a refused connection and an empty address must each leave the
    // designed texts and show no message.
    for (const QString& base : {server.base(), QStringLiteral("http://127.0.0.1:%1").arg(closedPort),
                                QString()}) {
        f.setSetting("Tumvec", "Custom", "KjUrl", base);
        frmLshm w(f.ledger);
        ASSERT_TRUE(pageSettled(w));
        EXPECT_EQ(boxTexts(w), kDesigned) << base.toStdString();
    }
    EXPECT_TRUE(f.prompter.messages.empty());
}

TEST_F(DrawEntryWindow, WhatTheOperatorTypedBeforeThePageArrivedStays)
{
    PageServer server({{pagePath(), kResultsPage}});
    f.setSetting("Tumvec", "Custom", "KjUrl", server.base());
    frmLshm w(f.ledger);
    w.show();
    w.txtQihao->selectAll();
    QTest::keyClicks(w.txtQihao, "2026019");
    // Special number and ordinary 3 typed before the page arrives; the expected boxes keep them
    // and take only the untouched ones from the page.
    QTest::keyClicks(w.txtKaiJiang[0], "12");
    QTest::keyClicks(w.txtKaiJiang[3], "5");
    ASSERT_TRUE(pageSettled(w));
    EXPECT_EQ(boxTexts(w), (std::vector<QString>{"2026019", "12", "03", "17", "5", "31", "40", "45"}));
}

TEST_F(DrawEntryWindow, LeavingANumberBoxChecksIt)
{
    struct Case {
        QString text;
        QString message;
    };
    // Full-width digits and minus read as their ASCII forms (０７ passes, ５０ and －３ are out of
    // range); a full-width full stop makes the text no number, as does an empty box.
    const Case cases[] = {
        {"abc", "请输入数字"}, {"", "请输入数字"}, {"0", "开奖号码的范围应该从1~49"},
        {"-3", "开奖号码的范围应该从1~49"}, {"50", "开奖号码的范围应该从1~49"},
        {"1", ""}, {"49", ""}, {"07", ""}, {"０７", ""}, {"４9", ""}, {"５０", "开奖号码的范围应该从1~49"},
        {"－３", "开奖号码的范围应该从1~49"}, {"０７。", "请输入数字"},
    };
    frmLshm w(f.ledger);
    for (const Case& c : cases) {
        // The check is run on the special number box and on the last ordinary box.
        for (int i : {0, 6}) {
            f.prompter.messages.clear();
            w.txtKaiJiang[std::size_t(i)]->setText(c.text);
            w.txtKaiJiangLostFocus(i);
            if (c.message.isEmpty()) {
                EXPECT_TRUE(f.prompter.messages.empty()) << c.text.toStdString();
            } else {
                ASSERT_EQ(f.prompter.messages.size(), 1u) << c.text.toStdString();
                EXPECT_EQ(f.prompter.messages[0].text, c.message);
                EXPECT_EQ(f.prompter.messages[0].title, "输入错误");
                // A refused text is left in the box for the operator to correct.
                EXPECT_EQ(w.txtKaiJiang[std::size_t(i)]->text(), c.text); // the text stays
            }
        }
    }
}

TEST_F(DrawEntryWindow, MovingTheFocusRunsTheCheckButNotForThePeriodBox)
{
    frmLshm w(f.ledger);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The period box is never checked, even holding text; only number boxes are.
    w.txtQihao->setText("abc");
    w.txtQihao->setFocus(Qt::TabFocusReason);
    w.txtKaiJiang[1]->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.prompter.messages.empty());

    w.txtKaiJiang[1]->setText("x");
    w.txtKaiJiang[2]->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(f.prompter.messages.size(), 1u);
    EXPECT_EQ(f.prompter.messages[0].text, "请输入数字");
    // After the message the focus is not pulled back to the box that failed.
    EXPECT_TRUE(w.txtKaiJiang[2]->hasFocus()); // the focus went where it was sent
}

// Enter walks the period, the special number and the ordinary numbers 1 to 6;
// the button is never a stop, and only Enter in the last box confirms.
TEST_F(DrawEntryWindow, EnterWalksTheBoxesAndConfirmsOnlyFromTheLast)
{
    frmLshm w(f.ledger);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.txtQihao->setFocus(Qt::TabFocusReason);
    w.txtQihao->clear();
    QTest::keyClicks(w.txtQihao, "2024018");
    QTest::keyClick(w.txtQihao, Qt::Key_Return);
    EXPECT_TRUE(w.txtKaiJiang[0]->hasFocus());
    QTest::keyClicks(w.txtKaiJiang[0], "12");
    QTest::keyClick(w.txtKaiJiang[0], Qt::Key_Return);
    EXPECT_TRUE(w.txtKaiJiang[1]->hasFocus()); // the first ordinary number, not the button

    // Through the ordinary boxes, with the main Enter and the keypad's.
    for (int i = 1; i <= 6; ++i) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.isVisible()) << i;
        EXPECT_FALSE(w.confirmed().has_value()) << i;
        EXPECT_FALSE(w.Command1->hasFocus()) << i;
        QTest::keyClicks(w.txtKaiJiang[std::size_t(i)], QString::number(i + 20));
        // Odd boxes end with the keypad's Enter, even ones with the main Return, so both keys move
        // the focus.
        if (i % 2)
            QTest::keyClick(w.txtKaiJiang[std::size_t(i)], Qt::Key_Enter, Qt::KeypadModifier);
        else
            QTest::keyClick(w.txtKaiJiang[std::size_t(i)], Qt::Key_Return);
        if (i < 6)
            EXPECT_TRUE(w.txtKaiJiang[std::size_t(i + 1)]->hasFocus()) << i;
    }
    ASSERT_TRUE(w.confirmed().has_value());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.confirmed()->strQihao, "2024018");
    EXPECT_EQ(w.confirmed()->KaijiangHm[0], "12");
    EXPECT_EQ(w.confirmed()->KaijiangHm[1], "21");
    EXPECT_EQ(w.confirmed()->KaijiangHm[6], "26");
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.prompter.messages.empty());
}

TEST_F(DrawEntryWindow, ConfirmStoresTheBoxesAsTyped)
{
    frmLshm w(f.ledger);
    // The leading space and the leading zero are kept as typed; boxes left alone confirm as empty
    // strings.
    w.txtQihao->setText(" 2006018");
    w.txtKaiJiang[0]->setText("07");
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    ASSERT_TRUE(w.confirmed().has_value());
    EXPECT_EQ(w.confirmed()->strQihao, " 2006018");
    EXPECT_EQ(w.confirmed()->KaijiangHm[0], "07");
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(w.confirmed()->KaijiangHm[std::size_t(i)], "");
    EXPECT_EQ(w.result(), QDialog::Accepted);

    // Closing without the button leaves nothing confirmed.
    frmLshm closed(f.ledger);
    closed.show();
    closed.close();
    EXPECT_FALSE(closed.confirmed().has_value());
}

TEST_F(DrawEntryWindow, SettlementCommandFromTheMenu)
{
    QWidget mainWindow;
    addCustomer("张三");
    temaRow("张三", 0, 4000, 10, {{3, 10}});

    // Closed without confirming: nothing, silently.
    whenModal([](QWidget* w) { w->close(); });
    mnuJiesuanClick(f.ledger, &mainWindow);
    EXPECT_TRUE(f.prompter.messages.empty());
    EXPECT_TRUE(tableRows("Lishi").empty());
    EXPECT_EQ(mainWindow.findChild<frmDuiJiang*>(), nullptr);

    // Confirmed with a good draw: settled and the result list shown.
    whenModal([](QWidget* w) {
        auto* d = qobject_cast<frmLshm*>(w);
        ASSERT_NE(d, nullptr);
        const char* numbers[7] = {"03", "5", "12", "23", "34", "41", "48"};
        for (int i = 0; i < 7; ++i)
            d->txtKaiJiang[std::size_t(i)]->setText(numbers[i]);
        d->txtQihao->setText("2006018");
        d->Command1->click();
    });
    mnuJiesuanClick(f.ledger, &mainWindow);
    EXPECT_TRUE(f.prompter.messages.empty());
    // Two history rows after one settled draw.
    EXPECT_EQ(tableRows("Lishi").size(), 2u);
    auto* list = mainWindow.findChild<frmDuiJiang*>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());

    // A special number out of range: the message, no settlement, and the window
    // opens again holding what was typed; closed, the command ends.
    std::vector<std::vector<QString>> shown;
    // The first showing confirms 50 as the special number; the second records what the reopened
    // window holds and closes it, which ends the command.
    const Showings showings = onEachShowing({[](frmLshm* d) {
                       for (int i = 0; i < 7; ++i)
                           d->txtKaiJiang[std::size_t(i)]->setText(i == 0 ? "50" : QString::number(i));
                       d->txtQihao->setText("2006019");
                       d->Command1->click();
                   },
                   [&shown](frmLshm* d) {
                       shown.push_back(boxTexts(*d));
                       d->close();
                   }});
    mnuJiesuanClick(f.ledger, &mainWindow);
    ASSERT_EQ(f.prompter.messages.size(), 1u);
    EXPECT_EQ(f.prompter.messages[0].text, "请输入正确的开奖号码(1~49)");
    EXPECT_EQ(tableRows("Lishi").size(), 2u);
    // Two showings: the first, then one reopening after the refused draw.
    EXPECT_EQ(*showings.count, 2);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], (std::vector<QString>{"2006019", "50", "1", "2", "3", "4", "5", "6"}));
}

// The settlement takes only a draw of seven numbers: a refused draw comes back
// with its boxes, is corrected there and settled; a draw without its special
// number ends the command silently, as a closed window does.
TEST_F(DrawEntryWindow, ARefusedDrawComesBackToBeCorrected)
{
    QWidget mainWindow;
    addCustomer("张三");
    temaRow("张三", 0, 4000, 10, {{3, 10}});

    std::vector<std::vector<QString>> shown;
    // The first showing leaves the ordinary numbers empty, so the message names 平1码; the second
    // fills them and confirms, and that draw is settled.
    Showings showings = onEachShowing({[](frmLshm* d) {
                       d->txtQihao->setText("2006018");
                       d->txtKaiJiang[0]->setText("03");
                       d->Command1->click(); // the ordinary numbers left empty
                   },
                   [&shown](frmLshm* d) {
                       shown.push_back(boxTexts(*d));
                       const char* numbers[6] = {"5", "12", "23", "34", "41", "48"};
                       for (int i = 1; i <= 6; ++i)
                           d->txtKaiJiang[std::size_t(i)]->setText(numbers[i - 1]);
                       d->Command1->click();
                   }});
    mnuJiesuanClick(f.ledger, &mainWindow);
    ASSERT_EQ(f.prompter.messages.size(), 1u);
    EXPECT_EQ(f.prompter.messages[0].text, "平1码：请输入数字");
    EXPECT_EQ(*showings.count, 2);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], (std::vector<QString>{"2006018", "03", "", "", "", "", "", ""}));
    EXPECT_EQ(tableRows("Lishi").size(), 2u); // settled once corrected

    f.prompter.messages.clear();
    // Reassigning destroys the previous Showings and its timer, so only the new poll acts;
    // clearing the special number ends the command after one showing with no message.
    showings = onEachShowing({[](frmLshm* d) {
        d->txtKaiJiang[0]->clear();
        d->Command1->click();
    }});
    mnuJiesuanClick(f.ledger, &mainWindow);
    EXPECT_EQ(*showings.count, 1);
    EXPECT_TRUE(f.prompter.messages.empty());
    EXPECT_EQ(tableRows("Lishi").size(), 2u);
}

// A number that cannot be drawn, or one that another box holds already, typed
// into the last box and confirmed there with Enter, settles nothing: the
// message names the box or boxes and the window comes back holding the draw as
// typed.
TEST_F(DrawEntryWindow, AMistypedDrawConfirmedFromTheLastBoxIsRefused)
{
    QWidget mainWindow;
    addCustomer("张三");
    temaRow("张三", 0, 4000, 10, {{3, 10}});

    const struct {
        const char* last;
        const char* message;
    } cases[] = {
        {"50", "平6码：请输入正确的开奖号码(1~49)"},
        {"34", "开奖号码不能重复：特码号、平6码都是34。"},
        {"017", "开奖号码不能重复：平2码、平6码都是17。"},
    };
    // 50 is out of range, 34 repeats the special number, and 017 reads as 17 and so repeats 平2码;
    // the message names the boxes either way.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        f.prompter.messages.clear();
        std::vector<std::vector<QString>> shown;
        const Showings showings = onEachShowing({[&c](frmLshm* d) {
                           d->txtQihao->setText("2006018");
                           const char* numbers[7] = {"34", "03", "17", "22", "31", "40", ""};
                           for (int i = 0; i < 7; ++i)
                               d->txtKaiJiang[std::size_t(i)]->setText(numbers[i]);
                           // Typing and pressing Enter in the last box confirms the draw without
                           // the button, the path under test.
                           d->txtKaiJiang[6]->setFocus(Qt::TabFocusReason);
                           QTest::keyClicks(d->txtKaiJiang[6], c.last);
                           QTest::keyClick(d->txtKaiJiang[6], Qt::Key_Return);
                       },
                       [&shown](frmLshm* d) {
                           shown.push_back(boxTexts(*d));
                           d->close();
                       }});
        mnuJiesuanClick(f.ledger, &mainWindow);
        ASSERT_EQ(f.prompter.messages.size(), 1u);
        EXPECT_EQ(f.prompter.messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(f.prompter.messages[0].title, "输入错误");
        EXPECT_TRUE(tableRows("Lishi").empty());
        EXPECT_TRUE(tableRows("Duijiang").empty());
        EXPECT_EQ(mainWindow.findChild<frmDuiJiang*>(), nullptr);
        EXPECT_EQ(*showings.count, 2);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], (std::vector<QString>{"2006018", "34", "03", "17", "22", "31", "40", c.last}));
    }
}

// The settlement's fixed dialogs have a close button in their frame, and no
// minimise or maximise button.
TEST_F(DrawEntryWindow, FixedDialogsHaveOnlyACloseButton)
{
    frmLshm entry(f.ledger);
    frmLshm typed(f.ledger, DrawEntry{{"7", "1", "2", "3", "4", "5", "6"}, "2006018"});
    frmYingKui history(f.ledger, frmYingKui::Rows::Customer);
    frmYingKuiEdit editor(f.ledger);
    for (QWidget* w : std::initializer_list<QWidget*>{&entry, &typed, &history, &editor}) {
        // Polishing applies the window flags as a first showing would, so they can be read without
        // showing anything; the list includes a draw entry window opened on a ready draw.
        w->ensurePolished(); // as before its first showing
        const Qt::WindowFlags flags = w->windowFlags();
        SCOPED_TRACE(w->windowTitle().toStdString());
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
    }
}

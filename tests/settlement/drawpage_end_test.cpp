// How a load of the results page ends: at its one deadline whatever the server
// sends, and at once when nobody waits for the page any more or the program
// quits.

#include "settlement/DrawPage.h"
#include "settlement/EndlessServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QThreadPool>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

using namespace ost;
using ost::test::Endless;
using ost::test::EndlessServer;

// One deadline holds over the whole load, the headers included: a server that
// sends headers without end, drips them or its page a byte at a time, or
// answers nothing, is left when the load's time is up (1 s here), not later.
TEST(DrawPageEnd, OneDeadlineHoldsOverTheWholeLoad)
{
    const struct {
        const char* what;
        Endless how;
    } cases[] = {
        {"endless headers", Endless::Headers},
        {"headers a byte at a time", Endless::DrippingHeaders},
        {"the page a byte at a time", Endless::Dripping},
        {"no answer", Endless::Silent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EndlessServer server(c.how);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(fetchPage(server.url(), 1000).has_value());
        EXPECT_LT(clock.elapsed(), 2500);
        EXPECT_FALSE(server.sentAll()); // the loader hung up
    }
}

// A load nobody waits for any more (its window closed) ends at once, long
// before its time is up: the pool the program's end waits for is idle again.
TEST(DrawPageEnd, ALoadEndsAtOnceWhenItsWindowGoes)
{
    EndlessServer server(Endless::Silent);
    bool heard = false;
    {
        QObject window;
        proposeDrawLater(server.url(), 2026, 60000, &window, [&](const DrawProposal&) { heard = true; });
        QTest::qWait(300); // the request is made and waits for an answer
    }
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(1000));
    EXPECT_FALSE(server.sentAll());
    QTest::qWait(100);
    EXPECT_FALSE(heard);
}

namespace {
constexpr char kQuitUrl[] = "OSTREVAN_TEST_QUIT_DURING_LOAD";
constexpr char kQuitReceiver[] = "OSTREVAN_TEST_QUIT_RECEIVER";
} // namespace

// The program quit while the results page loads ends at once, however long the
// load might still wait: when the draw entry window was closed first, as the
// program does it, and when the one waiting for the page is still there as the
// application object goes. The program is this test program, started again to
// run the case below, which loads from a server that never answers and returns.
TEST(DrawPageEnd, QuittingDuringALoadEndsTheProgramAtOnce)
{
    for (const char* receiver : {"closed", "lasting"}) {
        SCOPED_TRACE(receiver);
        EndlessServer server(Endless::Silent);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kQuitUrl), server.url());
        env.insert(QString::fromLatin1(kQuitReceiver), QString::fromLatin1(receiver));
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=DrawPageQuit.LoadsUntilTheProgramEnds")});
        QByteArray said;
        while (!said.contains("quitting\n") && program.waitForReadyRead(20000))
            said += program.readAllStandardOutput();
        ASSERT_TRUE(said.contains("quitting\n")) << said.toStdString();
        QElapsedTimer clock;
        clock.start();
        const bool ended = program.waitForFinished(10000);
        const qint64 took = clock.elapsed();
        if (!ended)
            program.kill();
        EXPECT_TRUE(ended);
        EXPECT_LT(took, 1000);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_FALSE(server.sentAll()); // the load hung up
    }
}

// Run only by the test above, in a program of its own: a load of a page that
// never comes, with a minute to wait, and then the program's end.
TEST(DrawPageQuit, LoadsUntilTheProgramEnds)
{
    const QString url = qEnvironmentVariable(kQuitUrl);
    if (url.isEmpty())
        GTEST_SKIP() << "started by DrawPageEnd.QuittingDuringALoadEndsTheProgramAtOnce";
    static QObject lasting; // goes after the application object
    auto window = std::make_unique<QObject>();
    QObject* receiver = qEnvironmentVariable(kQuitReceiver) == QLatin1String("lasting") ? &lasting : window.get();
    proposeDrawLater(url, 2026, 60000, receiver, [](const DrawProposal&) {});
    QTest::qWait(300); // the request is made and waits for an answer
    window.reset();
    std::printf("quitting\n");
    std::fflush(stdout);
}

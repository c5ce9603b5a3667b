// How a load of the results page ends: at its one deadline whatever the server
// sends, and at once when nobody waits for the page any more or the program
// quits.

#include "settlement/DrawPage.h"
#include "web/EndlessServer.h"

#include "Sanitizers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace ost;
using ost::test::Endless;
using ost::test::EndlessServer;

namespace {
// How long a wait the tests allow past the moment a load should end: a
// sanitizer slows the program down severalfold.
qint64 margin(qint64 ms) { return ost::test::kSanitizer ? 3 * ms : ms; }
} // namespace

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
        EXPECT_LT(clock.elapsed(), 1000 + margin(1500));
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
    EXPECT_TRUE(waitForDrawLoads(int(margin(1000))));
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(int(margin(100))));
    EXPECT_FALSE(server.sentAll());
    QTest::qWait(100);
    EXPECT_FALSE(heard);
}

namespace {

constexpr char kQuitUrl[] = "OSTREVAN_TEST_QUIT_DURING_LOAD";
constexpr char kQuitReceiver[] = "OSTREVAN_TEST_QUIT_RECEIVER";

// This test program started again to run one test, with more in its
// environment, its output read through a pipe. Started by fork and exec alone
// (no thread starts between them), as ThreadSanitizer can follow.
class Rerun {
public:
    Rerun(const char* test, const std::vector<std::string>& more)
    {
        std::vector<std::string> env = more;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
        const std::string filter = std::string("--gtest_filter=") + test;
        int out[2];
        if (::pipe(out) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            char* const argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(filter.c_str()), nullptr};
            ::execve(program.constData(), argv, envp.data());
            ::_exit(127);
        }
        ::close(out[1]);
        out_ = out[0];
    }
    ~Rerun()
    {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
    }

    // Whether the program has said the line within ms.
    bool says(const QByteArray& line, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        char buf[4096];
        while (!said_.contains(line) && clock.elapsed() < ms) {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                const ssize_t n = ::read(out_, buf, sizeof buf);
                if (n <= 0)
                    break;
                said_.append(buf, n);
            }
        }
        return said_.contains(line);
    }
    // Its exit status once it has ended within ms; nothing while it runs.
    std::optional<int> ended(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        int status = 0;
        while (!status_ && clock.elapsed() < ms) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_)
                status_ = status;
            else
                QThread::msleep(5);
        }
        return status_;
    }
    const QByteArray& said() const { return said_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    QByteArray said_;
    std::optional<int> status_;
};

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
        Rerun program("DrawPageQuit.LoadsUntilTheProgramEnds",
                      {std::string(kQuitUrl) + '=' + server.url().toStdString(),
                       std::string(kQuitReceiver) + '=' + receiver});
        ASSERT_TRUE(program.says("quitting\n", 20000)) << program.said().toStdString();
        QElapsedTimer clock;
        clock.start();
        const std::optional<int> status = program.ended(10000);
        const qint64 took = clock.elapsed();
        ASSERT_TRUE(status.has_value());
        EXPECT_LT(took, margin(1000));
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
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

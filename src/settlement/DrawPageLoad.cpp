// Loading the results page: fetched and decoded within one deadline and one
// byte bound, and read within what is left of the deadline, on a thread of the
// pool whose proposal comes back to the window's thread, broken off at once
// when nobody waits for it any more or the program ends.

#include "settlement/DrawPage.h"
#include "web/PageText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace ost {

std::optional<QString> fetchPage(const QString& url, int timeoutMs, qint64 maxBytes, const StopAsked& stop)
{
    const auto page = httpFetch(WebRequest{url, timeoutMs, maxBytes, kMaxPageRedirects, stop});
    if (!page)
        return std::nullopt;
    return pageText(page->body, page->contentType);
}

namespace {

// A load handed to the pool and its proposal handed back. Both hand-overs go
// through locks of this file's own, which ThreadSanitizer sees: the pool's
// queue and the window thread's event queue hand over under Qt's own locks,
// which it does not see. So the task the pool runs carries nothing: it takes
// its load from the queue below, and the relay's signal carries nothing: the
// receiver takes the proposal from the load.
struct DrawLoad {
    QString url;
    int year = 0;
    int budgetMs = 0;
    std::mutex lock;                    // guards relay and proposal
    DrawProposalRelay* relay = nullptr; // the receiver's child, until it goes
    DrawProposal proposal;
    std::atomic<bool> abandoned{false}; // the receiver is gone: nobody waits
};

// The loads handed to the pool. Made once and never destroyed: a pool thread
// may still be at it while the program's statics are destroyed, and the pool's
// end is awaited under Qt's locks alone. A load ends under this lock, so that
// whoever waits here for it sees all it did, its connection closed.
struct Waiting {
    std::mutex lock;
    std::deque<std::shared_ptr<DrawLoad>> loads; // not yet taken by the pool
    int unfinished = 0;                          // not yet ended
    std::condition_variable ended;
};
Waiting& waiting()
{
    static Waiting* const w = new Waiting;
    return *w;
}

// Set as the application object goes: a load still running stops at once and
// none starts, and the program waits here until they have ended. The toolkit
// calls its post routines first in the application object's destructor, while
// it still delivers events and before it waits for the pool's threads.
std::atomic<bool> g_quitting{false};
constexpr int kQuitWaitMs = 2000; // a load ends within a few tens of milliseconds
void quitLoads()
{
    g_quitting = true;
    waitForDrawLoads(kQuitWaitMs);
}

void runWaitingLoad()
{
    std::shared_ptr<DrawLoad> load;
    {
        Waiting& w = waiting();
        const std::lock_guard guard(w.lock);
        load = std::move(w.loads.front());
        w.loads.pop_front();
    }
    const QDeadlineTimer deadline(load->budgetMs);
    const StopAsked stop = [&load] { return load->abandoned.load() || g_quitting.load(); };
    DrawProposal p;
    if (const auto page = fetchPage(load->url, load->budgetMs, kMaxPageBytes, stop))
        p = proposeDraw(readDrawCells(*page, ParseBounds{kMaxParseBytes, deadline, stop}), load->year);
    if (deadline.hasExpired())
        p = DrawProposal{};
    {
        const std::lock_guard guard(load->lock);
        load->proposal = std::move(p);
        if (load->relay)
            emit load->relay->proposed();
    }
    Waiting& w = waiting();
    {
        const std::lock_guard guard(w.lock);
        --w.unfinished;
    }
    w.ended.notify_all();
}

} // namespace

void proposeDrawLater(const QString& url, int year, int budgetMs, QObject* receiver,
                      std::function<void(const DrawProposal&)> done)
{
    // The first time: the application object's end stops every load.
    static std::once_flag quitsWithTheProgram;
    std::call_once(quitsWithTheProgram, [] { qAddPostRoutine(&quitLoads); });
    auto load = std::make_shared<DrawLoad>();
    load->url = url;
    load->year = year;
    load->budgetMs = budgetMs;
    // The relay is the receiver's child: it goes with the receiver, and the
    // load, nobody waiting for it any more, stops.
    load->relay = new DrawProposalRelay;
    load->relay->setParent(receiver);
    QObject::connect(load->relay, &QObject::destroyed, [gone = std::weak_ptr<DrawLoad>(load)] {
        if (const auto l = gone.lock()) {
            const std::lock_guard guard(l->lock);
            l->relay = nullptr;
            l->abandoned = true;
        }
    });
    QObject::connect(load->relay, &DrawProposalRelay::proposed, receiver, [load, done = std::move(done)] {
        DrawProposal p;
        DrawProposalRelay* relay = nullptr;
        {
            const std::lock_guard guard(load->lock);
            p = load->proposal;
            relay = load->relay;
        }
        if (relay)
            relay->deleteLater();
        done(p);
    });
    {
        Waiting& w = waiting();
        const std::lock_guard guard(w.lock);
        w.loads.push_back(std::move(load));
        ++w.unfinished;
    }
    QThreadPool::globalInstance()->start(&runWaitingLoad);
}

bool waitForDrawLoads(int ms)
{
    Waiting& w = waiting();
    std::unique_lock guard(w.lock);
    return w.ended.wait_for(guard, std::chrono::milliseconds(ms), [&] { return w.unfinished == 0; });
}

} // namespace ost

// Loading the results page: one request after another along the same site's
// redirects, each within what is left of one deadline and one byte cap, and the
// load on a thread of the pool whose proposal comes back to the window's thread,
// broken off at once when nobody waits for it any more or the program ends.

#include "settlement/DrawPage.h"
#include "settlement/HttpGet.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace ost {

namespace {

// Whether an address is on the same site as another: the same scheme, host and
// port (a port left out is the scheme's own).
bool sameSite(const QUrl& from, const QUrl& to)
{
    const int port = from.scheme() == QLatin1String("https") ? 443 : 80;
    return to.scheme().compare(from.scheme(), Qt::CaseInsensitive) == 0
        && to.host().compare(from.host(), Qt::CaseInsensitive) == 0 && to.port(port) == from.port(port);
}

// The body as the page's bytes, marked with the byte order mark of UTF-16 when
// its Content-Type names that encoding and the body carries no mark of its own:
// the page then tells its own encoding, as a page saved as UTF-16 does.
QByteArray markedBody(const HttpAnswer& a)
{
    const QByteArray type = a.contentType.toLower();
    const qsizetype at = type.indexOf("charset=");
    if (at < 0)
        return a.body;
    QByteArray charset = type.mid(at + 8).split(';').value(0).trimmed();
    charset.replace('"', "").replace('\'', "");
    const bool marked = a.body.startsWith("\xff\xfe") || a.body.startsWith("\xfe\xff");
    if (marked || !charset.startsWith("utf-16"))
        return a.body;
    return (charset == "utf-16be" ? QByteArray("\xfe\xff") : QByteArray("\xff\xfe")) + a.body;
}

} // namespace

std::optional<QByteArray> fetchPage(const QString& url, int timeoutMs, qint64 maxBytes, const StopAsked& stop)
{
    const QUrl first(url);
    if (!first.isValid() || (first.scheme() != QLatin1String("http") && first.scheme() != QLatin1String("https")))
        return std::nullopt;
    // One deadline over the whole load: every answer along the redirects, the
    // look-ups and connections, heads and bodies.
    const QDeadlineTimer deadline(timeoutMs);
    QUrl at = first;
    for (int redirects = 0; redirects <= kMaxPageRedirects; ++redirects) {
        const auto answer = httpGet(at, deadline, maxBytes, stop);
        if (!answer)
            return std::nullopt;
        if (answer->status >= 200 && answer->status < 300)
            return markedBody(*answer);
        // Only the same site may answer for the page.
        const QUrl next = at.resolved(QUrl::fromEncoded(answer->location));
        if (answer->status < 300 || answer->status >= 400 || answer->location.isEmpty() || !sameSite(first, next))
            return std::nullopt;
        at = next;
    }
    return std::nullopt; // redirected in circles, or further than a site sends its page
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
    QElapsedTimer clock;
    clock.start();
    const StopAsked stop = [&load] { return load->abandoned.load() || g_quitting.load(); };
    DrawProposal p;
    if (const auto page = fetchPage(load->url, load->budgetMs, kMaxPageBytes, stop))
        p = proposeDraw(readDrawCells(*page), load->year);
    if (clock.elapsed() > load->budgetMs)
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

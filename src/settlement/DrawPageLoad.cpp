// Loading the results page: one request after another along the same site's
// redirects, each within what is left of one deadline and one byte cap, and the
// load on a thread of the pool whose proposal comes back to the window's thread.

#include "settlement/DrawPage.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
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

// One answer of the server, read whole.
struct Answer {
    int status = 0;
    QUrl location;          // where a redirect sends to, as the server wrote it
    QByteArray contentType; // the Content-Type header
    QByteArray body;
};

// Asks once for an address, following no redirect. Nothing when the answer is
// not whole before the deadline, fails, or is longer than maxBytes.
std::optional<Answer> askOnce(QNetworkAccessManager& nam, const QUrl& url, const QDeadlineTimer& deadline,
                              qint64 maxBytes)
{
    const qint64 left = deadline.remainingTime();
    if (left <= 0)
        return std::nullopt;
    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setTransferTimeout(int(left));
    const std::unique_ptr<QNetworkReply> reply(nam.get(req));
    // The network thread reads no further ahead than a page may be long. Without
    // a bound it keeps reading a chunked body for as long as the sender keeps it
    // coming, and hands nothing over until then.
    reply->setReadBufferSize(maxBytes);
    Answer a;
    bool tooLarge = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QIODevice::readyRead, &loop, [&] {
        a.body += reply->read(maxBytes + 1 - a.body.size());
        if (a.body.size() > maxBytes) {
            tooLarge = true;
            loop.quit();
        }
    });
    timer.start(int(left));
    if (!reply->isFinished())
        loop.exec();
    if (!reply->isFinished() || tooLarge) {
        reply->abort();
        return std::nullopt;
    }
    a.body += reply->read(maxBytes + 1 - a.body.size());
    if (reply->error() != QNetworkReply::NoError || a.body.size() > maxBytes)
        return std::nullopt;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    a.contentType = reply->rawHeader("Content-Type");
    return a;
}

// The body as the page's bytes, marked with the byte order mark of UTF-16 when
// its Content-Type names that encoding and the body carries no mark of its own:
// the page then tells its own encoding, as a page saved as UTF-16 does.
QByteArray markedBody(const Answer& a)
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

std::optional<QByteArray> fetchPage(const QString& url, int timeoutMs, qint64 maxBytes)
{
    const QUrl first(url);
    if (!first.isValid() || (first.scheme() != QLatin1String("http") && first.scheme() != QLatin1String("https")))
        return std::nullopt;
    const QDeadlineTimer deadline(timeoutMs);
    QNetworkAccessManager nam;
    QUrl at = first;
    for (int redirects = 0; redirects <= kMaxPageRedirects; ++redirects) {
        const auto answer = askOnce(nam, at, deadline, maxBytes);
        if (!answer)
            return std::nullopt;
        if (answer->status >= 200 && answer->status < 300)
            return markedBody(*answer);
        // Only the same site may answer for the page.
        const QUrl next = at.resolved(answer->location);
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
    DrawProposalRelay* relay = nullptr;
    std::mutex lock; // guards proposal
    DrawProposal proposal;
};

// The loads handed to the pool and not yet taken. Made once and never
// destroyed: a pool thread may still be at it while the program's statics are
// destroyed, and the pool's end is awaited under Qt's locks alone.
struct Waiting {
    std::mutex lock;
    std::deque<std::shared_ptr<DrawLoad>> loads;
};
Waiting& waiting()
{
    static Waiting* const w = new Waiting;
    return *w;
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
    DrawProposal p;
    if (const auto page = fetchPage(load->url, load->budgetMs))
        p = proposeDraw(readDrawCells(*page), load->year);
    if (clock.elapsed() > load->budgetMs)
        p = DrawProposal{};
    {
        const std::lock_guard guard(load->lock);
        load->proposal = std::move(p);
    }
    emit load->relay->proposed();
    load->relay->deleteLater();
}

} // namespace

void proposeDrawLater(const QString& url, int year, int budgetMs, QObject* receiver,
                      std::function<void(const DrawProposal&)> done)
{
    auto load = std::make_shared<DrawLoad>();
    load->url = url;
    load->year = year;
    load->budgetMs = budgetMs;
    // The relay lives on the receiver's thread; the connection ends with the
    // receiver, so a late proposal reaches no one.
    load->relay = new DrawProposalRelay;
    load->relay->moveToThread(receiver->thread());
    QObject::connect(load->relay, &DrawProposalRelay::proposed, receiver, [load, done = std::move(done)] {
        DrawProposal p;
        {
            const std::lock_guard guard(load->lock);
            p = load->proposal;
        }
        done(p);
    });
    {
        Waiting& w = waiting();
        const std::lock_guard guard(w.lock);
        w.loads.push_back(std::move(load));
    }
    QThreadPool::globalInstance()->start(&runWaitingLoad);
}

} // namespace ost

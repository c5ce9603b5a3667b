// One GET on a socket of its own: the look-up on a thread that may be left
// behind, the connection made without blocking, the answer read through the
// toolkit's socket (and its TLS) in slices of one deadline.

#include "settlement/HttpGet.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ost {

namespace {

constexpr int kSliceMs = 25;              // the longest wait between two questions whether to stop
constexpr qint64 kMaxChunkLine = 1024;    // a chunk's size line
constexpr qint64 kReadAheadBytes = 65536; // what the socket holds unread

// What is left of the deadline, in slices, and whether to go on.
class Waits {
public:
    Waits(const QDeadlineTimer& deadline, const StopAsked& stop) : deadline_(deadline), stop_(stop) {}
    bool go() const { return !deadline_.hasExpired() && !(stop_ && stop_()); }
    int slice() const
    {
        const qint64 left = deadline_.remainingTime();
        return left < 0 ? kSliceMs : int(std::min<qint64>(left, kSliceMs));
    }

private:
    QDeadlineTimer deadline_;
    const StopAsked& stop_;
};

struct Address {
    sockaddr_storage address{};
    socklen_t length = 0;
    int family = 0;
};

std::vector<Address> addressesOf(const addrinfo* list)
{
    std::vector<Address> out;
    for (const addrinfo* a = list; a; a = a->ai_next)
        if (a->ai_addrlen <= sizeof(sockaddr_storage)) {
            Address address;
            std::memcpy(&address.address, a->ai_addr, a->ai_addrlen);
            address.length = a->ai_addrlen;
            address.family = a->ai_family;
            out.push_back(address);
        }
    return out;
}

// A look-up handed to a thread of its own. The thread cannot be broken off:
// when nobody waits for it any more it ends by itself and drops its answer.
struct Lookup {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::vector<Address> addresses;
};

std::vector<Address> lookUp(const std::string& host, quint16 port, const Waits& waits)
{
    const std::string service = std::to_string(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV; // an address as such needs no look-up
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) == 0) {
        std::vector<Address> addresses = addressesOf(found);
        ::freeaddrinfo(found);
        return addresses;
    }
    hints.ai_flags = AI_ADDRCONFIG | AI_NUMERICSERV;
    if (!waits.go())
        return {};
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, host, service, hints] {
        addrinfo* list = nullptr;
        std::vector<Address> addresses;
        if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &list) == 0) {
            addresses = addressesOf(list);
            ::freeaddrinfo(list);
        }
        const std::lock_guard guard(lookup->lock);
        lookup->addresses = std::move(addresses);
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();
    std::unique_lock guard(lookup->lock);
    while (!lookup->finished && waits.go())
        lookup->done.wait_for(guard, std::chrono::milliseconds(waits.slice()));
    return lookup->finished ? std::move(lookup->addresses) : std::vector<Address>{};
}

// Whether a connection begun without blocking was made.
bool connected(int fd, const Waits& waits)
{
    while (waits.go()) {
        pollfd p{fd, POLLOUT, 0};
        const int n = ::poll(&p, 1, waits.slice());
        if (n < 0 && errno != EINTR)
            return false;
        if (n > 0) {
            int error = 0;
            socklen_t size = sizeof error;
            return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
    }
    return false;
}

// A connection to the first of the addresses that takes one; -1 for none.
int connectTo(const std::vector<Address>& addresses, const Waits& waits)
{
    for (const Address& a : addresses) {
        if (!waits.go())
            break;
        const int fd = ::socket(a.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&a.address), a.length) == 0
            || (errno == EINPROGRESS && connected(fd, waits)))
            return fd;
        ::close(fd);
    }
    return -1;
}

// The toolkit's socket on the connection, encrypted for https, the
// certificate checked against the host's name.
std::unique_ptr<QTcpSocket> socketOn(int fd, bool tls, const QString& host, const Waits& waits)
{
    std::unique_ptr<QTcpSocket> socket;
    QSslSocket* ssl = nullptr;
    if (tls && QSslSocket::supportsSsl()) {
        auto encrypted = std::make_unique<QSslSocket>();
        ssl = encrypted.get();
        socket = std::move(encrypted);
    } else if (!tls) {
        socket = std::make_unique<QTcpSocket>();
    }
    if (!socket || !socket->setSocketDescriptor(fd)) {
        ::close(fd);
        return nullptr;
    }
    socket->setReadBufferSize(kReadAheadBytes);
    if (!ssl)
        return socket;
    ssl->setPeerVerifyName(host);
    ssl->startClientEncryption();
    while (!ssl->isEncrypted()) {
        if (!waits.go() || ssl->state() != QAbstractSocket::ConnectedState)
            return nullptr;
        ssl->waitForEncrypted(waits.slice());
    }
    return socket;
}

bool send(QTcpSocket& socket, const QByteArray& request, const Waits& waits)
{
    if (socket.write(request) != request.size())
        return false;
    while (socket.bytesToWrite() > 0) {
        if (!waits.go() || socket.state() != QAbstractSocket::ConnectedState)
            return false;
        socket.waitForBytesWritten(waits.slice());
    }
    return true;
}

// The answer's bytes as they come, never read further ahead than asked.
class Incoming {
public:
    Incoming(QTcpSocket& socket, const Waits& waits) : socket_(socket), waits_(waits) {}

    // A line without its end, of at most limit bytes; nothing when it is longer
    // or not whole in time.
    std::optional<QByteArray> line(qint64 limit)
    {
        for (;;) {
            const qsizetype end = held_.indexOf('\n');
            if (end > limit || (end < 0 && held_.size() > limit))
                return std::nullopt;
            if (end >= 0) {
                QByteArray line = held_.left(end);
                held_.remove(0, end + 1);
                if (line.endsWith('\r'))
                    line.chop(1);
                return line;
            }
            if (!more(limit + 1 - held_.size()))
                return std::nullopt;
        }
    }

    // Appends exactly n bytes to body; false when they do not come in time.
    bool take(QByteArray& body, qint64 n)
    {
        while (n > 0) {
            if (held_.isEmpty() && !more(n))
                return false;
            const qsizetype k = qsizetype(std::min<qint64>(n, held_.size()));
            body += held_.left(k);
            held_.remove(0, k);
            n -= k;
        }
        return true;
    }

    // Appends to body what comes until the server closes the connection;
    // false when it is more than limit bytes in all or does not end in time.
    bool takeToTheEnd(QByteArray& body, qint64 limit)
    {
        for (;;) {
            body += held_;
            held_.clear();
            if (body.size() > limit)
                return false;
            if (!more(limit + 1 - body.size()))
                return ended_;
        }
    }

private:
    // Reads at most atMost more bytes: false when none come in time, or the
    // server has closed the connection (then ended_).
    bool more(qint64 atMost)
    {
        for (;;) {
            if (socket_.bytesAvailable() > 0) {
                held_ += socket_.read(std::max<qint64>(atMost, 1));
                return true;
            }
            if (socket_.state() != QAbstractSocket::ConnectedState) {
                ended_ = true;
                return false;
            }
            if (!waits_.go())
                return false;
            socket_.waitForReadyRead(waits_.slice());
        }
    }

    QTcpSocket& socket_;
    const Waits& waits_;
    QByteArray held_;
    bool ended_ = false;
};

struct Head {
    int status = 0;
    QByteArray location, contentType, contentEncoding, transferEncoding;
    std::optional<QByteArray> contentLength;
};

// The header fields up to the empty line, within what is left of budget.
bool readFields(Incoming& in, qint64& budget, Head& head)
{
    for (;;) {
        const auto line = in.line(budget);
        if (!line)
            return false;
        budget -= line->size() + 2;
        if (line->isEmpty())
            return budget >= 0;
        const qsizetype colon = line->indexOf(':');
        if (colon <= 0)
            return false;
        const QByteArray name = line->left(colon).trimmed().toLower();
        const QByteArray value = line->mid(colon + 1).trimmed();
        if (name == "location")
            head.location = value;
        else if (name == "content-type")
            head.contentType = value;
        else if (name == "content-encoding")
            head.contentEncoding = value.toLower();
        else if (name == "transfer-encoding")
            head.transferEncoding = value.toLower();
        else if (name == "content-length") {
            if (head.contentLength && *head.contentLength != value)
                return false; // two lengths: which one is the body's?
            head.contentLength = value;
        }
    }
}

// The status line and the header fields, after any interim answer (1xx).
std::optional<Head> readHead(Incoming& in)
{
    qint64 budget = kMaxHeadBytes;
    for (;;) {
        const auto status = in.line(budget);
        if (!status)
            return std::nullopt;
        budget -= status->size() + 2;
        bool ok = false;
        Head head;
        head.status = status->split(' ').value(1).toInt(&ok);
        if (!status->startsWith("HTTP/1.") || !ok || head.status < 100 || head.status > 999
            || !readFields(in, budget, head) || head.status == 101)
            return std::nullopt;
        if (head.status >= 200)
            return head;
    }
}

std::optional<QByteArray> readChunked(Incoming& in, qint64 maxBody)
{
    QByteArray body;
    for (;;) {
        const auto sizeLine = in.line(kMaxChunkLine);
        if (!sizeLine)
            return std::nullopt;
        bool ok = false;
        const qint64 size = sizeLine->split(';').value(0).trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0 || size > maxBody - body.size())
            return std::nullopt;
        if (size == 0)
            break;
        const auto end = in.take(body, size) ? in.line(2) : std::nullopt;
        if (!end || !end->isEmpty())
            return std::nullopt;
    }
    Head trailer;
    qint64 budget = kMaxHeadBytes;
    if (!readFields(in, budget, trailer))
        return std::nullopt;
    return body;
}

std::optional<QByteArray> readBody(Incoming& in, const Head& head, qint64 maxBody)
{
    if (!head.contentEncoding.isEmpty() && head.contentEncoding != "identity")
        return std::nullopt; // asked for as it is: an encoded body is not the page
    if (head.status == 204 || head.status == 205)
        return QByteArray();
    if (!head.transferEncoding.isEmpty())
        return head.transferEncoding == "chunked" ? readChunked(in, maxBody) : std::nullopt;
    QByteArray body;
    if (head.contentLength) {
        bool ok = false;
        const qint64 length = head.contentLength->toLongLong(&ok);
        if (!ok || length < 0 || length > maxBody || !in.take(body, length))
            return std::nullopt;
        return body;
    }
    if (!in.takeToTheEnd(body, maxBody))
        return std::nullopt;
    return body;
}

QByteArray requestFor(const QUrl& url, bool tls)
{
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() >= 0 && url.port() != (tls ? 443 : 80))
        host += ':' + QByteArray::number(url.port());
    return "GET " + target + " HTTP/1.1\r\nHost: " + host
        + "\r\nUser-Agent: Mozilla/5.0\r\nAccept: text/html,*/*\r\nAccept-Encoding: identity\r\n"
          "Connection: close\r\n\r\n";
}

} // namespace

std::optional<HttpAnswer> httpGet(const QUrl& url, const QDeadlineTimer& deadline, qint64 maxBody,
                                  const StopAsked& stop)
{
    const bool tls = url.scheme() == QLatin1String("https");
    if ((!tls && url.scheme() != QLatin1String("http")) || url.host().isEmpty())
        return std::nullopt;
    const Waits waits(deadline, stop);
    const quint16 port = quint16(url.port(tls ? 443 : 80));
    const int fd = connectTo(lookUp(url.host(QUrl::FullyEncoded).toStdString(), port, waits), waits);
    if (fd < 0)
        return std::nullopt;
    const std::unique_ptr<QTcpSocket> socket = socketOn(fd, tls, url.host(), waits);
    if (!socket || !send(*socket, requestFor(url, tls), waits))
        return std::nullopt;
    Incoming in(*socket, waits);
    const auto head = readHead(in);
    if (!head)
        return std::nullopt;
    HttpAnswer answer{head->status, head->location, head->contentType, {}};
    if (head->status < 200 || head->status >= 300)
        return answer; // the caller follows or refuses it: its body is not the page
    auto body = readBody(in, *head, maxBody);
    if (!body)
        return std::nullopt;
    answer.body = std::move(*body);
    return answer;
}

} // namespace ost

#pragma once
// A web proxy on 127.0.0.1, as an office's proxy: a request for an http
// address ("GET http://host/path") is answered by the proxy itself with the
// page it was given, and a CONNECT to host:port is tunnelled to that port on
// 127.0.0.1, whatever the host, so that an https site of the tests is reached
// through it. It notes the first line of every request it took. Each
// connection is served on a thread of its own, with the system's sockets.

#include <QByteArray>
#include <QList>
#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ost::test {

class ProxyServer {
public:
    explicit ProxyServer(QByteArray page) : page_(std::move(page))
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof at;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&at), length) != 0 || ::listen(fd_, 16) != 0)
            return;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &length);
        port_ = ntohs(at.sin_port);
        acceptor_ = std::thread([this] { acceptAll(); });
    }
    ~ProxyServer()
    {
        stop_ = true;
        // Connections are served on threads that the acceptor starts: it ends
        // first, so their list no longer grows while they are joined.
        if (acceptor_.joinable())
            acceptor_.join();
        for (std::thread& t : served_)
            t.join();
        ::close(fd_);
    }
    ProxyServer(const ProxyServer&) = delete;
    ProxyServer& operator=(const ProxyServer&) = delete;

    QByteArray address() const { return "http://127.0.0.1:" + QByteArray::number(port_); }
    QList<QByteArray> requests() const
    {
        const std::lock_guard guard(lock_);
        return requests_;
    }

private:
    void acceptAll()
    {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c >= 0)
                served_.emplace_back([this, c] { serve(c); });
        }
    }

    // Reads up to the end of the request's head; what came after it stays in rest.
    bool readHead(int c, QByteArray& head, QByteArray& rest)
    {
        char buf[4096];
        while (!stop_) {
            const qsizetype end = rest.indexOf("\r\n\r\n");
            if (end >= 0) {
                head = rest.left(end + 4);
                rest.remove(0, end + 4);
                return true;
            }
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0)
                return false;
            rest.append(buf, n);
        }
        return false;
    }

    static void sendAll(int fd, const QByteArray& bytes)
    {
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += n;
        }
    }

    void serve(int c)
    {
        QByteArray head, rest;
        if (readHead(c, head, rest)) {
            const QByteArray line = head.left(head.indexOf("\r\n"));
            {
                const std::lock_guard guard(lock_);
                requests_.append(line);
            }
            if (line.startsWith("CONNECT "))
                tunnel(c, line.split(' ').value(1), rest);
            else
                sendAll(c, "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                               + QByteArray::number(page_.size()) + "\r\nConnection: close\r\n\r\n" + page_);
        }
        ::close(c);
    }

    void tunnel(int c, const QByteArray& hostPort, const QByteArray& early)
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(quint16(hostPort.mid(hostPort.lastIndexOf(':') + 1).toUInt()));
        if (::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            sendAll(c, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
            ::close(s);
            return;
        }
        sendAll(c, "HTTP/1.1 200 Connection established\r\n\r\n");
        sendAll(s, early);
        char buf[16384];
        while (!stop_) {
            pollfd p[2] = {{c, POLLIN, 0}, {s, POLLIN, 0}};
            if (::poll(p, 2, 20) <= 0)
                continue;
            const int from = (p[0].revents != 0) ? c : s;
            const ssize_t n = ::read(from, buf, sizeof buf);
            if (n <= 0)
                break;
            sendAll(from == c ? s : c, QByteArray(buf, n));
        }
        ::close(s);
    }

    QByteArray page_;
    int fd_ = -1;
    quint16 port_ = 0;
    std::thread acceptor_;
    std::vector<std::thread> served_; // the acceptor's alone while it runs
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;
    QList<QByteArray> requests_;
};

} // namespace ost::test

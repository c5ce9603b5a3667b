#pragma once
// A server on the loopback that answers every connection with bytes written
// out in full (status line, headers, body, as a test gives them) and then ends
// the connection as the test says: closed, or reset as a dropped connection
// is. It can listen on 127.0.0.1 or on ::1, and on a port given (to share one
// with a server of the other address family). It serves on a thread of its
// own, with the system's sockets, as a remote server does.

#include <QByteArray>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace ost::test {

class ScriptedServer {
public:
    enum class End { Close, Reset };
    enum class Family { V4, V6 };

    ScriptedServer(QByteArray answer, End end = End::Close, Family family = Family::V4, quint16 port = 0)
        : answer_(std::move(answer)), end_(end)
    {
        fd_ = ::socket(family == Family::V4 ? AF_INET : AF_INET6, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_storage at{};
        socklen_t length = 0;
        if (family == Family::V4) {
            auto* a = reinterpret_cast<sockaddr_in*>(&at);
            a->sin_family = AF_INET;
            a->sin_port = htons(port);
            a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof(sockaddr_in);
        } else {
            ::setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
            auto* a = reinterpret_cast<sockaddr_in6*>(&at);
            a->sin6_family = AF_INET6;
            a->sin6_port = htons(port);
            a->sin6_addr = in6addr_loopback;
            length = sizeof(sockaddr_in6);
        }
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&at), length) != 0 || ::listen(fd_, 16) != 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &length);
        port_ = ntohs(family == Family::V4 ? reinterpret_cast<sockaddr_in*>(&at)->sin_port
                                           : reinterpret_cast<sockaddr_in6*>(&at)->sin6_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~ScriptedServer()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    bool listening() const { return fd_ >= 0; }
    quint16 port() const { return port_; }
    int answered() const { return answered_; }

private:
    void serve()
    {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0)
                continue;
            answer(c);
        }
    }

    void answer(int c)
    {
        QByteArray request;
        char buf[4096];
        while (!request.contains("\r\n\r\n") && !stop_) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0)
                break;
            request.append(buf, n);
        }
        for (qsizetype sent = 0; sent < answer_.size();) {
            const ssize_t n = ::send(c, answer_.constData() + sent, size_t(answer_.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += n;
        }
        if (end_ == End::Reset) {
            // What was sent reaches the client first, as it would over a
            // connection that drops in the middle of a page.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const linger now{1, 0}; // closing sends a reset, not the end of the stream
            ::setsockopt(c, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        } else {
            ::shutdown(c, SHUT_WR);
        }
        ::close(c);
        ++answered_;
    }

    QByteArray answer_;
    End end_;
    int fd_ = -1;
    quint16 port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> answered_{0};
};

} // namespace ost::test

#pragma once
// An HTTP server on 127.0.0.1 whose page never ends, for the results page tests
// of the loader's byte cap and time limit. It runs on a thread of its own, as a
// remote server does, so it sends as fast as the loader takes.

#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace ost::test {

// How the endless page is sent: in chunks, under a length it never reaches,
// without a length until the connection closes, or one byte at a time; or
// its headers never end, sent as fast as they are taken or a byte at a time;
// or nothing at all is answered.
enum class Endless { Chunked, LongerThanSent, UntilClosed, Dripping, Headers, DrippingHeaders, Silent };

// Serves the endless page to the first client, whatever it asks for, until the
// client hangs up or kBytes (kDrips bytes when dripping) are sent, so that a
// client that never stops reading still ends; silent, until the client hangs
// up or kWaitMs have passed.
class EndlessServer {
public:
    static constexpr qint64 kBytes = 64 * 1024 * 1024;
    static constexpr int kDrips = 1000; // one every 10 ms

    explicit EndlessServer(Endless how)
    {
        std::promise<quint16> port;
        std::future<quint16> listening = port.get_future();
        thread_ = std::thread([this, how, &port] { serve(how, port); });
        port_ = listening.get();
    }
    ~EndlessServer() { stop(); }
    EndlessServer(const EndlessServer&) = delete;
    EndlessServer& operator=(const EndlessServer&) = delete;

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/85122/kj/2026.html").arg(port_); }

    // Waits for the server's end: whether it sent all it had, the client never
    // having hung up.
    bool sentAll()
    {
        stop();
        return sentAll_;
    }

private:
    static constexpr int kWaitMs = 10000;

    void stop()
    {
        if (thread_.joinable())
            thread_.join();
    }

    static bool dripping(Endless how) { return how == Endless::Dripping || how == Endless::DrippingHeaders; }

    static QByteArray head(Endless how)
    {
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n";
        if (how == Endless::Headers || how == Endless::DrippingHeaders)
            return head; // the headers go on from here
        if (how == Endless::Chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else if (how == Endless::LongerThanSent)
            head += "Content-Length: " + QByteArray::number(kBytes * 4) + "\r\n";
        return head + "\r\n";
    }

    void serve(Endless how, std::promise<quint16>& port)
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        port.set_value(server.serverPort());
        if (!server.waitForNewConnection(kWaitMs))
            return;
        const std::unique_ptr<QTcpSocket> s(server.nextPendingConnection());
        QByteArray request;
        while (!request.contains("\r\n\r\n") && s->waitForReadyRead(kWaitMs))
            request += s->readAll();
        if (how == Endless::Silent) {
            s->waitForDisconnected(kWaitMs);
            sentAll_ = s->state() == QAbstractSocket::ConnectedState;
            return;
        }
        s->write(head(how));
        const QByteArray filler(16 * 1024, '<');
        const QByteArray piece = how == Endless::Dripping ? QByteArray("<")
            : how == Endless::DrippingHeaders             ? QByteArray("a")
            : how == Endless::Headers                     ? "X-Filler: " + QByteArray(filler.size(), 'a') + "\r\n"
            : how == Endless::Chunked ? QByteArray::number(filler.size(), 16) + "\r\n" + filler + "\r\n"
                                      : filler;
        const qint64 all = dripping(how) ? kDrips : kBytes;
        qint64 sent = 0;
        while (sent < all && s->state() == QAbstractSocket::ConnectedState) {
            s->write(piece);
            sent += how == Endless::Chunked ? filler.size() : piece.size();
            if (!s->waitForBytesWritten(kWaitMs))
                break;
            if (dripping(how))
                QThread::msleep(10);
        }
        sentAll_ = sent >= all && s->state() == QAbstractSocket::ConnectedState;
    }

    std::thread thread_;
    quint16 port_ = 0;
    std::atomic<bool> sentAll_ = false;
};

} // namespace ost::test

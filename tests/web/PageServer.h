#pragma once
// A small HTTP server on 127.0.0.1 for the web page tests, plain or over
// TLS. It serves on a thread of its own, as a remote server does, so that it
// answers while the test's own thread waits for the page.

#include <QByteArray>
#include <QEventLoop>
#include <QSslConfiguration>
#include <QSslServer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace ost::test {

// Serves fixed pages by path on 127.0.0.1, as UTF-8 HTML unless typed otherwise;
// a path of redirects answers 302 with its address ("{base}" and "{port}"
// standing for the server's own); an unknown path answers 404. Given a TLS
// configuration (its certificate and key), it serves over TLS.
class PageServer {
public:
    explicit PageServer(std::map<QByteArray, QByteArray> pages, std::optional<QSslConfiguration> tls = {})
        : pages_(std::move(pages)), tls_(tls.has_value())
    {
        std::promise<quint16> listening;
        std::future<quint16> port = listening.get_future();
        thread_.reset(QThread::create([this, &listening, &tls] {
            std::unique_ptr<QTcpServer> server = std::make_unique<QTcpServer>();
            if (tls) {
                auto encrypted = std::make_unique<QSslServer>();
                encrypted->setSslConfiguration(*tls);
                server = std::move(encrypted);
            }
            QObject::connect(server.get(), &QTcpServer::pendingConnectionAvailable, [this, &server] {
                while (QTcpSocket* s = server->nextPendingConnection()) {
                    QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(*s); });
                    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                }
            });
            server->listen(QHostAddress::LocalHost);
            listening.set_value(server->serverPort());
            QEventLoop loop; // until the thread is told to quit
            loop.exec();
        }));
        thread_->start();
        port_ = port.get();
    }
    ~PageServer()
    {
        thread_->quit();
        thread_->wait();
        // The thread's end is awaited under Qt's locks alone: taking the
        // server's own lock once more lets ThreadSanitizer see all it did.
        const std::lock_guard guard(lock_);
    }
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    void redirect(const QByteArray& path, const QByteArray& to)
    {
        const std::lock_guard guard(lock_);
        redirects_[path] = to;
    }
    void type(const QByteArray& path, const QByteArray& contentType)
    {
        const std::lock_guard guard(lock_);
        types_[path] = contentType;
    }
    // The server's address, by its number or by a name given for it.
    QString base(const QString& host = QStringLiteral("127.0.0.1")) const
    {
        return QStringLiteral("%1://%2:%3").arg(tls_ ? "https" : "http", host).arg(port_);
    }

private:
    void answer(QTcpSocket& s)
    {
        const QByteArray req = s.readAll();
        const QByteArray path = req.split(' ').value(1);
        const std::lock_guard guard(lock_);
        if (const auto to = redirects_.find(path); to != redirects_.end()) {
            QByteArray where = to->second;
            where.replace("{base}", base().toLatin1());
            where.replace("{port}", QByteArray::number(port_));
            s.write("HTTP/1.1 302 Found\r\nLocation: " + where + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            s.disconnectFromHost();
            return;
        }
        const auto it = pages_.find(path);
        const QByteArray body = it == pages_.end() ? QByteArray("no") : it->second;
        const QByteArray status = it == pages_.end() ? "404 Not Found" : "200 OK";
        const auto type = types_.find(path);
        s.write("HTTP/1.1 " + status + "\r\nContent-Type: "
                + (type == types_.end() ? "text/html; charset=utf-8" : type->second)
                + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        s.disconnectFromHost();
    }

    std::unique_ptr<QThread> thread_;
    quint16 port_ = 0;
    bool tls_ = false;
    std::mutex lock_; // guards the maps, which the test fills while the server runs
    std::map<QByteArray, QByteArray> pages_;
    std::map<QByteArray, QByteArray> redirects_;
    std::map<QByteArray, QByteArray> types_;
};

} // namespace ost::test

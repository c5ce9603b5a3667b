/*
 * Serves a fixed map of response bodies over HTTP on a free local port, for tests that fetch
 * result pages. Each readyRead reads the buffer, takes the request path, and answers with a
 * redirect, a page, or 404. Every reply says "Connection: close" and is followed by a disconnect.
 * redirect() and type() can be called after construction, since the maps are consulted on each
 * request.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for the results page tests.

#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <map>

namespace ost::test {

// Serves fixed pages by path on 127.0.0.1, as UTF-8 HTML unless typed otherwise;
// a path of redirects answers 302 with its address ("{base}" and "{port}"
// standing for the server's own); an unknown path answers 404.
class PageServer {
public:
    explicit PageServer(std::map<QByteArray, QByteArray> pages) : pages_(std::move(pages))
    {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray req = s->readAll();
                    // The path is the second space-separated token of "GET /path HTTP/1.1".
                    // value(1) gives an empty path when the line has no space. The whole request
                    // is taken to arrive in one read.
                    const QByteArray path = req.split(' ').value(1);
                    // Redirects are looked up before pages, so a path present in both is
                    // redirected.
                    if (const auto to = redirects_.find(path); to != redirects_.end()) {
                        QByteArray where = to->second;
                        where.replace("{base}", base().toLatin1());
                        where.replace("{port}", QByteArray::number(server_.serverPort()));
                        s->write("HTTP/1.1 302 Found\r\nLocation: " + where
                                 + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                        s->disconnectFromHost();
                        return;
                    }
                    const auto it = pages_.find(path);
                    // An unknown path answers "no" with 404 and still gets the default content
                    // type unless typed.
                    const QByteArray body = it == pages_.end() ? QByteArray("no") : it->second;
                    const QByteArray status = it == pages_.end() ? "404 Not Found" : "200 OK";
                    const auto type = types_.find(path);
                    s->write("HTTP/1.1 " + status + "\r\nContent-Type: "
                             + (type == types_.end() ? "text/html; charset=utf-8" : type->second)
                             + "\r\nContent-Length: " + QByteArray::number(body.size())
                             + "\r\nConnection: close\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
                // Each socket deletes itself once the client side has disconnected.
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        // listen() without a port lets the system choose a free one; base() reads it back.
        server_.listen(QHostAddress::LocalHost);
    }
    void redirect(const QByteArray& path, const QByteArray& to) { redirects_[path] = to; }
    void type(const QByteArray& path, const QByteArray& contentType) { types_[path] = contentType; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

private:
    QTcpServer server_;
    std::map<QByteArray, QByteArray> pages_;
    std::map<QByteArray, QByteArray> redirects_;
    std::map<QByteArray, QByteArray> types_;
};

} // namespace ost::test

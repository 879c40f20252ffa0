#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 for tests: serves fixed pages by path,
// counts the requests it gets, and can be told to stay silent so a client's
// time-out can be seen. Runs on the test's thread; the blocking GET of the
// code under test keeps the event loop turning while it waits.

#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

class HttpTestServer : public QObject {
public:
    struct Page {
        int status = 200;
        QByteArray body;
    };

    HttpTestServer() {
        QObject::connect(&m_server, &QTcpServer::newConnection, this,
                         &HttpTestServer::takeConnections);
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool listening() const { return m_server.isListening(); }
    QString baseUrl() const {
        return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort());
    }
    void setPage(const QByteArray& path, const QByteArray& body, int status = 200) {
        m_pages[path] = {status, body};
    }
    void setSilent(bool silent) { m_silent = silent; }
    int requests() const { return m_requests; }
    QList<QByteArray> paths() const { return m_paths; }

private:
    void takeConnections() {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            QObject::connect(socket, &QTcpSocket::readyRead, this,
                             [this, socket] { readRequest(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void readRequest(QTcpSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        m_buffers.remove(socket);
        ++m_requests;
        const QByteArray path = requestLine.value(1);
        m_paths.append(path);
        if (m_silent)
            return;
        const Page page = m_pages.value(path, Page{404, "not found"});
        socket->write("HTTP/1.0 " + QByteArray::number(page.status) + " X\r\n" +
                      "Content-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                      QByteArray::number(page.body.size()) + "\r\nConnection: close\r\n\r\n" +
                      page.body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QByteArray, Page> m_pages;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    bool m_silent = false;
    int m_requests = 0;
    QList<QByteArray> m_paths;
};

#include "http/HttpConnection.h"

#include "support/Await.h"
#include "support/ScriptedServer.h"
#include "support/TestCertificates.h"
#include "support/TlsListener.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace nimbrelle;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace TestCertificates;
using Kind = TransportError::Kind;
using Script = ScriptedServer::Script;

namespace {

struct Outcome {
    std::optional<Kind> failure;
    int status = 0;
    QByteArray body;
};

void PrintTo(const Outcome &outcome, std::ostream *out)
{
    *out << outcome.status << ' ' << outcome.body.constData() << " failure "
         << (outcome.failure ? static_cast<int>(*outcome.failure) : -1);
}

bool operator==(const Outcome &a, const Outcome &b)
{
    return a.failure == b.failure && a.status == b.status && a.body == b.body;
}

class Variable {
public:
    Variable(const char *name, const QByteArray &value) : m_name(name) { qputenv(name, value); }
    ~Variable() { qunsetenv(m_name); }
    Q_DISABLE_COPY_MOVE(Variable)

private:
    const char *m_name;
};

/// A proxy that connects its clients through.
class TunnelProxy : public QTcpServer {
public:
    TunnelProxy()
    {
        connect(this, &QTcpServer::newConnection, this, [this] { serve(nextPendingConnection()); });
        listen(QHostAddress::LocalHost);
    }

    QByteArrayList asked;

private:
    void serve(QTcpSocket *client)
    {
        connect(client, &QTcpSocket::readyRead, this, [this, client] {
            if (auto *const server = client->findChild<QTcpSocket *>()) {
                server->write(client->readAll());
                return;
            }
            asked.append(client->readAll());
            auto *const server = new QTcpSocket(client);
            connect(server, &QTcpSocket::readyRead, client, [=] { client->write(server->readAll()); });
            server->connectToHost(QHostAddress::LocalHost, port);
            client->write("HTTP/1.1 200 Connected\r\n\r\n");
        });
    }

public:
    quint16 port = 0; ///< where all lead
};

class HttpConnectionTest : public testing::Test {
protected:
    HttpConnectionTest()
    {
        trust.configuration.addCaCertificate(QSslCertificate(QByteArray(validCertificate)));
    }

    QUrl urlOf(const ScriptedServer &of) const
    {
        return QUrl(
            QString(&of == &encrypted ? u"https"_s : u"http"_s) + u"://127.0.0.1:%1/a"_s.arg(of.port()));
    }
    static HttpRequest requestTo(const QUrl &url, const QByteArray &body = "body")
    {
        return {.method = "POST", .url = url, .body = body};
    }
    Outcome outcomeOf(HttpConnection &connection)
    {
        QByteArray body;
        QObject::connect(&connection, &HttpConnection::readyRead, [&] { body += connection.takeBody(); });
        EXPECT_TRUE(waitUntil([&] { return connection.isFinished(); }));
        const auto &failure = connection.failure();
        return {failure ? std::optional(failure->kind()) : std::nullopt, connection.status(),
            body + connection.takeBody()};
    }
    Outcome post(const QUrl &url, const QByteArray &body = "body", std::chrono::milliseconds silence = 20s)
    {
        HttpConnection connection(url, trust);
        connection.send(requestTo(url, body), silence);
        return outcomeOf(connection);
    }
    Outcome answered(ScriptedServer &by, const Script &script)
    {
        by.answer(script);
        return post(urlOf(by));
    }

    TlsTrust trust;
    ScriptedServer server;
    ScriptedServer encrypted{tlsListener(validCertificate, validKey)};
};

TEST_F(HttpConnectionTest, CarriesARequestOfAnySizeAndItsResponse)
{
    const QByteArray large(5'000'000, 'x');
    for (ScriptedServer *const one : {&server, &encrypted}) {
        one->handle([](const auto &request) {
            return Script::response(
                200, QByteArray::number(request.body.size()) + ' ' + request.headers.value("host"));
        });
        const QByteArray host = "127.0.0.1:" + QByteArray::number(one->port());
        EXPECT_EQ(post(urlOf(*one)), (Outcome{{}, 200, "4 " + host}));
        EXPECT_EQ(post(urlOf(*one), large), (Outcome{{}, 200, "5000000 " + host}));
        one->handle([&](const auto &) { return Script::response(200, large); });
        EXPECT_EQ(post(urlOf(*one)).body.size(), large.size());
        EXPECT_EQ(one->connections(), 3);
        EXPECT_TRUE(waitUntil([one] { return one->openConnections() == 0; }));
    }
}

TEST_F(HttpConnectionTest, HeadersWithoutEndEndTheExchangeAtOnce)
{
    for (ScriptedServer *const one : {&server, &encrypted}) {
        for (const Script &endless :
            {Script().send("HTTP/1.1 200 OK\r\n").repeat(QByteArray("X: y\r\n").repeated(1000)),
                Script().send("HTTP/1.1 200 OK\r\nX: ").repeat(QByteArray(100'000, 'x')),
                Script().repeat(QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(1000))}) {
            one->answer(endless);
            HttpConnection connection(urlOf(*one), trust);
            connection.send(requestTo(urlOf(*one)), 20s);
            EXPECT_EQ(outcomeOf(connection), (Outcome{Kind::other, 0, {}}));
            EXPECT_TRUE(connection.hasOversizedHead());
        }
        EXPECT_TRUE(waitUntil([one] { return one->openConnections() == 0; }));
    }
}

TEST_F(HttpConnectionTest, HeadersThatTrickleAreNoMovement)
{
    server.answer(Script().send("HTTP/1.1 200 OK\r\nX: ").repeat("x", 10ms));
    EXPECT_EQ(post(urlOf(server), "body", 200ms), (Outcome{Kind::timedOut, 0, {}}));
    server.answer(Script::unbounded(200).send("x").hold());
    EXPECT_EQ(post(urlOf(server), "body", 200ms), (Outcome{Kind::timedOut, 200, "x"}));
}

TEST_F(HttpConnectionTest, AServerMayCloseAtEveryStage)
{
    const QByteArray response = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbody";
    for (qsizetype i = 0; i < response.size(); ++i) {
        const Outcome outcome = answered(server, Script().send(response.first(i)).close());
        EXPECT_EQ(outcome.failure, Kind::lost) << i;
    }
    for (const qsizetype i : {0, 10, 37, 39})
        EXPECT_EQ(answered(encrypted, Script().send(response.first(i)).close()).failure, Kind::lost) << i;
    EXPECT_EQ(answered(encrypted, Script().send(response).close()), (Outcome{{}, 200, "body"}));

    QTcpServer closing;
    ASSERT_TRUE(closing.listen(QHostAddress::LocalHost));
    QObject::connect(&closing, &QTcpServer::newConnection, [&] { delete closing.nextPendingConnection(); });
    const QString address = u"://127.0.0.1:%1"_s.arg(closing.serverPort());
    EXPECT_EQ(post(QUrl(u"http"_s + address)).failure, Kind::lost);
    EXPECT_EQ(post(QUrl(u"https"_s + address)).failure, Kind::lost);
}

TEST_F(HttpConnectionTest, WhatIsWrongIsTold)
{
    EXPECT_EQ(answered(server, Script().send("SSH-2.0-x\r\n")).failure, Kind::other);
    EXPECT_EQ(post(QUrl(u"ftp://127.0.0.1/"_s)).failure, Kind::other);
    EXPECT_EQ(post(QUrl(u"http://nowhere.invalid/"_s)).failure, Kind::hostNotFound);
    EXPECT_EQ(
        post(QUrl(u"https://127.0.0.1:%1"_s.arg(server.port())), "body", 300ms).failure, Kind::timedOut);
    trust = {};
    EXPECT_EQ(post(urlOf(encrypted)).failure, Kind::tls);
    const ScriptedServer expired(tlsListener(expiredCertificate, expiredKey));
    trust.configuration.addCaCertificate(QSslCertificate(QByteArray(expiredCertificate)));
    EXPECT_EQ(post(QUrl(u"https://127.0.0.1:%1"_s.arg(expired.port()))).failure, Kind::tls);
    EXPECT_TRUE(encrypted.requests().isEmpty() && expired.requests().isEmpty());
}

TEST_F(HttpConnectionTest, ARefusalIsReadBeforeTheRequestIsSentWhole)
{
    QTcpServer refusing;
    ASSERT_TRUE(refusing.listen(QHostAddress::LocalHost));
    QObject::connect(&refusing, &QTcpServer::newConnection, [&] {
        QTcpSocket *const socket = refusing.nextPendingConnection();
        socket->setReadBufferSize(1024); // and it reads no more
        socket->write("HTTP/1.1 413 Too Large\r\nContent-Length: 4\r\n\r\nlong");
    });
    EXPECT_EQ(post(QUrl(u"http://127.0.0.1:%1"_s.arg(refusing.serverPort())), QByteArray(50'000'000, 'x')),
        (Outcome{{}, 413, "long"}));
}

TEST_F(HttpConnectionTest, NothingIsSentBeforeTheRequestNorToAServerThatSpeaksFirst)
{
    for (ScriptedServer *const one : {&server, &encrypted}) {
        one->handle([](const auto &) { return Script::response(200, "ok"); });
        HttpConnection connection(urlOf(*one), trust), given(urlOf(*one), trust);
        connection.begin();
        given.begin();
        ASSERT_TRUE(waitUntil([one] { return one->openConnections() == 2; }));
        EXPECT_EQ(one->bytesReceived(), 0);
        connection.send(requestTo(urlOf(*one)), 20s);
        EXPECT_EQ(outcomeOf(connection).body, "ok");
        one->endConnections(ScriptedServer::Goodbye::close);
        EXPECT_TRUE(waitUntil([&] { return !given.isUsable(); }));
        given.send(requestTo(urlOf(*one)), 20s);
        EXPECT_EQ(outcomeOf(given).failure, Kind::lost);
        EXPECT_EQ(one->requests().size(), 1);
    }
    QTcpServer talkative;
    ASSERT_TRUE(talkative.listen(QHostAddress::LocalHost));
    QObject::connect(&talkative, &QTcpServer::newConnection,
        [&] { talkative.nextPendingConnection()->write("HTTP/1.1 408 Late\r\n\r\n"); });
    HttpConnection connection(QUrl(u"http://127.0.0.1:%1"_s.arg(talkative.serverPort())));
    connection.begin();
    EXPECT_EQ(outcomeOf(connection), (Outcome{Kind::lost, 0, {}}));
}

TEST_F(HttpConnectionTest, GoesByTheProxyOfTheSystem)
{
    ScriptedServer forwarder;
    forwarder.handle([](const auto &) { return Script::response(200, "by proxy"); });
    TunnelProxy tunnel;
    trust.isServer = [](const QSslCertificate &) { return true; };
    tunnel.port = encrypted.port();
    encrypted.handle([](const auto &) { return Script::response(200, "through"); });
    {
        const Variable plain(
            "http_proxy", "http://user:word@127.0.0.1:" + QByteArray::number(forwarder.port()));
        const Variable tls("https_proxy", "http://127.0.0.1:" + QByteArray::number(tunnel.serverPort()));
        EXPECT_EQ(post(QUrl(u"http://host.invalid:81/a?b"_s)).body, "by proxy");
        EXPECT_EQ(post(QUrl(u"https://host.invalid/a"_s)).body, "through");
        const Variable none("no_proxy", "127.0.0.1");
        EXPECT_EQ(answered(server, Script::response(200, "direct")).body, "direct");
    }
    const auto &asked = forwarder.requests().first();
    EXPECT_EQ(asked.target, "http://host.invalid:81/a?b");
    EXPECT_EQ(asked.headers.value("host"), "host.invalid:81");
    EXPECT_EQ(asked.headers.value("proxy-authorization"), "Basic dXNlcjp3b3Jk");
    ASSERT_EQ(tunnel.asked.size(), 1);
    EXPECT_TRUE(tunnel.asked.first().startsWith("CONNECT host.invalid:443 HTTP/1.1\r\n"));

    tunnel.close();
    const Variable plain("http_proxy", "http://127.0.0.1:" + QByteArray::number(tunnel.serverPort()));
    const Variable tls("https_proxy", "http://127.0.0.1:" + QByteArray::number(tunnel.serverPort()));
    EXPECT_EQ(post(QUrl(u"http://host.invalid/"_s)).failure, Kind::proxy);
    EXPECT_EQ(post(QUrl(u"https://host.invalid/"_s)).failure, Kind::proxy);
}

TEST_F(HttpConnectionTest, OnlyTheServerOfThatNameIsTrusted)
{
    ScriptedServer named(tlsListener(namedCertificate, validKey));
    named.handle([](const auto &) { return Script::response(200, "named"); });
    trust = {};
    trust.configuration.addCaCertificate(QSslCertificate(QByteArray(namedCertificate)));
    EXPECT_EQ(post(QUrl(u"https://localhost:%1/"_s.arg(named.port()))), (Outcome{{}, 200, "named"}))
        << "though the socket knows only the address";
    EXPECT_EQ(post(QUrl(u"https://127.0.0.1:%1/"_s.arg(named.port()))).failure, Kind::tls);
    EXPECT_EQ(named.requests().size(), 1);
}

TEST_F(HttpConnectionTest, ReachesAnAddressOfTheSixthVersion)
{
    QTcpServer sixth;
    if (!sixth.listen(QHostAddress::LocalHostIPv6))
        GTEST_SKIP() << "this machine has none";
    QByteArray received;
    QObject::connect(&sixth, &QTcpServer::newConnection, [&] {
        QTcpSocket *const socket = sixth.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, [&received, socket] {
            received += socket->readAll();
            socket->write("HTTP/1.1 204 None\r\n\r\n");
        });
    });
    const QByteArray host = "[::1]:" + QByteArray::number(sixth.serverPort());
    EXPECT_EQ(post(QUrl(u"http://"_s + QString::fromLatin1(host))).status, 204);
    EXPECT_TRUE(received.contains("\r\nHost: " + host + "\r\n")) << received.constData();
}

TEST_F(HttpConnectionTest, MayBeDestroyedAtAnyTime)
{
    const Script reply = Script::unbounded(200).send("one").hold();
    for (ScriptedServer *const one : {&server, &encrypted}) {
        for (const auto signal : {&HttpConnection::readyRead, &HttpConnection::finished}) {
            one->answer(signal == &HttpConnection::finished ? Script::response(200, "whole") : reply);
            auto connection = std::make_unique<HttpConnection>(urlOf(*one), trust);
            QObject::connect(connection.get(), signal, [&connection] { connection.reset(); });
            connection->send(requestTo(urlOf(*one)), 20s);
            EXPECT_TRUE(waitUntil([&connection] { return !connection; }));
        }
        // And at each turn of the event loop between its beginning and its end.
        bool isDone = false;
        for (int turns = 0; !isDone; ++turns) {
            one->answer(reply);
            HttpConnection connection(urlOf(*one), trust);
            connection.send(requestTo(urlOf(*one)), 20s);
            for (int i = 0; i < turns; ++i)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            isDone = connection.status() == 200;
            if (turns % 2 == 1)
                connection.abort();
        }
        EXPECT_TRUE(waitUntil([one] { return one->openConnections() == 0; }));
    }
}

} // namespace

#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}

namespace zepra::pix::test {

// Keys and certificates made for the run by the openssl tool: a CA that signs
// the server's and a client's certificate, and a second CA with its own
// client, which the server does not trust.
class TestPki {
public:
    static const TestPki &instance();

    QString caFile() const { return path("ca.pem"); }
    QString otherCaFile() const { return path("other-ca.pem"); }
    QString serverCert() const { return path("server.pem"); }
    QString serverKey() const { return path("server.key"); }
    QString clientCert() const { return path("client.pem"); }
    QString clientKey() const { return path("client.key"); }
    QString clientPfx() const { return path("client.pfx"); }
    QByteArray clientPfxPassword() const { return "pfx-senha-de-teste"; }
    QString strangerCert() const { return path("stranger.pem"); }
    QString strangerKey() const { return path("stranger.key"); }
    QByteArray read(const QString &file) const;
    QString error() const { return m_error; }

private:
    TestPki();
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    bool run(const QStringList &args);

    QTemporaryDir m_dir;
    QString m_error;
};

struct RecordedRequest {
    QString method;
    QString path;
    QMap<QString, QString> params;
    QMap<QString, QString> headers; // names in lower case
    QByteArray body;
    bool clientCertificate = false;
};

// An HTTPS server on 127.0.0.1 (any free port) for the client's tests.
class HttpsStandIn {
public:
    using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;

    explicit HttpsStandIn(bool requireClientCertificate);
    ~HttpsStandIn();

    QString baseUrl() const;
    int port() const { return m_port; }
    bool started() const { return m_port > 0; }

    void get(const std::string &pattern, Handler h);
    void post(const std::string &pattern, Handler h);
    void put(const std::string &pattern, Handler h);
    void patch(const std::string &pattern, Handler h);

    // Starts listening; call after the handlers are in.
    void start();

    QList<RecordedRequest> requests() const;
    int count(const QString &method, const QString &path) const;
    void clear();

private:
    Handler wrap(Handler h);

    std::unique_ptr<httplib::SSLServer> m_server;
    std::unique_ptr<std::thread> m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    QList<RecordedRequest> m_requests;
};

} // namespace zepra::pix::test

#include "HttpsStandIn.h"

#include <httplib.h>

#include <QFile>
#include <QProcess>

#include <thread>

namespace zepra::pix::test {

TestPki::TestPki()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    QFile ext(path("server.ext"));
    if (ext.open(QIODevice::WriteOnly))
        ext.write("subjectAltName=IP:127.0.0.1\n");
    ext.close();

    auto newKey = [](const QString &key) {
        return QStringList{QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("EC"),
                           QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"),
                           QStringLiteral("-out"), key};
    };
    auto newCa = [&](const char *name, const char *cn) {
        const QString base = QString::fromLatin1(name);
        return run(newKey(m_dir.filePath(base + ".key")))
               && run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-new"), QStringLiteral("-key"),
                       m_dir.filePath(base + ".key"), QStringLiteral("-out"), m_dir.filePath(base + ".pem"),
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=%1").arg(QString::fromLatin1(cn))});
    };
    auto signedBy = [&](const char *ca, const char *name, const char *cn, bool server) {
        const QString base = QString::fromLatin1(name);
        const QString caBase = QString::fromLatin1(ca);
        QStringList sign{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                         m_dir.filePath(base + ".csr"), QStringLiteral("-CA"), m_dir.filePath(caBase + ".pem"),
                         QStringLiteral("-CAkey"), m_dir.filePath(caBase + ".key"), QStringLiteral("-CAcreateserial"),
                         QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-out"),
                         m_dir.filePath(base + ".pem")};
        if (server)
            sign << QStringLiteral("-extfile") << path("server.ext");
        return run(newKey(m_dir.filePath(base + ".key")))
               && run({QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-key"),
                       m_dir.filePath(base + ".key"), QStringLiteral("-out"), m_dir.filePath(base + ".csr"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=%1").arg(QString::fromLatin1(cn))})
               && run(sign);
    };
    const bool ok = newCa("ca", "Zepra Test CA") && newCa("other-ca", "Zepra Other CA")
                    && signedBy("ca", "server", "127.0.0.1", true) && signedBy("ca", "client", "client-id", false)
                    && signedBy("other-ca", "stranger", "client-id", false)
                    && run({QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-in"), clientCert(),
                            QStringLiteral("-inkey"), clientKey(), QStringLiteral("-out"), clientPfx(),
                            QStringLiteral("-passout"),
                            QStringLiteral("pass:") + QString::fromLatin1(clientPfxPassword())});
    if (!ok && m_error.isEmpty())
        m_error = QStringLiteral("openssl failed");
}

bool TestPki::run(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        m_error = QStringLiteral("openssl %1: %2").arg(args.join(u' '), QString::fromUtf8(p.readAllStandardError()));
        return false;
    }
    return true;
}

const TestPki &TestPki::instance()
{
    static TestPki pki;
    return pki;
}

QByteArray TestPki::read(const QString &file) const
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

HttpsStandIn::HttpsStandIn(bool requireClientCertificate)
{
    const TestPki &pki = TestPki::instance();
    const QByteArray cert = pki.serverCert().toLocal8Bit();
    const QByteArray key = pki.serverKey().toLocal8Bit();
    const QByteArray ca = pki.caFile().toLocal8Bit();
    m_server = std::make_unique<httplib::SSLServer>(cert.constData(), key.constData(),
                                                    requireClientCertificate ? ca.constData() : nullptr);
}

HttpsStandIn::~HttpsStandIn()
{
    if (m_thread) {
        m_server->stop();
        m_thread->join();
    }
}

QString HttpsStandIn::baseUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(m_port); }

HttpsStandIn::Handler HttpsStandIn::wrap(Handler h)
{
    return [this, h](const httplib::Request &req, httplib::Response &res) {
        RecordedRequest r;
        r.method = QString::fromStdString(req.method);
        r.path = QString::fromStdString(req.path);
        for (const auto &[k, v] : req.params)
            r.params.insert(QString::fromStdString(k), QString::fromStdString(v));
        for (const auto &[k, v] : req.headers)
            r.headers.insert(QString::fromStdString(k).toLower(), QString::fromStdString(v));
        r.body = QByteArray::fromStdString(req.body);
        r.clientCertificate = req.ssl && SSL_get0_peer_certificate(req.ssl) != nullptr;
        {
            std::lock_guard lock(m_mutex);
            m_requests << r;
        }
        h(req, res);
    };
}

void HttpsStandIn::get(const std::string &pattern, Handler h) { m_server->Get(pattern, wrap(std::move(h))); }
void HttpsStandIn::post(const std::string &pattern, Handler h) { m_server->Post(pattern, wrap(std::move(h))); }
void HttpsStandIn::put(const std::string &pattern, Handler h) { m_server->Put(pattern, wrap(std::move(h))); }
void HttpsStandIn::patch(const std::string &pattern, Handler h) { m_server->Patch(pattern, wrap(std::move(h))); }

void HttpsStandIn::start()
{
    if (!m_server->is_valid())
        return;
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) {
        m_port = 0;
        return;
    }
    m_thread = std::make_unique<std::thread>([this] { m_server->listen_after_bind(); });
    // stop() only ends a loop that is running: wait for it before going on.
    while (!m_server->is_running())
        std::this_thread::yield();
}

QList<RecordedRequest> HttpsStandIn::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int HttpsStandIn::count(const QString &method, const QString &path) const
{
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const RecordedRequest &r : m_requests)
        n += (r.method == method && r.path == path) ? 1 : 0;
    return n;
}

void HttpsStandIn::clear()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

} // namespace zepra::pix::test

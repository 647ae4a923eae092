#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class QUrl;

namespace zepra::pix {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method = "GET";
    QString url;
    HttpHeaders headers; // "Content-Type" goes here too
    QByteArray body;
};

struct HttpResponse {
    int status = 0;         // 0 when no answer arrived
    HttpHeaders headers;    // of the last answer
    QByteArray body;        // decompressed
    QString url;            // after redirects
    QByteArray method;      // after redirects
    int redirects = 0;
    QString error;          // transport failure; empty when an answer arrived
    bool ok() const { return error.isEmpty(); }
    QByteArray header(const QByteArray &name) const;
};

// The identity presented to the server: a PFX (file or bytes, with its
// password), or a PEM certificate with its private key (file or text).
struct ClientIdentity {
    QString pfxFile;
    QByteArray pfx;
    QByteArray pfxPassword;
    QString certificateFile;
    QByteArray certificatePem;
    QString privateKeyFile;
    QByteArray privateKeyPem;

    bool hasPfx() const { return !pfxFile.isEmpty() || !pfx.isEmpty(); }
    bool hasCertificate() const
    {
        return (!certificateFile.isEmpty() || !certificatePem.isEmpty())
               && (!privateKeyFile.isEmpty() || !privateKeyPem.isEmpty());
    }
};

struct HttpProxy {
    QString host;
    int port = 0;
    QString user;
    QByteArray password;
};

// HTTPS over libcurl. The server's certificate is always verified (against
// caFile when set, else the system store); redirects are followed here, not
// by curl, so that the method rules and the limit are ours. Plain http is
// refused (to this machine it is allowed for a local test endpoint), and so
// is a redirect from https to http. Headers other than plain ones
// (Authorization, tokens), the request body and the client certificate go
// only to the origin of the first request: a redirect elsewhere drops the
// headers and the certificate, and fails when a body would follow.
class HttpTransport {
public:
    static constexpr int kMaxRedirects = 11;

    HttpTransport();
    ~HttpTransport();
    HttpTransport(const HttpTransport &) = delete;
    HttpTransport &operator=(const HttpTransport &) = delete;

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }
    void setCaFile(const QString &path) { m_caFile = path; }
    QString caFile() const { return m_caFile; }
    void setProxy(const HttpProxy &proxy) { m_proxy = proxy; }
    // An empty identity presents no client certificate.
    void setClientIdentity(const ClientIdentity &identity);
    void clearClientIdentity() { setClientIdentity({}); }
    // Lets plain http reach localhost, 127.0.0.1 or ::1 (a local test
    // endpoint); off by default.
    void setLocalHttpAllowed(bool allowed) { m_localHttpAllowed = allowed; }

    HttpResponse send(const HttpRequest &request);

private:
    struct Pem;
    HttpResponse sendOnce(const HttpRequest &request, QString *location, bool presentIdentity);
    bool allowedAddress(const QUrl &url) const;

    int m_timeoutMs = 90000;
    QString m_caFile;
    HttpProxy m_proxy;
    ClientIdentity m_identity;
    std::unique_ptr<Pem> m_pem; // the identity as PEM blobs, loaded lazily
    QString m_identityError;
    bool m_localHttpAllowed = false;
};

} // namespace zepra::pix

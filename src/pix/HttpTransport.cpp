/*
 * Sends HTTP requests through libcurl and follows redirects itself, one curl transfer per hop. The
 * client identity is prepared when it is set, and a failure there is stored and reported by the
 * next request that would present it. Sending checks the address, runs a hop, then decides from
 * the answer whether to stop, refuse or rewrite the request for the next hop. Failures come back
 * as text in the response. Identity, proxy, trust file and timeout are members read again on each
 * hop, so they must not change while a request is running.
 */
#include "HttpTransport.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <mutex>

namespace zepra::pix {

namespace {

// These deleters hand C objects to unique_ptr, so that the early returns further down release them
// through the matching library call.
struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
struct BioDeleter {
    void operator()(BIO *b) const { BIO_free(b); }
};
struct P12Deleter {
    void operator()(PKCS12 *p) const { PKCS12_free(p); }
};
struct KeyDeleter {
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct X509Deleter {
    void operator()(X509 *x) const { X509_free(x); }
};
// sk_X509_pop_free releases the certificates as well as the stack; freeing the stack alone would
// leak its elements.
struct X509StackDeleter {
    void operator()(STACK_OF(X509) *s) const { sk_X509_pop_free(s, X509_free); }
};

using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using CurlList = std::unique_ptr<curl_slist, SlistDeleter>;
using BioPtr = std::unique_ptr<BIO, BioDeleter>;

// libcurl needs its global set-up before the first handle is made. call_once runs it a single time
// even when several threads construct transports together.
void curlGlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl calls this once per received piece, so the data is appended. Returning a number other than
// the bytes offered would make curl abort the transfer.
size_t writeBody(char *data, size_t size, size_t count, void *target)
{
    static_cast<QByteArray *>(target)->append(data, qsizetype(size * count));
    return size * count;
}

// curl passes one complete header line per call, including the status line and the closing blank
// line; neither has a name before a colon, so they add no entry. The split is at the first colon,
// which keeps later colons in the value. Repeated names stay as separate entries.
size_t writeHeader(char *data, size_t size, size_t count, void *target)
{
    auto *headers = static_cast<HttpHeaders *>(target);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/"))
        headers->clear(); // a new answer (after 100 Continue, for one)
    const qsizetype colon = line.indexOf(':');
    if (colon > 0)
        headers->append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    return size * count;
}

// BIO_get_mem_data returns a pointer into the BIO's own memory, so the text is copied to outlive
// it.
QByteArray bioText(BIO *bio)
{
    char *data = nullptr;
    const long len = BIO_get_mem_data(bio, &data);
    return QByteArray(data, len);
}

// The zeros must be written before clear, which would otherwise release the buffer with its
// contents still in it.
void wipe(QByteArray &bytes)
{
    bytes.fill('\0');
    bytes.clear();
}

QString transportError(CURLcode code, const char *detail)
{
    QString why;
    switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
        why = QStringLiteral("certificado do servidor não é confiável");
        break;
    case CURLE_SSL_CACERT_BADFILE:
        why = QStringLiteral("arquivo de autoridades certificadoras inválido");
        break;
    case CURLE_SSL_CERTPROBLEM:
        why = QStringLiteral("certificado do cliente inválido");
        break;
    case CURLE_OPERATION_TIMEDOUT:
        why = QStringLiteral("tempo de espera esgotado");
        break;
    case CURLE_COULDNT_CONNECT:
        why = QStringLiteral("conexão recusada");
        break;
    default:
        why = QString::fromUtf8(curl_easy_strerror(code));
    }
    const QString extra = QString::fromUtf8(detail).trimmed();
    // The two-argument arg replaces both markers in one pass, so a percent sequence inside curl's
    // own text is not taken for a marker.
    return extra.isEmpty() ? QStringLiteral("Falha na comunicação HTTPS: %1").arg(why)
                           : QStringLiteral("Falha na comunicação HTTPS: %1 (%2)").arg(why, extra);
}

// An address as a message may show it: no user, password, query or fragment.
QString shownAddress(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

// Compares the written host without resolving it, so another name or 127.x address that leads to
// this machine does not count.
bool isLoopback(const QUrl &url)
{
    const QString host = url.host().toLower();
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
}

// Scheme, host and port: what credentials are configured for.
bool sameOrigin(const QUrl &a, const QUrl &b)
{
    // A missing port counts as the scheme's default, so an https address with port 443 written out
    // equals one without it. Taking the default from a is enough, because differing schemes
    // already fail the comparison.
    const int defaultPort = a.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultPort) == b.port(defaultPort);
}

// Headers that carry nothing secret and may follow a redirect to another
// origin; every other one (Authorization, tokens, cookies) stays behind.
bool travelsAnywhere(const QByteArray &name)
{
    static const char *const plain[] = {"Accept", "Accept-Encoding", "Accept-Language", "Content-Type", "User-Agent"};
    for (const char *p : plain)
        if (name.compare(p, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

HttpResponse refused(const HttpRequest &request, const QString &why)
{
    HttpResponse response;
    response.url = request.url;
    response.method = request.method;
    response.error = QStringLiteral("Falha na comunicação HTTPS: %1").arg(why);
    return response;
}

} // namespace

// Holds the PEM text made from a PFX. The key in it is unencrypted, so it is overwritten whenever
// the object goes, on a change of identity as well as with the transport.
struct HttpTransport::Pem {
    QByteArray certificate;
    QByteArray key;
    ~Pem()
    {
        wipe(key);
    }
};

// Returns the first match, so later headers of the same name are reached only through the list. An
// absent header and an empty one look the same.
QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

HttpTransport::HttpTransport() { curlGlobalInit(); }

HttpTransport::~HttpTransport()
{
    wipe(m_identity.pfxPassword);
    wipe(m_identity.privateKeyPem);
    wipe(m_proxy.password);
}

// Drops the old identity before loading, so a failed load never leaves the previous certificate in
// use. PFX bytes win over a PFX file, and a loaded PFX wins over a PEM pair. PEM identities return
// early here and are read when a request is sent.
void HttpTransport::setClientIdentity(const ClientIdentity &identity)
{
    m_identity = identity;
    m_pem.reset();
    m_identityError.clear();
    if (!identity.hasPfx())
        return;

    // A PKCS#12 is opened here and handed to curl as PEM blobs.
    QByteArray der = identity.pfx;
    if (der.isEmpty()) {
        QFile f(identity.pfxFile);
        if (!f.open(QIODevice::ReadOnly)) {
            m_identityError = QStringLiteral("Arquivo PFX não encontrado: %1").arg(identity.pfxFile);
            return;
        }
        der = f.readAll();
    }
    // This BIO reads der in place without copying, so der has to stay alive and unchanged until
    // parsing is done.
    BioPtr in(BIO_new_mem_buf(der.constData(), int(der.size())));
    std::unique_ptr<PKCS12, P12Deleter> p12(d2i_PKCS12_bio(in.get(), nullptr));
    EVP_PKEY *rawKey = nullptr;
    X509 *rawCert = nullptr;
    STACK_OF(X509) *rawChain = nullptr;
    const QByteArray password = identity.pfxPassword;
    if (!p12 || !PKCS12_parse(p12.get(), password.constData(), &rawKey, &rawCert, &rawChain)) {
        m_identityError = QStringLiteral("Não foi possível abrir o PFX: senha incorreta ou arquivo inválido");
        return;
    }
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(rawKey);
    std::unique_ptr<X509, X509Deleter> cert(rawCert);
    std::unique_ptr<STACK_OF(X509), X509StackDeleter> chain(rawChain);
    // A PFX can open correctly and still hold just a certificate or just a key.
    if (!key || !cert) {
        m_identityError = QStringLiteral("O PFX não contém certificado e chave privada");
        return;
    }
    // The client's own certificate has to come first and the chain after it, since the first one
    // in the PEM text is the one matched to the key. A PFX without extra certificates leaves chain
    // null, and the loop is skipped.
    BioPtr certOut(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(certOut.get(), cert.get());
    for (int i = 0; chain && i < sk_X509_num(chain.get()); ++i)
        PEM_write_bio_X509(certOut.get(), sk_X509_value(chain.get(), i));
    BioPtr keyOut(BIO_new(BIO_s_mem()));
    PEM_write_bio_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    m_pem = std::make_unique<Pem>();
    m_pem->certificate = bioText(certOut.get());
    m_pem->key = bioText(keyOut.get());
}

bool HttpTransport::allowedAddress(const QUrl &url) const
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && m_localHttpAllowed && isLoopback(url));
}

// An HTTP status such as 404 or 500 is a normal answer here and leaves error empty. The returned
// address and method are those of the last hop, which may differ from the request's.
HttpResponse HttpTransport::send(const HttpRequest &request)
{
    const QUrl home(request.url);
    if (!allowedAddress(home))
        return refused(request, QStringLiteral("o endereço %1 não usa https").arg(shownAddress(home)));
    HttpRequest current = request;
    // Credentials, tokens, secrets and the client certificate belong to the
    // origin of the first request; once a redirect leaves it they are gone
    // for the rest of the chain.
    bool atHome = true;
    int redirects = 0;
    for (;;) {
        QString location;
        HttpResponse response = sendOnce(current, &location, atHome);
        response.redirects = redirects;
        // 304 lies in the range but announces an unchanged resource, not a new address. A 3xx
        // answer without a usable location is likewise returned as it is.
        const bool isRedirect = response.ok() && response.status >= 300 && response.status < 400
                                && response.status != 304 && !location.isEmpty();
        if (!isRedirect)
            return response;
        // Eleven redirects are followed; the twelfth ends the chain with an error, while the
        // status, headers and body of that last answer stay in the response.
        if (++redirects > kMaxRedirects) {
            response.error = QStringLiteral("Falha na comunicação HTTPS: mais de %1 redirecionamentos seguidos (%2)")
                                 .arg(kMaxRedirects)
                                 .arg(shownAddress(QUrl(current.url)));
            return response;
        }
        const QUrl from(current.url);
        const QUrl next = from.resolved(QUrl(location));
        // This needs its own test: with local http allowed, a redirect from https to http on
        // localhost would pass allowedAddress.
        const bool downgrade = from.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
                               && next.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
        if (downgrade || !allowedAddress(next)) {
            response.error = QStringLiteral("Falha na comunicação HTTPS: redirecionamento para %1 recusado, o "
                                            "endereço não usa https")
                                 .arg(shownAddress(next));
            return response;
        }
        // A 303 turns the next request into a GET, a 301 or 302 does so for POST, and 307 and 308
        // repeat method and body. A PUT answered with 302 thus stays a PUT.
        const bool toGet = response.status == 303
                           || ((response.status == 301 || response.status == 302) && current.method == "POST");
        if (toGet && current.method != "HEAD") {
            current.method = "GET";
            current.body.clear();
            current.headers.removeIf([](const auto &h) {
                return h.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
            });
        }
        // This must follow the method rewrite: a POST answered with 303 has lost its body by now
        // and may continue elsewhere as a GET, while one answered with 307 still carries it and is
        // refused. The test is against the first address, not the previous hop.
        if (atHome && !sameOrigin(home, next)) {
            // The body of a kept method may be the very secret (a client
            // secret in a token request): it is not sent elsewhere.
            if (!current.body.isEmpty()) {
                response.error = QStringLiteral("Falha na comunicação HTTPS: redirecionamento para outra origem "
                                                "(%1) recusado, a requisição não é reenviada")
                                     .arg(shownAddress(next));
                return response;
            }
            current.headers.removeIf([](const auto &h) { return !travelsAnywhere(h.first); });
            atHome = false;
        }
        // Full encoding keeps escaped characters escaped, since sendOnce passes this string to
        // curl as it stands.
        current.url = next.toString(QUrl::FullyEncoded);
    }
}

// Performs a single hop on a fresh handle, so no option or cookie of an earlier hop carries over.
// location is written only when curl reports a redirect target. Without presentIdentity a stored
// identity error is ignored too, as no certificate is needed.
HttpResponse HttpTransport::sendOnce(const HttpRequest &request, QString *location, bool presentIdentity)
{
    HttpResponse response;
    response.url = request.url;
    response.method = request.method;
    if (presentIdentity && !m_identityError.isEmpty()) {
        response.error = m_identityError;
        return response;
    }

    CurlHandle curl(curl_easy_init());
    if (!curl) {
        response.error = QStringLiteral("Falha na comunicação HTTPS: libcurl não iniciou");
        return response;
    }
    CURL *c = curl.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray url = request.url.toUtf8();

    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, m_localHttpAllowed ? "https,http" : "https");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // send has to see each redirect to apply its rules; with following off, curl still reports the
    // target address.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // The limit applies to each hop, not to the chain: at the default 90000 ms, twelve requests
    // could take up to 18 minutes.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(m_timeoutMs));
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    // Money moves over this connection: the peer is always verified.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to match the host name; VERIFYPEER covers only the
    // chain of trust.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = m_caFile.toLocal8Bit();
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());

    const QByteArray certFile = m_identity.certificateFile.toLocal8Bit();
    const QByteArray keyFile = m_identity.privateKeyFile.toLocal8Bit();
    curl_blob certBlob{}, keyBlob{};
    if (!presentIdentity) {
        // Another origin gets no client certificate.
    } else if (m_pem) {
        certBlob = {m_pem->certificate.data(), size_t(m_pem->certificate.size()), CURL_BLOB_NOCOPY};
        keyBlob = {m_pem->key.data(), size_t(m_pem->key.size()), CURL_BLOB_NOCOPY};
    } else if (m_identity.hasCertificate()) {
        // Text and file are chosen separately for certificate and key, so PEM text may be paired
        // with a key file. A blob left zeroed selects the file path below. NOCOPY means curl reads
        // the members' own buffers, which must stay unchanged until the transfer ends.
        if (!m_identity.certificatePem.isEmpty())
            certBlob = {m_identity.certificatePem.data(), size_t(m_identity.certificatePem.size()), CURL_BLOB_NOCOPY};
        if (!m_identity.privateKeyPem.isEmpty())
            keyBlob = {m_identity.privateKeyPem.data(), size_t(m_identity.privateKeyPem.size()), CURL_BLOB_NOCOPY};
    }
    if (presentIdentity && (m_pem || m_identity.hasCertificate())) {
        curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "PEM");
        curl_easy_setopt(c, CURLOPT_SSLKEYTYPE, "PEM");
        if (certBlob.data)
            curl_easy_setopt(c, CURLOPT_SSLCERT_BLOB, &certBlob);
        else
            curl_easy_setopt(c, CURLOPT_SSLCERT, certFile.constData());
        if (keyBlob.data)
            curl_easy_setopt(c, CURLOPT_SSLKEY_BLOB, &keyBlob);
        else
            curl_easy_setopt(c, CURLOPT_SSLKEY, keyFile.constData());
    }

    // A port of zero or less is left out, and curl then uses its default proxy port. Without a
    // host the option stays unset, and curl may still take a proxy from the environment.
    const QByteArray proxy = m_proxy.host.isEmpty()
                                 ? QByteArray()
                                 : (m_proxy.port > 0 ? QStringLiteral("%1:%2").arg(m_proxy.host).arg(m_proxy.port)
                                                     : m_proxy.host)
                                       .toUtf8();
    const QByteArray proxyUser = m_proxy.user.toUtf8();
    if (!proxy.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_PROXY, proxy.constData());
        if (!proxyUser.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, m_proxy.password.constData());
        }
    }

    const QByteArray method = request.method.toUpper();
    if (method == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.constData());
        // POST sets these even for an empty body, so that a zero length is sent. For other methods
        // POSTFIELDS supplies the bytes while CUSTOMREQUEST keeps the verb. The size is explicit
        // because a body may contain null bytes, and curl does not copy the body, so request must
        // outlive the transfer.
        if (method == "POST" || !request.body.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.constData());
        }
    }

    curl_slist *raw = nullptr;
    QList<QByteArray> lines;
    for (const auto &[name, value] : request.headers)
        lines << name + ": " + value;
    lines << QByteArray("Expect:"); // no 100-continue round trip
    for (const QByteArray &line : lines) {
        // On failure curl_slist_append returns null and leaves the old list allocated, so raw is
        // overwritten only after the check and freed by hand until headerList owns it.
        curl_slist *next = curl_slist_append(raw, line.constData());
        if (!next) {
            curl_slist_free_all(raw);
            response.error = QStringLiteral("Falha na comunicação HTTPS: sem memória");
            return response;
        }
        raw = next;
    }
    CurlList headerList(raw);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headerList.get());

    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, writeHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &response.headers);

    const CURLcode code = curl_easy_perform(c);
    // A failed transfer may have delivered part of a body, which is dropped so that it cannot pass
    // for a complete answer. The status stays 0.
    if (code != CURLE_OK) {
        response.error = transportError(code, errorBuffer);
        response.body.clear();
        return response;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    response.status = int(status);
    // curl owns this string and frees it with the handle, so it is converted before returning.
    char *redirect = nullptr;
    if (curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect)
        *location = QString::fromUtf8(redirect);
    return response;
}

} // namespace zepra::pix

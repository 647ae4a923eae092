/*
 * Carries one operation call to the endpoint and back. The public invoke picks the path by the
 * interface's style: an envelope is posted to the endpoint itself, while a plain HTTP binding goes
 * through invokeHttp to an address built from the operation name. Both paths send through
 * transfer, which checks the address, runs a fresh libcurl handle and returns status and body
 * without judging the status. The serializer then turns the body into the result, and failures
 * along the way leave as SoapError.
 */
#include "SoapClient.h"

#include <QUrl>
#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace zepra::soap {

namespace {

// Throws instead of returning null, so a constructed client has an interface that its methods may
// dereference unchecked.
const InterfaceInfo *registered(const QString &name)
{
    const InterfaceInfo *iface = InvokeRegistry::instance().find(name);
    if (!iface)
        throw SoapError(QStringLiteral("no SOAP interface named %1 is registered").arg(name));
    return iface;
}

// libcurl calls this once for each piece of the body, so the pieces are appended. Returning a
// count other than the one received would make libcurl abort the transfer.
size_t collect(char *data, size_t size, size_t count, void *target)
{
    static_cast<QByteArray *>(target)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

// The address as an error may show it: no user, password or query (an
// HTTP-GET binding sends its login there), no fragment.
QString shownAddress(const QString &url)
{
    return QUrl(url).adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

// Compares the host as written, without a DNS lookup: another name or another 127.x address for
// this machine does not match. QUrl gives an IPv6 host without its brackets, hence the bare ::1.
bool isLoopback(const QUrl &url)
{
    const QString host = url.host().toLower();
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
}

struct CurlDeleter {
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

} // namespace

SoapClient::SoapClient(const QString &interfaceName, const QString &endpointUrl)
    : m_iface(registered(interfaceName)), m_endpoint(endpointUrl)
{
}

// The named parameter is an lvalue, so this picks the other overload and does not call itself.
// Values for var and out arguments land in the caller's temporary; a caller that needs them passes
// a named vector.
Value SoapClient::invoke(const QString &operation, std::vector<Value> &&arguments)
{
    return invoke(operation, arguments);
}

namespace {

struct HttpAnswer {
    long status = 0;
    QByteArray body;
};

// One request; a body makes it a POST.
HttpAnswer transfer(const QString &url, const QByteArray *body, const QByteArrayList &headerLines,
                    std::chrono::milliseconds connectTimeout, std::chrono::milliseconds timeout,
                    const QString &operation, bool localHttpAllowed)
{
    // What a call carries (logins, documents) travels encrypted; plain
    // HTTP only to this machine, when a local test endpoint asks for it.
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && localHttpAllowed && isLoopback(parsed)))
        throw SoapError(QStringLiteral("calling %1 at %2 refused: the address must start with https://")
                            .arg(operation, shownAddress(url)));
    // libcurl's global setup has to be done before the first handle is made. With call_once,
    // threads that call at the same moment wait until it has finished.
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw SoapError(QStringLiteral("could not start an HTTP transfer"));

    // Each append copies the line and returns the head of the list, so the QByteArrays need not
    // outlive the loop. With no lines the list stays null and curl sends just its own headers.
    curl_slist *headers = nullptr;
    for (const QByteArray &line : headerLines)
        headers = curl_slist_append(headers, line.constData());
    const std::unique_ptr<curl_slist, CurlDeleter> headerList(headers);

    const QByteArray address = url.toUtf8();
    HttpAnswer answer;
    char errorText[CURL_ERROR_SIZE] = {};
    CURL *h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, address.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is an HTTP error here: nothing a call carries is sent on
    // to another address.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    if (body) {
        // curl keeps the pointer given as POSTFIELDS and does not copy the data, so the body must
        // live until the transfer is over; both callers hold it in a local. The explicit size lets
        // curl send the bytes without looking for a terminating zero, and makes an empty form a
        // body of 0 bytes.
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body->constData());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    // Keeps libcurl from using signals for its timeouts, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));

    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
        // The buffer starts zeroed, so an empty first character means curl left no detail and the
        // general text for the code is used.
        const QString reason = errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(code));
        throw SoapError(QStringLiteral("calling %1 at %2 failed: %3").arg(operation, shownAddress(url), reason));
    }
    // An HTTP error such as 404 still counts as a completed transfer for curl, so it arrives here
    // with its body, and the callers test the status.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &answer.status);
    return answer;
}

} // namespace

Value SoapClient::invoke(const QString &operation, std::vector<Value> &arguments)
{
    const SoapSerializer serializer(*m_iface);
    if (SoapSerializer::isHttp(m_iface->style))
        return invokeHttp(serializer, operation, arguments);

    const QByteArray request = serializer.writeRequest(operation, arguments);
    // The body is in the interface's encoding; the header says which.
    const QString charset = m_iface->encoding.isEmpty() ? QStringLiteral("utf-8") : m_iface->encoding;
    const QByteArrayList headers{"Content-Type: text/xml; charset=" + charset.toLatin1(),
                                 "SOAPAction: \"" + m_iface->soapActionFor(operation).toUtf8() + '"'};
    const HttpAnswer answer =
        transfer(m_endpoint, &request, headers, m_connectTimeout, m_timeout, operation, m_localHttpAllowed);
    if (answer.status != 200) {
        // SOAP 1.1 peers answer a Fault with status 500.
        if (auto fault = SoapSerializer::faultIn(answer.body))
            throw *fault;
        // Reached when the body holds no Fault, for example an error page from a proxy or a
        // redirect that was not followed.
        throw SoapError(QStringLiteral("calling %1 at %2 failed: HTTP status %3")
                            .arg(operation, shownAddress(m_endpoint))
                            .arg(answer.status));
    }
    return serializer.readResponse(operation, answer.body, arguments);
}

// The operation is a path below the endpoint; GET sends the form as the
// query, POST as its body.
Value SoapClient::invokeHttp(const SoapSerializer &serializer, const QString &operation,
                             const std::vector<Value> &arguments)
{
    const QByteArray form = serializer.writeHttpForm(operation, arguments);
    QString url = m_endpoint;
    // An endpoint ending in /svc or /svc/ gives the same address: operation Get becomes /svc/Get,
    // and a GET with form a=1 becomes /svc/Get?a=1. Percent-encoding leaves only ASCII, so Latin-1
    // loses nothing.
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    url += QString::fromLatin1(QUrl::toPercentEncoding(operation));
    HttpAnswer answer;
    if (m_iface->style == InvokeStyle::HttpGet) {
        if (!form.isEmpty())
            url += QLatin1Char('?') + QString::fromLatin1(form);
        answer = transfer(url, nullptr, {}, m_connectTimeout, m_timeout, operation, m_localHttpAllowed);
    } else {
        const QByteArrayList headers{"Content-Type: application/x-www-form-urlencoded"};
        // The form is passed even when empty, because a null body would turn the request into a
        // GET.
        answer = transfer(url, &form, headers, m_connectTimeout, m_timeout, operation, m_localHttpAllowed);
    }
    if (answer.status != 200)
        throw SoapError(QStringLiteral("calling %1 at %2 failed: HTTP status %3")
                            .arg(operation, shownAddress(url))
                            .arg(answer.status));
    // The arguments are const on this path, so the answer reaches the caller only through the
    // returned value.
    return serializer.readHttpResponse(operation, answer.body);
}

} // namespace zepra::soap

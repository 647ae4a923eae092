#include "SoapClient.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace zepra::soap {

namespace {

const InterfaceInfo *registered(const QString &name)
{
    const InterfaceInfo *iface = InvokeRegistry::instance().find(name);
    if (!iface)
        throw SoapError(QStringLiteral("no SOAP interface named %1 is registered").arg(name));
    return iface;
}

size_t collect(char *data, size_t size, size_t count, void *target)
{
    static_cast<QByteArray *>(target)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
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

Value SoapClient::invoke(const QString &operation, std::vector<Value> &&arguments)
{
    return invoke(operation, arguments);
}

Value SoapClient::invoke(const QString &operation, std::vector<Value> &arguments)
{
    const SoapSerializer serializer(*m_iface);
    const QByteArray request = serializer.writeRequest(operation, arguments);

    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        throw SoapError(QStringLiteral("could not start an HTTP transfer"));

    // The body is in the interface's encoding; the header says which.
    const QString charset = m_iface->encoding.isEmpty() ? QStringLiteral("utf-8") : m_iface->encoding;
    curl_slist *headers = nullptr;
    const QByteArray contentType = "Content-Type: text/xml; charset=" + charset.toLatin1();
    const QByteArray action = "SOAPAction: \"" + m_iface->soapActionFor(operation).toUtf8() + '"';
    headers = curl_slist_append(headers, contentType.constData());
    headers = curl_slist_append(headers, action.constData());
    const std::unique_ptr<curl_slist, CurlDeleter> headerList(headers);

    const QByteArray url = m_endpoint.toUtf8();
    QByteArray answer;
    char errorText[CURL_ERROR_SIZE] = {};
    CURL *h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.constData());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.size()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(m_timeout.count()));

    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
        const QString reason = errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(code));
        throw SoapError(QStringLiteral("calling %1 at %2 failed: %3").arg(operation, m_endpoint, reason));
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
        // SOAP 1.1 peers answer a Fault with status 500.
        if (auto fault = SoapSerializer::faultIn(answer))
            throw *fault;
        throw SoapError(QStringLiteral("calling %1 at %2 failed: HTTP status %3").arg(operation, m_endpoint).arg(status));
    }
    return serializer.readResponse(operation, answer, arguments);
}

} // namespace zepra::soap

#pragma once

#include "InvokeRegistry.h"
#include "SoapSerializer.h"
#include "Value.h"

#include <QString>
#include <chrono>
#include <vector>

namespace zepra::soap {

// A client of one registered interface at an endpoint the caller gives.
// Each call is one HTTP request through libcurl, with TLS peers verified as
// curl does by default: a POST of a SOAP 1.1 envelope (text/xml and the
// SOAPAction header), or for a plain HTTP binding a GET or POST of a form
// to "<endpoint>/<operation>". Only https addresses are called (plain http
// to this machine when allowed for a local test endpoint); redirects are not
// followed, and errors show the address without its user, password or query.
class SoapClient {
public:
    // Throws SoapError when no interface of that name is registered.
    SoapClient(const QString &interfaceName, const QString &endpointUrl);

    void setConnectTimeout(std::chrono::milliseconds timeout) { m_connectTimeout = timeout; }
    // The whole call, from connecting to the last byte of the answer.
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    // Lets plain http reach a local test endpoint (localhost, 127.0.0.1,
    // ::1); off by default.
    void setLocalHttpAllowed(bool allowed) { m_localHttpAllowed = allowed; }

    // One argument per parameter, in order; var and out arguments are
    // replaced by the peer's values. Throws SoapError for a transport
    // failure, an HTTP error, a SOAP Fault or an answer that does not read.
    Value invoke(const QString &operation, std::vector<Value> &arguments);
    Value invoke(const QString &operation, std::vector<Value> &&arguments);

    const InterfaceInfo &interfaceInfo() const { return *m_iface; }

private:
    Value invokeHttp(const SoapSerializer &serializer, const QString &operation, const std::vector<Value> &arguments);

    const InterfaceInfo *m_iface;
    QString m_endpoint;
    std::chrono::milliseconds m_connectTimeout{10000};
    std::chrono::milliseconds m_timeout{60000};
    bool m_localHttpAllowed = false;
};

} // namespace zepra::soap

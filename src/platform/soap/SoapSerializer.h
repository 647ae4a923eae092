#pragma once

#include "InvokeRegistry.h"
#include "SoapError.h"
#include "Value.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace zepra::soap {

// Writes and reads SOAP 1.1 envelopes of one registered interface, in its
// style: document/literal (members qualified by their class's schema
// namespace) or RPC/encoded (xsi:type on every value, SOAP-ENC arrays).
// Arguments are positional, one Value per parameter of the operation; an
// out parameter may be passed empty.
//
// Reading builds the registered classes and throws SoapError for anything
// malformed or unexpected; whatever was built so far is freed on the way.
class SoapSerializer {
public:
    explicit SoapSerializer(const InterfaceInfo &iface);

    // Client side: in and var arguments go out; the response gives the
    // result and replaces the var and out arguments.
    QByteArray writeRequest(const QString &operation, const std::vector<Value> &arguments) const;
    Value readResponse(const QString &operation, const QByteArray &xml, std::vector<Value> &arguments) const;

    // Peer side, the mirror of the above: a loopback peer and the tests
    // answer with these.
    std::vector<Value> readRequest(const QString &operation, const QByteArray &xml) const;
    QByteArray writeResponse(const QString &operation, const Value &result, const std::vector<Value> &arguments) const;
    static QByteArray writeFault(const QString &faultCode, const QString &faultString);

    // The fault an envelope carries; none when it is no well-formed fault.
    static std::optional<SoapError> faultIn(const QByteArray &xml);

    // Plain HTTP bindings: the in arguments as a form ("name=value&...",
    // each value as text, percent-encoded) and the answer as the result's
    // element alone, named as its schema type in the target namespace.
    QByteArray writeHttpForm(const QString &operation, const std::vector<Value> &arguments) const;
    Value readHttpResponse(const QString &operation, const QByteArray &xml) const;
    std::vector<Value> readHttpForm(const QString &operation, const QByteArray &form) const;
    QByteArray writeHttpResponse(const QString &operation, const Value &result) const;

    static bool isHttp(InvokeStyle style) { return style == InvokeStyle::HttpGet || style == InvokeStyle::HttpPost; }

private:
    const OperationInfo &operation(const QString &name, bool http = false) const;

    const InterfaceInfo &m_iface;
};

} // namespace zepra::soap

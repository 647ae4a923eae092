#pragma once

#include <QString>
#include <stdexcept>

namespace zepra::soap {

// Everything the SOAP runtime refuses: a malformed or unexpected envelope,
// a value that does not convert, a transport failure or a SOAP Fault sent by
// the peer. The message names the element (as a path from the body) or
// carries the fault string.
class SoapError : public std::runtime_error {
public:
    explicit SoapError(const QString &message);
    static SoapError fault(const QString &faultCode, const QString &faultString);

    QString message() const { return QString::fromUtf8(what()); }
    bool isFault() const { return m_fault; }
    QString faultCode() const { return m_faultCode; }
    QString faultString() const { return m_faultString; }

private:
    bool m_fault = false;
    QString m_faultCode;
    QString m_faultString;
};

} // namespace zepra::soap

/*
 * Builds the runtime's exception, whose text is held as UTF-8 by std::runtime_error and whose
 * fault fields are set by fault() alone.
 */
#include "SoapError.h"

namespace zepra::soap {

SoapError::SoapError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

SoapError SoapError::fault(const QString &faultCode, const QString &faultString)
{
    SoapError error(QStringLiteral("SOAP Fault: %1 (%2)").arg(faultString, faultCode));
    error.m_fault = true;
    error.m_faultCode = faultCode;
    error.m_faultString = faultString;
    return error;
}

} // namespace zepra::soap

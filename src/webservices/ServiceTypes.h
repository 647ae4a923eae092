#pragma once

// What every service unit uses: the runtime's types under short names and
// the generic envelopes of the freight platform, whose schema names come
// from the peer's generic types (RetornoOf..., PaginacaoOf...).

#include "src/platform/soap/Soap.h"

#include <QString>
#include <memory>
#include <type_traits>
#include <vector>

namespace zepra::webservices {

using soap::DateTime;
using soap::Decimal;
using soap::Optional;
using soap::Remotable;
namespace facet = soap::facet;

// A payload that can be absent in the schema is nillable as well.
template <class T>
constexpr int nillableIfReference()
{
    return std::is_same_v<T, QString> || soap::detail::IsObjectPtr<T>::value || soap::detail::IsVector<T>::value
               ? facet::Nillable
               : 0;
}

// Result envelope of every freight-platform operation.
template <class Payload>
class RetornoOf : public Remotable {
public:
    Optional<qint32> CodigoMensagem;
    Optional<QString> DataRetorno;
    Optional<QString> Mensagem;
    Optional<Payload> Objeto;
    Optional<bool> Status;
    ZEPRA_SOAP_CLASS(RetornoOf, ZEPRA_SOAP_MEMBER(CodigoMensagem), ZEPRA_SOAP_MEMBER(DataRetorno, facet::Nillable),
                     ZEPRA_SOAP_MEMBER(Mensagem, facet::Nillable),
                     ZEPRA_SOAP_MEMBER(Objeto, nillableIfReference<Payload>()), ZEPRA_SOAP_MEMBER(Status))
};

// One page of a listing; Array is the schema array of the listed type.
template <class Array>
class PaginacaoOf : public Remotable {
public:
    Optional<Array> Itens;
    Optional<qint32> NumeroTotalDeRegistro;
    ZEPRA_SOAP_CLASS(PaginacaoOf, ZEPRA_SOAP_MEMBER(Itens, facet::Nillable), ZEPRA_SOAP_MEMBER(NumeroTotalDeRegistro))
};

// Streamed upload body: bytes, written in base64.
class StreamBody : public QByteArray {
public:
    using QByteArray::QByteArray;
    StreamBody() = default;
    StreamBody(const QByteArray &bytes) : QByteArray(bytes) {}
};

} // namespace zepra::webservices

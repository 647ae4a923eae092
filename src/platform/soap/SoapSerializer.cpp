/*
 * Translates operation calls into messages and back, as SOAP envelopes or as plain HTTP forms with
 * a single result element. Each call first looks up its operation, which also refuses the wrong
 * kind of binding. SOAP calls then go through writeParams and readParams, HTTP calls through
 * formText and fromFormText. Arguments are passed as one Value per registered parameter, in that
 * order, including those that do not travel in the current direction. Writers and readers are
 * created per call, so no message state is kept between calls.
 */
#include "SoapSerializer.h"

#include "RemotableRegistry.h"
#include "SoapEnvelope.h"
#include "SoapXml.h"

#include <QUrl>

namespace zepra::soap {

using detail::EnvelopeReader;
using detail::EnvelopeWriter;
using detail::enumOf;
using detail::schemaTypeOf;
using detail::xsdName;

namespace {

using xml::Node;
using xml::SoapEnvNs;
using xml::XsdNs;

// Other kinds need the identical type, but for objects the instance decides: a derived object fits
// if the wanted type accepts it, and a null object fits whatever object type is wanted.
bool typeFits(const TypeDesc &wanted, const Value &value)
{
    if (value.type()->type == wanted.type)
        return true;
    return wanted.kind == ValueKind::Object && value.type()->kind == ValueKind::Object
           && (!value.type()->object(value.data()) || wanted.accepts(value.type()->object(value.data())));
}

// In parameters travel with the request and Out parameters with the response; a direction that is
// neither passes both tests.
bool goesOut(ParamDirection d, bool request)
{
    return request ? d != ParamDirection::Out : d != ParamDirection::In;
}

} // namespace

SoapSerializer::SoapSerializer(const InterfaceInfo &iface) : m_iface(iface) {}

// Throws instead of returning null, so callers can use the reference at once. http states which
// kind of binding the calling method is meant for and must match the interface's style.
const OperationInfo &SoapSerializer::operation(const QString &name, bool http) const
{
    const OperationInfo *op = m_iface.operation(name);
    if (!op)
        throw SoapError(QStringLiteral("interface %1 has no operation %2").arg(m_iface.name, name));
    if (isHttp(m_iface.style) && !http)
        throw SoapError(QStringLiteral("interface %1 is a plain HTTP binding, not SOAP").arg(m_iface.name));
    if (!isHttp(m_iface.style) && http)
        throw SoapError(QStringLiteral("interface %1 is a SOAP binding, not plain HTTP").arg(m_iface.name));
    return *op;
}

namespace {

// The parameters that travel in one direction, after checking that the
// arguments fit the operation.
void writeParams(EnvelopeWriter &writer, const InterfaceInfo &iface, const OperationInfo &op,
                 const std::vector<Value> &arguments, bool request)
{
    // The count covers parameters of both directions: an operation with one In and one Out
    // parameter needs two arguments for a request, though only the first is checked and written.
    if (arguments.size() != op.params.size())
        throw SoapError(QStringLiteral("%1 takes %2 arguments, %3 given").arg(op.name).arg(op.params.size()).arg(arguments.size()));
    const bool rpc = iface.style == InvokeStyle::Rpc;
    for (std::size_t i = 0; i < op.params.size(); ++i) {
        const ParamInfo &p = op.params[i];
        if (!goesOut(p.direction, request))
            continue;
        const Value &arg = arguments[i];
        if (arg.isEmpty() || !typeFits(*p.type, arg))
            throw SoapError(QStringLiteral("argument %1 of %2 is missing or of the wrong type").arg(p.name, op.name));
        const QString ns = rpc || (p.facets & facet::Unqualified) ? QString() : iface.ns;
        // The argument's own type is passed, not the declared one, because typeFits may have let a
        // different object type through.
        writer.value(ns, p.name, *arg.type(), arg.data(), p.facets);
    }
}

// Reads the parameters that travel in one direction into arguments (and
// the result when there is one) from the operation's wrapper element.
void readParams(const InterfaceInfo &iface, const OperationInfo &op, const Node &wrapper,
                std::vector<Value> &arguments, Value *result, bool request)
{
    const bool rpc = iface.style == InvokeStyle::Rpc;
    // The response wrapper adds a suffix, so Add is answered by AddResponse.
    const QString wrapperName = request ? op.name : op.name + QStringLiteral("Response");
    // The wrapper must be in the interface's namespace even in Rpc style, where the elements
    // inside it have none.
    if (wrapper.name != wrapperName || wrapper.ns != iface.ns)
        throw SoapError(QStringLiteral("unexpected element %1, expected %2").arg(wrapper.name, wrapperName));
    // A new reader for each message keeps its id table tied to this tree.
    EnvelopeReader reader(iface);
    // An empty Value marks a parameter not yet seen, which serves both the check for repetition
    // and the search for missing ones.
    std::vector<Value> read(op.params.size());
    Value readResult;
    bool resultSeen = false;
    const auto elementNs = [&](int facets) { return rpc || (facets & facet::Unqualified) ? QString() : iface.ns; };
    // Where no result name is registered, a document peer's own
    // "<operation>Result" is the result as well (what .NET services answer).
    const auto isResult = [&](const Node &child) {
        // For a document operation Add whose result name is still "return", both return and
        // AddResult count as the result, so having both is a repetition.
        return child.name == op.returnName
               || (!rpc && op.returnName == QLatin1String("return") && child.name == op.name + QStringLiteral("Result"));
    };
    for (const auto &child : wrapper.children) {
        // The result is tried before the parameters, so it wins where a name fits both. Requests
        // pass no result and skip this branch.
        if (result && op.returnType && isResult(*child)) {
            if (resultSeen)
                throw SoapError(QStringLiteral("repeated element %1").arg(child->path()));
            if (child->ns != elementNs(op.returnFacets))
                throw SoapError(QStringLiteral("element %1 is in namespace \"%2\"").arg(child->path(), child->ns));
            // The Value must exist before reading, since the reader writes into its storage; a nil
            // element then leaves it as constructed.
            readResult = Value(*op.returnType);
            reader.value(*child, *op.returnType, readResult.data());
            resultSeen = true;
            continue;
        }
        std::size_t i = 0;
        // Direction is part of the match: an Out parameter found in a request is reported as
        // unknown.
        while (i < op.params.size() && (op.params[i].name != child->name || !goesOut(op.params[i].direction, request)))
            ++i;
        if (i == op.params.size())
            throw SoapError(QStringLiteral("unknown element %1").arg(child->path()));
        const ParamInfo &p = op.params[i];
        if (!read[i].isEmpty())
            throw SoapError(QStringLiteral("repeated element %1").arg(child->path()));
        if (child->ns != elementNs(p.facets))
            throw SoapError(QStringLiteral("element %1 is in namespace \"%2\"").arg(child->path(), child->ns));
        read[i] = Value(*p.type);
        reader.value(*child, *p.type, read[i].data());
    }
    // An optional result that is absent becomes a newly constructed value of its type, not an
    // empty Value, so the caller can still rely on the type.
    if (result && op.returnType && !resultSeen) {
        if (!(op.returnFacets & facet::Optional))
            throw SoapError(QStringLiteral("missing element %1/%2").arg(wrapper.path(), op.returnName));
        readResult = Value(*op.returnType);
    }
    // Parameters of the other direction are skipped and stay empty in read, which the final loop
    // depends on.
    for (std::size_t i = 0; i < op.params.size(); ++i) {
        const ParamInfo &p = op.params[i];
        if (!goesOut(p.direction, request) || !read[i].isEmpty())
            continue;
        if (!(p.facets & facet::Optional))
            throw SoapError(QStringLiteral("missing element %1/%2").arg(wrapper.path(), p.name));
        read[i] = Value(*p.type);
    }
    // Only a complete answer replaces what the caller holds.
    arguments.resize(op.params.size());
    // Entries still empty did not travel, so the caller's own argument stays in place: after a
    // response the In arguments are unchanged.
    for (std::size_t i = 0; i < op.params.size(); ++i)
        if (!read[i].isEmpty())
            arguments[i] = std::move(read[i]);
    if (result)
        *result = std::move(readResult);
}

} // namespace

// The wrapper, Body and Envelope are not ended one by one but left to finish(), which has to run
// before out is returned because the writer fills it through a pointer.
QByteArray SoapSerializer::writeRequest(const QString &operationName, const std::vector<Value> &arguments) const
{
    const OperationInfo &op = operation(operationName);
    QByteArray out;
    EnvelopeWriter writer(m_iface, &out);
    writer.startBody();
    writer.out().start(m_iface.ns, op.name);
    writeParams(writer, m_iface, op, arguments, true);
    writer.out().finish();
    return out;
}

QByteArray SoapSerializer::writeResponse(const QString &operationName, const Value &result,
                                         const std::vector<Value> &arguments) const
{
    const OperationInfo &op = operation(operationName);
    QByteArray out;
    EnvelopeWriter writer(m_iface, &out);
    writer.startBody();
    writer.out().start(m_iface.ns, op.name + QStringLiteral("Response"));
    // The result goes before the outgoing parameters. An operation without a return type ignores
    // the result argument.
    if (op.returnType) {
        if (result.isEmpty() || !typeFits(*op.returnType, result))
            throw SoapError(QStringLiteral("the result of %1 is missing or of the wrong type").arg(op.name));
        const bool unqualified = m_iface.style == InvokeStyle::Rpc || (op.returnFacets & facet::Unqualified);
        writer.value(unqualified ? QString() : m_iface.ns, op.returnName, *result.type(), result.data(), op.returnFacets);
    }
    writeParams(writer, m_iface, op, arguments, false);
    writer.out().finish();
    return out;
}

// A Fault from the peer, like other refusals, arrives as a SoapError, and arguments then keeps its
// former content.
Value SoapSerializer::readResponse(const QString &operationName, const QByteArray &xml,
                                   std::vector<Value> &arguments) const
{
    const OperationInfo &op = operation(operationName);
    // root must live until readParams is done, because bodyContent returns a reference into it.
    const auto root = xml::parse(xml, m_iface.encoding);
    Value result;
    readParams(m_iface, op, EnvelopeReader::bodyContent(*root), arguments, &result, false);
    return result;
}

// Passing no result makes an element with the result's name unknown here, unless a parameter has
// that name.
std::vector<Value> SoapSerializer::readRequest(const QString &operationName, const QByteArray &xml) const
{
    const OperationInfo &op = operation(operationName);
    const auto root = xml::parse(xml, m_iface.encoding);
    std::vector<Value> arguments(op.params.size());
    readParams(m_iface, op, EnvelopeReader::bodyContent(*root), arguments, nullptr, true);
    // What is still empty are the Out parameters. Giving them a value of their type provides a
    // typed place for each, as writeResponse requires of outgoing arguments.
    for (std::size_t i = 0; i < op.params.size(); ++i)
        if (arguments[i].isEmpty())
            arguments[i] = Value(*op.params[i].type);
    return arguments;
}

// Needs no interface, so it uses the XML writer directly. faultcode and faultstring have no
// namespace, as SOAP 1.1 lays down.
QByteArray SoapSerializer::writeFault(const QString &faultCode, const QString &faultString)
{
    QByteArray out;
    xml::Writer writer(&out);
    writer.startEnvelope();
    writer.start(SoapEnvNs, QStringLiteral("Body"));
    writer.start(SoapEnvNs, QStringLiteral("Fault"));
    writer.start(QString(), QStringLiteral("faultcode"));
    writer.text(faultCode);
    writer.end();
    writer.start(QString(), QStringLiteral("faultstring"));
    writer.text(faultString);
    writer.end();
    writer.finish();
    return out;
}

// Parses the message just to see whether bodyContent throws. Another SoapError, for instance a
// missing Body, means there is no fault to report and gives nullopt.
std::optional<SoapError> SoapSerializer::faultIn(const QByteArray &xml)
{
    try {
        const auto root = xml::parse(xml);
        EnvelopeReader::bodyContent(*root);
    } catch (const SoapError &error) {
        if (error.isFault())
            return error;
    }
    return std::nullopt;
}

namespace {

// The element a plain HTTP answer consists of.
std::pair<QString, QString> httpResultElement(const InterfaceInfo &iface, const TypeDesc &type, const void *value)
{
    // Built-in schema types are moved to the interface's namespace, so a string result becomes an
    // element string in iface.ns; registered types keep their own.
    auto [ns, name] = schemaTypeOf(type, value);
    if (ns == XsdNs)
        ns = iface.ns;
    return {ns, name};
}

// The type must be identical, without the leniency typeFits has for objects, because the value has
// to become a single piece of text.
QString formText(const ParamInfo &p, const Value &arg, const QString &operation)
{
    if (arg.isEmpty() || arg.type()->type != p.type->type)
        throw SoapError(QStringLiteral("argument %1 of %2 is missing or of the wrong type").arg(p.name, operation));
    if (p.type->kind == ValueKind::Enumeration) {
        const EnumRegistration &reg = enumOf(*p.type);
        const int index = p.type->enumIndex(arg.data());
        if (index < 0 || index >= reg.values.size())
            throw SoapError(QStringLiteral("value %1 is outside the enumeration %2").arg(index).arg(reg.name));
        return reg.values.at(index);
    }
    // Xml is refused even where a text conversion exists, and fromFormText refuses it in the same
    // way.
    if (!p.type->toText || p.type->kind == ValueKind::Xml)
        throw SoapError(QStringLiteral("argument %1 of %2 cannot travel in a form").arg(p.name, operation));
    return p.type->toText(arg.data());
}

// Reports failure by its return value so that the caller can name the parameter in the message.
// Text is not trimmed, so an enumeration name with a trailing blank does not match.
bool fromFormText(const TypeDesc &type, const QString &text, void *out)
{
    if (type.kind == ValueKind::Enumeration) {
        const qsizetype index = enumOf(type).values.indexOf(text);
        if (index < 0)
            return false;
        type.setEnumIndex(out, static_cast<int>(index));
        return true;
    }
    return type.fromText && type.kind != ValueKind::Xml && type.fromText(text, out);
}

} // namespace

QByteArray SoapSerializer::writeHttpForm(const QString &operationName, const std::vector<Value> &arguments) const
{
    const OperationInfo &op = operation(operationName, true);
    if (arguments.size() != op.params.size())
        throw SoapError(QStringLiteral("%1 takes %2 arguments, %3 given").arg(op.name).arg(op.params.size()).arg(arguments.size()));
    QByteArrayList pairs;
    for (std::size_t i = 0; i < op.params.size(); ++i) {
        const ParamInfo &p = op.params[i];
        if (p.direction == ParamDirection::Out)
            continue;
        // Encoding both sides keeps the separators unambiguous: a parameter q with the value a&b
        // becomes q=a%26b.
        pairs << QUrl::toPercentEncoding(p.name) + '=' + QUrl::toPercentEncoding(formText(p, arguments[i], op.name));
    }
    return pairs.join('&');
}

// Each argument starts as a newly constructed value of its type, so a parameter the form leaves
// out keeps that value and raises no error.
std::vector<Value> SoapSerializer::readHttpForm(const QString &operationName, const QByteArray &form) const
{
    const OperationInfo &op = operation(operationName, true);
    std::vector<Value> arguments;
    for (const ParamInfo &p : op.params)
        arguments.emplace_back(*p.type);
    for (const QByteArray &pair : form.split('&')) {
        // Doubled separators as in a=1&&b=2 produce empty pieces, and so does an empty form, which
        // split returns as one empty entry.
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        // Plus signs must become blanks before the percent decoding, or an encoded plus would be
        // lost: 1+2%2B3 gives "1 2+3".
        const auto decoded = [](QByteArray text) { return QUrl::fromPercentEncoding(text.replace('+', ' ')); };
        const QString name = decoded(pair.left(equals));
        const QString text = equals < 0 ? QString() : decoded(pair.mid(equals + 1));
        const ParamInfo *p = op.param(name);
        if (!p || p->direction == ParamDirection::Out)
            throw SoapError(QStringLiteral("%1 has no parameter %2").arg(op.name, name));
        // param returns a pointer into op.params, so its distance from the start is the index of
        // the matching argument. A repeated name reaches the same Value again.
        Value &arg = arguments[static_cast<std::size_t>(p - op.params.data())];
        if (!fromFormText(*p->type, text, arg.data()))
            throw SoapError(QStringLiteral("parameter %1 of %2: \"%3\" is not a valid %4")
                                .arg(name, op.name, text, xsdName(p->type->kind)));
    }
    return arguments;
}

// The answer is a bare element without an envelope, hence no startBody. An operation without a
// return type has an empty body.
QByteArray SoapSerializer::writeHttpResponse(const QString &operationName, const Value &result) const
{
    const OperationInfo &op = operation(operationName, true);
    if (!op.returnType)
        return {};
    if (result.isEmpty() || !typeFits(*op.returnType, result))
        throw SoapError(QStringLiteral("the result of %1 is missing or of the wrong type").arg(op.name));
    const auto [ns, name] = httpResultElement(m_iface, *result.type(), result.data());
    QByteArray out;
    EnvelopeWriter writer(m_iface, &out);
    // Nillable makes a null object come out as a nil element; otherwise nothing would be written
    // and the document would have no root.
    writer.value(ns, name, *result.type(), result.data(), facet::Nillable);
    writer.out().finish();
    return out;
}

Value SoapSerializer::readHttpResponse(const QString &operationName, const QByteArray &xml) const
{
    const OperationInfo &op = operation(operationName, true);
    // Without a return type the answer is not even parsed, and the caller gets an empty Value.
    if (!op.returnType)
        return {};
    const auto root = xml::parse(xml, m_iface.encoding);
    Value result(*op.returnType);
    // No value exists yet, so the expected element name follows from the declared type alone.
    const auto [ns, name] = httpResultElement(m_iface, *op.returnType, nullptr);
    if (root->name != name || root->ns != ns)
        throw SoapError(QStringLiteral("unexpected element %1 in namespace \"%2\", expected %3").arg(root->name, root->ns, name));
    EnvelopeReader(m_iface).value(*root, *op.returnType, result.data());
    return result;
}

} // namespace zepra::soap

/*
 * Writes typed values as XML elements, the counterpart of EnvelopeReader. startBody opens the
 * envelope, and value then writes one member or parameter, choosing by type kind and recursing
 * through objectContent and array. In Rpc style objects and scalars are marked with their xsi:type
 * and members have no namespace; otherwise names and namespaces alone carry the structure.
 * Attributes must be written right after the start of their element, before any content.
 */
#include "SoapEnvelope.h"

#include "RemotableRegistry.h"

#include <QDateTime>

namespace zepra::soap::detail {

// Envelope and Body stay open on return; the caller writes the content and then closes them
// through finish().
void EnvelopeWriter::startBody()
{
    m_out.startEnvelope();
    m_out.start(SoapEnvNs, QStringLiteral("Body"));
    if (m_rpc)
        m_out.attribute(SoapEnvNs, QStringLiteral("encodingStyle"), SoapEncNs);
}

void EnvelopeWriter::value(const QString &ns, const QString &name, const TypeDesc &type, const void *value, int facets)
{
    switch (type.kind) {
    case ValueKind::Object: {
        const Remotable *object = type.object(value);
        // A null object becomes a nil element where the facet allows it and is otherwise left out
        // entirely, so the reader sees a missing element.
        if (!object) {
            if (facets & facet::Nillable)
                nil(ns, name);
            return;
        }
        // The registration comes from the object itself rather than from type, so the members
        // written are those of its own class.
        const ClassRegistration &reg = classOf(*object);
        m_out.start(ns, name);
        if (m_rpc)
            xsiType(reg.ns, reg.name);
        objectContent(*object, reg);
        m_out.end();
        return;
    }
    case ValueKind::Array:
        array(ns, name, type, value, facets);
        return;
    case ValueKind::Variant:
        variant(ns, name, *static_cast<const QVariant *>(value));
        return;
    case ValueKind::Xml: {
        // A reference member is the referenced elements themselves.
        const QString xml = static_cast<const XmlData *>(value)->toString();
        // Name and namespace are not used here; the stored markup already contains its elements.
        if (facets & facet::Reference) {
            m_out.raw(xml);
            return;
        }
        m_out.start(ns, name);
        m_out.raw(xml);
        m_out.end();
        return;
    }
    default:
        m_out.start(ns, name);
        if (m_rpc) {
            const auto [typeNs, typeName] = schemaTypeOf(type, value);
            xsiType(typeNs, typeName);
        }
        m_out.text(scalarText(type, value));
        m_out.end();
    }
}

QString EnvelopeWriter::scalarText(const TypeDesc &type, const void *value)
{
    if (type.kind == ValueKind::Enumeration) {
        const EnumRegistration &reg = enumOf(type);
        const int index = type.enumIndex(value);
        // The index comes from the value and may be any number, so it is checked before at(),
        // which requires a valid position.
        if (index < 0 || index >= reg.values.size())
            throw SoapError(QStringLiteral("value %1 is outside the enumeration %2").arg(index).arg(reg.name));
        return reg.values.at(index);
    }
    if (!type.toText)
        throw SoapError(QStringLiteral("a value of this type cannot be written as text"));
    return type.toText(value);
}

void EnvelopeWriter::xsiType(const QString &ns, const QString &name)
{
    m_out.attribute(XsiNs, QStringLiteral("type"), m_out.qualifiedName(ns, name));
}

void EnvelopeWriter::nil(const QString &ns, const QString &name)
{
    m_out.start(ns, name);
    m_out.attribute(XsiNs, QStringLiteral("nil"), QStringLiteral("true"));
    m_out.end();
}

// Members may be declared in any order, hence separate passes: attributes must be out before text
// or elements close the start tag. Members that are not specified are skipped in each pass.
void EnvelopeWriter::objectContent(const Remotable &object, const ClassRegistration &reg)
{
    const QString memberNs = m_rpc ? QString() : reg.ns;
    const MemberList &members = object.members();
    if (!members.empty())
        m_out.use(memberNs);
    for (const MemberInfo &m : members)
        if ((m.facets & facet::Attribute) && m.isSpecified(object))
            m_out.attribute(QString(), m.name, scalarText(*m.type, m.value(object)));
    for (const MemberInfo &m : members)
        if ((m.facets & facet::Text) && m.isSpecified(object))
            m_out.text(scalarText(*m.type, m.value(object)));
    for (const MemberInfo &m : members) {
        if ((m.facets & (facet::Attribute | facet::Text)) || !m.isSpecified(object))
            continue;
        value(m.facets & facet::Unqualified ? QString() : memberNs, m.name, *m.type, m.value(object), m.facets);
    }
    // Elements the reader set aside as unknown come out after the known members, so their former
    // position is not kept. For a class without members this is the entire content.
    m_out.raw(object.openContent().toString());
}

// An unbounded array writes its items directly under the member's name, and an empty one writes
// nothing, which the reader accepts. Items are passed as nillable so that a null object keeps its
// place instead of shifting the later ones.
void EnvelopeWriter::array(const QString &ns, const QString &name, const TypeDesc &type, const void *value, int facets)
{
    const std::size_t count = type.size(value);
    const TypeDesc &item = *type.item;
    if (facets & facet::Unbounded) {
        for (std::size_t i = 0; i < count; ++i)
            this->value(ns, name, item, type.at(value, i), facet::Nillable);
        return;
    }
    m_out.start(ns, name);
    // These defaults hold for Rpc style, where checkItem accepts whatever item names arrive.
    QString itemNs;
    QString itemName = QStringLiteral("item");
    if (m_rpc) {
        // The first item supplies the type, or the description alone if the array is empty. Three
        // items of a type named int give an arrayType ending in "int[3]".
        const auto [typeNs, typeName] = schemaTypeOf(item, count ? type.at(value, 0) : nullptr);
        m_out.attribute(XsiNs, QStringLiteral("type"), m_out.qualifiedName(SoapEncNs, QStringLiteral("Array")));
        m_out.attribute(SoapEncNs, QStringLiteral("arrayType"),
                        m_out.qualifiedName(typeNs, typeName) + QStringLiteral("[%1]").arg(count));
    } else {
        // The items of an unqualified array are unqualified as well
        // (a schema whose local elements have no namespace).
        const ArrayRegistration *reg = RemotableRegistry::instance().findArray(type.type);
        // The facet comes first, then the registered namespace, then that of the array element
        // itself.
        itemNs = (facets & facet::Unqualified) ? QString() : reg ? reg->ns : ns;
        // The same rule as in checkItem; changing one without the other makes written arrays
        // unreadable.
        itemName = reg && !reg->itemName.isEmpty() ? reg->itemName : schemaTypeOf(item, nullptr).second;
        m_out.use(itemNs);
    }
    for (std::size_t i = 0; i < count; ++i)
        this->value(itemNs, itemName, item, type.at(value, i), facet::Nillable);
    m_out.end();
}

void EnvelopeWriter::variant(const QString &ns, const QString &name, const QVariant &v)
{
    // The element is written as nil whatever the member's facets say, since this method does not
    // receive them.
    if (!v.isValid() || v.isNull()) {
        nil(ns, name);
        return;
    }
    m_out.start(ns, name);
    QString type = QStringLiteral("string");
    QString text;
    // Types not listed travel as strings: an unsigned 7 is sent as string "7" and is read back as
    // a QString.
    switch (v.metaType().id()) {
    case QMetaType::Int: type = QStringLiteral("int"); text = QString::number(v.toInt()); break;
    case QMetaType::LongLong: type = QStringLiteral("long"); text = QString::number(v.toLongLong()); break;
    case QMetaType::Bool: type = QStringLiteral("boolean"); text = v.toBool() ? QStringLiteral("true") : QStringLiteral("false"); break;
    case QMetaType::Double: {
        type = QStringLiteral("double");
        const double d = v.toDouble();
        // The counterpart of scalarFromText in the reader. QString::number would by default keep
        // six significant digits and turn 1234567.5 into 1.23457e+06.
        text = detail::scalarToText(ValueKind::Double, &d);
        break;
    }
    case QMetaType::QByteArray: type = QStringLiteral("base64Binary"); text = QString::fromLatin1(v.toByteArray().toBase64()); break;
    case QMetaType::QDateTime: type = QStringLiteral("dateTime"); text = v.toDateTime().toString(Qt::ISODateWithMs); break;
    default: text = v.toString(); break;
    }
    xsiType(XsdNs, type);
    m_out.text(text);
    m_out.end();
}

} // namespace zepra::soap::detail

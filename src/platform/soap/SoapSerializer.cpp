#include "SoapSerializer.h"

#include "RemotableRegistry.h"
#include "SoapXml.h"

#include <QDateTime>
#include <QUrl>

namespace zepra::soap {

namespace {

using xml::Node;
using xml::SoapEncNs;
using xml::SoapEnvNs;
using xml::XsdNs;
using xml::XsiNs;

QString xsdName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::String: return QStringLiteral("string");
    case ValueKind::Int: return QStringLiteral("int");
    case ValueKind::Short: return QStringLiteral("short");
    case ValueKind::Long: return QStringLiteral("long");
    case ValueKind::UnsignedByte: return QStringLiteral("unsignedByte");
    case ValueKind::Double: return QStringLiteral("double");
    case ValueKind::Boolean: return QStringLiteral("boolean");
    case ValueKind::Decimal: return QStringLiteral("decimal");
    case ValueKind::DateTime: return QStringLiteral("dateTime");
    case ValueKind::Bytes: return QStringLiteral("base64Binary");
    default: return QStringLiteral("anyType");
    }
}

const ClassRegistration &classOf(const Remotable &object)
{
    const ClassRegistration *reg = RemotableRegistry::instance().findClass(typeid(object));
    if (!reg)
        throw SoapError(QStringLiteral("class %1 is not registered with the SOAP runtime")
                            .arg(QString::fromLatin1(typeid(object).name())));
    return *reg;
}

const EnumRegistration &enumOf(const TypeDesc &type)
{
    const EnumRegistration *reg = RemotableRegistry::instance().findEnum(type.type);
    if (!reg)
        throw SoapError(QStringLiteral("enumeration %1 is not registered with the SOAP runtime")
                            .arg(QString::fromLatin1(type.type.name())));
    return *reg;
}

// Namespace and name of a type as a schema names it (xsi:type, arrayType).
std::pair<QString, QString> schemaTypeOf(const TypeDesc &type, const void *value)
{
    const auto &registry = RemotableRegistry::instance();
    switch (type.kind) {
    case ValueKind::Object: {
        const Remotable *object = value ? type.object(value) : nullptr;
        if (object)
            return {classOf(*object).ns, classOf(*object).name};
        if (type.newObject) {
            const auto probe = type.newObject();
            return {classOf(*probe).ns, classOf(*probe).name};
        }
        return {XsdNs, QStringLiteral("anyType")};
    }
    case ValueKind::Enumeration: {
        const EnumRegistration &reg = enumOf(type);
        return {reg.ns, reg.name};
    }
    case ValueKind::Array:
        if (const ArrayRegistration *reg = registry.findArray(type.type))
            return {reg->ns, reg->name};
        return {SoapEncNs, QStringLiteral("Array")};
    default:
        if (const ScalarRegistration *reg = registry.findScalar(type.type))
            return {reg->ns, reg->name};
        return {XsdNs, xsdName(type.kind)};
    }
}

// One envelope being written, in the interface's style.
class EnvelopeWriter {
public:
    EnvelopeWriter(const InterfaceInfo &iface, QByteArray *out)
        : m_rpc(iface.style == InvokeStyle::Rpc), m_out(out, iface.encoding)
    {
    }

    void startBody()
    {
        m_out.startEnvelope();
        m_out.start(SoapEnvNs, QStringLiteral("Body"));
        if (m_rpc)
            m_out.attribute(SoapEnvNs, QStringLiteral("encodingStyle"), SoapEncNs);
    }
    xml::Writer &out() { return m_out; }

    void value(const QString &ns, const QString &name, const TypeDesc &type, const void *value, int facets)
    {
        switch (type.kind) {
        case ValueKind::Object: {
            const Remotable *object = type.object(value);
            if (!object) {
                if (facets & facet::Nillable)
                    nil(ns, name);
                return;
            }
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

private:
    static QString scalarText(const TypeDesc &type, const void *value)
    {
        if (type.kind == ValueKind::Enumeration) {
            const EnumRegistration &reg = enumOf(type);
            const int index = type.enumIndex(value);
            if (index < 0 || index >= reg.values.size())
                throw SoapError(QStringLiteral("value %1 is outside the enumeration %2").arg(index).arg(reg.name));
            return reg.values.at(index);
        }
        if (!type.toText)
            throw SoapError(QStringLiteral("a value of this type cannot be written as text"));
        return type.toText(value);
    }

    void xsiType(const QString &ns, const QString &name)
    {
        m_out.attribute(XsiNs, QStringLiteral("type"), m_out.qualifiedName(ns, name));
    }

    void nil(const QString &ns, const QString &name)
    {
        m_out.start(ns, name);
        m_out.attribute(XsiNs, QStringLiteral("nil"), QStringLiteral("true"));
        m_out.end();
    }

    void objectContent(const Remotable &object, const ClassRegistration &reg)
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
        m_out.raw(object.openContent().toString());
    }

    void array(const QString &ns, const QString &name, const TypeDesc &type, const void *value, int facets)
    {
        const std::size_t count = type.size(value);
        const TypeDesc &item = *type.item;
        if (facets & facet::Unbounded) {
            for (std::size_t i = 0; i < count; ++i)
                this->value(ns, name, item, type.at(value, i), facet::Nillable);
            return;
        }
        m_out.start(ns, name);
        QString itemNs;
        QString itemName = QStringLiteral("item");
        if (m_rpc) {
            const auto [typeNs, typeName] = schemaTypeOf(item, count ? type.at(value, 0) : nullptr);
            m_out.attribute(XsiNs, QStringLiteral("type"), m_out.qualifiedName(SoapEncNs, QStringLiteral("Array")));
            m_out.attribute(SoapEncNs, QStringLiteral("arrayType"),
                            m_out.qualifiedName(typeNs, typeName) + QStringLiteral("[%1]").arg(count));
        } else {
            // The items of an unqualified array are unqualified as well
            // (a schema whose local elements have no namespace).
            const ArrayRegistration *reg = RemotableRegistry::instance().findArray(type.type);
            itemNs = (facets & facet::Unqualified) ? QString() : reg ? reg->ns : ns;
            itemName = reg && !reg->itemName.isEmpty() ? reg->itemName : schemaTypeOf(item, nullptr).second;
            m_out.use(itemNs);
        }
        for (std::size_t i = 0; i < count; ++i)
            this->value(itemNs, itemName, item, type.at(value, i), facet::Nillable);
        m_out.end();
    }

    void variant(const QString &ns, const QString &name, const QVariant &v)
    {
        if (!v.isValid() || v.isNull()) {
            nil(ns, name);
            return;
        }
        m_out.start(ns, name);
        QString type = QStringLiteral("string");
        QString text;
        switch (v.metaType().id()) {
        case QMetaType::Int: type = QStringLiteral("int"); text = QString::number(v.toInt()); break;
        case QMetaType::LongLong: type = QStringLiteral("long"); text = QString::number(v.toLongLong()); break;
        case QMetaType::Bool: type = QStringLiteral("boolean"); text = v.toBool() ? QStringLiteral("true") : QStringLiteral("false"); break;
        case QMetaType::Double: {
            type = QStringLiteral("double");
            const double d = v.toDouble();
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

    bool m_rpc;
    xml::Writer m_out;
};

// One envelope being read, in the interface's style.
class EnvelopeReader {
public:
    explicit EnvelopeReader(const InterfaceInfo &iface) : m_rpc(iface.style == InvokeStyle::Rpc) {}

    // The first element inside the Body; a Fault is thrown as such.
    static const Node &bodyContent(const Node &root)
    {
        if (root.ns != SoapEnvNs || root.name != QLatin1String("Envelope"))
            throw SoapError(QStringLiteral("expected a SOAP Envelope, found element %1").arg(root.name));
        for (const auto &child : root.children) {
            if (child->ns != SoapEnvNs || child->name != QLatin1String("Body"))
                continue;
            if (child->children.empty())
                throw SoapError(QStringLiteral("the SOAP Body is empty"));
            const Node &content = *child->children.front();
            if (content.ns == SoapEnvNs && content.name == QLatin1String("Fault"))
                throw faultOf(content);
            return content;
        }
        throw SoapError(QStringLiteral("missing element Body in the SOAP Envelope"));
    }

    static SoapError faultOf(const Node &fault)
    {
        QString code;
        QString text;
        for (const auto &child : fault.children) {
            if (child->name == QLatin1String("faultcode"))
                code = child->text.trimmed();
            else if (child->name == QLatin1String("faultstring"))
                text = child->text.trimmed();
        }
        return SoapError::fault(code, text);
    }

    void value(const Node &element, const TypeDesc &type, void *out)
    {
        const Node &node = m_rpc ? referenced(element) : element;
        if (node.isNil())
            return;
        switch (type.kind) {
        case ValueKind::Object: {
            std::unique_ptr<Remotable> object = newObject(node, type);
            objectContent(node, *object);
            type.store(out, std::move(object));
            return;
        }
        case ValueKind::Array:
            for (const auto &child : node.children) {
                checkItem(*child, type);
                value(*child, *type.item, type.append(out));
            }
            return;
        case ValueKind::Variant:
            *static_cast<QVariant *>(out) = variant(node);
            return;
        case ValueKind::Xml:
            *static_cast<XmlData *>(out) = xmlData(node.innerXml());
            return;
        default:
            noChildren(node);
            scalar(node, node.text, type, out);
        }
    }

private:
    // An encoded value may stand elsewhere in the Body, as an element with
    // the id its href names (many SOAP 1.1 servers write objects so).
    const Node &referenced(const Node &element)
    {
        const Node *node = &element;
        for (int hops = 0; hops < 32; ++hops) {
            const QString href = node->attribute(QString(), QStringLiteral("href"));
            if (!href.startsWith(QLatin1Char('#')))
                return *node;
            if (m_ids.isEmpty())
                indexIds(node->root());
            const Node *target = m_ids.value(href.mid(1));
            if (!target)
                throw SoapError(QStringLiteral("element %1 refers to %2, which the message does not hold")
                                    .arg(element.path(), href));
            node = target;
        }
        throw SoapError(QStringLiteral("element %1: its references do not end").arg(element.path()));
    }

    void indexIds(const Node &node)
    {
        const QString id = node.attribute(QString(), QStringLiteral("id"));
        if (!id.isEmpty() && !m_ids.contains(id))
            m_ids.insert(id, &node);
        for (const auto &child : node.children)
            indexIds(*child);
    }

    static XmlData xmlData(QString xml) { return xmlDataFromMessage(std::move(xml)); }

    static bool isReference(const MemberInfo &m)
    {
        return (m.facets & facet::Reference) && m.type->kind == ValueKind::Xml;
    }

    static void noChildren(const Node &node)
    {
        if (!node.children.empty())
            throw SoapError(QStringLiteral("unexpected element %1").arg(node.children.front()->path()));
    }

    static void scalar(const Node &node, const QString &text, const TypeDesc &type, void *out)
    {
        const QString trimmed = type.kind == ValueKind::String ? text : text.trimmed();
        if (type.kind == ValueKind::Enumeration) {
            const EnumRegistration &reg = enumOf(type);
            const int index = reg.values.indexOf(trimmed);
            if (index < 0)
                throw SoapError(QStringLiteral("element %1: \"%2\" is not a value of %3")
                                    .arg(node.path(), trimmed, reg.name));
            type.setEnumIndex(out, index);
            return;
        }
        if (!type.fromText || !type.fromText(trimmed, out))
            throw SoapError(QStringLiteral("element %1: \"%2\" is not a valid %3")
                                .arg(node.path(), trimmed, xsdName(type.kind)));
    }

    std::unique_ptr<Remotable> newObject(const Node &node, const TypeDesc &type)
    {
        const QString xsiType = node.attribute(XsiNs, QStringLiteral("type"));
        if (!xsiType.isEmpty()) {
            const auto [ns, name] = node.resolve(xsiType);
            for (const ClassRegistration *reg : RemotableRegistry::instance().findClasses(ns, name)) {
                auto object = reg->create();
                if (type.accepts(object.get()))
                    return object;
            }
        }
        if (!type.newObject)
            throw SoapError(QStringLiteral("element %1: no class to build").arg(node.path()));
        return type.newObject();
    }

    void objectContent(const Node &node, Remotable &object)
    {
        const ClassRegistration &reg = classOf(object);
        const QString memberNs = m_rpc ? QString() : reg.ns;
        const MemberList &members = object.members();
        if (members.empty()) {
            object.setOpenContent(xmlData(node.innerXml()));
            return;
        }
        std::vector<bool> seen(members.size(), false);
        // A reference member takes its element, in whatever namespace, and
        // the unnamed content that follows it (a table after its schema).
        std::vector<QString> referenced(members.size());
        std::size_t collecting = members.size();
        QString unknown;
        for (std::size_t i = 0; i < members.size(); ++i) {
            const MemberInfo &m = members[i];
            if (m.facets & facet::Attribute) {
                for (const xml::Attribute &a : node.attributes) {
                    if (a.ns.isEmpty() && a.name == m.name) {
                        scalar(node, a.value, *m.type, m.edit(object));
                        seen[i] = true;
                    }
                }
            } else if (m.facets & facet::Text) {
                scalar(node, node.text, *m.type, m.edit(object));
                seen[i] = true;
            }
        }
        for (const auto &child : node.children) {
            std::size_t i = 0;
            while (i < members.size()
                   && (members[i].name != child->name || (members[i].facets & (facet::Attribute | facet::Text))))
                ++i;
            if (i < members.size() && isReference(members[i]))
                collecting = i;
            if (collecting < members.size() && (i == members.size() || i == collecting)) {
                referenced[collecting] += child->outerXml();
                seen[collecting] = true;
                continue;
            }
            if (i == members.size() && object.hasOpenContent()) {
                unknown += child->outerXml();
                continue;
            }
            if (i == members.size())
                throw SoapError(QStringLiteral("unknown element %1 in %2").arg(child->path(), reg.name));
            collecting = members.size();
            const MemberInfo &m = members[i];
            const QString ns = m.facets & facet::Unqualified ? QString() : memberNs;
            if (child->ns != ns)
                throw SoapError(QStringLiteral("element %1 is in namespace \"%2\", expected \"%3\"")
                                    .arg(child->path(), child->ns, ns));
            if ((m.facets & facet::Unbounded) && m.type->kind == ValueKind::Array) {
                value(*child, *m.type->item, m.type->append(m.edit(object)));
            } else {
                if (seen[i])
                    throw SoapError(QStringLiteral("repeated element %1").arg(child->path()));
                value(*child, *m.type, m.edit(object));
            }
            seen[i] = true;
        }
        if (!unknown.isEmpty())
            object.setOpenContent(xmlData(std::move(unknown)));
        for (std::size_t i = 0; i < members.size(); ++i)
            if (isReference(members[i]) && seen[i])
                *static_cast<XmlData *>(members[i].edit(object)) = xmlData(std::move(referenced[i]));
        for (std::size_t i = 0; i < members.size(); ++i) {
            const MemberInfo &m = members[i];
            if (!seen[i] && !(m.facets & (facet::Optional | facet::Unbounded | facet::Attribute)))
                throw SoapError(QStringLiteral("missing element %1/%2").arg(node.path(), m.name));
        }
    }

    void checkItem(const Node &item, const TypeDesc &array)
    {
        if (m_rpc)
            return; // encoded arrays name their items freely
        const ArrayRegistration *reg = RemotableRegistry::instance().findArray(array.type);
        const QString name = reg && !reg->itemName.isEmpty() ? reg->itemName : schemaTypeOf(*array.item, nullptr).second;
        const QString holderNs = item.parent ? item.parent->ns : QString();
        if (item.name != name || (reg && item.ns != reg->ns && !(item.ns.isEmpty() && holderNs.isEmpty())))
            throw SoapError(QStringLiteral("unexpected element %1, expected items named %2").arg(item.path(), name));
    }

    static QVariant variant(const Node &node)
    {
        noChildren(node);
        const QString type = node.resolve(node.attribute(XsiNs, QStringLiteral("type"))).second;
        const QString text = node.text.trimmed();
        const auto convert = [&](ValueKind kind, auto sample) {
            if (!detail::scalarFromText(kind, text, &sample))
                throw SoapError(QStringLiteral("element %1: \"%2\" is not a valid %3").arg(node.path(), text, type));
            return QVariant::fromValue(sample);
        };
        if (type == QLatin1String("int"))
            return convert(ValueKind::Int, qint32{});
        if (type == QLatin1String("long"))
            return convert(ValueKind::Long, qint64{});
        if (type == QLatin1String("boolean"))
            return convert(ValueKind::Boolean, bool{});
        if (type == QLatin1String("double"))
            return convert(ValueKind::Double, double{});
        if (type == QLatin1String("base64Binary"))
            return convert(ValueKind::Bytes, QByteArray{});
        if (type == QLatin1String("dateTime")) {
            const auto d = DateTime::fromString(text);
            if (!d)
                throw SoapError(QStringLiteral("element %1: \"%2\" is not a valid dateTime").arg(node.path(), text));
            return d->value();
        }
        return node.text;
    }

    bool m_rpc;
    QHash<QString, const Node *> m_ids; // multi-reference targets, indexed at the first href
};

bool typeFits(const TypeDesc &wanted, const Value &value)
{
    if (value.type()->type == wanted.type)
        return true;
    return wanted.kind == ValueKind::Object && value.type()->kind == ValueKind::Object
           && (!value.type()->object(value.data()) || wanted.accepts(value.type()->object(value.data())));
}

bool goesOut(ParamDirection d, bool request)
{
    return request ? d != ParamDirection::Out : d != ParamDirection::In;
}

} // namespace

SoapSerializer::SoapSerializer(const InterfaceInfo &iface) : m_iface(iface) {}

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
        writer.value(ns, p.name, *arg.type(), arg.data(), p.facets);
    }
}

// Reads the parameters that travel in one direction into arguments (and
// the result when there is one) from the operation's wrapper element.
void readParams(const InterfaceInfo &iface, const OperationInfo &op, const Node &wrapper,
                std::vector<Value> &arguments, Value *result, bool request)
{
    const bool rpc = iface.style == InvokeStyle::Rpc;
    const QString wrapperName = request ? op.name : op.name + QStringLiteral("Response");
    if (wrapper.name != wrapperName || wrapper.ns != iface.ns)
        throw SoapError(QStringLiteral("unexpected element %1, expected %2").arg(wrapper.name, wrapperName));
    EnvelopeReader reader(iface);
    std::vector<Value> read(op.params.size());
    Value readResult;
    bool resultSeen = false;
    const auto elementNs = [&](int facets) { return rpc || (facets & facet::Unqualified) ? QString() : iface.ns; };
    // Where no result name is registered, a document peer's own
    // "<operation>Result" is the result as well (what .NET services answer).
    const auto isResult = [&](const Node &child) {
        return child.name == op.returnName
               || (!rpc && op.returnName == QLatin1String("return") && child.name == op.name + QStringLiteral("Result"));
    };
    for (const auto &child : wrapper.children) {
        if (result && op.returnType && isResult(*child)) {
            if (resultSeen)
                throw SoapError(QStringLiteral("repeated element %1").arg(child->path()));
            if (child->ns != elementNs(op.returnFacets))
                throw SoapError(QStringLiteral("element %1 is in namespace \"%2\"").arg(child->path(), child->ns));
            readResult = Value(*op.returnType);
            reader.value(*child, *op.returnType, readResult.data());
            resultSeen = true;
            continue;
        }
        std::size_t i = 0;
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
    if (result && op.returnType && !resultSeen) {
        if (!(op.returnFacets & facet::Optional))
            throw SoapError(QStringLiteral("missing element %1/%2").arg(wrapper.path(), op.returnName));
        readResult = Value(*op.returnType);
    }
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
    for (std::size_t i = 0; i < op.params.size(); ++i)
        if (!read[i].isEmpty())
            arguments[i] = std::move(read[i]);
    if (result)
        *result = std::move(readResult);
}

} // namespace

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

Value SoapSerializer::readResponse(const QString &operationName, const QByteArray &xml,
                                   std::vector<Value> &arguments) const
{
    const OperationInfo &op = operation(operationName);
    const auto root = xml::parse(xml, m_iface.encoding);
    Value result;
    readParams(m_iface, op, EnvelopeReader::bodyContent(*root), arguments, &result, false);
    return result;
}

std::vector<Value> SoapSerializer::readRequest(const QString &operationName, const QByteArray &xml) const
{
    const OperationInfo &op = operation(operationName);
    const auto root = xml::parse(xml, m_iface.encoding);
    std::vector<Value> arguments(op.params.size());
    readParams(m_iface, op, EnvelopeReader::bodyContent(*root), arguments, nullptr, true);
    for (std::size_t i = 0; i < op.params.size(); ++i)
        if (arguments[i].isEmpty())
            arguments[i] = Value(*op.params[i].type);
    return arguments;
}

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
    auto [ns, name] = schemaTypeOf(type, value);
    if (ns == XsdNs)
        ns = iface.ns;
    return {ns, name};
}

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
    if (!p.type->toText || p.type->kind == ValueKind::Xml)
        throw SoapError(QStringLiteral("argument %1 of %2 cannot travel in a form").arg(p.name, operation));
    return p.type->toText(arg.data());
}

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
        pairs << QUrl::toPercentEncoding(p.name) + '=' + QUrl::toPercentEncoding(formText(p, arguments[i], op.name));
    }
    return pairs.join('&');
}

std::vector<Value> SoapSerializer::readHttpForm(const QString &operationName, const QByteArray &form) const
{
    const OperationInfo &op = operation(operationName, true);
    std::vector<Value> arguments;
    for (const ParamInfo &p : op.params)
        arguments.emplace_back(*p.type);
    for (const QByteArray &pair : form.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        const auto decoded = [](QByteArray text) { return QUrl::fromPercentEncoding(text.replace('+', ' ')); };
        const QString name = decoded(pair.left(equals));
        const QString text = equals < 0 ? QString() : decoded(pair.mid(equals + 1));
        const ParamInfo *p = op.param(name);
        if (!p || p->direction == ParamDirection::Out)
            throw SoapError(QStringLiteral("%1 has no parameter %2").arg(op.name, name));
        Value &arg = arguments[static_cast<std::size_t>(p - op.params.data())];
        if (!fromFormText(*p->type, text, arg.data()))
            throw SoapError(QStringLiteral("parameter %1 of %2: \"%3\" is not a valid %4")
                                .arg(name, op.name, text, xsdName(p->type->kind)));
    }
    return arguments;
}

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
    writer.value(ns, name, *result.type(), result.data(), facet::Nillable);
    writer.out().finish();
    return out;
}

Value SoapSerializer::readHttpResponse(const QString &operationName, const QByteArray &xml) const
{
    const OperationInfo &op = operation(operationName, true);
    if (!op.returnType)
        return {};
    const auto root = xml::parse(xml, m_iface.encoding);
    Value result(*op.returnType);
    const auto [ns, name] = httpResultElement(m_iface, *op.returnType, nullptr);
    if (root->name != name || root->ns != ns)
        throw SoapError(QStringLiteral("unexpected element %1 in namespace \"%2\", expected %3").arg(root->name, root->ns, name));
    EnvelopeReader(m_iface).value(*root, *op.returnType, result.data());
    return result;
}

} // namespace zepra::soap

/*
 * Turns a parsed SOAP message into typed C++ values. bodyContent picks the payload out of the
 * envelope or throws the peer's Fault, and value then walks the tree by type kind, recursing
 * through objectContent and array items down to scalar at the leaves. In Rpc style each element is
 * first followed through its href, using an id table that is filled on first use. That table holds
 * plain pointers into the tree, so the tree must outlive the reader and a reader serves one
 * message.
 */
#include "SoapEnvelope.h"

#include "RemotableRegistry.h"

#include <QDateTime>

namespace zepra::soap::detail {

// The result is a reference into root, so the caller must keep the tree alive while using it.
// Envelope children before the Body, such as a Header, are skipped unread. Further children of the
// Body are not returned, but references can still reach them.
const Node &EnvelopeReader::bodyContent(const Node &root)
{
    if (root.ns != SoapEnvNs || root.name != QLatin1String("Envelope"))
        throw SoapError(QStringLiteral("expected a SOAP Envelope, found element %1").arg(root.name));
    for (const auto &child : root.children) {
        if (child->ns != SoapEnvNs || child->name != QLatin1String("Body"))
            continue;
        // This check has to precede front(), which is undefined on an empty container.
        if (child->children.empty())
            throw SoapError(QStringLiteral("the SOAP Body is empty"));
        const Node &content = *child->children.front();
        // A Fault leaves as an exception, so the readers get it without a test of their own, and
        // faultIn relies on exactly this throw.
        if (content.ns == SoapEnvNs && content.name == QLatin1String("Fault"))
            throw faultOf(content);
        return content;
    }
    throw SoapError(QStringLiteral("missing element Body in the SOAP Envelope"));
}

// Children are matched by local name in whatever namespace. A missing one leaves its string empty,
// and of repeated ones the last counts.
SoapError EnvelopeReader::faultOf(const Node &fault)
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

// The caller passes out pointing at storage that already has the C++ type described by type. A nil
// element returns early and leaves that storage as it was.
void EnvelopeReader::value(const Node &element, const TypeDesc &type, void *out)
{
    // The reference is followed before the nil test, so it is the target's nil that counts.
    // Callers have by then checked the name of the referring element, not of the target.
    const Node &node = m_rpc ? referenced(element) : element;
    if (node.isNil())
        return;
    switch (type.kind) {
    case ValueKind::Object: {
        // The object is filled before it is stored, so a throw halfway leaves out without a
        // half-read object.
        std::unique_ptr<Remotable> object = newObject(node, type);
        objectContent(node, *object);
        type.store(out, std::move(object));
        return;
    }
    case ValueKind::Array:
        // append hands back the slot for the next item, and the recursion fills it. A nil item
        // still takes its slot: three items with the second nil give three entries.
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
        // Only the element's own text is converted, so child elements would be lost silently
        // without this refusal.
        noChildren(node);
        scalar(node, node.text, type, out);
    }
}

// Follows href links until an element without a local one is found, which is the element itself in
// the plain case. The limit ends circles such as a to b to a: a chain of 31 references resolves,
// the 32nd throws.
const Node &EnvelopeReader::referenced(const Node &element)
{
    const Node *node = &element;
    for (int hops = 0; hops < 32; ++hops) {
        const QString href = node->attribute(QString(), QStringLiteral("href"));
        if (!href.startsWith(QLatin1Char('#')))
            return *node;
        // Indexing starts at the root of the whole tree because a target may stand beside the
        // payload rather than inside it.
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

// Parents are entered before their children, and the first element in document order keeps a
// duplicated id.
void EnvelopeReader::indexIds(const Node &node)
{
    const QString id = node.attribute(QString(), QStringLiteral("id"));
    if (!id.isEmpty() && !m_ids.contains(id))
        m_ids.insert(id, &node);
    for (const auto &child : node.children)
        indexIds(*child);
}

// Both conditions matter: objectContent casts the storage of such a member to XmlData.
bool EnvelopeReader::isReference(const MemberInfo &m)
{
    return (m.facets & facet::Reference) && m.type->kind == ValueKind::Xml;
}

void EnvelopeReader::noChildren(const Node &node)
{
    if (!node.children.empty())
        throw SoapError(QStringLiteral("unexpected element %1").arg(node.children.front()->path()));
}

// The text comes separately from the node because attribute values pass through here too; the node
// then only supplies the path for messages. Strings keep their surrounding blanks, while for other
// kinds " 42 " is converted as "42".
void EnvelopeReader::scalar(const Node &node, const QString &text, const TypeDesc &type, void *out)
{
    const QString trimmed = type.kind == ValueKind::String ? text : text.trimmed();
    if (type.kind == ValueKind::Enumeration) {
        const EnumRegistration &reg = enumOf(type);
        // The position in the registered list is the index handed to setEnumIndex, so the order of
        // the names must agree with it.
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

// An xsi:type lets the sender choose a more specific class. If no registered class of that name
// fits the declared type, the declared type builds the object and the attribute has no effect.
std::unique_ptr<Remotable> EnvelopeReader::newObject(const Node &node, const TypeDesc &type)
{
    const QString xsiType = node.attribute(XsiNs, QStringLiteral("type"));
    if (!xsiType.isEmpty()) {
        const auto [ns, name] = node.resolve(xsiType);
        // One name may yield several registrations; the first whose object the declared type
        // accepts wins.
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

// Works in passes: attributes and text, then child elements, then reference contents, then a check
// for missing members. seen and referenced run parallel to members, by index.
void EnvelopeReader::objectContent(const Node &node, Remotable &object)
{
    const ClassRegistration &reg = classOf(object);
    const QString memberNs = m_rpc ? QString() : reg.ns;
    const MemberList &members = object.members();
    // A class without members takes the whole inner markup as open content, and nothing in it is
    // checked.
    if (members.empty()) {
        object.setOpenContent(xmlData(node.innerXml()));
        return;
    }
    std::vector<bool> seen(members.size(), false);
    // A reference member takes its element, in whatever namespace, and
    // the unnamed content that follows it (a table after its schema).
    std::vector<QString> referenced(members.size());
    // Index of the reference member now gathering elements; members.size() means none.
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
        // Only names are compared here, so a wrong namespace is reported as such below and not as
        // an unknown element. Attribute and text members are passed over, since a child element
        // cannot fill them.
        while (i < members.size()
               && (members[i].name != child->name || (members[i].facets & (facet::Attribute | facet::Text))))
            ++i;
        if (i < members.size() && isReference(members[i]))
            collecting = i;
        // With a reference member R and a plain member Name, the children R, x, Name go like this:
        // R starts collecting, x matches no member and is added to R, and Name ends the
        // collecting.
        if (collecting < members.size() && (i == members.size() || i == collecting)) {
            referenced[collecting] += child->outerXml();
            seen[collecting] = true;
            continue;
        }
        // Tested after the collecting, so an unknown element that follows a reference belongs to
        // the reference, not to the open content.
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
        // An unbounded array has no wrapper: each occurrence is one more item, so repetition is
        // allowed. Other arrays come in a single element and fall under the repetition check.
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
    // Stored after the loop, because several elements may have been joined into one member.
    for (std::size_t i = 0; i < members.size(); ++i)
        if (isReference(members[i]) && seen[i])
            *static_cast<XmlData *>(members[i].edit(object)) = xmlData(std::move(referenced[i]));
    // An absent unbounded member simply means an empty array, and attributes are not required.
    for (std::size_t i = 0; i < members.size(); ++i) {
        const MemberInfo &m = members[i];
        if (!seen[i] && !(m.facets & (facet::Optional | facet::Unbounded | facet::Attribute)))
            throw SoapError(QStringLiteral("missing element %1/%2").arg(node.path(), m.name));
    }
}

// Must agree with the names and namespaces that EnvelopeWriter::array chooses. The namespace is
// compared only for a registered array, and items without one also pass when their holder has
// none.
void EnvelopeReader::checkItem(const Node &item, const TypeDesc &array)
{
    if (m_rpc)
        return; // encoded arrays name their items freely
    const ArrayRegistration *reg = RemotableRegistry::instance().findArray(array.type);
    const QString name = reg && !reg->itemName.isEmpty() ? reg->itemName : schemaTypeOf(*array.item, nullptr).second;
    const QString holderNs = item.parent ? item.parent->ns : QString();
    if (item.name != name || (reg && item.ns != reg->ns && !(item.ns.isEmpty() && holderNs.isEmpty())))
        throw SoapError(QStringLiteral("unexpected element %1, expected items named %2").arg(item.path(), name));
}

// Chooses by the local part of xsi:type, whatever its namespace. A type outside the list comes
// back as the untrimmed text.
QVariant EnvelopeReader::variant(const Node &node)
{
    noChildren(node);
    const QString type = node.resolve(node.attribute(XsiNs, QStringLiteral("type"))).second;
    const QString text = node.text.trimmed();
    // sample fixes the C++ type through its argument and also serves as the storage the conversion
    // writes to.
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

} // namespace zepra::soap::detail

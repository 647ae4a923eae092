#pragma once

// What the serializer's files share: schema names of the registered types
// and the reader and writer of one envelope. Private to this folder.

#include "InvokeRegistry.h"
#include "RemotableRegistry.h"
#include "SoapError.h"
#include "SoapXml.h"
#include "XmlData.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <utility>

namespace zepra::soap::detail {

using xml::Node;
using xml::SoapEncNs;
using xml::SoapEnvNs;
using xml::XsdNs;
using xml::XsiNs;

QString xsdName(ValueKind kind);
const ClassRegistration &classOf(const Remotable &object);
const EnumRegistration &enumOf(const TypeDesc &type);
// Namespace and name of a type as a schema names it (xsi:type, arrayType).
std::pair<QString, QString> schemaTypeOf(const TypeDesc &type, const void *value);

// One envelope being written, in the interface's style.
class EnvelopeWriter {
public:
    EnvelopeWriter(const InterfaceInfo &iface, QByteArray *out)
        : m_rpc(iface.style == InvokeStyle::Rpc), m_out(out, iface.encoding)
    {
    }

    void startBody();
    xml::Writer &out() { return m_out; }
    void value(const QString &ns, const QString &name, const TypeDesc &type, const void *value, int facets);

private:
    static QString scalarText(const TypeDesc &type, const void *value);
    void xsiType(const QString &ns, const QString &name);
    void nil(const QString &ns, const QString &name);
    void objectContent(const Remotable &object, const ClassRegistration &reg);
    void array(const QString &ns, const QString &name, const TypeDesc &type, const void *value, int facets);
    void variant(const QString &ns, const QString &name, const QVariant &v);

    bool m_rpc;
    xml::Writer m_out;
};

// One envelope being read, in the interface's style.
class EnvelopeReader {
public:
    explicit EnvelopeReader(const InterfaceInfo &iface) : m_rpc(iface.style == InvokeStyle::Rpc) {}

    // The first element inside the Body; a Fault is thrown as such.
    static const Node &bodyContent(const Node &root);
    static SoapError faultOf(const Node &fault);
    void value(const Node &element, const TypeDesc &type, void *out);

private:
    // An encoded value may stand elsewhere in the Body, as an element with
    // the id its href names (many SOAP 1.1 servers write objects so).
    const Node &referenced(const Node &element);
    void indexIds(const Node &node);
    static XmlData xmlData(QString xml) { return xmlDataFromMessage(std::move(xml)); }
    static bool isReference(const MemberInfo &m);
    static void noChildren(const Node &node);
    static void scalar(const Node &node, const QString &text, const TypeDesc &type, void *out);
    std::unique_ptr<Remotable> newObject(const Node &node, const TypeDesc &type);
    void objectContent(const Node &node, Remotable &object);
    void checkItem(const Node &item, const TypeDesc &array);
    static QVariant variant(const Node &node);

    bool m_rpc;
    QHash<QString, const Node *> m_ids; // multi-reference targets, indexed at the first href
};

} // namespace zepra::soap::detail

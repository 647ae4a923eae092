#include "SoapXml.h"

#include "SoapError.h"

#include <QXmlStreamReader>

namespace zepra::soap::xml {

Writer::Writer(QByteArray *out) : m_writer(out)
{
    m_scopes.emplace_back();
}

void Writer::startEnvelope()
{
    m_writer.writeStartDocument();
    m_writer.writeStartElement(QStringLiteral("SOAP-ENV:Envelope"));
    m_scopes.emplace_back();
    const std::pair<QString, QString> prefixes[] = {
        {SoapEnvNs, QStringLiteral("SOAP-ENV")},
        {XsdNs, QStringLiteral("xsd")},
        {XsiNs, QStringLiteral("xsi")},
        {SoapEncNs, QStringLiteral("SOAP-ENC")},
    };
    for (const auto &[ns, prefix] : prefixes)
        declare(ns, prefix);
}

QString Writer::prefixOf(const QString &ns) const
{
    for (auto it = m_scopes.rbegin(); it != m_scopes.rend(); ++it)
        if (const auto found = it->constFind(ns); found != it->cend())
            return *found;
    return {};
}

// Prefixes are ours, not the stream writer's: a declaration goes on the
// element whose start tag is open, and the scope stack mirrors that.
void Writer::declare(const QString &ns, const QString &prefix)
{
    m_writer.writeAttribute(QStringLiteral("xmlns:") + prefix, ns);
    m_scopes.back().insert(ns, prefix);
}

void Writer::start(const QString &ns, const QString &name)
{
    if (ns.isEmpty()) {
        m_writer.writeStartElement(name);
        m_scopes.emplace_back();
        return;
    }
    QString prefix = prefixOf(ns);
    const bool undeclared = prefix.isEmpty();
    if (undeclared)
        prefix = QStringLiteral("NS%1").arg(++m_counter);
    m_writer.writeStartElement(prefix + QLatin1Char(':') + name);
    m_scopes.emplace_back();
    if (undeclared)
        declare(ns, prefix);
}

void Writer::end()
{
    m_writer.writeEndElement();
    m_scopes.pop_back();
}

void Writer::finish()
{
    while (m_scopes.size() > 1)
        end();
    m_writer.writeEndDocument();
}

void Writer::attribute(const QString &ns, const QString &name, const QString &value)
{
    m_writer.writeAttribute(ns.isEmpty() ? name : qualifiedName(ns, name), value);
}

void Writer::text(const QString &value)
{
    m_writer.writeCharacters(value);
}

void Writer::use(const QString &ns)
{
    if (!ns.isEmpty() && prefixOf(ns).isEmpty())
        declare(ns, QStringLiteral("NS%1").arg(++m_counter));
}

QString Writer::qualifiedName(const QString &ns, const QString &name)
{
    QString prefix = prefixOf(ns);
    if (prefix.isEmpty()) {
        prefix = QStringLiteral("NS%1").arg(++m_counter);
        declare(ns, prefix);
    }
    return prefix + QLatin1Char(':') + name;
}

QString Node::attribute(const QString &ns, const QString &name) const
{
    for (const QXmlStreamAttribute &a : attributes)
        if (a.namespaceUri() == ns && a.name() == name)
            return a.value().toString();
    return {};
}

std::pair<QString, QString> Node::resolve(const QString &qname) const
{
    const qsizetype colon = qname.indexOf(QLatin1Char(':'));
    const QString prefix = colon < 0 ? QString() : qname.left(colon);
    const QString local = qname.mid(colon + 1);
    for (const Node *n = this; n; n = n->parent)
        if (const auto found = n->declarations.constFind(prefix); found != n->declarations.cend())
            return {*found, local};
    return {QString(), local};
}

QString Node::path() const
{
    QStringList names;
    for (const Node *n = this; n; n = n->parent) {
        if (n->ns == SoapEnvNs && (n->name == QLatin1String("Body") || n->name == QLatin1String("Envelope")))
            break;
        names.prepend(n->name);
    }
    return names.join(QLatin1Char('/'));
}

bool Node::isNil() const
{
    const QString nil = attribute(XsiNs, QStringLiteral("nil"));
    return nil == QLatin1String("true") || nil == QLatin1String("1");
}

std::unique_ptr<Node> parse(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    std::unique_ptr<Node> root;
    Node *current = nullptr;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            auto node = std::make_unique<Node>();
            node->ns = reader.namespaceUri().toString();
            node->name = reader.name().toString();
            node->attributes = reader.attributes();
            for (const QXmlStreamNamespaceDeclaration &d : reader.namespaceDeclarations())
                node->declarations.insert(d.prefix().toString(), d.namespaceUri().toString());
            node->parent = current;
            Node *raw = node.get();
            if (current)
                current->children.push_back(std::move(node));
            else
                root = std::move(node);
            current = raw;
            break;
        }
        case QXmlStreamReader::EndElement:
            current = current->parent;
            break;
        case QXmlStreamReader::Characters:
            if (current)
                current->text += reader.text();
            break;
        case QXmlStreamReader::DTD:
            throw SoapError(QStringLiteral("document type declarations are not accepted in a SOAP message"));
        default:
            break;
        }
    }
    if (reader.hasError()) {
        const QString where = current ? QStringLiteral(" inside element %1").arg(current->path()) : QString();
        throw SoapError(QStringLiteral("malformed XML at line %1, column %2%3: %4")
                            .arg(reader.lineNumber())
                            .arg(reader.columnNumber())
                            .arg(where, reader.errorString()));
    }
    if (!root)
        throw SoapError(QStringLiteral("empty SOAP message"));
    return root;
}

} // namespace zepra::soap::xml

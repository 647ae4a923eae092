/*
 * Turns SOAP messages into text and back. The writer sends elements through a QXmlStreamWriter but
 * chooses and declares namespace prefixes itself, keeping a stack of scopes that must match the
 * open elements, so starts and ends have to balance and declarations must come while a start tag
 * is still open. For an encoding other than UTF-8 the message gathers in a buffer and reaches the
 * caller's array when finish() converts it. Reading goes the other way: the bytes are decoded to
 * one string, parsed into a tree of nodes, and the nodes keep offsets into that string, from which
 * they can later be cut out as XML.
 */
#include "SoapXml.h"

#include "SoapError.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <QXmlStreamReader>
#include <unordered_set>

namespace zepra::soap::xml {

// No value means that nothing has to be converted: the writer then streams UTF-8 straight to its
// target. An unknown name throws instead of falling back to UTF-8, so a mistyped registration is
// noticed.
std::optional<QStringConverter::Encoding> encodingNamed(const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    const auto encoding = QStringConverter::encodingForName(name.toLatin1().constData());
    if (!encoding)
        throw SoapError(QStringLiteral("message encoding %1 is not supported").arg(name));
    if (*encoding == QStringConverter::Utf8)
        return std::nullopt;
    return encoding;
}

// The order of the members in the class matters here: m_encoding and m_utf8 are initialised before
// m_device, which picks its target by looking at the first and may point at the second.
Writer::Writer(QByteArray *out, const QString &encoding)
    : m_out(out), m_encoding(encodingNamed(encoding)), m_encodingName(encoding),
      m_device(m_encoding ? &m_utf8 : out)
{
    m_device.open(QIODevice::WriteOnly);
    m_writer.setDevice(&m_device);
    // The bottom scope belongs to no element. It stays until the writer dies, and finish() relies
    // on it when it stops at a stack of one.
    m_scopes.emplace_back();
}

void Writer::startEnvelope()
{
    // QXmlStreamWriter only declares UTF-8; finish() declares any other.
    if (!m_encoding)
        m_writer.writeStartDocument();
    m_writer.writeStartElement(QStringLiteral("SOAP-ENV:Envelope"));
    // The Envelope gets a scope but no entry in m_names, so error paths do not begin with it and
    // end() may find the name list already empty.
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
    // Searches from the innermost element outwards; an empty result means that the namespace is
    // not in scope and needs a declaration.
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

// Looks the prefix up before opening the element but declares it afterwards: the xmlns attribute
// needs the new start tag, and declare() records it in the top scope, which must already be the
// new element's. The counter does not go back when a scope closes, so two siblings that each bring
// the same new namespace get NS1 and NS2.
void Writer::start(const QString &ns, const QString &name)
{
    // No default namespace is declared by this writer, so a name without a prefix really is in no
    // namespace.
    if (ns.isEmpty()) {
        m_writer.writeStartElement(name);
        m_scopes.emplace_back();
        m_names << name;
        return;
    }
    QString prefix = prefixOf(ns);
    const bool undeclared = prefix.isEmpty();
    if (undeclared)
        prefix = QStringLiteral("NS%1").arg(++m_counter);
    m_writer.writeStartElement(prefix + QLatin1Char(':') + name);
    m_scopes.emplace_back();
    m_names << name;
    if (undeclared)
        declare(ns, prefix);
}

// Dropping the scope also forgets the prefixes declared on the element, so a later sibling
// declares them again.
void Writer::end()
{
    m_writer.writeEndElement();
    m_scopes.pop_back();
    if (!m_names.isEmpty())
        m_names.removeLast();
}

void Writer::finish()
{
    while (m_scopes.size() > 1)
        end();
    m_writer.writeEndDocument();
    if (!m_encoding)
        return;
    // m_utf8 is complete only now, with the last end tags written. The declaration is put in front
    // by hand and holds plain ASCII syntax around the registered name.
    QStringEncoder encoder(*m_encoding);
    const QByteArray converted = encoder.encode(QString::fromUtf8(m_utf8));
    if (encoder.hasError()) // names of elements; texts were checked as written
        throw SoapError(QStringLiteral("the message cannot be written in %1").arg(m_encodingName));
    *m_out = "<?xml version=\"1.0\" encoding=\"" + m_encodingName.toLatin1() + "\"?>" + converted;
}

// Refused before it is written, so that the message names the element
// rather than letting the converter put '?' in its place.
void Writer::checkEncodable(const QString &value, const QString &attributeName) const
{
    if (!m_encoding)
        return;
    // encode() returns a deferred result that converts when it is turned into a byte array.
    // Without the cast nothing would run and hasError() would stay false.
    QStringEncoder encoder(*m_encoding);
    (void)QByteArray(encoder.encode(value));
    if (!encoder.hasError())
        return;
    char32_t bad = 0;
    // Goes by code points, so a character outside the basic plane is tested whole and not as two
    // surrogates. A fresh encoder for each keeps the error state of one from reaching the next.
    for (const char32_t c : value.toUcs4()) {
        QStringEncoder one(*m_encoding);
        (void)QByteArray(one.encode(QString::fromUcs4(&c, 1)));
        if (one.hasError()) {
            bad = c;
            break;
        }
    }
    QStringList path = m_names;
    // From the first element inside the Body, as the reader names them.
    const qsizetype body = path.indexOf(QStringLiteral("Body"));
    // Body is at index 0 after startEnvelope(), or at 1 when the Envelope was opened with start().
    // Further down it is an element of the payload and stays in the path. Body, Consulta, Nome
    // becomes "Consulta/Nome".
    if (body >= 0 && body < 2)
        path = path.mid(body + 1);
    QString where = path.join(QLatin1Char('/'));
    if (!attributeName.isEmpty())
        where += QStringLiteral(" (attribute %1)").arg(attributeName);
    // The code is padded to four hex digits: the ligature with code 0x152, which ISO-8859-1 lacks,
    // is shown as U+0152.
    throw SoapError(QStringLiteral("character U+%1 in element %2 cannot be written in %3")
                        .arg(QString::number(bad, 16).toUpper().rightJustified(4, QLatin1Char('0')), where,
                             m_encodingName));
}

// Valid only while the element's start tag is open. qualifiedName() runs before the attribute is
// written, so a declaration it has to add lands in the same tag.
void Writer::attribute(const QString &ns, const QString &name, const QString &value)
{
    checkEncodable(value, name);
    m_writer.writeAttribute(ns.isEmpty() ? name : qualifiedName(ns, name), value);
}

void Writer::text(const QString &value)
{
    checkEncodable(value);
    m_writer.writeCharacters(value);
}

void Writer::raw(const QString &xml)
{
    checkEncodable(xml);
    // An empty text closes the open start tag; the stream writer keeps no
    // buffer of its own, so the bytes land in order.
    m_writer.writeCharacters(QString());
    // UTF-8 is right for both targets: it is either the final form or what finish() converts with
    // the rest. The prefixes inside the fragment are not entered in the scopes, so it has to bring
    // its own declarations or use ones already open.
    m_device.write(xml.toUtf8());
}

void Writer::use(const QString &ns)
{
    if (!ns.isEmpty() && prefixOf(ns).isEmpty())
        declare(ns, QStringLiteral("NS%1").arg(++m_counter));
}

// Expects a non-empty ns; attribute() handles the unqualified case itself. Since it may write an
// xmlns attribute, a QName meant for an element's text has to be built before that text is
// written.
QString Writer::qualifiedName(const QString &ns, const QString &name)
{
    QString prefix = prefixOf(ns);
    if (prefix.isEmpty()) {
        prefix = QStringLiteral("NS%1").arg(++m_counter);
        declare(ns, prefix);
    }
    return prefix + QLatin1Char(':') + name;
}

// A missing attribute and an empty one both come back as empty text.
QString Node::attribute(const QString &ns, const QString &name) const
{
    for (const Attribute &a : attributes)
        if (a.ns == ns && a.name == name)
            return a.value;
    return {};
}

// Without a colon the prefix is empty, which is the key of the default namespace. The nearest
// declaration wins, as in XML itself; for an undeclared prefix the namespace is empty and the
// local name is still given.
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
    // Stops at the Body or, for a header entry, at the Envelope, leaving both out. A plain answer
    // without an envelope gives names from its root on, and the Body itself gives an empty path.
    for (const Node *n = this; n; n = n->parent) {
        if (n->ns == SoapEnvNs && (n->name == QLatin1String("Body") || n->name == QLatin1String("Envelope")))
            break;
        names.prepend(n->name);
    }
    return names.join(QLatin1Char('/'));
}

bool Node::isNil() const
{
    // Both spellings of a true xsd:boolean count; other text, or no attribute, means not nil.
    const QString nil = attribute(XsiNs, QStringLiteral("nil"));
    return nil == QLatin1String("true") || nil == QLatin1String("1");
}

namespace {

// Looks names up by view, without making a string of each.
struct ViewHash {
    using is_transparent = void;
    // A view and a QString of the same text hash alike in Qt, which lookup by view depends on.
    std::size_t operator()(QStringView text) const { return qHash(text); }
};
struct ViewEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const { return a == b; }
};

// The ampersand has to go first, or the ones brought in by the later replacements would be escaped
// again and "<" would end as "&amp;lt;".
QString escapedAttribute(QString value)
{
    return value.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

// The encoding="..." of the XML declaration, empty when there is none.
QString declaredEncoding(const QByteArray &xml)
{
    if (!xml.startsWith("<?xml"))
        return {};
    const QByteArray declaration = xml.left(xml.indexOf("?>"));
    qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return {};
    // Steps over the eight letters of "encoding". Blanks around the equals sign are allowed and
    // either quote may be used, but the closing one must match the opening one.
    at += 8;
    const auto skipBlanks = [&] {
        while (at < declaration.size() && QChar::isSpace(uchar(declaration.at(at))))
            ++at;
    };
    skipBlanks();
    if (at >= declaration.size() || declaration.at(at) != '=')
        return {};
    ++at;
    skipBlanks();
    if (at >= declaration.size() || (declaration.at(at) != '"' && declaration.at(at) != '\''))
        return {};
    const char quote = declaration.at(at++);
    const qsizetype close = declaration.indexOf(quote, at);
    return close < 0 ? QString() : QString::fromLatin1(declaration.mid(at, close - at));
}

// The encoding a message is in: a byte-order mark or UTF-16 layout first,
// then the XML declaration's, then the one the interface expects.
QStringConverter::Encoding encodingOf(const QByteArray &xml, const QString &expected)
{
    if (const auto found = QStringConverter::encodingForData(xml, u'<'); found && *found != QStringConverter::Utf8)
        return *found;
    if (const QString name = declaredEncoding(xml); !name.isEmpty()) {
        const auto encoding = QStringConverter::encodingForName(name.toLatin1().constData());
        if (!encoding)
            throw SoapError(QStringLiteral("message encoding %1 is not supported").arg(name));
        return *encoding;
    }
    // encodingNamed() gives no value for an empty name as well as for UTF-8, and both mean UTF-8
    // here.
    return encodingNamed(expected).value_or(QStringConverter::Utf8);
}

} // namespace

// Moves descendants into one flat list, so that each node dies with no children left and its own
// destructor returns at once. The default destructor would nest one call per level.
Node::~Node()
{
    std::vector<std::unique_ptr<Node>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        for (auto &child : node->children)
            pending.push_back(std::move(child));
        node->children.clear();
    }
}

const Node &Node::root() const
{
    const Node *n = this;
    while (n->parent)
        n = n->parent;
    return *n;
}

// Cuts the element from the source and adds the inherited declarations to its start tag. The walk
// goes outwards and keeps the first entry for a prefix, so the nearest ancestor wins; prefixes the
// element declares itself are left out, as a repeated attribute would be malformed.
QString Node::outerXml() const
{
    const QString &text = root().source;
    QString startTag = text.mid(begin, contentBegin - begin);
    QHash<QString, QString> inherited;
    for (const Node *n = parent; n; n = n->parent)
        for (auto it = n->declarations.cbegin(); it != n->declarations.cend(); ++it)
            if (!inherited.contains(it.key()) && !declarations.contains(it.key()))
                inherited.insert(it.key(), it.value());
    QString added;
    QStringList prefixes = inherited.keys();
    prefixes.sort(); // the same text for the same message
    for (const QString &prefix : prefixes)
        added += (prefix.isEmpty() ? QStringLiteral(" xmlns") : QStringLiteral(" xmlns:") + prefix)
                 + QStringLiteral("=\"") + escapedAttribute(inherited.value(prefix)) + QLatin1Char('"');
    // Starts after the "<" and finds the end of the tag name. In "<NS1:Item/>" it stops at index
    // 9, the slash, and the declarations go in before it, each with its own leading blank.
    qsizetype nameEnd = 1;
    while (nameEnd < startTag.size() && !startTag.at(nameEnd).isSpace() && startTag.at(nameEnd) != QLatin1Char('/')
           && startTag.at(nameEnd) != QLatin1Char('>'))
        ++nameEnd;
    startTag.insert(nameEnd, added);
    return startTag + text.mid(contentBegin, end - contentBegin);
}

QString Node::innerXml() const
{
    // Text between the children is copied as written, comments and escapes included. For
    // "<a>x<b/>y</a>" the content runs from 3 to 9 and b from 4 to 8: it copies "x", then b with
    // its declarations, then "y".
    const QString &text = root().source;
    QString inner;
    qsizetype at = contentBegin;
    for (const auto &child : children) {
        inner += text.mid(at, child->begin - at);
        inner += child->outerXml();
        at = child->end;
    }
    inner += text.mid(at, contentEnd - at);
    return inner;
}

std::unique_ptr<Node> parse(const QByteArray &xml, const QString &encoding)
{
    // The whole message is decoded before parsing, so that the reader's offsets are positions in
    // the same string the nodes are cut from.
    QStringDecoder decoder(encodingOf(xml, encoding));
    QString source = decoder.decode(xml);
    if (decoder.hasError())
        throw SoapError(QStringLiteral("the message has bytes that are not valid in its encoding"));
    QXmlStreamReader reader(source);
    // Element names and namespaces repeat: one shared copy of each spares
    // two allocations per element of a large answer.
    std::unordered_set<QString, ViewHash, ViewEqual> names;
    const auto shared = [&names](QStringView text) {
        const auto found = names.find(text);
        return found != names.end() ? *found : *names.insert(text.toString()).first;
    };
    std::unique_ptr<Node> root;
    Node *current = nullptr;
    int depth = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        const qsizetype offset = reader.characterOffset();
        switch (token) {
        case QXmlStreamReader::StartElement: {
            // Level 256 is still accepted and 257 throws, before a node is made for it. The tree
            // built so far is freed through root.
            if (++depth > kMaxNesting)
                throw SoapError(QStringLiteral("the message nests elements more than %1 levels deep").arg(kMaxNesting));
            auto node = std::make_unique<Node>();
            node->ns = shared(reader.namespaceUri());
            node->name = shared(reader.name());
            const QXmlStreamAttributes attributes = reader.attributes();
            node->attributes.reserve(attributes.size());
            for (const QXmlStreamAttribute &a : attributes)
                node->attributes.push_back(
                    {a.namespaceUri().toString(), a.name().toString(), a.value().toString()});
            for (const QXmlStreamNamespaceDeclaration &d : reader.namespaceDeclarations())
                node->declarations.insert(d.prefix().toString(), d.namespaceUri().toString());
            // The reader's offset after a tag is exact (after other tokens
            // it may include look-ahead); a tag holds no '<' but its first.
            node->contentBegin = offset;
            node->begin = source.lastIndexOf(QLatin1Char('<'), offset - 1);
            // The plain parent pointer stays valid because nodes live on the heap: a growing
            // children vector moves the owning pointers, not the nodes.
            node->parent = current;
            Node *raw = node.get();
            if (current)
                current->children.push_back(std::move(node));
            else
                root = std::move(node);
            current = raw;
            break;
        }
        case QXmlStreamReader::EndElement: {
            // For "<b/>" the reader reports start and end at the same offset, with the slash two
            // characters before it. Searching back for "<" would then find the start tag and put
            // contentEnd before contentBegin.
            const bool selfClosing = offset == current->contentBegin && source.at(offset - 2) == QLatin1Char('/');
            current->contentEnd = selfClosing ? offset : source.lastIndexOf(QLatin1Char('<'), offset - 1);
            current->end = offset;
            current = current->parent;
            --depth;
            break;
        }
        // Text may arrive in several pieces, around child elements for instance, and is joined:
        // "x<b/>y" gives "xy".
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
    // The loop also ends on an error, so this check has to come before the tree is used. current
    // is then the innermost element still open, or null outside the root.
    if (reader.hasError()) {
        const QString where = current ? QStringLiteral(" inside element %1").arg(current->path()) : QString();
        // The last two texts go in through one arg() call, so that a percent sequence in either is
        // not taken for a placeholder.
        throw SoapError(QStringLiteral("malformed XML at line %1, column %2%3: %4")
                            .arg(reader.lineNumber())
                            .arg(reader.columnNumber())
                            .arg(where, reader.errorString()));
    }
    if (!root)
        throw SoapError(QStringLiteral("empty SOAP message"));
    root->source = std::move(source);
    return root;
}

} // namespace zepra::soap::xml

#pragma once

// XML plumbing of the serializer: a writer that declares each namespace
// once where it is first needed, and a small element tree read with
// QXmlStreamReader so that decoding can look members up by name and report
// a path. Private to the SOAP runtime.

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QXmlStreamAttributes>
#include <QXmlStreamWriter>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zepra::soap::xml {

inline constexpr QLatin1StringView SoapEnvNs("http://schemas.xmlsoap.org/soap/envelope/");
inline constexpr QLatin1StringView SoapEncNs("http://schemas.xmlsoap.org/soap/encoding/");
inline constexpr QLatin1StringView XsdNs("http://www.w3.org/2001/XMLSchema");
inline constexpr QLatin1StringView XsiNs("http://www.w3.org/2001/XMLSchema-instance");

// The encoding an interface registers; empty and UTF-8 give none (the
// writer's own). Throws SoapError for a name the converters do not know.
std::optional<QStringConverter::Encoding> encodingNamed(const QString &name);

class Writer {
public:
    // Writes UTF-8 unless an encoding name is given; text that the encoding
    // cannot carry throws SoapError naming its element.
    explicit Writer(QByteArray *out, const QString &encoding = QString());

    // The Envelope element, declaring the SOAP, encoding and schema prefixes.
    void startEnvelope();
    // An element; an empty ns writes it unqualified.
    void start(const QString &ns, const QString &name);
    void end();
    // Closes what is open and, for another encoding, converts the message.
    void finish();
    // Well-formed XML copied into the open element as it is.
    void raw(const QString &xml);
    void attribute(const QString &ns, const QString &name, const QString &value);
    void text(const QString &value);
    // Declares ns on the open element unless it is already in scope, so
    // that the children share one declaration.
    void use(const QString &ns);
    // "prefix:name", declaring the prefix on the open element when needed.
    QString qualifiedName(const QString &ns, const QString &name);

private:
    QString prefixOf(const QString &ns) const;
    void declare(const QString &ns, const QString &prefix);
    void checkEncodable(const QString &value, const QString &attributeName = QString()) const;

    QByteArray *m_out;
    std::optional<QStringConverter::Encoding> m_encoding;
    QString m_encodingName;
    QByteArray m_utf8; // the message before conversion, for another encoding
    QBuffer m_device;  // ours, so that raw XML can go between the writer's output
    QXmlStreamWriter m_writer;
    QStringList m_names; // open elements, for error messages
    std::vector<QHash<QString, QString>> m_scopes; // namespace -> prefix
    int m_counter = 0;
};

struct Attribute {
    QString ns;
    QString name;
    QString value;
};

struct Node {
    Node() = default;
    Node(const Node &) = delete;
    Node &operator=(const Node &) = delete;
    // Frees the subtree without recursing, however deep it is.
    ~Node();

    QString ns;
    QString name;
    QString text;
    // Copied out of the reader: its own attribute lists keep buffers far
    // larger than the attributes, which a large answer multiplies.
    std::vector<Attribute> attributes;
    QHash<QString, QString> declarations; // prefix -> namespace, this element's own
    Node *parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    // Where the element stands in the decoded message: its start tag from
    // begin to contentBegin, its end tag from contentEnd to end.
    qsizetype begin = 0;
    qsizetype contentBegin = 0;
    qsizetype contentEnd = 0;
    qsizetype end = 0;
    QString source; // the decoded message, on the root only

    QString attribute(const QString &ns, const QString &name) const;
    // Namespace and local name of a QName value such as "NS2:NFeStruct".
    std::pair<QString, QString> resolve(const QString &qname) const;
    // Element names from the first element inside the SOAP Body down to
    // this one, e.g. "BuscarMDFesResponse/BuscarMDFesResult/Objeto".
    QString path() const;
    bool isNil() const;
    // The message's outermost element.
    const Node &root() const;
    // The element as it was written, and what it holds, with the namespace
    // declarations it inherited added to each element taken out, so that
    // the text stands on its own.
    QString outerXml() const;
    QString innerXml() const;
};

// Deepest nesting of elements a message may have; real answers stay far
// below it, and everything that walks the tree recurses once per level.
inline constexpr int kMaxNesting = 256;

// Throws SoapError naming the innermost open element when the text is not
// well-formed XML or nests elements deeper than kMaxNesting; document type
// declarations are refused. A message whose
// XML declaration names no encoding is read in the given one (UTF-8 when
// empty).
std::unique_ptr<Node> parse(const QByteArray &xml, const QString &encoding = QString());

} // namespace zepra::soap::xml

#pragma once

// XML plumbing of the serializer: a writer that declares each namespace
// once where it is first needed, and a small element tree read with
// QXmlStreamReader so that decoding can look members up by name and report
// a path. Private to the SOAP runtime.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QXmlStreamAttributes>
#include <QXmlStreamWriter>
#include <memory>
#include <utility>
#include <vector>

namespace zepra::soap::xml {

inline const QString SoapEnvNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
inline const QString SoapEncNs = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
inline const QString XsdNs = QStringLiteral("http://www.w3.org/2001/XMLSchema");
inline const QString XsiNs = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

class Writer {
public:
    explicit Writer(QByteArray *out);

    // The Envelope element, declaring the SOAP, encoding and schema prefixes.
    void startEnvelope();
    // An element; an empty ns writes it unqualified.
    void start(const QString &ns, const QString &name);
    void end();
    void finish();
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

    QXmlStreamWriter m_writer;
    std::vector<QHash<QString, QString>> m_scopes; // namespace -> prefix
    int m_counter = 0;
};

struct Node {
    QString ns;
    QString name;
    QString text;
    QXmlStreamAttributes attributes;
    QHash<QString, QString> declarations; // prefix -> namespace, this element's own
    Node *parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;

    QString attribute(const QString &ns, const QString &name) const;
    // Namespace and local name of a QName value such as "NS2:NFeStruct".
    std::pair<QString, QString> resolve(const QString &qname) const;
    // Element names from the first element inside the SOAP Body down to
    // this one, e.g. "BuscarMDFesResponse/BuscarMDFesResult/Objeto".
    QString path() const;
    bool isNil() const;
};

// Throws SoapError naming the innermost open element when the text is not
// well-formed XML; document type declarations are refused.
std::unique_ptr<Node> parse(const QByteArray &xml);

} // namespace zepra::soap::xml

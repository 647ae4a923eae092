#pragma once

#include <QString>
#include <optional>

namespace zepra::soap {

// XML carried as it was written: a well-formed fragment of elements and
// text that declares every namespace prefix it uses. A member of this type
// is copied into a message and out of an answer without being interpreted;
// an answer's fragment carries the namespace declarations it inherited.
class XmlData {
public:
    XmlData() = default;
    // Empty when the text is not a well-formed, self-contained fragment.
    static std::optional<XmlData> fromString(const QString &xml);

    QString toString() const { return m_xml; }
    bool isEmpty() const { return m_xml.isEmpty(); }
    // The character data of the fragment, entities resolved: the value of
    // a payload that turned out to be a scalar.
    QString text() const;
    bool operator==(const XmlData &other) const { return m_xml == other.m_xml; }

private:
    friend XmlData xmlDataFromMessage(QString xml);
    QString m_xml;
};

// For the runtime: text cut out of a message that has already been read as
// well-formed XML, taken without parsing it a second time.
XmlData xmlDataFromMessage(QString xml);

} // namespace zepra::soap

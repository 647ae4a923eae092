#include "XmlData.h"

#include <QXmlStreamReader>

namespace zepra::soap {

namespace {

// A fragment reads as the content of one element; namespace processing
// stays on so that an undeclared prefix is refused.
bool readFragment(const QString &xml, QString *text)
{
    QXmlStreamReader reader(QStringLiteral("<fragment>") + xml + QStringLiteral("</fragment>"));
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::DTD)
            return false;
        if (token == QXmlStreamReader::Characters && text)
            *text += reader.text();
    }
    return !reader.hasError();
}

} // namespace

std::optional<XmlData> XmlData::fromString(const QString &xml)
{
    if (!readFragment(xml, nullptr))
        return std::nullopt;
    XmlData data;
    data.m_xml = xml;
    return data;
}

XmlData xmlDataFromMessage(QString xml)
{
    XmlData data;
    data.m_xml = std::move(xml);
    return data;
}

QString XmlData::text() const
{
    QString text;
    readFragment(m_xml, &text);
    return text;
}

} // namespace zepra::soap

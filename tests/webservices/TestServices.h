/*
 * Gives the web service tests a common registration and a way to look at messages without the
 * serializer under test. A fixture calls registerServices() first, so that the interfaces can be
 * found in the registry. A test then has a message written, turns it into a tree of Element with
 * parseXml() and walks that tree by local names, checking namespaces separately.
 */
#pragma once

#include "src/webservices/WebServiceSettings.h"
#include "src/webservices/WebServices.h"

#include <QByteArray>
#include <QStringList>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace zepra::webservices::test {

inline const QString ServiceNs = QStringLiteral("urn:zepra-test:service/");
inline const QString ContractPrefix = QStringLiteral("urn:zepra-test:contract/");
inline const QString MDFeNs = ContractPrefix + QStringLiteral("Dominio.ObjetosDeValor.WebService.MDFe");
inline const QString XsiNs = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

// The settings a deployment would give, then the registration the library
// runs at load.
inline void registerServices()
{
    // Fixtures call this from SetUp, so it runs before each of their tests and must stay
    // repeatable within one process.
    auto &settings = WebServiceSettings::instance();
    settings.setValue(WebServiceSettings::ServiceNamespace, ServiceNs);
    settings.setValue(WebServiceSettings::DataContractPrefix, ContractPrefix);
    settings.setValue(WebServiceSettings::ArraysNamespace, QStringLiteral("urn:zepra-test:arrays"));
    settings.setValue(WebServiceSettings::MessageNamespace, QStringLiteral("urn:zepra-test:message"));
    registerAllWebServices();
}

// A plain element tree of a written message, read independently of the
// runtime so that tests look at what actually went on the wire.
struct Element {
    QString ns;
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
    std::vector<Element> children;

    QString attribute(const QString &attrNs, const QString &attrName) const
    {
        // Matches the namespace URI, so the prefix used in the message does not matter. An absent
        // attribute gives a null string, which compares equal to an empty one.
        for (const auto &a : attributes)
            if (a.namespaceUri() == attrNs && a.name() == attrName)
                return a.value().toString();
        return {};
    }
    QStringList childNames() const
    {
        QStringList names;
        for (const Element &c : children)
            names << c.name;
        return names;
    }
    // The descendant along local names, or null.
    const Element *find(const QStringList &path) const
    {
        // Takes the first child of that name at each step and never goes back to try a later
        // sibling. An empty path gives the element itself. The pointer leads into this tree and
        // lives no longer than it.
        const Element *at = this;
        for (const QString &name : path) {
            const Element *next = nullptr;
            for (const Element &c : at->children)
                if (c.name == name && !next)
                    next = &c;
            if (!next)
                return nullptr;
            at = next;
        }
        return at;
    }
};

inline Element parseXml(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    Element root;
    // The chain of open elements, outermost first. Adding a child can only relocate its closed
    // siblings, never an element on this chain, so the pointers stay valid.
    std::vector<Element *> open;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            Element e{reader.namespaceUri().toString(), reader.name().toString(), reader.attributes(), {}, {}};
            if (open.empty()) {
                root = e;
                open.push_back(&root);
            } else {
                open.back()->children.push_back(e);
                open.push_back(&open.back()->children.back());
            }
        } else if (reader.isEndElement()) {
            open.pop_back();
        } else if (reader.isCharacters() && !open.empty()) {
            // Only an element's own text is gathered, with the pieces before and after a child
            // joined together.
            open.back()->text += reader.text();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << xml.toStdString();
    return root;
}

} // namespace zepra::webservices::test

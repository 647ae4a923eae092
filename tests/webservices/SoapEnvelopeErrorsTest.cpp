#include "TestServices.h"

#include "src/platform/soap/Soap.h"
#include "src/platform/soap/SoapXml.h"
#include "src/webservices/WSMDFe.h"
#include "src/webservices/WS_MDE.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

using namespace zepra::soap;
namespace wsmdfe = zepra::webservices::wsmdfe;
namespace ws_mde = zepra::webservices::ws_mde;

namespace {

const SoapSerializer &serializerOf(const char *iface)
{
    zepra::webservices::test::registerServices();
    static const SoapSerializer imdfe(*InvokeRegistry::instance().find(QStringLiteral("IMDFe")));
    static const SoapSerializer isdm(*InvokeRegistry::instance().find(QStringLiteral("ISDM")));
    return qstrcmp(iface, "IMDFe") == 0 ? imdfe : isdm;
}

// A good answer of each interface, for the cases to spoil.
QByteArray pageResponse()
{
    auto manifest = std::make_unique<wsmdfe::MDFe2>();
    manifest->Numero = 9;
    manifest->StatusMDFe = wsmdfe::StatusMDFe::Autorizado;
    manifest->TransportadoraEmitente = std::make_unique<wsmdfe::Empresa4>();
    auto page = std::make_unique<wsmdfe::PaginacaoOfMDFeUBGeyIFJ2>();
    page->Itens.edit().push_back(std::move(manifest));
    page->NumeroTotalDeRegistro = 40;
    auto retorno = std::make_unique<wsmdfe::RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2>();
    retorno->Objeto = std::move(page);
    retorno->Status = true;
    return serializerOf("IMDFe").writeResponse(QStringLiteral("BuscarMDFes"), Value::of(std::move(retorno)),
                                               std::vector<Value>(4));
}

QByteArray notesResponse()
{
    ws_mde::NFeStructArray notes;
    notes.push_back(std::make_unique<ws_mde::NFeStruct>());
    notes.push_back(std::make_unique<ws_mde::NFeStruct>());
    return serializerOf("ISDM").writeResponse(QStringLiteral("ConsultaNotasDestinadas"), Value::of(std::move(notes)),
                                              std::vector<Value>(6));
}

QByteArray replaced(QByteArray xml, const char *pattern, const char *with)
{
    QString text = QString::fromUtf8(xml);
    const QRegularExpression re(QString::fromUtf8(pattern));
    EXPECT_TRUE(text.contains(re)) << pattern;
    const auto match = re.match(text);
    text.replace(match.capturedStart(), match.capturedLength(), QString::fromUtf8(with).replace("\\1", match.captured(1)));
    return text.toUtf8();
}

// A good answer with `levels` elements nested inside one of its elements.
QByteArray nestedResponse(int levels)
{
    QByteArray nest;
    nest.reserve(levels * 7);
    for (int i = 0; i < levels; ++i)
        nest += "<a>";
    for (int i = 0; i < levels; ++i)
        nest += "</a>";
    return replaced(pageResponse(), "(<[A-Za-z0-9]+:Objeto[^>]*>)", ("\\1" + nest).constData());
}

struct BadEnvelope {
    const char *name;
    const char *iface;
    const char *operation;
    std::function<QByteArray()> xml;
    QStringList expected; // fragments of the error message
};

void PrintTo(const BadEnvelope &c, std::ostream *os)
{
    *os << c.name;
}

class SoapEnvelopeErrors : public ::testing::TestWithParam<BadEnvelope> {
protected:
    void SetUp() override { zepra::webservices::test::registerServices(); }
};

TEST_P(SoapEnvelopeErrors, GiveASoapErrorNamingTheCulprit)
{
    const BadEnvelope &c = GetParam();
    const QByteArray xml = c.xml();
    const long before = Remotable::liveInstances();
    std::vector<Value> args(InvokeRegistry::instance().find(QString::fromUtf8(c.iface))->operation(QString::fromUtf8(c.operation))->params.size());
    try {
        serializerOf(c.iface).readResponse(QString::fromUtf8(c.operation), xml, args);
        FAIL() << "no error for\n" << xml.toStdString();
    } catch (const SoapError &error) {
        for (const QString &fragment : c.expected)
            EXPECT_TRUE(error.message().contains(fragment))
                << "\"" << error.message().toStdString() << "\" lacks \"" << fragment.toStdString() << "\"";
    }
    // Whatever was built before the error is gone.
    EXPECT_EQ(Remotable::liveInstances(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoapEnvelopeErrors,
    ::testing::Values(
        BadEnvelope{"MissingElement", "ISDM", "ConsultaNotasDestinadas",
                    [] { return replaced(notesResponse(), "<nnf [^>]*>0</nnf>", ""); },
                    {"missing element", "ConsultaNotasDestinadasResponse/return/item/nnf"}},
        BadEnvelope{"WrongNumberText", "IMDFe", "BuscarMDFes",
                    [] { return replaced(pageResponse(), "(NumeroTotalDeRegistro>)40<", "\\1quarenta<"); },
                    {"BuscarMDFesResponse/BuscarMDFesResult/Objeto/NumeroTotalDeRegistro", "\"quarenta\"", "int"}},
        BadEnvelope{"WrongNumberTextEncoded", "ISDM", "ConsultaNotasDestinadas",
                    [] { return replaced(notesResponse(), "(<codnf [^>]*>)0<", "\\11.5<"); },
                    {"return/item/codnf", "\"1.5\""}},
        BadEnvelope{"UnknownValueOfEnumeration", "IMDFe", "BuscarMDFes",
                    [] { return replaced(pageResponse(), "(StatusMDFe>)Autorizado<", "\\1Aprovado<"); },
                    {"Itens/MDFe/StatusMDFe", "\"Aprovado\"", "StatusMDFe"}},
        BadEnvelope{"UnknownElement", "IMDFe", "BuscarMDFes",
                    [] { return replaced(pageResponse(), "(<[A-Za-z0-9]+:Objeto[^>]*>)", "\\1<Extra>1</Extra>"); },
                    {"unknown element", "Objeto/Extra"}},
        BadEnvelope{"SoapFault", "IMDFe", "BuscarMDFes",
                    [] { return SoapSerializer::writeFault("SOAP-ENV:Server", "Servidor indisponível"); },
                    {"SOAP Fault", "Servidor indisponível", "SOAP-ENV:Server"}},
        BadEnvelope{"TruncatedXml", "IMDFe", "BuscarMDFes",
                    [] {
                        const QByteArray xml = pageResponse();
                        return xml.left(xml.indexOf("NumeroTotalDeRegistro") + 25);
                    },
                    {"malformed XML", "inside element BuscarMDFesResponse/BuscarMDFesResult/Objeto/NumeroTotalDeRegistro"}},
        BadEnvelope{"AnswerOfAnotherOperation", "IMDFe", "BuscarMDFesPorCarga", [] { return pageResponse(); },
                    {"unexpected element BuscarMDFesResponse", "BuscarMDFesPorCargaResponse"}},
        BadEnvelope{"NotAnEnvelope", "ISDM", "ConsultaNotasDestinadas",
                    [] { return QByteArray("<html><body>502 Bad Gateway</body></html>"); },
                    {"expected a SOAP Envelope", "html"}},
        // Deep nesting is refused while reading, not by running out of stack.
        BadEnvelope{"NestedDeeperThanTheLimit", "IMDFe", "BuscarMDFes", [] { return nestedResponse(100000); },
                    {"nests elements more than 256 levels deep"}},
        BadEnvelope{"NestedJustBeyondTheLimit", "IMDFe", "BuscarMDFes",
                    [] { return nestedResponse(zepra::soap::xml::kMaxNesting); }, {"nests elements more than 256 levels deep"}},
        // Within the limit the reader gets to the element and refuses it.
        BadEnvelope{"NestedWithinTheLimit", "IMDFe", "BuscarMDFes", [] { return nestedResponse(200); },
                    {"unknown element", "Objeto/a"}},
        BadEnvelope{"DocumentType", "ISDM", "ConsultaNotasDestinadas",
                    [] { return QByteArray("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"b\">]><x>&a;</x>"); },
                    {"document type"}}),
    [](const ::testing::TestParamInfo<BadEnvelope> &info) { return std::string(info.param.name); });

} // namespace

TEST(SoapXmlTree, AVeryDeepTreeIsFreedWithoutRecursing)
{
    // Far deeper than any stack takes one frame per level of.
    auto root = std::make_unique<zepra::soap::xml::Node>();
    zepra::soap::xml::Node *leaf = root.get();
    for (int i = 0; i < 1000000; ++i) {
        leaf->children.push_back(std::make_unique<zepra::soap::xml::Node>());
        leaf->children.back()->parent = leaf;
        leaf = leaf->children.back().get();
    }
    leaf->name = QStringLiteral("fim");
    EXPECT_EQ(leaf->root().children.size(), 1u);
    root.reset();
    EXPECT_EQ(root, nullptr);
}

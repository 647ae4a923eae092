#include "TestServices.h"

#include "src/platform/soap/Soap.h"
#include "src/webservices/FreightPlatform.h"

#include <gtest/gtest.h>

using namespace zepra::soap;
using zepra::webservices::RetornoGenerico;
using zepra::webservices::test::ContractPrefix;
using zepra::webservices::test::ServiceNs;

namespace {

struct Listing {
    const char *iface;
    int count;
    const char *first;
    int middleIndex;
    const char *middle;
    const char *last;
};

void PrintTo(const Listing &l, std::ostream *os)
{
    *os << l.iface;
}

class FreightInterfaces : public ::testing::TestWithParam<Listing> {
protected:
    void SetUp() override { zepra::webservices::test::registerServices(); }
};

TEST_P(FreightInterfaces, RegisterEveryOperationInOrderWithThePlatformConventions)
{
    const Listing &l = GetParam();
    const InterfaceInfo *iface = InvokeRegistry::instance().find(QString::fromLatin1(l.iface));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->style, InvokeStyle::Document);
    EXPECT_EQ(iface->encoding, "utf-8");
    EXPECT_EQ(iface->ns, ServiceNs);
    ASSERT_EQ(static_cast<int>(iface->operations.size()), l.count);
    EXPECT_EQ(iface->operations.front().name, QString::fromLatin1(l.first));
    EXPECT_EQ(iface->operations[l.middleIndex].name, QString::fromLatin1(l.middle));
    EXPECT_EQ(iface->operations.back().name, QString::fromLatin1(l.last));

    QSet<QString> names;
    for (const OperationInfo &op : iface->operations) {
        names.insert(op.name);
        EXPECT_TRUE(op.params.empty()) << op.name.toStdString();
        EXPECT_EQ(op.returnType, &typeDescOf<std::unique_ptr<RetornoGenerico>>()) << op.name.toStdString();
        EXPECT_EQ(op.returnName, op.name + "Result");
        EXPECT_EQ(op.returnFacets, facet::Optional | facet::Nillable);
        EXPECT_EQ(op.returnNs, ContractPrefix + "SGT.WebService");
    }
    EXPECT_EQ(names.size(), l.count);
}

INSTANTIATE_TEST_SUITE_P(
    Freight, FreightInterfaces,
    ::testing::Values(Listing{"ICargas", 101, "GerarEncaixeRetira", 50, "InformarSinitroAvariaCarga",
                              "AtualizarPrevisaoEntrega"},
                      Listing{"INFe", 34, "BuscarNotasFiscaisVinculadas", 17, "ExcluirNotaFiscal",
                              "VincularNotaFiscal"},
                      Listing{"ICTe", 42, "BuscarAverbacaoCTes", 21, "BuscarFaturaCTes", "EnviarCTe"}),
    [](const auto &info) { return std::string(info.param.iface); });

class GenericEnvelope : public ::testing::Test {
protected:
    void SetUp() override { zepra::webservices::test::registerServices(); }

    static const InterfaceInfo &icargas() { return *InvokeRegistry::instance().find(QStringLiteral("ICargas")); }

    // An answer of BuscarCarga as the peer writes it, with the given
    // content of Objeto.
    static QByteArray answer(const QString &objeto, const QString &status)
    {
        return QStringLiteral(
                   "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                   "<BuscarCargaResponse xmlns=\"%1\"><BuscarCargaResult xmlns:a=\"%2\" "
                   "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">"
                   "<a:CodigoMensagem>300</a:CodigoMensagem><a:DataRetorno>15/12/2026 09:30:00</a:DataRetorno>"
                   "<a:Mensagem>Protocolo não localizado</a:Mensagem>%3<a:Status>%4</a:Status>"
                   "</BuscarCargaResult></BuscarCargaResponse></s:Body></s:Envelope>")
            .arg(ServiceNs, ContractPrefix + "SGT.WebService", objeto, status)
            .toUtf8();
    }

    static std::unique_ptr<RetornoGenerico> read(const QByteArray &xml)
    {
        std::vector<Value> noArguments;
        return SoapSerializer(icargas())
            .readResponse(QStringLiteral("BuscarCarga"), xml, noArguments)
            .take<std::unique_ptr<RetornoGenerico>>();
    }
};

TEST_F(GenericEnvelope, ReadsTheEnvelopeMembersAndAScalarPayload)
{
    const auto retorno = read(answer(QStringLiteral("<a:Objeto>true</a:Objeto>"), QStringLiteral("false")));
    ASSERT_NE(retorno, nullptr);
    EXPECT_EQ(retorno->CodigoMensagem.value(), 300);
    EXPECT_EQ(retorno->DataRetorno.value(), "15/12/2026 09:30:00");
    EXPECT_EQ(retorno->Mensagem.value(), QStringLiteral("Protocolo não localizado"));
    ASSERT_TRUE(retorno->Status.isSpecified());
    EXPECT_FALSE(retorno->Status.value());
    EXPECT_EQ(retorno->Objeto.value().text(), "true");

    const auto nil = read(answer(QStringLiteral("<a:Objeto i:nil=\"true\"/>"), QStringLiteral("true")));
    EXPECT_TRUE(nil->Status.value());
    EXPECT_TRUE(nil->Objeto.isSpecified());
    EXPECT_TRUE(nil->Objeto.value().isEmpty());
    EXPECT_FALSE(read(answer(QString(), QStringLiteral("true")))->Objeto.isSpecified());
}

TEST_F(GenericEnvelope, AStructuredPayloadIsKeptAsXmlThatStandsOnItsOwn)
{
    const auto retorno = read(answer(
        QStringLiteral("<a:Objeto><a:Protocolo>7</a:Protocolo><a:Chave i:nil=\"true\"/></a:Objeto>"),
        QStringLiteral("true")));
    ASSERT_TRUE(retorno->Objeto.isSpecified());
    // Read again on its own: the prefixes it uses came along with it.
    const auto payload = zepra::webservices::test::parseXml(
        ("<payload>" + retorno->Objeto.value().toString() + "</payload>").toUtf8());
    ASSERT_EQ(payload.childNames(), QStringList({"Protocolo", "Chave"}));
    EXPECT_EQ(payload.children[0].ns, ContractPrefix + "SGT.WebService");
    EXPECT_EQ(payload.children[0].text, "7");
    EXPECT_EQ(payload.children[1].attribute(zepra::webservices::test::XsiNs, "nil"), "true");
}

TEST_F(GenericEnvelope, CallsGoToTheActionOfTheInterfaceAndOperation)
{
    EXPECT_EQ(icargas().soapActionFor(QStringLiteral("BuscarCarga")), ServiceNs + "ICargas/BuscarCarga");
    const auto envelope = zepra::webservices::test::parseXml(
        SoapSerializer(icargas()).writeRequest(QStringLiteral("BuscarCarga"), {}));
    const auto *call = envelope.find({"Body", "BuscarCarga"});
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->ns, ServiceNs);
    EXPECT_TRUE(call->children.empty());
}

} // namespace

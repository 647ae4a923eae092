#include "TestServices.h"

#include "src/platform/soap/Soap.h"
#include "src/webservices/ApisulLog.h"
#include "src/webservices/ApisulLogProd.h"
#include "src/webservices/InvoiceCareServices1.h"
#include "src/webservices/U_RoterizacaoVisilogWS.h"
#include "src/webservices/WSIntegracaoSafeTrace.h"
#include "src/webservices/WS_PamCard.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace zepra::soap;
using zepra::webservices::test::ContractPrefix;
using zepra::webservices::test::Element;
using zepra::webservices::test::parseXml;
using zepra::webservices::test::ServiceNs;
using zepra::webservices::test::XsiNs;
namespace apisul = zepra::webservices::apisullog;
namespace pamcard = zepra::webservices::ws_pamcard;

namespace {

const QString PamCardNs = QStringLiteral("urn:zepra-test:pamcard");
const QString SafeTraceNs = QStringLiteral("urn:zepra-test:safetrace");
const QString ApisulModelNs = ContractPrefix + QStringLiteral("ApisulLog.Integracao.Modelo");
const QString ApisulRetornoNs = ContractPrefix + QStringLiteral("ApisulLog.Integracao.Modelo.Retorno");

class SmallServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto &settings = zepra::webservices::WebServiceSettings::instance();
        settings.setValue(pamcard::NamespaceSetting, PamCardNs);
        settings.setValue(zepra::webservices::wsintegracaosafetrace::NamespaceSetting, SafeTraceNs);
        zepra::webservices::test::registerServices();
    }

    static const InterfaceInfo &iface(const char *name)
    {
        const InterfaceInfo *found = InvokeRegistry::instance().find(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(std::string("interface not registered: ") + name);
        return *found;
    }
};

TEST_F(SmallServices, RegistryDescribesEachInterface)
{
    struct Case {
        const char *name;
        QStringList operations;
        QString ns;
        QString encoding;
        QString actionOfFirst; // empty: the peer takes none
    };
    const std::vector<Case> cases{
        {"ISMP",
         {"InsereSMP", "BuscaSMP", "BuscaListaSMP", "CancelaSMP", "InserePontoSMP", "FinalizaSMP", "BuscaTiposCarga",
          "BuscaTipoCarga", "BuscaSMPPlanoViagem", "AtualizaPreSMPCarregamento", "ReprogramaSMP", "InserePreSMP"},
         ServiceNs, "utf-8", ServiceNs + "ISMP/InsereSMP"},
        {"WSTransacional", {"execute"}, PamCardNs, "", ""},
        {"LeitorCarnesWS", {"xml"}, SafeTraceNs, "UTF-8", ""},
        {"InvoiceCareServicesSoap", {"ObterDadosNFe", "ObterListagemNFe"}, ServiceNs, "utf-8",
         ServiceNs + "ObterDadosNFe"},
        {"VisiLog_Rotas_PRO_WSSoap", {"getRotas", "deletePedidosLote", "getRotasPer"}, ServiceNs, "utf-8",
         ServiceNs + "getRotas"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const InterfaceInfo &i = iface(c.name);
        QStringList names;
        for (const OperationInfo &op : i.operations)
            names << op.name;
        EXPECT_EQ(names, c.operations);
        EXPECT_EQ(i.style, InvokeStyle::Document);
        EXPECT_EQ(i.ns, c.ns);
        EXPECT_EQ(i.encoding, c.encoding);
        EXPECT_EQ(i.soapActionFor(c.operations.first()), c.actionOfFirst);
        EXPECT_FALSE(i.guid.isEmpty());
    }
}

TEST_F(SmallServices, BothApisulUnitsShareOneInterface)
{
    apisul::registerApisulLog();
    zepra::webservices::apisullogprod::registerApisulLogProd();
    int listed = 0;
    for (const InterfaceInfo *i : InvokeRegistry::instance().interfaces())
        listed += i->name == "ISMP";
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(iface("ISMP").operations.size(), 12u);

    const OperationInfo &ponto = *iface("ISMP").operation(QStringLiteral("InserePontoSMP"));
    EXPECT_EQ(ponto.returnName, "InserePontoSMPResult");
    EXPECT_EQ(ponto.returnFacets, facet::Optional | facet::Nillable);
    EXPECT_EQ(ponto.returnNs, ApisulRetornoNs);
    ASSERT_EQ(ponto.params.size(), 3u);
    EXPECT_EQ(ponto.params[0].name, "token");
    EXPECT_EQ(ponto.params[0].facets, 0);
    EXPECT_EQ(ponto.params[1].facets, facet::Nillable);
    EXPECT_EQ(ponto.params[1].ns, ApisulModelNs);
    EXPECT_EQ(ponto.params[2].facets, 0);

    const auto &types = RemotableRegistry::instance();
    const ClassRegistration *smp = types.findClass(typeid(apisul::SMPModeloIntegracao2));
    ASSERT_NE(smp, nullptr);
    EXPECT_EQ(smp->name, "SMPModeloIntegracao");
    EXPECT_EQ(smp->className, "SMPModeloIntegracao2");
    EXPECT_EQ(types.findClass(typeid(apisul::RetornoInsereSMP2))->ns, ApisulRetornoNs);
    EXPECT_EQ(types.findClasses(ApisulModelNs, QStringLiteral("SMPModeloIntegracao")).size(), 2u);
}

TEST_F(SmallServices, ApisulPointsGoUnderTheirItemNameWithA64BitTripId)
{
    apisul::ArrayOfSMPPontoModeloIntegracao pontos;
    pontos.push_back(std::make_unique<apisul::SMPPontoModeloIntegracao2>());
    pontos.push_back(nullptr);
    std::vector<Value> args;
    args.push_back(Value::of(qint32(9)));
    args.push_back(Value::of(std::move(pontos)));
    args.push_back(Value::of(qint64(5000000000)));
    const SoapSerializer serializer(iface("ISMP"));
    const QByteArray xml = serializer.writeRequest(QStringLiteral("InserePontoSMP"), args);
    const Element call = *parseXml(xml).find({"Body", "InserePontoSMP"});
    EXPECT_EQ(call.childNames(), (QStringList{"token", "listPontoSMP", "idSMP"}));
    const Element &list = call.children[1];
    EXPECT_EQ(list.childNames(), (QStringList{"SMPPontoModeloIntegracao", "SMPPontoModeloIntegracao"}));
    EXPECT_EQ(list.children[0].ns, ApisulModelNs);
    EXPECT_EQ(list.children[1].attribute(XsiNs, "nil"), "true");
    EXPECT_EQ(call.children[2].text, "5000000000");

    const auto back = serializer.readRequest(QStringLiteral("InserePontoSMP"), xml);
    EXPECT_EQ(back.at(2).as<qint64>(), 5000000000);
    EXPECT_EQ(back.at(1).as<apisul::ArrayOfSMPPontoModeloIntegracao>().size(), 2u);
}

TEST_F(SmallServices, PamCardRequestIsUnqualifiedWithRepeatedFields)
{
    const OperationInfo &execute = *iface("WSTransacional").operation(QStringLiteral("execute"));
    EXPECT_EQ(execute.returnName, "return");
    EXPECT_EQ(execute.returnFacets, facet::Optional | facet::Unqualified);

    auto request = std::make_unique<pamcard::requestTO>();
    request->context = QStringLiteral("InsertFreightContract");
    for (const char *key : {"viagem.id", "viagem.documento"}) {
        auto field = std::make_unique<pamcard::fieldTO>();
        field->key = QString::fromLatin1(key);
        field->value = QStringLiteral("42");
        request->fields.edit().push_back(std::move(field));
    }
    request->fields.edit().push_back(std::make_unique<pamcard::fieldTO>()); // nothing assigned
    std::vector<Value> args;
    args.push_back(Value::of(std::move(request)));
    const SoapSerializer serializer(iface("WSTransacional"));
    const Element call = *parseXml(serializer.writeRequest(QStringLiteral("execute"), args)).find({"Body", "execute"});
    EXPECT_EQ(call.ns, PamCardNs);
    ASSERT_EQ(call.childNames(), QStringList{"arg0"});
    const Element &arg = call.children[0];
    EXPECT_TRUE(arg.ns.isEmpty());
    // No wrapper around the fields: each is its own element beside context.
    EXPECT_EQ(arg.childNames(), (QStringList{"context", "fields", "fields", "fields"}));
    for (const Element &member : arg.children)
        EXPECT_TRUE(member.ns.isEmpty()) << member.name.toStdString();
    EXPECT_EQ(arg.children[1].childNames(), (QStringList{"key", "value"}));
    EXPECT_TRUE(arg.children[1].children[0].ns.isEmpty());
    EXPECT_EQ(arg.children[2].find({"key"})->text, "viagem.documento");
    EXPECT_TRUE(arg.children[3].children.empty());

    // Without fields the request carries only what was assigned.
    auto bare = std::make_unique<pamcard::requestTO>();
    bare->context = QString();
    args.clear();
    args.push_back(Value::of(std::move(bare)));
    const Element bareArg =
        *parseXml(serializer.writeRequest(QStringLiteral("execute"), args)).find({"Body", "execute", "arg0"});
    EXPECT_EQ(bareArg.childNames(), QStringList{"context"});
}

TEST_F(SmallServices, PamCardResponseReadsBackUnderReturn)
{
    const SoapSerializer serializer(iface("WSTransacional"));
    pamcard::responseTO response;
    auto field = std::make_unique<pamcard::fieldTO>();
    field->key = QStringLiteral("mensagem.codigo");
    field->value = QStringLiteral("0");
    response.push_back(std::move(field));
    const QByteArray xml =
        serializer.writeResponse(QStringLiteral("execute"), Value::of(std::move(response)), std::vector<Value>(1));
    const Element envelope = parseXml(xml);
    const Element *result = envelope.find({"Body", "executeResponse", "return"});
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->ns.isEmpty());
    EXPECT_EQ(result->childNames(), QStringList{"fields"});
    // The peer's schema qualifies no local element, the items included.
    EXPECT_TRUE(result->children[0].ns.isEmpty());
    EXPECT_TRUE(result->children[0].children[0].ns.isEmpty());

    std::vector<Value> args(1);
    auto decoded = serializer.readResponse(QStringLiteral("execute"), xml, args).take<pamcard::responseTO>();
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0]->key.value(), "mensagem.codigo");
    EXPECT_EQ(decoded[0]->value.value(), "0");
}

// The SafeTrace and InvoiceCare peers take and give wide text.
TEST_F(SmallServices, WideTextKeepsEveryCharacter)
{
    const QString text = QStringLiteral("Açougue São João — 牛肉 🥩 <carne>&</carne>");

    std::vector<Value> args;
    for (const QString &value : {text, QStringLiteral("0042"), QStringLiteral("s3nh@")})
        args.push_back(Value::of(value));
    const SoapSerializer safeTrace(iface("LeitorCarnesWS"));
    const QByteArray request = safeTrace.writeRequest(QStringLiteral("xml"), args);
    const Element call = *parseXml(request).find({"Body", "xml"});
    EXPECT_EQ(call.ns, SafeTraceNs);
    EXPECT_EQ(call.childNames(), (QStringList{"xml", "codigoEmpresa", "senha"}));
    EXPECT_EQ(call.children[0].text, text);
    EXPECT_EQ(safeTrace.readRequest(QStringLiteral("xml"), request).at(0).as<QString>(), text);

    const SoapSerializer invoiceCare(iface("InvoiceCareServicesSoap"));
    using zepra::webservices::invoicecareservices1::ObterDadosNFeResult;
    const auto registered = RemotableRegistry::instance().findScalar(typeid(ObterDadosNFeResult));
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->name, "ObterDadosNFeResult");
    const QByteArray response = invoiceCare.writeResponse(QStringLiteral("ObterDadosNFe"),
                                                          Value::of(ObterDadosNFeResult(text)),
                                                          std::vector<Value>(3));
    std::vector<Value> out(3);
    EXPECT_EQ(invoiceCare.readResponse(QStringLiteral("ObterDadosNFe"), response, out)
                  .take<ObterDadosNFeResult>(),
              text);
}

} // namespace

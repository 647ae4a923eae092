/*
 * Checks how the IMDFe service is registered and how SoapSerializer turns its objects into SOAP
 * XML and back. Arguments travel as a vector of Value, are written to XML, and the tests then
 * parse that text into an Element tree or read it back into objects. The registries are shared by
 * the whole process and have to be filled before an interface is looked up, so the fixture
 * registers the services ahead of each test body. The last test looks beyond IMDFe and pins the
 * complete set of registered interfaces.
 */
#include "TestServices.h"

#include "src/platform/soap/Soap.h"
#include "src/webservices/WSMDFe.h"

#include <QMap>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace zepra::soap;
using namespace zepra::webservices::wsmdfe;
using zepra::webservices::test::Element;
using zepra::webservices::test::MDFeNs;
using zepra::webservices::test::parseXml;
using zepra::webservices::test::ServiceNs;
using zepra::webservices::test::XsiNs;

namespace {

class WSMDFe : public ::testing::Test {
protected:
    void SetUp() override { zepra::webservices::test::registerServices(); }

    // Dereferences the lookup result directly, so it relies on SetUp having registered the
    // services first.
    const InterfaceInfo &imdfe() const { return *InvokeRegistry::instance().find(QStringLiteral("IMDFe")); }

    // The mdfeManual element of a SolicitarEmissaoMDFe request.
    Element manualElement(std::unique_ptr<MDFeManual2> manual) const
    {
        std::vector<Value> args;
        args.push_back(Value::of(std::move(manual)));
        const Element envelope = parseXml(SoapSerializer(imdfe()).writeRequest(QStringLiteral("SolicitarEmissaoMDFe"), args));
        const Element *element = envelope.find({"Body", "SolicitarEmissaoMDFe", "mdfeManual"});
        // ASSERT_NE cannot be used here because it returns without a value. A missing element is
        // recorded as a failure and the caller gets an empty Element.
        EXPECT_NE(element, nullptr);
        // Returned as a copy, since the pointer leads into envelope, which is destroyed on return.
        return element ? *element : Element{};
    }

    // Builds a manifest from fixed values, so two calls with the same numero give equal content,
    // which the round trip comparison needs. For numero 1 the Chave becomes 41241. The null
    // string, the negative integer and the markup with accents are there to strain the encoding;
    // PDF stays unassigned on purpose of the later isSpecified check.
    static std::unique_ptr<MDFe2> mdfe(int numero)
    {
        auto m = std::make_unique<MDFe2>();
        m->Chave = QStringLiteral("4124%1").arg(numero);
        m->ChavesDeCTe = ArrayOfstring{QStringLiteral("CTe-1"), QString()};
        // A fixed offset of -3 * 3600 = -10800 seconds, so the value does not depend on the time
        // zone of the machine.
        m->DataAutorizacao = DateTime(QDateTime(QDate(2024, 1, 31), QTime(10, 5, 7), QTimeZone(-3 * 3600)));
        m->Numero = numero;
        m->ProtocolosDeCTe = ArrayOfint{7, -2};
        m->StatusMDFe = StatusMDFe::EventoInclusaoMotoristaEnviado;
        m->TransportadoraEmitente = std::make_unique<Empresa4>();
        m->XML = QStringLiteral("<mdfe a=\"1\">&amp; ção</mdfe>");
        return m;
    }

    // Wraps manifests numbered from 1 in a page and a result envelope. The tree holds 2 + 2 *
    // items counted objects, because each manifest brings its own company.
    static std::unique_ptr<RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2> page(int items)
    {
        auto retorno = std::make_unique<RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2>();
        auto pagina = std::make_unique<PaginacaoOfMDFeUBGeyIFJ2>();
        for (int i = 1; i <= items; ++i)
            pagina->Itens.edit().push_back(mdfe(i));
        pagina->NumeroTotalDeRegistro = 40;
        retorno->CodigoMensagem = 200;
        // Assigning a null string still marks the member as set, so Mensagem appears in the
        // response.
        retorno->Mensagem = QString();
        retorno->Objeto = std::move(pagina);
        retorno->Status = true;
        return retorno;
    }
};

// An object that exists but has no members set becomes an empty element without xsi:nil, which is
// kept for null pointers.
TEST_F(WSMDFe, ManualWithOnlyVeiculoWritesThatElementAlone)
{
    auto manual = std::make_unique<MDFeManual2>();
    manual->Veiculo = std::make_unique<Veiculo2>();
    const Element element = manualElement(std::move(manual));
    ASSERT_EQ(element.childNames(), QStringList{"Veiculo"});
    EXPECT_EQ(element.children[0].ns, MDFeNs);
    EXPECT_TRUE(element.children[0].children.empty());
    EXPECT_TRUE(element.children[0].attribute(XsiNs, "nil").isEmpty());
}

TEST_F(WSMDFe, ManualMembersAppearOnlyWhenAssigned)
{
    EXPECT_TRUE(manualElement(std::make_unique<MDFeManual2>()).children.empty());

    auto manual = std::make_unique<MDFeManual2>();
    // An assigned empty array is still written, as an element with no items, unlike an array that
    // was never touched.
    manual->ListaCIOT = ArrayOfCIOT{};
    const Element emptyList = manualElement(std::move(manual));
    ASSERT_EQ(emptyList.childNames(), QStringList{"ListaCIOT"});
    EXPECT_TRUE(emptyList.children[0].children.empty());
    EXPECT_TRUE(emptyList.children[0].attribute(XsiNs, "nil").isEmpty());

    // A null object is written nil; items take the registered item name.
    manual = std::make_unique<MDFeManual2>();
    manual->Veiculo = nullptr;
    auto ciot = std::make_unique<CIOT2>();
    ciot->Numero = QStringLiteral("123");
    // ListaCIOT is never assigned on this object; calling edit() is enough to have it written.
    manual->ListaCIOT.edit().push_back(std::move(ciot));
    manual->ProtocolosDasCargas = ArrayOfint{5};
    const Element filled = manualElement(std::move(manual));
    // Members come out in a fixed order, not in the order of assignment: Veiculo was set first and
    // is written last.
    EXPECT_EQ(filled.childNames(), (QStringList{"ListaCIOT", "ProtocolosDasCargas", "Veiculo"}));
    EXPECT_EQ(filled.find({"Veiculo"})->attribute(XsiNs, "nil"), "true");
    const Element *item = filled.find({"ListaCIOT", "CIOT"});
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ns, MDFeNs);
    EXPECT_EQ(item->childNames(), QStringList{"Numero"});
    const Element *number = filled.find({"ProtocolosDasCargas", "int"});
    ASSERT_NE(number, nullptr);
    // Integer items take the namespace registered for the array type, while the CIOT items above
    // use MDFeNs.
    EXPECT_EQ(number->ns, "urn:zepra-test:arrays");
    EXPECT_EQ(number->text, "5");
}

TEST_F(WSMDFe, RequestCarriesParametersInOrderInTheServiceNamespace)
{
    std::vector<Value> args;
    args.push_back(Value::of(qint32(77)));
    args.push_back(Value::of(TipoDocumentoRetorno::XML));
    args.push_back(Value::of(qint32(0)));
    args.push_back(Value::of(qint32(50)));
    const Element envelope = parseXml(SoapSerializer(imdfe()).writeRequest(QStringLiteral("BuscarMDFes"), args));
    const Element *call = envelope.find({"Body", "BuscarMDFes"});
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->ns, ServiceNs);
    EXPECT_EQ(call->childNames(), (QStringList{"protocoloIntegracaoCarga", "tipoDocumentoRetorno", "inicio", "limite"}));
    EXPECT_EQ(call->children[0].ns, ServiceNs);
    EXPECT_EQ(call->children[1].text, "XML");
    EXPECT_EQ(call->children[3].text, "50");

    // Slot 1 expects a TipoDocumentoRetorno. A bare integer is refused with SoapError and is not
    // converted to the enum.
    args[1] = Value::of(qint32(1));
    EXPECT_THROW(SoapSerializer(imdfe()).writeRequest(QStringLiteral("BuscarMDFes"), args), SoapError);
}

TEST_F(WSMDFe, FreeingAnEnvelopeFreesEverythingItOwns)
{
    // The counter is static, so the checks compare against this starting value and not against
    // zero.
    const long before = Remotable::liveInstances();
    auto retorno = page(3);
    // Envelope, page, three manifests and their three companies.
    EXPECT_EQ(Remotable::liveInstances() - before, 8);

    // Replacing a member frees what it held.
    retorno->Objeto.edit()->Itens.edit().pop_back();
    // The removed manifest takes its company with it: 8 - 2 = 6.
    EXPECT_EQ(Remotable::liveInstances() - before, 6);
    // The old page goes with its two manifests and two companies, five objects, and one empty page
    // arrives: 6 - 5 + 1 = 2.
    retorno->Objeto = std::make_unique<PaginacaoOfMDFeUBGeyIFJ2>();
    EXPECT_EQ(Remotable::liveInstances() - before, 2);

    retorno = page(2);
    const SoapSerializer serializer(imdfe());
    // The envelope moves into a temporary Value that dies at the end of this statement, so the
    // count must be back at the start afterwards. The four empty Values are the slots for the four
    // parameters of BuscarMDFes.
    const QByteArray xml = serializer.writeResponse(QStringLiteral("BuscarMDFes"), Value::of(std::move(retorno)), std::vector<Value>(4));
    EXPECT_EQ(Remotable::liveInstances(), before);

    std::vector<Value> args(4);
    Value decoded = serializer.readResponse(QStringLiteral("BuscarMDFes"), xml, args);
    // Envelope, page, two manifests and two companies, all owned by decoded until it is
    // overwritten below.
    EXPECT_EQ(Remotable::liveInstances() - before, 6);
    decoded = Value();
    EXPECT_EQ(Remotable::liveInstances(), before);
}

TEST_F(WSMDFe, ResultEnvelopeSurvivesARoundTrip)
{
    const SoapSerializer serializer(imdfe());
    auto original = page(2);
    // Sets one company to null so that the round trip has to keep null apart from unset.
    original->Objeto.edit()->Itens.edit()[1]->TransportadoraEmitente = nullptr;
    const QByteArray xml = serializer.writeResponse(QStringLiteral("BuscarMDFes"),
                                                    Value::of(std::move(original)), std::vector<Value>(4));
    const Element result = *parseXml(xml).find({"Body", "BuscarMDFesResponse", "BuscarMDFesResult"});
    EXPECT_EQ(result.ns, ServiceNs);
    EXPECT_EQ(result.childNames(), (QStringList{"CodigoMensagem", "Mensagem", "Objeto", "Status"}));
    EXPECT_EQ(result.find({"Objeto", "Itens", "MDFe", "StatusMDFe"})->text, "EventoInclusaoMotoristaEnviado");

    std::vector<Value> args(4);
    auto decoded = serializer.readResponse(QStringLiteral("BuscarMDFes"), xml, args)
                       .take<std::unique_ptr<RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2>>();
    ASSERT_NE(decoded, nullptr);
    // original was moved into the serializer call, so the expected tree is built afresh with the
    // same change.
    auto expected = page(2);
    expected->Objeto.edit()->Itens.edit()[1]->TransportadoraEmitente = nullptr;
    EXPECT_TRUE(sameContent(*decoded, *expected));
    const auto &itens = decoded->Objeto.value()->Itens.value();
    ASSERT_EQ(itens.size(), 2u);
    // A nil element reads back as a member that is set and holds null; PDF below was not sent and
    // stays unset.
    EXPECT_TRUE(itens[1]->TransportadoraEmitente.isSpecified());
    EXPECT_EQ(itens[1]->TransportadoraEmitente.value(), nullptr);
    EXPECT_EQ(itens[0]->XML.value(), QStringLiteral("<mdfe a=\"1\">&amp; ção</mdfe>"));
    EXPECT_FALSE(itens[0]->PDF.isSpecified());

    // The comparison does see a difference.
    expected->Objeto.edit()->Itens.edit()[0]->ProtocolosDeCTe.edit().push_back(1);
    EXPECT_FALSE(sameContent(*decoded, *expected));
}

TEST_F(WSMDFe, RegistrationDescribesTheInterfaceAndItsTypes)
{
    const InterfaceInfo &iface = imdfe();
    EXPECT_EQ(iface.style, InvokeStyle::Document);
    EXPECT_EQ(iface.encoding, "utf-8");
    EXPECT_EQ(iface.soapActionFor(QStringLiteral("BuscarMDFes")), ServiceNs + "IMDFe/BuscarMDFes");
    QStringList names;
    for (const OperationInfo &op : iface.operations)
        names << op.name;
    EXPECT_EQ(names, (QStringList{"BuscarMDFes", "BuscarMDFesPorCarga", "BuscarMDFesPorPeriodo", "BuscarMDFePorProtocolo",
                                  "SolicitarEncerramentoMDFePorChaveCTe", "EnviarArquivoXMLMDFe",
                                  "ConsultaStatusMDFePorChaveCTe", "SolicitarEmissaoMDFe", "BuscarMDFesPorMDFeManual",
                                  "EnviarMDFeAquaviario", "AtualizarSituacaoMDFeAquaviario"}));
    const OperationInfo &emissao = *iface.operation(QStringLiteral("SolicitarEmissaoMDFe"));
    EXPECT_EQ(emissao.returnName, "SolicitarEmissaoMDFeResult");
    EXPECT_EQ(emissao.returnFacets, facet::Optional | facet::Nillable);
    // The parameter is nillable but not optional, whereas the result is both.
    EXPECT_EQ(emissao.params.at(0).facets, facet::Nillable);
    EXPECT_EQ(emissao.params.at(0).ns, MDFeNs);

    const auto &types = RemotableRegistry::instance();
    // Classes are looked up by C++ type. The XML name and the C++ class name are kept separately
    // and differ here by the suffix 2.
    const ClassRegistration *manual = types.findClass(typeid(MDFeManual2));
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->name, "MDFeManual");
    EXPECT_EQ(manual->className, "MDFeManual2");
    // Two registrations share this XML name, the plain type first and the global element second,
    // so a lookup by name returns a list.
    const auto byName = types.findClasses(MDFeNs, QStringLiteral("MDFeManual"));
    ASSERT_EQ(byName.size(), 2u);
    EXPECT_FALSE(byName[0]->element);
    EXPECT_TRUE(byName[1]->element);
    EXPECT_EQ(types.findEnum(typeid(StatusMDFe))->values.size(), 13);
    EXPECT_EQ(types.findEnum(typeid(TipoCompraValePedagio))->values, (QStringList{"Nenhum", "Cartao", "Tag", "Cupom"}));
    EXPECT_EQ(types.findArray(typeid(ArrayOfCIOT))->itemName, "CIOT");
}

// Uses no fixture, so it registers the services itself.
TEST(SoapRegistry, ListsEachInterfaceWithItsOperationCount)
{
    zepra::webservices::test::registerServices();
    zepra::webservices::test::registerServices(); // a second load registers nothing new
    QMap<QString, int> counts;
    // Adds to the count instead of assigning it, so an interface listed twice would show: IMDFe
    // would give 22 instead of 11.
    for (const InterfaceInfo *iface : InvokeRegistry::instance().interfaces())
        counts[iface->name] += static_cast<int>(iface->operations.size());
    // The maps are compared as a whole, so adding an interface or an operation means changing this
    // table too.
    const QMap<QString, int> expected{
        {"ICargas", 101},        {"INFe", 34},       {"ICTe", 42},
        {"IMDFe", 11},           {"ISMP", 12},       {"WSTransacional", 1},
        {"ISDMCep", 9},          {"ISDM", 9},        {"LeitorCarnesWS", 1},
        {"InvoiceCareServicesSoap", 2}, {"VisiLog_Rotas_PRO_WSSoap", 3}, {"ATMWebSvrPortType", 7},
        {"SiviraFullWebServiceSoap", 27}, {"SiviraFullWebServiceHttpGet", 11}, {"SiviraFullWebServiceHttpPost", 11},
    };
    EXPECT_EQ(counts, expected);
}

} // namespace

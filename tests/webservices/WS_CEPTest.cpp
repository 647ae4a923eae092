/*
 * Checks the RPC-style ISDMCep interface: its registration, the encoding of arrays of CepStruct,
 * and the reading of answers that use references. Responses are either produced by SoapSerializer
 * itself or written by hand in a form that places the structs after the response element. Both
 * kinds go through readResponse, which returns the array as a Value from which the test takes
 * ownership. The services must be registered before the interface is looked up, which SetUp takes
 * care of.
 */
#include "TestServices.h"

#include "src/platform/soap/Soap.h"
#include "src/webservices/WS_CEP.h"

#include <gtest/gtest.h>

using namespace zepra::soap;
using namespace zepra::webservices::ws_cep;
using zepra::webservices::test::Element;
using zepra::webservices::test::parseXml;
using zepra::webservices::test::XsiNs;

namespace {

class WS_CEP : public ::testing::Test {
protected:
    void SetUp() override { zepra::webservices::test::registerServices(); }
    static const InterfaceInfo &isdmCep() { return *InvokeRegistry::instance().find(QStringLiteral("ISDMCep")); }
};

// Keeps registration order, so comparing against a list checks the order as well as the names.
QStringList operationNames(const InterfaceInfo &iface)
{
    QStringList names;
    for (const OperationInfo &op : iface.operations)
        names << op.name;
    return names;
}

QStringList paramNames(const OperationInfo &op)
{
    QStringList names;
    for (const ParamInfo &p : op.params)
        names << p.name;
    return names;
}

TEST_F(WS_CEP, RegistersAnRpcInterfaceSharingTheDataProviderOperations)
{
    const InterfaceInfo &iface = isdmCep();
    EXPECT_EQ(operationNames(iface),
              (QStringList{"AS_ApplyUpdates", "AS_GetRecords", "AS_DataRequest", "AS_GetProviderNames", "AS_GetParams",
                           "AS_RowRequest", "AS_Execute", "ConsultaCep", "ConsultaEndereco"}));
    EXPECT_EQ(iface.style, InvokeStyle::Rpc);
    EXPECT_EQ(iface.ns, "urn:U_SDM-ISDMCep");
    EXPECT_EQ(iface.encoding, "utf-8");
    // The action joins namespace and operation with a hash sign.
    EXPECT_EQ(iface.soapActionFor(QStringLiteral("ConsultaEndereco")), "urn:U_SDM-ISDMCep#ConsultaEndereco");
    EXPECT_EQ(paramNames(*iface.operation(QStringLiteral("ConsultaEndereco"))),
              (QStringList{"pHashAut", "endereco", "bairro", "nome_munic", "uf", "limit", "pInfo"}));

    // The received-invoices server offers the same seven, parameter for parameter.
    const InterfaceInfo *isdm = InvokeRegistry::instance().find(QStringLiteral("ISDM"));
    ASSERT_NE(isdm, nullptr);
    // Relies on the shared operations holding the first seven places in both interfaces, in the
    // same order; ConsultaCep and ConsultaEndereco follow at positions 7 and 8.
    for (std::size_t i = 0; i < 7; ++i) {
        const OperationInfo &cep = iface.operations[i];
        const OperationInfo &mde = isdm->operations[i];
        EXPECT_EQ(cep.name, mde.name);
        EXPECT_EQ(paramNames(cep), paramNames(mde)) << cep.name.toStdString();
        for (std::size_t p = 0; p < cep.params.size(); ++p)
            EXPECT_EQ(cep.params[p].direction, mde.params[p].direction) << cep.name.toStdString();
        // Compares only whether a return type is present, not which type it is.
        EXPECT_EQ(cep.returnType == nullptr, mde.returnType == nullptr) << cep.name.toStdString();
    }
}

TEST_F(WS_CEP, CepStructWritesAllSixMembersAsWideText)
{
    // The first struct is left as constructed and the second is partly filled, so the array covers
    // both empty and accented text.
    CepStructArray found;
    found.push_back(std::make_unique<CepStruct>());
    found.push_back(std::make_unique<CepStruct>());
    found[1]->cep = QStringLiteral("01310-100");
    found[1]->endereco = QStringLiteral("Avenida Paulista – até 610");
    found[1]->nome_munic = QStringLiteral("São Paulo");
    found[1]->uf = QStringLiteral("SP");
    const SoapSerializer serializer(isdmCep());
    const QString op = QStringLiteral("ConsultaCep");
    const QByteArray xml = serializer.writeResponse(op, Value::of(std::move(found)), std::vector<Value>(3));

    const Element envelope = parseXml(xml);
    const Element *array = envelope.find({"Body", "ConsultaCepResponse", "return"});
    ASSERT_NE(array, nullptr);
    // Only the end is compared because the namespace prefix is up to the serializer. The number in
    // brackets is the array length, here 2.
    EXPECT_TRUE(array->attribute("http://schemas.xmlsoap.org/soap/encoding/", "arrayType").endsWith(":CepStruct[2]"));
    ASSERT_EQ(array->children.size(), 2u);
    // An empty lookup result still carries every member.
    const Element &empty = array->children[0];
    // The order is that of the written members, not the order in which the test assigned them
    // above.
    EXPECT_EQ(empty.childNames(), (QStringList{"cod_munic", "cep", "endereco", "uf", "nome_munic", "bairro"}));
    for (const Element &member : empty.children) {
        // Empty members keep their xsi:type and are written as empty text instead of being left
        // out.
        EXPECT_EQ(member.attribute(XsiNs, "type"), "xsd:string") << member.name.toStdString();
        EXPECT_TRUE(member.text.isEmpty()) << member.name.toStdString();
    }
    EXPECT_TRUE(empty.attribute(XsiNs, "type").endsWith(":CepStruct"));
    EXPECT_TRUE(xml.contains("=\"urn:ActionWebService\"")); // the types' namespace is declared

    std::vector<Value> args(3);
    const auto back = serializer.readResponse(op, xml, args).take<CepStructArray>();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1]->endereco, "Avenida Paulista – até 610");
    EXPECT_EQ(back[1]->nome_munic, "São Paulo");
    EXPECT_TRUE(back[0]->cep.isEmpty());
}

// A server of this kind writes each struct once, after the response, and
// points to it from the array.
QByteArray multiReferenceAnswer(const QString &secondHref)
{
    // The markers stand for the id, cod_munic, cep and endereco; the remaining members are the
    // same in both structs. The id is what an href points to after its hash sign.
    const QString structTemplate = QStringLiteral(
        "<NS2:CepStruct id=\"%1\" xsi:type=\"NS2:CepStruct\"><cod_munic xsi:type=\"xsd:string\">%2</cod_munic>"
        "<cep xsi:type=\"xsd:string\">%3</cep><endereco xsi:type=\"xsd:string\">%4</endereco>"
        "<uf xsi:type=\"xsd:string\">SP</uf><nome_munic xsi:type=\"xsd:string\">São Paulo</nome_munic>"
        "<bairro xsi:type=\"xsd:string\">Bela Vista</bairro></NS2:CepStruct>");
    // The prefix NS2 is declared on the Body because both the arrayType inside the response and
    // the structs that follow it use it. The first item refers to #1, while the caller chooses the
    // second target: #2 exists, and #9 matches no id. Passing all three texts to one arg call
    // fills the markers in a single pass, so inserted text is not scanned for markers again.
    return QStringLiteral(
               "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
               "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body "
               "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:NS2=\"urn:ActionWebService\">"
               "<NS1:ConsultaCepResponse xmlns:NS1=\"urn:U_SDM-ISDMCep\"><return xsi:type=\"SOAP-ENC:Array\" "
               "SOAP-ENC:arrayType=\"NS2:CepStruct[2]\"><item href=\"#1\"/><item href=\"%1\"/></return>"
               "</NS1:ConsultaCepResponse>%2%3</SOAP-ENV:Body></SOAP-ENV:Envelope>")
        .arg(secondHref,
             structTemplate.arg(QStringLiteral("1"), QStringLiteral("3550308"), QStringLiteral("01310-100"),
                                QStringLiteral("Avenida Paulista")),
             structTemplate.arg(QStringLiteral("2"), QStringLiteral("3550308"), QStringLiteral("01311-000"),
                                QStringLiteral("Avenida Paulista, 1000")))
        .toUtf8();
}

TEST_F(WS_CEP, ReadsStructsWrittenOnceAndReferencedFromTheArray)
{
    const SoapSerializer serializer(isdmCep());
    std::vector<Value> args(3);
    const auto found = serializer.readResponse(QStringLiteral("ConsultaCep"), multiReferenceAnswer("#2"), args)
                           .take<CepStructArray>();
    ASSERT_EQ(found.size(), 2u);
    // Results follow the order of the items in the array, each filled from the struct its href
    // names.
    EXPECT_EQ(found[0]->cep, "01310-100");
    EXPECT_EQ(found[1]->endereco, "Avenida Paulista, 1000");
    EXPECT_EQ(found[1]->nome_munic, "São Paulo");

    // Caught by hand instead of with EXPECT_THROW because the message is checked too.
    try {
        serializer.readResponse(QStringLiteral("ConsultaCep"), multiReferenceAnswer("#9"), args);
        FAIL() << "a reference to nothing was read";
    } catch (const SoapError &e) {
        // The message gives the path from the response element down to the item, along with the
        // reference that could not be resolved.
        EXPECT_EQ(e.message(), "element ConsultaCepResponse/return/item refers to #9, which the message does not hold");
    }
}

} // namespace

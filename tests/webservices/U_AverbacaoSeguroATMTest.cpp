/*
 * Pins down how the ATM insurance interface is registered and how its text travels in ISO-8859-1.
 * The fixture registers the services before each test, after which atm() finds the interface and
 * arguments() fills an operation's parameters with recognisable text. The tests compare the
 * registered description, send a message through the writer and back through the reader while also
 * checking its raw bytes, and expect an error where the encoding cannot carry the text.
 */
#include "TestServices.h"

#include "src/platform/soap/Soap.h"
#include "src/webservices/U_AverbacaoSeguroATM.h"

#include <gtest/gtest.h>

using namespace zepra::soap;
using zepra::webservices::test::Element;
using zepra::webservices::test::parseXml;
using zepra::webservices::test::XsiNs;

namespace {

class U_AverbacaoSeguroATM : public ::testing::Test {
protected:
    void SetUp() override { zepra::webservices::test::registerServices(); }
    // Dereferences the lookup directly, so it may only be called once SetUp has registered the
    // services.
    static const InterfaceInfo &atm() { return *InvokeRegistry::instance().find(QStringLiteral("ATMWebSvrPortType")); }

    // One text per parameter of the operation, each naming its parameter.
    static std::vector<Value> arguments(const QString &operation)
    {
        std::vector<Value> args;
        // The text is built from the parameter's name, for example "TipoDeViagem valor", so a
        // value that ends up in the wrong place can be recognised.
        for (const ParamInfo &p : atm().operation(operation)->params)
            args.push_back(Value::of(p.name + QStringLiteral(" valor")));
        return args;
    }
};

TEST_F(U_AverbacaoSeguroATM, RegistersSevenTextOperationsInIso88591)
{
    const InterfaceInfo &iface = atm();
    QStringList names;
    for (const OperationInfo &op : iface.operations) {
        names << op.name;
        // A fatal check, because the next line dereferences the pointer; it is null for a
        // procedure.
        ASSERT_NE(op.returnType, nullptr);
        EXPECT_EQ(op.returnType->kind, ValueKind::String) << op.name.toStdString();
        for (const ParamInfo &p : op.params) {
            EXPECT_EQ(p.type->kind, ValueKind::String) << op.name.toStdString() << "." << p.name.toStdString();
            EXPECT_EQ(p.direction, ParamDirection::In);
        }
    }
    EXPECT_EQ(names, (QStringList{"averbaCTe", "averbaCTe20", "averbaNFe", "averbaNFe20", "averbaATM", "listaErros",
                                  "AddBackMail"}));
    EXPECT_EQ(iface.style, InvokeStyle::Rpc);
    EXPECT_EQ(iface.ns, "urn:ATMWebSvr");
    EXPECT_EQ(iface.encoding, "ISO-8859-1");
    EXPECT_EQ(iface.soapActionFor(QStringLiteral("averbaATM")), "urn:ATMWebSvr#averbaATM");

    const OperationInfo &averba = *iface.operation(QStringLiteral("averbaATM"));
    // The size is asserted before indexing. The first, a middle and the last parameter are then
    // compared by position, so one that was dropped or added in between would shift them.
    ASSERT_EQ(averba.params.size(), 49u);
    EXPECT_EQ(averba.params[0].name, "usuario");
    EXPECT_EQ(averba.params[25].name, "PercursoComplementarUFOrigem");
    EXPECT_EQ(averba.params[48].name, "TipoDeViagem");
    EXPECT_EQ(iface.operation(QStringLiteral("AddBackMail"))->params.back().name, "chaveresp");
}

TEST_F(U_AverbacaoSeguroATM, AccentedTextTravelsAsLatin1)
{
    const SoapSerializer serializer(atm());
    const QString op = QStringLiteral("averbaATM");
    std::vector<Value> args = arguments(op);
    // Parameter 32 is Observacoes, as the parsed request confirms below.
    args[32] = Value::of(QStringLiteral("Carga frágil, manuseio com atenção"));
    const QByteArray request = serializer.writeRequest(op, args);

    EXPECT_TRUE(request.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")) << request.left(60).toStdString();
    // In ISO-8859-1 á, ç and ã are the single bytes E1, E7 and E3. The escapes end where they
    // should because g and o are not hexadecimal digits.
    EXPECT_TRUE(request.contains("fr\xe1gil, manuseio com aten\xe7\xe3o"));
    EXPECT_FALSE(request.contains("\xc3\xa1")); // no UTF-8 left behind

    const std::vector<Value> received = serializer.readRequest(op, request);
    ASSERT_EQ(received.size(), 49u);
    EXPECT_EQ(received[32].as<QString>(), "Carga frágil, manuseio com atenção");
    EXPECT_EQ(received[48].as<QString>(), "TipoDeViagem valor");

    const Element envelope = parseXml(request);
    const Element *call = envelope.find({"Body", "averbaATM"});
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->ns, "urn:ATMWebSvr");
    EXPECT_EQ(call->children[32].name, "Observacoes");
    EXPECT_EQ(call->children[32].attribute(XsiNs, "type"), "xsd:string");

    // An answer without an XML declaration is read in the registered encoding.
    std::vector<Value> sent = arguments(QStringLiteral("listaErros"));
    QByteArray answer = serializer.writeResponse(QStringLiteral("listaErros"), Value::of(QStringLiteral("Código inválido")), sent);
    // Cuts everything up to and including the closing ?> of the declaration, hence the 2. The
    // remaining bytes are still ISO-8859-1, which XML's default of UTF-8 would not decode.
    answer.remove(0, answer.indexOf("?>") + 2);
    EXPECT_EQ(serializer.readResponse(QStringLiteral("listaErros"), answer, sent).as<QString>(), "Código inválido");
}

TEST_F(U_AverbacaoSeguroATM, TextTheEncodingCannotCarryIsRefused)
{
    const SoapSerializer serializer(atm());
    std::vector<Value> args = arguments(QStringLiteral("averbaATM"));
    // Parameter 9 is ValorMercadoria. The euro sign, U+20AC, has no place in ISO-8859-1, and the
    // error must name the parameter, the character and the encoding.
    args[9] = Value::of(QStringLiteral("R€ 1.500,00"));
    try {
        serializer.writeRequest(QStringLiteral("averbaATM"), args);
        FAIL() << "a character outside ISO-8859-1 must not be replaced silently";
    } catch (const SoapError &error) {
        EXPECT_TRUE(error.message().contains("averbaATM/ValorMercadoria")) << error.what();
        EXPECT_TRUE(error.message().contains("U+20AC")) << error.what();
        EXPECT_TRUE(error.message().contains("ISO-8859-1")) << error.what();
    }

    // An encoding no converter knows is refused rather than written as UTF-8.
    InterfaceInfo unknown = atm();
    // Changes a copy, so the registered interface keeps its encoding for the other tests.
    unknown.encoding = QStringLiteral("x-nenhuma");
    try {
        SoapSerializer(unknown).writeRequest(QStringLiteral("listaErros"), arguments(QStringLiteral("listaErros")));
        FAIL() << "an unknown encoding must throw";
    } catch (const SoapError &error) {
        EXPECT_TRUE(error.message().contains("x-nenhuma")) << error.what();
    }
}

} // namespace

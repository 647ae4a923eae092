/*
 * Checks the RPC-encoded ISDM interface in both directions: requests, responses, and arguments
 * that a call hands back. Most checks parse the written XML into an Element tree and look at
 * namespaces, member order and xsi:type. The data provider test instead plays client and server in
 * turn, passing one call through writeRequest, readRequest, writeResponse and readResponse.
 * Argument vectors are positional, with one Value for each declared parameter.
 */
#include "TestServices.h"

#include "src/platform/soap/Soap.h"
#include "src/webservices/WS_MDE.h"

#include <gtest/gtest.h>

using namespace zepra::soap;
using namespace zepra::webservices::ws_mde;
using zepra::webservices::test::Element;
using zepra::webservices::test::parseXml;
using zepra::webservices::test::XsiNs;

namespace {

class WS_MDE : public ::testing::Test {
protected:
    void SetUp() override { zepra::webservices::test::registerServices(); }
    // Looks the interface up on each call, so SetUp must have registered the services before.
    SoapSerializer serializer() const { return SoapSerializer(*InvokeRegistry::instance().find(QStringLiteral("ISDM"))); }
};

TEST_F(WS_MDE, NFeStructAlwaysCarriesItsFourteenMembers)
{
    NFeStructArray notas;
    // Left as constructed, so the test sees what unset members look like on the wire.
    notas.push_back(std::make_unique<NFeStruct>());
    const QByteArray xml = serializer().writeResponse(QStringLiteral("ConsultaNotasDestinadas"),
                                                      Value::of(std::move(notas)), std::vector<Value>(6));
    const Element envelope = parseXml(xml);
    const Element *array = envelope.find({"Body", "ConsultaNotasDestinadasResponse", "return"});
    ASSERT_NE(array, nullptr);
    // In this style the return element carries no namespace, although the response element around
    // it does.
    EXPECT_TRUE(array->ns.isEmpty());
    EXPECT_TRUE(array->attribute(XsiNs, "type").endsWith(":Array"));
    EXPECT_TRUE(array->attribute("http://schemas.xmlsoap.org/soap/encoding/", "arrayType").endsWith(":NFeStruct[1]"));
    ASSERT_EQ(array->children.size(), 1u);
    const Element &item = array->children[0];
    EXPECT_TRUE(item.attribute(XsiNs, "type").endsWith(":NFeStruct"));
    EXPECT_EQ(item.childNames(), (QStringList{"chave", "situacao", "serie", "dtautorizacao", "dtemissao", "dtcancelamento",
                                              "docdestinatario", "nomedestinatario", "cnpj", "nnf", "codnf",
                                              "xmldestinatario", "eventos", "email"}));
    for (const Element &member : item.children) {
        // The three integer members are written as 0 and the others as empty strings, so no member
        // disappears for lack of a value.
        const bool number = member.name == "nnf" || member.name == "codnf" || member.name == "eventos";
        EXPECT_EQ(member.attribute(XsiNs, "type"), number ? "xsd:int" : "xsd:string") << member.name.toStdString();
        EXPECT_EQ(member.text, number ? "0" : "") << member.name.toStdString();
    }
}

TEST_F(WS_MDE, RequestIsRpcEncoded)
{
    std::vector<Value> args;
    // Fills the first four parameters, grupo to datafinal, which are strings; limit and
    // customwhere follow in declared order.
    for (const char *text : {"grupo 1", "12345678000195", "2024-01-01", "2024-01-31"})
        args.push_back(Value::of(QString::fromUtf8(text)));
    args.push_back(Value::of(qint32(25)));
    args.push_back(Value::of(QStringLiteral("situacao = 'A'")));
    const Element envelope = parseXml(serializer().writeRequest(QStringLiteral("ConsultaNotasDestinadas"), args));
    const Element *body = envelope.find({"Body"});
    EXPECT_EQ(body->attribute("http://schemas.xmlsoap.org/soap/envelope/", "encodingStyle"),
              "http://schemas.xmlsoap.org/soap/encoding/");
    const Element *call = body->find({"ConsultaNotasDestinadas"});
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->ns, "urn:U_SDM-ISDM");
    EXPECT_EQ(call->childNames(), (QStringList{"grupo", "cnpj", "datainicial", "datafinal", "limit", "customwhere"}));
    // Parameter elements are unqualified; only the call element is in the service namespace.
    EXPECT_TRUE(call->children[0].ns.isEmpty());
    EXPECT_EQ(call->children[4].attribute(XsiNs, "type"), "xsd:int");
    EXPECT_EQ(call->children[5].text, "situacao = 'A'");
}

TEST_F(WS_MDE, DataProviderCallReturnsVarAndOutArguments)
{
    // AS_GetRecords(ProviderName, Count, out RecsOut, Options, CommandText, var Params, var OwnerData)
    std::vector<Value> sent;
    sent.push_back(Value::of(QStringLiteral("DSPNotas")));
    sent.push_back(Value::of(qint32(-1)));
    // Holds the place of the out parameter RecsOut, which has no value to send; leaving it out
    // would shift the later arguments.
    sent.push_back(Value());
    sent.push_back(Value::of(qint32(0)));
    sent.push_back(Value::of(QStringLiteral("select 1")));
    // Binary content of 8 bytes: two control bytes and the six letters of packet. It has to arrive
    // unchanged on the server side.
    sent.push_back(Value::of(QVariant(QByteArray("\x01\x02packet", 8))));
    sent.push_back(Value::of(QVariant()));
    const QString op = QStringLiteral("AS_GetRecords");
    const QByteArray request = serializer().writeRequest(op, sent);
    // From here the test acts as the server, working on the decoded copy of the arguments.
    std::vector<Value> received = serializer().readRequest(op, request);
    EXPECT_EQ(received[0].as<QString>(), "DSPNotas");
    EXPECT_EQ(received[1].as<qint32>(), -1);
    EXPECT_EQ(received[5].as<QVariant>().toByteArray(), QByteArray("\x01\x02packet", 8));
    EXPECT_FALSE(received[6].as<QVariant>().isValid());

    // The server fills the out slot and replaces both var slots; the other entries keep what the
    // request held.
    received[2] = Value::of(qint32(12));
    received[5] = Value::of(QVariant(QStringLiteral("params")));
    // 2 to the power of 40 does not fit in 32 bits, so the variant has to travel as a 64-bit
    // integer.
    received[6] = Value::of(QVariant(qint64(1) << 40));
    const QByteArray response = serializer().writeResponse(op, Value::of(QVariant(true)), received);
    // The return value comes back as the result, while out and var values are written into the
    // caller's own vector.
    Value result = serializer().readResponse(op, response, sent);
    EXPECT_EQ(result.as<QVariant>(), QVariant(true));
    EXPECT_EQ(sent[2].as<qint32>(), 12);
    EXPECT_EQ(sent[5].as<QVariant>(), QVariant(QStringLiteral("params")));
    EXPECT_EQ(sent[6].as<QVariant>(), QVariant(qint64(1) << 40));
    EXPECT_EQ(sent[0].as<QString>(), "DSPNotas"); // in arguments stay as they were
}

} // namespace

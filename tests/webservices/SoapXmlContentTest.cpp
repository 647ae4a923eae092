// XML carried as it came: XML document members, the open content of classes
// known only by name, and the plain HTTP bindings' forms and answers.

#include "TestServices.h"

#include "src/platform/soap/Soap.h"

#include <gtest/gtest.h>
#include <mutex>

using namespace zepra::soap;
using zepra::webservices::test::parseXml;

namespace {

// One namespace serves every class and interface registered below, and answer() binds it to the
// prefix t, so the hand-written messages use the same element names as the registered types.
const QString Ns = QStringLiteral("urn:zepra-test:xml-content");
const QString XsNs = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString DiffgramNs = QStringLiteral("urn:schemas-microsoft-com:xml-diffgram-v1");

// A table returned with its schema, as .NET services return a DataSet.
class TabelaRetornada : public Remotable {
public:
    XmlData schema;
    // Reference marks a member without an element of its own: the schema element and what follows
    // it stand straight inside the owner, so schema holds both the xs:schema and the diffgram of a
    // DataSet.
    ZEPRA_SOAP_CLASS(TabelaRetornada, ZEPRA_SOAP_MEMBER(schema, facet::Reference))
};

// Members not known at all.
class Desconhecido : public Remotable {};

// One member known, the rest kept.
class Parcial : public Remotable {
public:
    qint32 Codigo = 0;
    // A class with members has to ask for open content: without this override an element that
    // matches no member is an error, as it is for Fechado. Desconhecido keeps its content without
    // asking.
    bool hasOpenContent() const override { return true; }
    ZEPRA_SOAP_CLASS(Parcial, ZEPRA_SOAP_MEMBER(Codigo))
};

// Every member known: anything else is an error.
class Fechado : public Remotable {
public:
    // Both members may be absent. The closed-class test relies on this: it sends Codigo without
    // Placa and expects the complaint to be about the element Novo.
    Optional<qint32> Codigo;
    Optional<QString> Placa;
    ZEPRA_SOAP_CLASS(Fechado, ZEPRA_SOAP_MEMBER(Codigo), ZEPRA_SOAP_MEMBER(Placa))
};

// Registers the classes and all three interfaces on the first call, whichever name is asked for,
// then looks the name up. The name must be one of the three registered here, since the result of
// the lookup is dereferenced.
const InterfaceInfo &registered(const QString &name, InvokeStyle style)
{
    // The registries are shared by the whole process and tests may run alone or in any order, so
    // each test reaches them through this function and the first one does the work.
    static std::once_flag once;
    std::call_once(once, [] {
        auto &types = RemotableRegistry::instance();
        types.registerClass<TabelaRetornada>(Ns, QStringLiteral("TabelaRetornada"));
        types.registerClass<Desconhecido>(Ns, QStringLiteral("Desconhecido"));
        types.registerClass<Parcial>(Ns, QStringLiteral("Parcial"));
        types.registerClass<Fechado>(Ns, QStringLiteral("Fechado"));

        InterfaceInfo soapIface;
        soapIface.name = QStringLiteral("IXmlContentTest");
        soapIface.operations = {
            function<std::unique_ptr<TabelaRetornada>>(QStringLiteral("Tabela"), {}),
            function<std::unique_ptr<Desconhecido>>(QStringLiteral("Desconhecido"), {}),
            function<std::unique_ptr<Parcial>>(QStringLiteral("Parcial"), {}),
            function<std::unique_ptr<Fechado>>(QStringLiteral("Fechado"), {}),
        };
        auto &invoke = InvokeRegistry::instance();
        invoke.registerInterface(soapIface, Ns, QStringLiteral("utf-8"));
        invoke.registerInvokeOptions(soapIface.name, InvokeStyle::Document);

        // Both HTTP interfaces get the same operations and differ only in style. Between them the
        // operations cover an answer that is a class, one that is plain text and one that is
        // empty.
        for (const auto &[name, httpStyle] : {std::pair{QStringLiteral("IXmlContentTestGet"), InvokeStyle::HttpGet},
                                              std::pair{QStringLiteral("IXmlContentTestPost"), InvokeStyle::HttpPost}}) {
            InterfaceInfo http;
            http.name = name;
            http.operations = {
                function<std::unique_ptr<Fechado>>(QStringLiteral("Status"),
                                                   {param<QString>(QStringLiteral("Placa")),
                                                    param<qint32>(QStringLiteral("Quantidade"))}),
                function<QString>(QStringLiteral("Texto"), {}),
                procedure(QStringLiteral("Log"), {param<QString>(QStringLiteral("Texto"))}),
            };
            invoke.registerInterface(http, Ns, QStringLiteral("utf-8"));
            invoke.registerInvokeOptions(name, httpStyle);
        }
    });
    const InterfaceInfo *iface = InvokeRegistry::instance().find(name);
    // The style passed in selects nothing. It is only compared with the registered one, so a wrong
    // registration shows up in the test that depends on it.
    EXPECT_EQ(iface->style, style);
    return *iface;
}

const InterfaceInfo &soapIface()
{
    return registered(QStringLiteral("IXmlContentTest"), InvokeStyle::Document);
}

// An answer whose prefixes are declared on the Envelope, far from the
// elements that use them.
QByteArray answer(const QString &operation, const QString &result)
{
    // This form of arg() replaces all markers in one pass, so text within result that looks like a
    // marker is left alone. For the operation Tabela, %4 yields t:TabelaResponse in both the start
    // and the end tag. There is no XML declaration, hence the UTF-8 bytes.
    return QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:xs=\"%1\" "
                          "xmlns:diffgr=\"%2\" xmlns:t=\"%3\"><s:Body><t:%4Response>%5</t:%4Response></s:Body>"
                          "</s:Envelope>")
        .arg(XsNs, DiffgramNs, Ns, operation, result)
        .toUtf8();
}

// Reads an answer of the SOAP interface and hands the object to the caller: take() moves the
// pointer out of the temporary Value. C must be the class registered as the result of the
// operation. The argument list is empty because none of these operations has parameters.
template <class C>
std::unique_ptr<C> read(const QString &operation, const QByteArray &xml)
{
    std::vector<Value> none;
    return SoapSerializer(soapIface()).readResponse(operation, xml, none).take<std::unique_ptr<C>>();
}

// Chosen for details that parsing and writing anew would tend to change: a bare > in an attribute,
// a comment, an entity next to a CDATA section and a character that takes two UTF-16 units. The
// prefixes xs and diffgr are left undeclared here because answer() declares them on the Envelope.
const QString DataSet = QStringLiteral(
    "<xs:schema id=\"NewDataSet\"><xs:element name=\"Reserva\" type=\"xs:string\" fixed=\"a>b\"/><!-- só --></xs:schema>"
    "<diffgr:diffgram><NewDataSet xmlns=\"\"><Reserva>R&amp;1 <![CDATA[<a>]]>\U0001F69A</Reserva></NewDataSet>"
    "</diffgr:diffgram>");

TEST(XmlData, AcceptsOnlyFragmentsThatStandOnTheirOwn)
{
    // A fragment need not be a single element: nothing at all, bare text and several elements side
    // by side are accepted too. A prefix is fine as long as the fragment declares it.
    for (const char *good : {"", "texto só", "<a/><b x=\"1\">t</b>", "<p:a xmlns:p=\"urn:p\"><p:b/></p:a>"})
        EXPECT_TRUE(XmlData::fromString(QString::fromUtf8(good))) << good;
    // Each is refused for its own reason: an element left open, a prefix never declared, a bare
    // ampersand, tags that do not match, a document type declaration, and an end tag for an
    // element the fragment did not open.
    for (const char *bad : {"<a>", "<p:a/>", "a & b", "<a></b>", "<!DOCTYPE a><a/>", "</fragment><x>"})
        EXPECT_FALSE(XmlData::fromString(QString::fromUtf8(bad))) << bad;
    // text() joins the character data across elements, with entities resolved and CDATA unwrapped:
    // "R&1" from the first element, the blank between the two and "<x>" from the second.
    EXPECT_EQ(XmlData::fromString(QStringLiteral("<a>R&amp;1</a> <b><![CDATA[<x>]]></b>"))->text(), "R&1 <x>");
}

TEST(XmlReferenceMember, TakesTheReferencedElementAndTheContentAfterItAsWritten)
{
    auto tabela = read<TabelaRetornada>(
        QStringLiteral("Tabela"), answer(QStringLiteral("Tabela"),
                                         QStringLiteral("<t:TabelaResult>%1</t:TabelaResult>").arg(DataSet)));
    // Taken as a copy now, because tabela is moved into the writer further down and is null
    // afterwards.
    const QString kept = tabela->schema.toString();
    // Entities and CDATA as the peer wrote them; inherited prefixes declared.
    for (const QString &verbatim : {QStringLiteral("R&amp;1 <![CDATA[<a>]]>\U0001F69A</Reserva>"),
                                    QStringLiteral("fixed=\"a>b\"/><!-- só --></xs:schema>")})
        EXPECT_TRUE(kept.contains(verbatim)) << kept.toStdString();
    // fromString() refuses undeclared prefixes, so success here shows that the kept text now
    // carries the declarations it had inherited from the Envelope.
    ASSERT_TRUE(XmlData::fromString(kept));
    // The wrapper is needed because the fragment has two top-level elements and a document may
    // have only one. It declares no namespace, so it cannot lend one to the content.
    const auto parsed = parseXml(("<r>" + kept + "</r>").toUtf8());
    ASSERT_EQ(parsed.childNames(), QStringList({"schema", "diffgram"}));
    EXPECT_EQ(parsed.children[0].ns, XsNs);
    EXPECT_EQ(parsed.children[1].ns, DiffgramNs);
    // An unprefixed element that undeclared the default namespace stays out of any.
    EXPECT_EQ(parsed.find({"diffgram", "NewDataSet"})->ns, QString());

    // Written back inside the owner, without an element of its own, and
    // read again to the same.
    const QByteArray written = SoapSerializer(soapIface())
                                   .writeResponse(QStringLiteral("Tabela"), Value::of(std::move(tabela)), {});
    const auto envelope = parseXml(written);
    // The written result is called return, although the answer read above called it TabelaResult.
    // The reader takes either name.
    const auto *result = envelope.find({"Body", "TabelaResponse", "return"});
    ASSERT_NE(result, nullptr) << written.toStdString();
    EXPECT_EQ(result->childNames(), QStringList({"schema", "diffgram"}));
    // Here the text is compared by value and not as written: parseXml() resolves the entity and
    // the CDATA section, so R&amp;1 <![CDATA[<a>]]> becomes R&1 <a>.
    EXPECT_EQ(result->find({"diffgram", "NewDataSet", "Reserva"})->text, QStringLiteral("R&1 <a>\U0001F69A"));
}

TEST(XmlReferenceMember, ADocumentResultNamedAfterItsOperationIsTheResult)
{
    // No result name is registered: a .NET peer's "<operation>Result".
    EXPECT_NO_THROW(read<TabelaRetornada>(QStringLiteral("Tabela"),
                                          answer(QStringLiteral("Tabela"),
                                                 QStringLiteral("<t:TabelaResult>%1</t:TabelaResult>").arg(DataSet))));
    // The rule is narrow: OutroResult is neither return nor the operation name followed by Result,
    // so it is refused even though it is the only child of the response.
    EXPECT_THROW(read<TabelaRetornada>(QStringLiteral("Tabela"),
                                       answer(QStringLiteral("Tabela"), QStringLiteral("<t:OutroResult/>"))),
                 SoapError);
}

TEST(OpenContent, AClassKnownOnlyByNameKeepsAndWritesBackWhatItReceived)
{
    auto desconhecido = read<Desconhecido>(
        QStringLiteral("Desconhecido"),
        answer(QStringLiteral("Desconhecido"),
               QStringLiteral("<t:return><t:Placa>ABC1D23</t:Placa><t:Eixos xs:type=\"xs:int\">3</t:Eixos></t:return>")));
    // The prefixes t and xs were declared only on the Envelope. If the kept content had not
    // brought them along, parseXml() would report an error here.
    const auto content = parseXml(("<r>" + desconhecido->openContent().toString() + "</r>").toUtf8());
    ASSERT_EQ(content.childNames(), QStringList({"Placa", "Eixos"}));
    EXPECT_EQ(content.children[0].ns, Ns);
    EXPECT_EQ(content.children[1].text, "3");

    const QByteArray written = SoapSerializer(soapIface())
                                   .writeResponse(QStringLiteral("Desconhecido"), Value::of(std::move(desconhecido)), {});
    // A second trip, this time through a message the serializer wrote itself, shows that content
    // once kept can be read and kept again.
    const auto again = read<Desconhecido>(QStringLiteral("Desconhecido"), written);
    const auto reread = parseXml(("<r>" + again->openContent().toString() + "</r>").toUtf8());
    EXPECT_EQ(reread.childNames(), QStringList({"Placa", "Eixos"}));
}

TEST(OpenContent, KnownMembersReadAsUsualAndOnlyOpenClassesKeepTheRest)
{
    // Both classes below get this same body. Each knows Codigo and neither knows Novo, so the
    // outcome depends only on whether the class is open.
    const QString body = QStringLiteral("<t:return><t:Codigo>7</t:Codigo><t:Novo>x</t:Novo></t:return>");
    auto parcial = read<Parcial>(QStringLiteral("Parcial"), answer(QStringLiteral("Parcial"), body));
    EXPECT_EQ(parcial->Codigo, 7);
    // Only the end of the element is compared, because its start tag may have gained a namespace
    // declaration when it was kept.
    EXPECT_TRUE(parcial->openContent().toString().contains(QStringLiteral(">x</t:Novo>")));

    // The written copy puts the kept elements after the members.
    const auto written = parseXml(SoapSerializer(soapIface())
                                      .writeResponse(QStringLiteral("Parcial"), Value::of(std::move(parcial)), {}));
    EXPECT_EQ(written.find({"Body", "ParcialResponse", "return"})->childNames(), QStringList({"Codigo", "Novo"}));

    try {
        read<Fechado>(QStringLiteral("Fechado"), answer(QStringLiteral("Fechado"), body));
        FAIL() << "an unknown element was accepted by a class that knows all its members";
    } catch (const SoapError &e) {
        // The message gives the path to the offending element, starting at the response element
        // inside the Body. A plain check for the exception type would not cover that, hence the
        // try block.
        EXPECT_TRUE(e.message().contains(QStringLiteral("unknown element FechadoResponse/return/Novo"))) << e.what();
    }
}

TEST(HttpBinding, FormsCarryTextPercentEncodedBothWays)
{
    const auto &get = registered(QStringLiteral("IXmlContentTestGet"), InvokeStyle::HttpGet);
    const SoapSerializer serializer(get);
    const QByteArray form = serializer.writeHttpForm(QStringLiteral("Status"),
                                                     makeArguments(QStringLiteral("AB C&D=ç"), qint32(12)));
    // The fields follow the order of the parameters. The blank becomes %20, & becomes %26, =
    // becomes %3D, and ç becomes %C3%A7, its two UTF-8 bytes.
    EXPECT_EQ(form, "Placa=AB%20C%26D%3D%C3%A7&Quantidade=12");

    // A browser-style form writes blanks as '+'.
    auto arguments = serializer.readHttpForm(QStringLiteral("Status"), "Quantidade=3&Placa=AB+C%26D");
    // Fields are matched by name and returned in parameter order: Placa came second in the form
    // but is argument 0.
    EXPECT_EQ(arguments[0].as<QString>(), "AB C&D");
    EXPECT_EQ(arguments[1].as<qint32>(), 3);
    EXPECT_THROW(serializer.readHttpForm(QStringLiteral("Status"), "Quantidade=três"), SoapError);
    EXPECT_THROW(serializer.readHttpForm(QStringLiteral("Status"), "Outro=1"), SoapError);

    // A plain HTTP interface writes no envelope, and a SOAP one no form.
    EXPECT_THROW(serializer.writeRequest(QStringLiteral("Status"), makeArguments(QString(), qint32(0))), SoapError);
    EXPECT_THROW(SoapSerializer(soapIface()).writeHttpForm(QStringLiteral("Tabela"), {}), SoapError);
}

TEST(HttpBinding, TheAnswerIsTheResultElementAlone)
{
    const SoapSerializer serializer(registered(QStringLiteral("IXmlContentTestPost"), InvokeStyle::HttpPost));
    auto fechado = std::make_unique<Fechado>();
    fechado->Codigo = 5;
    fechado->Placa = QStringLiteral("ABC1D23");
    const QByteArray written = serializer.writeHttpResponse(QStringLiteral("Status"), Value::of(std::move(fechado)));
    const auto root = parseXml(written);
    // The root element takes the registered name and namespace of the class, not the name of the
    // operation or of a result parameter.
    EXPECT_EQ(root.name, "Fechado");
    EXPECT_EQ(root.ns, Ns);

    // From here on the local variable read hides the function template read() in this test.
    const auto read = serializer.readHttpResponse(QStringLiteral("Status"), written).take<std::unique_ptr<Fechado>>();
    EXPECT_EQ(read->Codigo.value(), 5);
    EXPECT_EQ(read->Placa.value(), "ABC1D23");

    const QByteArray text = serializer.writeHttpResponse(QStringLiteral("Texto"), Value::of(QStringLiteral("ok")));
    // A plain text result has no registered class to name its element, so the root is named
    // string, after the XML Schema type.
    EXPECT_EQ(parseXml(text).name, "string");
    EXPECT_EQ(serializer.readHttpResponse(QStringLiteral("Texto"), text).as<QString>(), "ok");
    // Log is a procedure, so an empty body is a complete answer and gives an empty Value.
    EXPECT_TRUE(serializer.readHttpResponse(QStringLiteral("Log"), QByteArray()).isEmpty());

    // One fault at a time: another element name in the right namespace, the right name in another
    // namespace, and XML that breaks off inside the start tag.
    for (const QByteArray &wrong : {QByteArray("<Outro xmlns=\"urn:zepra-test:xml-content\"/>"),
                                    QByteArray("<Fechado xmlns=\"urn:outro\"/>"), QByteArray("<Fechado")})
        EXPECT_THROW(serializer.readHttpResponse(QStringLiteral("Status"), wrong), SoapError) << wrong.toStdString();
}

} // namespace

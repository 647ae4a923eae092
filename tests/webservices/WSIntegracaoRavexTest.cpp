/*
 * Exercises one service through its SOAP, HTTP GET and HTTP POST bindings. The fixture puts the
 * namespace in the settings before registering, and the tests fetch each interface by name. Some
 * only compare the registry, others pass messages through the serializer and inspect them with
 * parseXml(), and the last runs a real client against HttpPeer, a small server on its own thread
 * that records what it receives. DataSetContent and expectDataSet() belong together: one is the
 * sample, the other checks that it survived with its namespaces.
 */
#include "TestServices.h"

#include "src/platform/soap/Soap.h"
#include "src/webservices/WSIntegracaoRavex.h"

#include <httplib.h>

#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace zepra::soap;
using zepra::webservices::test::Element;
using zepra::webservices::test::parseXml;
namespace ravex = zepra::webservices::wsintegracaoravex;

namespace {

// The same value goes into the settings in SetUp and into the hand-written answers, so the
// registered names and the messages agree.
const QString RavexNs = QStringLiteral("urn:zepra-test:ravex");
const QString XsNs = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString MsDataNs = QStringLiteral("urn:schemas-microsoft-com:xml-msdata");
const QString DiffgrNs = QStringLiteral("urn:schemas-microsoft-com:xml-diffgram-v1");

// A .NET DataSet as the peer writes it, its prefixes declared further up
// the message than the elements that use them.
const QString DataSetContent = QStringLiteral(
    "<xs:schema id=\"NewDataSet\" xmlns=\"\">"
    "<xs:element name=\"NewDataSet\" msdata:IsDataSet=\"true\"><xs:complexType/></xs:element>"
    "</xs:schema>"
    "<diffgr:diffgram><NewDataSet xmlns=\"\">"
    "<Table diffgr:id=\"Table1\" msdata:rowOrder=\"0\"><Retorno>Programação 77 cancelada</Retorno></Table>"
    "</NewDataSet></diffgr:diffgram>");

// For the operation Consultar this gives a ConsultarResponse holding a ConsultarResult. The
// service namespace is the default one there, so content that belongs to no namespace has to
// undeclare it with xmlns="". All markers are replaced in one pass, which leaves any percent signs
// in resultContent untouched.
QByteArray answerEnvelope(const QString &operation, const QString &resultContent)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""
                           " xmlns:xs=\"%1\" xmlns:msdata=\"%2\" xmlns:diffgr=\"%3\"><soap:Body>"
                           "<%4Response xmlns=\"%5\"><%4Result>%6</%4Result></%4Response>"
                           "</soap:Body></soap:Envelope>")
                .arg(XsNs, MsDataNs, DiffgrNs, operation, RavexNs, resultContent))
        .toUtf8();
}

// The elements of a fragment, which must declare every prefix it uses.
Element fragmentElements(const QString &fragment)
{
    EXPECT_TRUE(XmlData::fromString(fragment).has_value()) << fragment.toStdString();
    // The wrapper allows several elements side by side. It declares no namespace, so a prefix the
    // fragment fails to declare cannot be supplied by it.
    return parseXml((QStringLiteral("<fragment>") + fragment + QStringLiteral("</fragment>")).toUtf8());
}

// Checks a DataSet read back from the wire: schema and table with the
// prefixes they inherited.
void expectDataSet(const Element &content)
{
    // A fatal check leaves only this function, and the calling test goes on. It stands before each
    // access that would otherwise index past the end or follow a null pointer.
    ASSERT_EQ(content.children.size(), 2u);
    const Element &schema = content.children[0];
    EXPECT_EQ(schema.ns, XsNs);
    EXPECT_EQ(schema.name, "schema");
    ASSERT_EQ(schema.children.size(), 1u);
    EXPECT_EQ(schema.children[0].attribute(MsDataNs, QStringLiteral("IsDataSet")), "true");
    const Element &diffgram = content.children[1];
    EXPECT_EQ(diffgram.ns, DiffgrNs);
    EXPECT_EQ(diffgram.name, "diffgram");
    const Element *table = diffgram.find({"NewDataSet", "Table"});
    ASSERT_NE(table, nullptr);
    // The xmlns="" on NewDataSet must survive being kept. Without it Table would fall into
    // whatever default namespace surrounds it, which in the answer is that of the service.
    EXPECT_EQ(table->ns, "");
    EXPECT_EQ(table->attribute(DiffgrNs, QStringLiteral("id")), "Table1");
    EXPECT_EQ(table->attribute(MsDataNs, QStringLiteral("rowOrder")), "0");
    ASSERT_NE(table->find({"Retorno"}), nullptr);
    EXPECT_EQ(table->find({"Retorno"})->text, "Programação 77 cancelada");
}

class Ravex : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the registration, which is where the interfaces receive their
        // namespace. The registry test expects RavexNs on all three bindings.
        zepra::webservices::WebServiceSettings::instance().setValue(ravex::NamespaceSetting, RavexNs);
        zepra::webservices::test::registerServices();
    }
    static const InterfaceInfo &iface(const QString &name)
    {
        const InterfaceInfo *found = InvokeRegistry::instance().find(name);
        // A missing interface ends the test with an exception that names it, where a null
        // reference would give no hint.
        if (!found)
            throw std::runtime_error("interface not registered: " + name.toStdString());
        return *found;
    }
};

TEST_F(Ravex, RegistryDescribesTheThreeBindings)
{
    struct Case {
        QString name;
        std::size_t count;
        QString first;
        QString last;
        InvokeStyle style;
        QString actionOfLast; // empty: no SOAP action
    };
    // Operations are compared by count, first and last name. The SOAP action here is the
    // namespace, a slash and the operation name, while the plain HTTP bindings must give an empty
    // action.
    const std::vector<Case> cases{
        {"SiviraFullWebServiceSoap", 27, "sgrImportarProgramacao", "CancelarViagemPlanejada", InvokeStyle::Document,
         RavexNs + "/CancelarViagemPlanejada"},
        {"SiviraFullWebServiceHttpGet", 11, "sgrCancelaProgramacao", "CancelarViagemPlanejada", InvokeStyle::HttpGet,
         ""},
        {"SiviraFullWebServiceHttpPost", 11, "sgrCancelaProgramacao", "CancelarViagemPlanejada",
         InvokeStyle::HttpPost, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const InterfaceInfo &i = iface(c.name);
        // Fatal, because front() and back() below need at least one operation.
        ASSERT_EQ(i.operations.size(), c.count);
        EXPECT_EQ(i.operations.front().name, c.first);
        EXPECT_EQ(i.operations.back().name, c.last);
        EXPECT_EQ(i.style, c.style);
        EXPECT_EQ(i.ns, RavexNs);
        EXPECT_EQ(i.encoding, "utf-8");
        EXPECT_EQ(i.soapActionFor(c.last), c.actionOfLast);
        for (const OperationInfo &op : i.operations) {
            SCOPED_TRACE(op.name.toStdString());
            ASSERT_GE(op.params.size(), 2u);
            EXPECT_EQ(op.params[0].name, "Login");
            EXPECT_EQ(op.params[1].name, "Senha");
            // The plain bindings carry every argument as text.
            if (c.style != InvokeStyle::Document) {
                // Types are compared by the address of their description, which relies on
                // typeDescOf() giving the same object for a type each time.
                for (const ParamInfo &p : op.params)
                    EXPECT_EQ(p.type, &typeDescOf<QString>()) << p.name.toStdString();
            }
        }
        const OperationInfo *log = i.operation(QStringLiteral("GravarLog"));
        ASSERT_NE(log, nullptr);
        // A null return type marks a procedure, so GravarLog answers nothing in any of the three
        // bindings.
        EXPECT_EQ(log->returnType, nullptr);
    }
    // The HTTP bindings answer with the element classes, SOAP with the types.
    const auto resultOf = [&](const char *binding, const char *op) {
        return iface(QString::fromLatin1(binding)).operation(QString::fromLatin1(op))->returnType;
    };
    // Retorno and Retorno2 are separate classes with separate descriptions. The same operation,
    // Autenticar, must lead to the second over SOAP and to the first over HTTP GET.
    EXPECT_EQ(resultOf("SiviraFullWebServiceSoap", "Autenticar"), &typeDescOf<std::unique_ptr<ravex::Retorno2>>());
    EXPECT_EQ(resultOf("SiviraFullWebServiceHttpGet", "Autenticar"), &typeDescOf<std::unique_ptr<ravex::Retorno>>());
    EXPECT_EQ(resultOf("SiviraFullWebServiceHttpPost", "RetornarAnomalias"), &typeDescOf<ravex::ArrayOfAnomalia>());
}

TEST_F(Ravex, RequiredMembersAreAlwaysWrittenAndUnknownOnesFollowThem)
{
    const SoapSerializer soap(iface(QStringLiteral("SiviraFullWebServiceSoap")));
    const QDateTime start(QDate(2024, 3, 5), QTime(14, 30), Qt::UTC);
    auto viagem = std::make_unique<ravex::Viagem>();
    viagem->EstimativaInicio = DateTime(start);
    const QString unknown = QStringLiteral("<IdViagem xmlns=\"%1\">7</IdViagem><Placa xmlns=\"%1\">ABC 1D23</Placa>")
                                .arg(RavexNs);
    // IdViagem and Placa are not members of Viagem, so they can only be sent as open content. Each
    // declares the service namespace itself, since fragments have to stand on their own.
    viagem->setOpenContent(*XmlData::fromString(unknown));

    // The ampersand in the password must be escaped by the writer, or parseXml() would fail on the
    // request. The trip is moved into the arguments, so viagem is null from here on.
    const QByteArray request = soap.writeRequest(
        QStringLiteral("ImportarViagem"),
        makeArguments(QStringLiteral("usuario"), QStringLiteral("s&nha"), std::move(viagem)));
    const Element envelope = parseXml(request);
    const Element *call = envelope.find({"Body", "ImportarViagem"});
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->ns, RavexNs);
    EXPECT_EQ(call->childNames(), QStringList({"Login", "Senha", "Viagem"}));
    const Element &written = call->children[2];
    // The known member comes first and the open content follows in the order it was given.
    EXPECT_EQ(written.childNames(), QStringList({"EstimativaInicio", "IdViagem", "Placa"}));
    EXPECT_EQ(written.children[0].ns, RavexNs);
    // Compared as points in time, not as text, so the test does not prescribe how the zone is
    // written.
    EXPECT_EQ(QDateTime::fromString(written.children[0].text, Qt::ISODate),
              start);

    // The peer reads it back whole: the known member and the rest as it came.
    auto received = soap.readRequest(QStringLiteral("ImportarViagem"), request);
    const auto &back = received[2].as<std::unique_ptr<ravex::Viagem>>();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->EstimativaInicio.value(), start);
    EXPECT_EQ(fragmentElements(back->openContent().toString()).childNames(), QStringList({"IdViagem", "Placa"}));

    // A weight never assigned still goes out, as zero.
    const Element programacao = parseXml(soap.writeRequest(
        QStringLiteral("sgrAdicionarProgramacao"),
        makeArguments(QStringLiteral("u"), QStringLiteral("s"), QStringLiteral("12345678000195"), qint32(3),
                      std::make_unique<ravex::programacao>())));
    const Element *peso = programacao.find({"Body", "sgrAdicionarProgramacao", "programacao", "vlPeso"});
    // find() gives null for an element that is not there, so this check is what proves that vlPeso
    // was written at all.
    ASSERT_NE(peso, nullptr);
    EXPECT_EQ(peso->text, "0");
}

TEST_F(Ravex, DataSetAnswerIsKeptWithItsNamespaces)
{
    const SoapSerializer soap(iface(QStringLiteral("SiviraFullWebServiceSoap")));
    std::vector<Value> arguments = makeArguments(QStringLiteral("u"), QStringLiteral("s"), QStringLiteral("1"),
                                                 qint32(1), QStringLiteral("77"), QStringLiteral("3"),
                                                 QStringLiteral("veículo quebrado"), QStringLiteral("a@b.c"));
    auto result = soap.readResponse(QStringLiteral("sgrCancelaProgramacao"),
                                    answerEnvelope(QStringLiteral("sgrCancelaProgramacao"), DataSetContent), arguments)
                      .take<std::unique_ptr<ravex::sgrCancelaProgramacaoResult2>>();
    ASSERT_NE(result, nullptr);
    // This result class has no member for the DataSet, so the schema and the table both land in
    // its open content. Their prefixes were declared on the Envelope, and fragmentElements() fails
    // if they were not brought along.
    expectDataSet(fragmentElements(result->openContent().toString()));
}

TEST_F(Ravex, DataSetMemberTakesSchemaAndTable)
{
    // No operation of the service returns the DataSet class itself; a probe
    // interface in the same namespace carries it.
    InterfaceInfo probe;
    probe.name = QStringLiteral("RavexDataSetProbe");
    probe.operations = {function<std::unique_ptr<ravex::ReturnDataset2>>(QStringLiteral("Consultar"), {})};
    auto &invoke = InvokeRegistry::instance();
    // The registry is shared by the whole process, so the probe stays registered after this test.
    // Its name must not clash with that of a real interface.
    invoke.registerInterface(std::move(probe), RavexNs, QStringLiteral("utf-8"));
    // The name is spelled out again because probe has been moved from.
    invoke.registerInvokeOptions(QStringLiteral("RavexDataSetProbe"), InvokeStyle::Document);
    const SoapSerializer serializer(iface(QStringLiteral("RavexDataSetProbe")));

    std::vector<Value> none;
    auto dataSet = serializer.readResponse(QStringLiteral("Consultar"),
                                           answerEnvelope(QStringLiteral("Consultar"), DataSetContent), none)
                       .take<std::unique_ptr<ravex::ReturnDataset2>>();
    ASSERT_NE(dataSet, nullptr);
    // Despite its name the schema member holds the diffgram as well. That is why nothing is left
    // over for the open content, which the next check confirms.
    expectDataSet(fragmentElements(dataSet->schema.toString()));
    EXPECT_TRUE(dataSet->openContent().isEmpty());

    // Written back, the same two elements stand straight inside the result.
    const Element written = parseXml(serializer.writeResponse(QStringLiteral("Consultar"),
                                                              Value::of(std::move(dataSet)), none));
    // The answer that was read called this element ConsultarResult, while the writer calls it
    // return. Finding schema and diffgram directly below it shows that the member adds no element
    // of its own.
    const Element *result = written.find({"Body", "ConsultarResponse", "return"});
    ASSERT_NE(result, nullptr);
    expectDataSet(*result);

    // Without its schema the table alone is not a DataSet.
    const QString tableOnly = DataSetContent.mid(DataSetContent.indexOf(QStringLiteral("<diffgr:diffgram")));
    EXPECT_THROW(serializer.readResponse(QStringLiteral("Consultar"),
                                         answerEnvelope(QStringLiteral("Consultar"), tableOnly), none),
                 SoapError);
}

// A plain HTTP peer on the loopback interface below "/ravex".
class HttpPeer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string contentType;
        // A form may repeat a name, hence the multimap. It is ordered by name, so comparing two of
        // them does not depend on the order in which different fields were sent.
        std::multimap<std::string, std::string> params; // decoded by the server
    };

    HttpPeer()
    {
        // Runs on the server's threads while the test runs on its own, so the list of requests is
        // only touched under the mutex.
        const auto handler = [this](const httplib::Request &request, httplib::Response &response) {
            std::lock_guard lock(m_mutex);
            m_requests.push_back({request.method, request.path, request.get_header_value("Content-Type"),
                                  {request.params.begin(), request.params.end()}});
            // The end of the path chooses the answer: an XML element for RetornarStatusVeiculo, an
            // empty success for GravarLog and status 500 with plain text for anything else.
            if (request.path.ends_with("/RetornarStatusVeiculo")) {
                response.set_content(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                                    "<StatusVeiculo xmlns=\"%1\"><Situacao>Disponível</Situacao>"
                                                    "</StatusVeiculo>")
                                         .arg(RavexNs)
                                         .toStdString(),
                                     "text/xml; charset=utf-8");
            } else if (request.path.ends_with("/GravarLog")) {
                response.status = 200;
            } else {
                response.status = 500;
                response.set_content("Erro interno", "text/plain");
            }
        };
        m_server.Get("/ravex/.*", handler);
        m_server.Post("/ravex/.*", handler);
        // Takes a free port, so tests running at the same time do not collide. Binding happens
        // before the thread starts, which means that the port is already known when url() is
        // called.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits for the listening loop, so that neither a client nor the destructor can get ahead
        // of it.
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~HttpPeer()
    {
        // stop() makes the listening call return, which lets the thread end. Joining first would
        // wait forever, and destroying the thread without joining it would terminate the program.
        m_server.stop();
        m_thread.join();
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1/ravex").arg(m_port); }
    std::vector<Request> requests() const
    {
        // Returns a copy made under the lock, so the test can look through it while the server
        // goes on running.
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    // Mutable so that requests(), which is const, can lock it.
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
};

TEST_F(Ravex, PlainHttpBindingsSendFormsAndReadBareElements)
{
    struct Case {
        QString binding;
        std::string method;
    };
    for (const Case &c : {Case{"SiviraFullWebServiceHttpGet", "GET"}, Case{"SiviraFullWebServiceHttpPost", "POST"}}) {
        SCOPED_TRACE(c.binding.toStdString());
        // A new peer for each binding, so the recorded requests start from none and the positions
        // used below hold for both.
        HttpPeer peer;
        SoapClient client(c.binding, peer.url());
        // The peer speaks plain HTTP on the loopback interface, which the client has to be told to
        // accept.
        client.setLocalHttpAllowed(true);

        // The values contain an accented letter, blanks, = and &. Unless they are encoded, the &
        // would split a field in two and the comparison with the recorded fields would fail.
        auto status = client.invoke(QStringLiteral("RetornarStatusVeiculo"),
                                    makeArguments(QStringLiteral("joão"), QStringLiteral("s=1&2"),
                                                  QStringLiteral("ABC 1D23 & reboque")))
                          .take<std::unique_ptr<ravex::StatusVeiculo>>();
        ASSERT_NE(status, nullptr);
        // The answer is the bare StatusVeiculo element without an envelope. Situacao is read from
        // the open content of the object.
        const Element answer = fragmentElements(status->openContent().toString());
        ASSERT_EQ(answer.children.size(), 1u);
        EXPECT_EQ(answer.children[0].name, "Situacao");
        EXPECT_EQ(answer.children[0].text, "Disponível");

        // A procedure answers nothing.
        const Value logged = client.invoke(QStringLiteral("GravarLog"),
                                           makeArguments(QStringLiteral("u"), QStringLiteral("s"),
                                                         QStringLiteral("início"), QStringLiteral("a.txt")));
        EXPECT_TRUE(logged.isEmpty());

        try {
            // The peer has no answer for CancelarViagem and replies with status 500 and plain
            // text. That is a transport error and not a SOAP fault, so isFault() must be false.
            client.invoke(QStringLiteral("CancelarViagem"),
                          makeArguments(QStringLiteral("u"), QStringLiteral("s"), QStringLiteral("5"),
                                        QStringLiteral("V5"), QStringLiteral("1"), QStringLiteral("x")));
            FAIL() << "an HTTP error must throw";
        } catch (const SoapError &error) {
            EXPECT_FALSE(error.isFault());
            EXPECT_TRUE(error.message().contains("HTTP status 500")) << error.what();
            // The GET binding's query holds the login: the message shows
            // the address without it.
            EXPECT_TRUE(error.message().contains(peer.url() + QStringLiteral("/CancelarViagem"))) << error.what();
            for (const char *secret : {"Login", "Senha", "?"})
                EXPECT_FALSE(error.message().contains(QLatin1String(secret))) << error.what();
        }

        const auto requests = peer.requests();
        // One request for each call, including the one that failed, so the client did not try that
        // one again.
        ASSERT_EQ(requests.size(), 3u);
        const HttpPeer::Request &sent = requests[0];
        EXPECT_EQ(sent.method, c.method);
        EXPECT_EQ(sent.path, "/ravex/RetornarStatusVeiculo");
        // Checked for POST only, since a GET request carries its fields in the address and has no
        // body to describe.
        if (c.method == "POST") {
            EXPECT_EQ(sent.contentType, "application/x-www-form-urlencoded");
        }
        // The server has already decoded the fields, so the original texts are expected here. The
        // names are those of the registered parameters, in both bindings.
        const std::multimap<std::string, std::string> expected{
            {"Login", "joão"}, {"Senha", "s=1&2"}, {"Placa", "ABC 1D23 & reboque"}};
        EXPECT_EQ(sent.params, expected);
        EXPECT_EQ(requests[1].path, "/ravex/GravarLog");
        const std::multimap<std::string, std::string> log{
            {"Login", "u"}, {"Senha", "s"}, {"Texto", "início"}, {"Arquivo", "a.txt"}};
        EXPECT_EQ(requests[1].params, log);
    }
}

} // namespace

#include "TestServices.h"

#include "src/platform/soap/Soap.h"
#include "src/webservices/WSMDFe.h"
#include "src/webservices/WS_MDE.h"

#include <httplib.h>

#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace zepra::soap;
namespace wsmdfe = zepra::webservices::wsmdfe;
namespace ws_mde = zepra::webservices::ws_mde;
using zepra::webservices::test::ServiceNs;

namespace {

// A SOAP peer on the loopback interface that answers with what the test
// gives it and keeps what it was sent.
class LoopbackPeer {
public:
    using Handler = std::function<void(const httplib::Request &, httplib::Response &)>;

    explicit LoopbackPeer(Handler handler)
    {
        m_server.Post("/soap", [this, handler](const httplib::Request &request, httplib::Response &response) {
            {
                std::lock_guard lock(m_mutex);
                m_soapAction = request.get_header_value("SOAPAction");
                m_contentType = request.get_header_value("Content-Type");
                m_body = QByteArray::fromStdString(request.body);
            }
            handler(request, response);
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~LoopbackPeer()
    {
        m_server.stop();
        m_thread.join();
    }

    QString url(const char *path = "/soap") const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }
    std::string soapAction() const { std::lock_guard lock(m_mutex); return m_soapAction; }
    std::string contentType() const { std::lock_guard lock(m_mutex); return m_contentType; }
    QByteArray body() const { std::lock_guard lock(m_mutex); return m_body; }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::string m_soapAction;
    std::string m_contentType;
    QByteArray m_body;
};

class SoapClientTest : public ::testing::Test {
protected:
    void SetUp() override { zepra::webservices::test::registerServices(); }
    static const SoapSerializer &imdfe()
    {
        static const SoapSerializer s(*InvokeRegistry::instance().find(QStringLiteral("IMDFe")));
        return s;
    }
};

TEST_F(SoapClientTest, SendsActionAndBodyAndDecodesTheAnswer)
{
    std::vector<Value> received;
    LoopbackPeer peer([&](const httplib::Request &request, httplib::Response &response) {
        received = imdfe().readRequest(QStringLiteral("BuscarMDFePorProtocolo"), QByteArray::fromStdString(request.body));
        auto manifest = std::make_unique<wsmdfe::MDFe2>();
        manifest->Protocolo = received[0].as<qint32>();
        manifest->PDF = QStringLiteral("JVBERi0x");
        auto retorno = std::make_unique<wsmdfe::RetornoOfMDFeUBGeyIFJ2>();
        retorno->Objeto = std::move(manifest);
        retorno->Status = true;
        response.set_content(imdfe().writeResponse(QStringLiteral("BuscarMDFePorProtocolo"),
                                                   Value::of(std::move(retorno)), received).toStdString(),
                             "text/xml; charset=utf-8");
    });

    SoapClient client(QStringLiteral("IMDFe"), peer.url());

    client.setLocalHttpAllowed(true);
    auto result = client.invoke(QStringLiteral("BuscarMDFePorProtocolo"),
                                makeArguments(qint32(4471), wsmdfe::TipoDocumentoRetorno::PDF))
                      .take<std::unique_ptr<wsmdfe::RetornoOfMDFeUBGeyIFJ2>>();

    EXPECT_EQ(peer.soapAction(), ("\"" + ServiceNs + "IMDFe/BuscarMDFePorProtocolo\"").toStdString());
    EXPECT_EQ(peer.contentType(), "text/xml; charset=utf-8");
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].as<qint32>(), 4471);
    EXPECT_EQ(received[1].as<wsmdfe::TipoDocumentoRetorno>(), wsmdfe::TipoDocumentoRetorno::PDF);
    EXPECT_EQ(peer.body(), imdfe().writeRequest(QStringLiteral("BuscarMDFePorProtocolo"), received));

    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->Status.value());
    ASSERT_NE(result->Objeto.value(), nullptr);
    EXPECT_EQ(result->Objeto.value()->Protocolo.value(), 4471);
    EXPECT_EQ(result->Objeto.value()->PDF.value(), "JVBERi0x");
}

TEST_F(SoapClientTest, EncodedServiceAnswersWithAnArrayOfStructs)
{
    const SoapSerializer isdm(*InvokeRegistry::instance().find(QStringLiteral("ISDM")));
    LoopbackPeer peer([&](const httplib::Request &request, httplib::Response &response) {
        auto args = isdm.readRequest(QStringLiteral("ConsultaNotasDestinadas"), QByteArray::fromStdString(request.body));
        ws_mde::NFeStructArray notes;
        for (int i = 0; i < args[4].as<qint32>(); ++i) {
            notes.push_back(std::make_unique<ws_mde::NFeStruct>());
            notes.back()->nnf = 100 + i;
            notes.back()->cnpj = args[1].as<QString>();
        }
        response.set_content(isdm.writeResponse(QStringLiteral("ConsultaNotasDestinadas"), Value::of(std::move(notes)), args)
                                 .toStdString(),
                             "text/xml");
    });
    SoapClient client(QStringLiteral("ISDM"), peer.url());
    client.setLocalHttpAllowed(true);
    std::vector<Value> args;
    for (const char *text : {"g", "12345678000195", "2024-01-01", "2024-01-31"})
        args.push_back(Value::of(QString::fromUtf8(text)));
    args.push_back(Value::of(qint32(2)));
    args.push_back(Value::of(QString()));
    const auto notes = client.invoke(QStringLiteral("ConsultaNotasDestinadas"), args).take<ws_mde::NFeStructArray>();

    EXPECT_EQ(peer.soapAction(), "\"urn:U_SDM-ISDM#ConsultaNotasDestinadas\"");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1]->nnf, 101);
    EXPECT_EQ(notes[1]->cnpj, "12345678000195");
}

TEST_F(SoapClientTest, Latin1ServiceIsCalledInItsOwnCharset)
{
    const SoapSerializer atm(*InvokeRegistry::instance().find(QStringLiteral("ATMWebSvrPortType")));
    const QString op = QStringLiteral("listaErros");
    std::vector<Value> received;
    LoopbackPeer peer([&](const httplib::Request &request, httplib::Response &response) {
        received = atm.readRequest(op, QByteArray::fromStdString(request.body));
        response.set_content(atm.writeResponse(op, Value::of(QStringLiteral("Usuário sem permissão")), received).toStdString(),
                             "text/xml; charset=ISO-8859-1");
    });
    SoapClient client(QStringLiteral("ATMWebSvrPortType"), peer.url());
    client.setLocalHttpAllowed(true);
    const QString answer = client.invoke(op, makeArguments(QStringLiteral("joão"), QStringLiteral("señha"),
                                                           QStringLiteral("ç123"))).as<QString>();

    EXPECT_EQ(peer.contentType(), "text/xml; charset=ISO-8859-1");
    EXPECT_EQ(peer.soapAction(), "\"urn:ATMWebSvr#listaErros\"");
    EXPECT_TRUE(peer.body().contains("jo\xe3o"));
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[1].as<QString>(), "señha");
    EXPECT_EQ(answer, "Usuário sem permissão");
}

TEST_F(SoapClientTest, FailuresBecomeSoapErrors)
{
    LoopbackPeer peer([](const httplib::Request &, httplib::Response &response) {
        response.status = 500;
        response.set_content(SoapSerializer::writeFault("SOAP-ENV:Server", "Carga não encontrada").toStdString(), "text/xml");
    });
    std::vector<Value> args{};
    args.push_back(Value::of(QStringLiteral("4124")));

    SoapClient client(QStringLiteral("IMDFe"), peer.url());

    client.setLocalHttpAllowed(true);
    try {
        client.invoke(QStringLiteral("SolicitarEncerramentoMDFePorChaveCTe"), args);
        FAIL() << "a fault must throw";
    } catch (const SoapError &error) {
        EXPECT_TRUE(error.isFault());
        EXPECT_EQ(error.faultString(), "Carga não encontrada");
    }

    SoapClient lost(QStringLiteral("IMDFe"), peer.url("/elsewhere"));

    lost.setLocalHttpAllowed(true);
    try {
        lost.invoke(QStringLiteral("SolicitarEncerramentoMDFePorChaveCTe"), args);
        FAIL() << "an HTTP error must throw";
    } catch (const SoapError &error) {
        EXPECT_FALSE(error.isFault());
        EXPECT_TRUE(error.message().contains("HTTP status 404")) << error.what();
    }

    EXPECT_THROW(SoapClient(QStringLiteral("INada"), peer.url()), SoapError);
    SoapClient nobody(QStringLiteral("IMDFe"), QStringLiteral("http://127.0.0.1:1/soap"));
    nobody.setLocalHttpAllowed(true);
    EXPECT_THROW(nobody.invoke(QStringLiteral("SolicitarEncerramentoMDFePorChaveCTe"), args), SoapError);
}

TEST_F(SoapClientTest, CallsOnlyHttpsUnlessALocalTestEndpointIsAllowed)
{
    LoopbackPeer peer([](const httplib::Request &, httplib::Response &response) { response.status = 500; });
    struct Case {
        const char *name;
        QString url;
        bool allowLocal;
    };
    const Case refused[] = {
        {"local http without the setting", peer.url(), false},
        {"http elsewhere with the setting", QStringLiteral("http://user:senha@192.0.2.1/soap?token=x"), true},
        {"another scheme", QStringLiteral("ftp://127.0.0.1/soap"), true},
    };
    for (const Case &c : refused) {
        SoapClient client(QStringLiteral("IMDFe"), c.url);
        client.setLocalHttpAllowed(c.allowLocal);
        try {
            client.invoke(QStringLiteral("SolicitarEncerramentoMDFePorChaveCTe"), makeArguments(QStringLiteral("1")));
            ADD_FAILURE() << c.name << ": called";
        } catch (const SoapError &error) {
            EXPECT_TRUE(error.message().contains("https://")) << c.name << ": " << error.what();
            for (const char *secret : {"senha", "token", "user"})
                EXPECT_FALSE(error.message().contains(QLatin1String(secret))) << c.name << ": " << error.what();
        }
    }
    EXPECT_TRUE(peer.body().isEmpty()) << "nothing reached the peer";
}

TEST_F(SoapClientTest, ARedirectIsNotFollowed)
{
    LoopbackPeer elsewhere([](const httplib::Request &, httplib::Response &response) { response.status = 200; });
    LoopbackPeer peer([&](const httplib::Request &, httplib::Response &response) {
        response.status = 307;
        response.set_header("Location", elsewhere.url().toStdString());
    });
    SoapClient client(QStringLiteral("IMDFe"), peer.url());
    client.setLocalHttpAllowed(true);
    try {
        client.invoke(QStringLiteral("SolicitarEncerramentoMDFePorChaveCTe"), makeArguments(QStringLiteral("4124")));
        FAIL() << "a redirect must throw";
    } catch (const SoapError &error) {
        EXPECT_TRUE(error.message().contains("HTTP status 307")) << error.what();
    }
    EXPECT_FALSE(peer.body().isEmpty());
    EXPECT_TRUE(elsewhere.body().isEmpty()) << "the envelope went on to the second address";
}

TEST_F(SoapClientTest, GivesUpAfterItsTimeout)
{
    LoopbackPeer peer([](const httplib::Request &, httplib::Response &response) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        response.status = 500;
    });
    SoapClient client(QStringLiteral("IMDFe"), peer.url());
    client.setLocalHttpAllowed(true);
    client.setTimeout(std::chrono::milliseconds(100));
    try {
        client.invoke(QStringLiteral("SolicitarEncerramentoMDFePorChaveCTe"), makeArguments(QStringLiteral("4124")));
        FAIL() << "the call must time out";
    } catch (const SoapError &error) {
        EXPECT_TRUE(error.message().contains("imed out")) << error.what();
    }
}

} // namespace

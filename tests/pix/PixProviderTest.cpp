#include "PixStandInProvider.h"
#include "src/pix/TACBrPixEndPointCob.h"
#include "src/pix/TACBrPixEndPointCobV.h"
#include "src/pix/TACBrPixEndPointLoc.h"
#include "src/pix/TPixCDPSPItau.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>

using namespace zepra::pix;
using namespace zepra::pix::test;

namespace {

const char *const kSegredo = "segredo-do-cliente-XYZ";

class PixProviderTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestPki::instance().error().isEmpty());
        ASSERT_TRUE(peer.server.started());
        psp = std::make_unique<TPixCDPSPItau>(peer.settings());
        pix.setPSP(psp.get());
        pix.Recebedor() = {QStringLiteral("Padaria Sao Joao"), QStringLiteral("80010000"), QStringLiteral("Curitiba"),
                           QStringLiteral("PR"), 0};
        pix.setArqLOG(dir.filePath(QStringLiteral("pix.log")));
        pix.setNivelLog(4);
        psp->setClientID(QStringLiteral("cliente-123"));
        psp->setClientSecret(QString::fromLatin1(kSegredo));
        psp->setRelogio([this] { return relogio; });
    }

    QString log() const
    {
        QFile f(pix.ArqLOG());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    ProviderStandIn peer;
    QTemporaryDir dir;
    TPixCDLoc pix;
    std::unique_ptr<TPixCDPSPItau> psp;
    QDateTime relogio = QDateTime::currentDateTime();
};

} // namespace

TEST_F(PixProviderTest, CriarLocationAuthenticatesAndSendsTheBankHeaders)
{
    psp->setSandboxStatusCode(QStringLiteral("201"));
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("TX1")));
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("TX2")));

    const QList<RecordedRequest> seen = peer.server.requests();
    ASSERT_EQ(seen.size(), 3);
    const RecordedRequest &token = seen[0];
    EXPECT_EQ(token.path, "/token");
    EXPECT_EQ(token.headers.value("content-type"), "application/x-www-form-urlencoded");
    const QUrlQuery form(QString::fromUtf8(token.body));
    EXPECT_EQ(form.queryItemValue("grant_type"), "client_credentials");
    EXPECT_EQ(form.queryItemValue("client_id"), "cliente-123");
    EXPECT_EQ(form.queryItemValue("client_secret"), kSegredo);

    const RecordedRequest &loc = seen[1];
    EXPECT_EQ(loc.method, "POST");
    EXPECT_EQ(loc.path, "/pix/loc");
    EXPECT_EQ(loc.body, "{\"tipoCob\" : \"cob\"}");
    EXPECT_EQ(loc.headers.value("content-type"), "application/json");
    EXPECT_EQ(loc.headers.value("authorization"), "Bearer tok-secreto-1");
    EXPECT_EQ(loc.headers.value("x-sandbox-token"), "tok-secreto-1");
    EXPECT_EQ(loc.params.value("status_code"), "201");
    EXPECT_EQ(loc.headers.value("x-correlationid").size(), 36);
    EXPECT_NE(loc.headers.value("x-correlationid"), seen[2].headers.value("x-correlationid"));
    EXPECT_EQ(peer.tokens, 1);

    const TPixLocationCompleta &l = psp->epLoc().LocCompleta();
    EXPECT_EQ(l.id, 7716);
    EXPECT_EQ(l.location, "pix.exemplo.com.br/qr/v2/9d36b84fc70b478fb95c12729b90ca25");
    EXPECT_EQ(l.tipoCob, TPixTipoCobranca::tcoCob);
    EXPECT_TRUE(psp->epLoc().CopiaECola().contains("2557pix.exemplo.com.br/qr/v2/9d36b84fc70b478fb95c12729b90ca25"));
}

TEST_F(PixProviderTest, GivenCorrelationIdAndRequestedTypeAreSent)
{
    psp->setxCorrelationID(QStringLiteral("corr-fixo"));
    psp->epLoc().LocSolicitada().tipoCob = TPixTipoCobranca::tcoCobV;
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("TX1")));
    const RecordedRequest loc = peer.server.requests().value(1);
    EXPECT_EQ(loc.body, "{\"tipoCob\":\"cobv\"}");
    EXPECT_EQ(loc.headers.value("x-correlationid"), "corr-fixo");
    EXPECT_FALSE(loc.params.contains("status_code"));
}

TEST_F(PixProviderTest, ProductionSendsNoSandboxToken)
{
    pix.setAmbiente(TACBrPixCDAmbiente::ambProducao);
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("TX1")));
    const RecordedRequest loc = peer.server.requests().value(1);
    EXPECT_EQ(loc.path, "/prod/pix/loc");
    EXPECT_FALSE(loc.headers.contains("x-sandbox-token"));
    EXPECT_EQ(loc.headers.value("authorization"), "Bearer tok-secreto-1");
}

TEST_F(PixProviderTest, TokenFailuresRaiseTheirMessages)
{
    const struct {
        int status;
        std::string body;
        QString message;
    } cases[] = {
        {200, "{\"access_token\":\"\",\"expires_in\":300}", QStringLiteral("Erro de Autenticação")},
        {500, {}, QStringLiteral("Erro HTTP: 500, Metodo: POST, URL: %1/token").arg(peer.server.baseUrl())},
        {401, {}, QStringLiteral("Erro HTTP: 401, Metodo: POST, URL: %1/token").arg(peer.server.baseUrl())},
    };
    for (const auto &c : cases) {
        peer.tokenStatus = c.status;
        peer.tokenBody = c.body;
        psp->Clear();
        try {
            psp->epLoc().CriarLocation(QStringLiteral("TX"));
            ADD_FAILURE() << "no error for " << c.status;
        } catch (const EACBrPixException &e) {
            EXPECT_EQ(e.mensagem(), c.message);
        }
        EXPECT_FALSE(psp->Autenticado());
    }
    EXPECT_EQ(peer.server.count("POST", "/pix/loc"), 0);
    EXPECT_TRUE(log().contains("EACBrPixHttpException: Erro HTTP: 500"));
    EXPECT_TRUE(log().contains("EACBrPixException: Erro de Autenticação"));
}

TEST_F(PixProviderTest, TokenIsRenewedAfterExpiryAndAfterA401)
{
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("TX1")));
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("TX2")));
    EXPECT_EQ(peer.tokens, 1);

    relogio = relogio.addSecs(301);
    int depois = 0;
    psp->setOnDepoisAutenticar([&] { ++depois; });
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("TX3")));
    EXPECT_EQ(peer.tokens, 2);
    EXPECT_EQ(depois, 1);
    EXPECT_EQ(peer.server.requests().last().headers.value("authorization"), "Bearer tok-secreto-2");

    peer.forceNext(401, "{\"title\":\"Não autorizado\",\"status\":401,\"detail\":\"token expirado\"}");
    EXPECT_FALSE(psp->epLoc().CriarLocation(QStringLiteral("TX4")));
    EXPECT_FALSE(psp->Autenticado());
    EXPECT_EQ(psp->epLoc().Problema().title, "Não autorizado");
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("TX5")));
    EXPECT_EQ(peer.tokens, 3);

    // New credentials: the old token is not used again.
    psp->setClientSecret(QStringLiteral("outro-segredo"));
    EXPECT_FALSE(psp->Autenticado());
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("TX6")));
    EXPECT_EQ(peer.tokens, 4);
}

TEST_F(PixProviderTest, ConsultarLocation)
{
    EXPECT_FALSE(psp->epLoc().ConsultarLocation(QString()));
    EXPECT_TRUE(peer.server.requests().isEmpty());

    ASSERT_TRUE(psp->epLoc().ConsultarLocation(QStringLiteral("42")));
    EXPECT_EQ(peer.server.requests().last().method, "GET");
    EXPECT_EQ(peer.server.requests().last().path, "/pix/loc/42");
    EXPECT_EQ(psp->epLoc().LocCompleta().id, 42);
    EXPECT_EQ(psp->epLoc().LocCompleta().txid, "TX123");
    EXPECT_EQ(psp->epLoc().LocCompleta().tipoCob, TPixTipoCobranca::tcoCobV);

    peer.forceNext(404, "{\"type\":\"https://pix.example/404\",\"title\":\"Não Encontrado\",\"status\":404,"
                        "\"violacoes\":[{\"razao\":\"inexistente\",\"propriedade\":\"id\"}]}");
    EXPECT_FALSE(psp->epLoc().ConsultarLocation(QStringLiteral("43")));
    EXPECT_EQ(psp->epLoc().Problema().status, 404);
    ASSERT_EQ(psp->epLoc().Problema().violacoes.size(), 1);
    EXPECT_EQ(psp->epLoc().Problema().violacoes[0].propriedade, "id");

    peer.forceNext(500);
    try {
        psp->epLoc().ConsultarLocation(QStringLiteral("44"));
        ADD_FAILURE() << "a 500 without a problem body must raise";
    } catch (const EACBrPixHttpException &e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Erro HTTP: 500, Metodo: GET, URL: %1/pix/loc/44").arg(peer.server.baseUrl()));
    }
    EXPECT_TRUE(log().contains("ConsultarLocation( 42 )"));
}

TEST_F(PixProviderTest, HttpEventsRewriteRequestAndAnswerAndAreLogged)
{
    psp->setQuandoTransmitirHttp([](QString &url, QByteArray &, QByteArray &corpo) {
        if (url.endsWith("/loc"))
            corpo = "{\"tipoCob\":\"cobv\"}";
    });
    psp->setQuandoReceberRespostaHttp([](const QString &url, const QByteArray &, int &, QByteArray &resposta) {
        if (url.endsWith("/loc"))
            resposta.replace("9d36b84fc70b478fb95c12729b90ca25", "reescrito");
    });
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("TX1")));
    EXPECT_EQ(peer.server.requests().last().body, "{\"tipoCob\":\"cobv\"}");
    EXPECT_EQ(psp->epLoc().LocCompleta().location, "pix.exemplo.com.br/qr/v2/reescrito");
    const QString texto = log();
    EXPECT_TRUE(texto.contains("Corpo alterado por QuandoTransmitirHttp")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Resposta alterada por QuandoReceberRespostaHttp"));
}

QStringList &mensagensQt()
{
    static QStringList m;
    return m;
}

TEST_F(PixProviderTest, SecretsNeverReachTheLog)
{
    mensagensQt().clear();
    const QtMessageHandler anterior = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &m) { mensagensQt() << m; });
    QStringList erros;
    auto falhar = [&](auto &&chamada) {
        try {
            chamada();
        } catch (const EACBrPixException &e) {
            erros << e.mensagem() << QString::fromUtf8(e.what());
        }
    };

    psp->ChavePrivada = TestPki::instance().read(TestPki::instance().clientKey());
    pix.DadosAutomacao().NomeAplicacao = QStringLiteral("Zepra");
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("TX1")));
    peer.forceNext(401, "{\"title\":\"Não autorizado\",\"status\":401}");
    EXPECT_FALSE(psp->epLoc().CriarLocation(QStringLiteral("TX2")));
    ASSERT_TRUE(psp->epLoc().CriarLocation(QStringLiteral("TX3")));
    psp->epCob().CobSolicitada().valorOriginal = 1;
    ASSERT_TRUE(psp->epCob().CriarCobrancaImediata(QStringLiteral("TXCOB")));
    psp->epCobV().CobVSolicitada().dataDeVencimento = QDate(2024, 5, 10);
    ASSERT_TRUE(psp->epCobV().CriarCobranca(QStringLiteral("TXCOBV")));
    ASSERT_FALSE(psp->SolicitarCertificado(QStringLiteral("tok-temporario-secreto")).isEmpty());
    ASSERT_FALSE(psp->RenovarCertificado().isEmpty());
    peer.forceNext(403);
    falhar([&] { psp->SolicitarCertificado(QStringLiteral("tok-temporario-secreto")); });
    peer.forceNext(500);
    falhar([&] { psp->RenovarCertificado(); });
    pix.Recebedor().UF.clear();
    falhar([&] { psp->GerarCertificadoCSR(); });
    pix.RegistrarLog(QStringLiteral("chave: ") + QString::fromUtf8(psp->ChavePrivada));
    qInstallMessageHandler(anterior);

    const QString texto = log();
    ASSERT_TRUE(texto.contains("CriarLocation( TX1 )"));
    ASSERT_TRUE(texto.contains("CriarCobrancaImediata( TXCOB )"));
    ASSERT_TRUE(texto.contains("BEGIN CERTIFICATE REQUEST")) << "request bodies are logged at level 4";
    ASSERT_TRUE(texto.contains("Resp.Body"));
    ASSERT_TRUE(texto.contains("Req.Headers"));
    ASSERT_EQ(erros.size(), 6);
    const QStringList linhasChave = QString::fromUtf8(psp->ChavePrivada).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(linhasChave.size(), 3);
    const QString lugares[] = {texto, erros.join(u'\n'), mensagensQt().join(u'\n')};
    for (const QString &lugar : lugares) {
        for (const char *secreto : {kSegredo, "tok-secreto-", "refresh-secreto-", "tok-temporario-secreto"})
            EXPECT_FALSE(lugar.contains(QLatin1String(secreto))) << secreto;
        EXPECT_FALSE(lugar.contains(linhasChave[1])) << "private key body";
    }
}

TEST(PixClientCertificate, PresentedAsTheBankRuleSays)
{
    ProviderStandIn peer(true);
    ASSERT_TRUE(peer.server.started());
    const TestPki &pki = TestPki::instance();
    PixItauSettings comSolicitacao = peer.settings();
    comSolicitacao.urlTokenProducao = peer.server.baseUrl() + QStringLiteral("/solicitacao/token");

    const struct {
        const char *caso;
        TACBrPixCDAmbiente ambiente;
        bool pfx;
        bool pem;
        bool solicitacao;
        bool aceito;
    } cases[] = {
        {"PEM in production", TACBrPixCDAmbiente::ambProducao, false, true, false, true},
        {"PEM in test", TACBrPixCDAmbiente::ambTeste, false, true, false, false},
        {"PFX in test", TACBrPixCDAmbiente::ambTeste, true, false, false, true},
        {"PEM to /solicitacao", TACBrPixCDAmbiente::ambProducao, false, true, true, false},
        {"PFX to /solicitacao", TACBrPixCDAmbiente::ambProducao, true, false, true, true},
    };
    for (const auto &c : cases) {
        TPixCDLoc pix;
        TPixCDPSPItau psp(c.solicitacao ? comSolicitacao : peer.settings());
        pix.setPSP(&psp);
        pix.setAmbiente(c.ambiente);
        psp.setClientID(QStringLiteral("cliente-123"));
        psp.setClientSecret(QStringLiteral("s"));
        if (c.pfx) {
            psp.ArqPFX = pki.clientPfx();
            psp.SenhaPFX = pki.clientPfxPassword();
        }
        if (c.pem) {
            psp.ArqCertificado = pki.clientCert();
            psp.ChavePrivada = pki.read(pki.clientKey());
        }
        bool aceito = false;
        try {
            psp.Autenticar();
            aceito = psp.Autenticado();
        } catch (const EACBrPixHttpException &e) {
            EXPECT_TRUE(e.mensagem().startsWith("Falha na comunicação HTTPS")) << e.what();
        }
        EXPECT_EQ(aceito, c.aceito) << c.caso;
    }
}

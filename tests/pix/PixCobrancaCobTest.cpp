#include "PixStandInProvider.h"
#include "src/pix/BrCode.h"
#include "src/pix/PixCobranca.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QRegularExpression>

using namespace zepra::pix;
using namespace zepra::pix::test;

namespace {

bool ehTxId(const QString &s)
{
    return QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(s).hasMatch();
}

class PixCobrancaCobTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.server.started());
        config = receiverConfig();
        cobranca.ValorOriginal = 10.5;
        cobranca.TempoExpiracao = 3600;
        cobranca.Vencimento = QDate(2024, 5, 10);
        cobranca.DiasPagarAposVenc = 5;
    }

    // The requests other than the token's, in order.
    QList<RecordedRequest> chamadas() const
    {
        QList<RecordedRequest> r;
        for (const RecordedRequest &q : peer.server.requests())
            if (!q.path.endsWith(QLatin1String("/token")))
                r << q;
        return r;
    }

    static QJsonObject corpo(const RecordedRequest &r) { return QJsonDocument::fromJson(r.body).object(); }

    ProviderStandIn peer;
    TConfiguracaoPix config;
    TCobranca cobranca;
};

} // namespace

TEST_F(PixCobrancaCobTest, OtherBankMakesNoRequest)
{
    config.CodigoBanco = 237;
    cobranca.QR_TXID = QStringLiteral("TX1");
    cobranca.QR_LOCATION = QStringLiteral("pix.exemplo.com.br/qr/v2/x");
    TDadosPagamento pagamento;
    EXPECT_EQ(CriarCobrancaImediata(config, cobranca, peer.settings()), TDadosQrCode{});
    EXPECT_EQ(CriarCobrancaVencimento(config, cobranca, peer.settings()), TDadosQrCode{});
    EXPECT_FALSE(CancelarCobrancaVencimento(config, cobranca, peer.settings()));
    EXPECT_FALSE(ConsultarCobrancaImediata(config, cobranca, pagamento, peer.settings()));
    EXPECT_TRUE(peer.server.requests().isEmpty());
}

TEST_F(PixCobrancaCobTest, DebtorIsSentByTheDigitsOfTheDocument)
{
    const struct {
        const char *nome;
        const char *documento;
        const char *cpf;
        const char *cnpj;
    } cases[] = {
        {"Maria Souza", "123.456.789-09", "12345678909", nullptr},
        {"  Comércio Ltda ", "12.345.678/0001-95", nullptr, "12345678000195"},
        {"", "123.456.789-09", nullptr, nullptr}, // no name: no debtor
        {"   ", "", nullptr, nullptr},
    };
    for (const auto &k : cases) {
        cobranca.CompradorNome = QString::fromUtf8(k.nome);
        cobranca.CompradorDocumento = QString::fromUtf8(k.documento);
        peer.server.clear();
        QString erro;
        ASSERT_FALSE(CriarCobrancaImediata(config, cobranca, peer.settings(), &erro).QrCode.isEmpty()) << erro.toStdString();
        ASSERT_FALSE(CriarCobrancaVencimento(config, cobranca, peer.settings(), &erro).QrCode.isEmpty()) << erro.toStdString();
        const QList<RecordedRequest> enviados = chamadas();
        ASSERT_EQ(enviados.size(), 2);
        for (const RecordedRequest &r : enviados) {
            const QJsonObject o = corpo(r);
            SCOPED_TRACE(r.path.toStdString() + " " + k.documento);
            if (!k.cpf && !k.cnpj) {
                EXPECT_FALSE(o.contains("devedor"));
                continue;
            }
            const QJsonObject d = o.value("devedor").toObject();
            EXPECT_EQ(d.value("nome").toString(), QString::fromUtf8(k.nome).trimmed());
            EXPECT_EQ(d.value("cpf").toString(), QString::fromLatin1(k.cpf));
            EXPECT_EQ(d.value("cnpj").toString(), QString::fromLatin1(k.cnpj));
            EXPECT_EQ(d.size(), 2);
        }
    }
}

TEST_F(PixCobrancaCobTest, NameWithoutDocumentFailsBeforeAnyRequest)
{
    cobranca.CompradorNome = QStringLiteral("Maria Souza");
    cobranca.CompradorDocumento = QStringLiteral(" .-/ ");
    cobranca.QR_TXID = QStringLiteral("TXATIVA"); // not even the consultation goes
    const QString esperado = QStringLiteral("Caso o Nome do Devedor seja Informado, é necessário informar CPF ou CNPJ");
    QString erro;
    EXPECT_EQ(CriarCobrancaImediata(config, cobranca, peer.settings(), &erro), TDadosQrCode{});
    EXPECT_EQ(erro, esperado);
    erro.clear();
    EXPECT_EQ(CriarCobrancaVencimento(config, cobranca, peer.settings(), &erro), TDadosQrCode{});
    EXPECT_EQ(erro, esperado);
    EXPECT_TRUE(peer.server.requests().isEmpty());
}

TEST_F(PixCobrancaCobTest, CriarCobrancaImediataSendsTheChargeAndAnswersItsCode)
{
    cobranca.AlterarValor = true;
    cobranca.ValorOriginal = 10.00049; // four decimals kept, two sent
    QString erro;
    const TDadosQrCode r = CriarCobrancaImediata(config, cobranca, peer.settings(), &erro);
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    ASSERT_TRUE(ehTxId(r.IdTX)) << r.IdTX.toStdString();
    const QList<RecordedRequest> enviados = chamadas();
    ASSERT_EQ(enviados.size(), 1);
    EXPECT_EQ(enviados[0].method, "PUT");
    EXPECT_EQ(enviados[0].path, "/pix/cob/" + r.IdTX);
    EXPECT_EQ(enviados[0].headers.value("content-type"), "application/json");
    const QJsonObject o = corpo(enviados[0]);
    EXPECT_EQ(o.value("calendario").toObject().value("expiracao").toInt(), 3600);
    EXPECT_EQ(o.value("valor").toObject().value("original").toString(), "10.00");
    EXPECT_EQ(o.value("valor").toObject().value("modalidadeAlteracao").toInt(), 1);
    EXPECT_EQ(o.value("chave").toString(), config.ChavePIX);
    EXPECT_FALSE(o.contains("solicitacaoPagador"));

    EXPECT_EQ(r.QrCode, "00020101021226830014br.gov.bcb.pix2561copia-e-cola-do-provedor6304ABCD");
    EXPECT_EQ(r.idLocation, "789");
    EXPECT_EQ(r.Location, "pix.exemplo.com.br/qr/v2/cob/" + r.IdTX);

    // Without a copy-and-paste text the code is built from the location.
    peer.setCopiaECola({});
    cobranca.AlterarValor = false;
    const TDadosQrCode s = CriarCobrancaImediata(config, cobranca, peer.settings());
    EXPECT_NE(s.IdTX, r.IdTX);
    EXPECT_EQ(s.QrCode, brCodeDinamico({config.RecebedorNome, config.RecebedorCidade, config.RecebedorCEP, 0},
                                       s.Location, {}, 0)
                            .payload);
    EXPECT_FALSE(corpo(chamadas().last()).value("valor").toObject().contains("modalidadeAlteracao"));
}

TEST_F(PixCobrancaCobTest, ActiveChargeWithItsLocationIsReused)
{
    peer.setCobranca("TXATIVA", R"({"txid":"TXATIVA","status":"ATIVA","valor":{"original":"10.50"}})");
    peer.setCobranca("TXPAGA", R"({"txid":"TXPAGA","status":"CONCLUIDA","valor":{"original":"10.50"}})");
    const struct {
        const char *caso;
        const char *txid;
        const char *location;
        bool reusada;
    } cases[] = {
        {"active with location", "TXATIVA", "pix.exemplo.com.br/qr/v2/ativa", true},
        {"concluded", "TXPAGA", "pix.exemplo.com.br/qr/v2/paga", false},
        {"active without location", "TXATIVA", "", false},
        {"not found", "TXNENHUMA", "pix.exemplo.com.br/qr/v2/nenhuma", false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.caso);
        peer.server.clear();
        cobranca.QR_TXID = QString::fromLatin1(k.txid);
        cobranca.QR_LOCATION = QString::fromLatin1(k.location);
        cobranca.QR_IDLOCATION = QStringLiteral("55");
        QString erro;
        const TDadosQrCode r = CriarCobrancaImediata(config, cobranca, peer.settings(), &erro);
        EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
        EXPECT_EQ(peer.server.count("GET", "/pix/cob/" + cobranca.QR_TXID), 1);
        if (k.reusada) {
            EXPECT_EQ(r, GerarQRCodeCobranca(config, cobranca));
            EXPECT_EQ(r.IdTX, cobranca.QR_TXID);
            EXPECT_EQ(chamadas().size(), 1) << "no PUT";
        } else {
            ASSERT_TRUE(ehTxId(r.IdTX));
            EXPECT_EQ(peer.server.count("PUT", "/pix/cob/" + r.IdTX), 1);
            EXPECT_EQ(r.idLocation, "789");
        }
    }
}

TEST_F(PixCobrancaCobTest, GerarQRCodeCobrancaNeedsTxIdAndLocation)
{
    cobranca.QR_TXID = QStringLiteral("TX77");
    cobranca.QR_IDLOCATION = QStringLiteral("55");
    cobranca.QR_LOCATION = QStringLiteral("pix.exemplo.com.br/qr/v2/abc");
    const TDadosQrCode r = GerarQRCodeCobranca(config, cobranca);
    EXPECT_EQ(r.idLocation, "55");
    EXPECT_EQ(r.Location, cobranca.QR_LOCATION);
    EXPECT_EQ(r.IdTX, "TX77");
    EXPECT_TRUE(r.QrCode.contains("0504TX77"));
    EXPECT_TRUE(r.QrCode.contains("2528pix.exemplo.com.br/qr/v2/abc"));

    config.RecebedorCidade.clear();
    QString erro;
    const TDadosQrCode semCidade = GerarQRCodeCobranca(config, cobranca, &erro);
    EXPECT_TRUE(semCidade.QrCode.isEmpty());
    EXPECT_EQ(semCidade.IdTX, "TX77");
    EXPECT_EQ(erro, "Cidade do Recebedor não informada");

    cobranca.QR_LOCATION.clear();
    EXPECT_EQ(GerarQRCodeCobranca(config, cobranca), TDadosQrCode{});
    EXPECT_TRUE(peer.server.requests().isEmpty());
}

TEST_F(PixCobrancaCobTest, CriarCobrancaVencimentoSendsDueDateFineInterestAndDiscount)
{
    cobranca.MultaModaliade = 2;
    cobranca.MultaValorPerc = 2;
    cobranca.JurosModaliade = 2;
    cobranca.JurosValorPerc = 1;
    cobranca.QR_TXID = QStringLiteral("TXANTIGA"); // a due-date charge is always new
    const struct {
        int modalidade;
        double valor;
        bool porData;
    } cases[] = {{1, 5, true}, {2, 3.5, true}, {3, 1.5, false}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.modalidade);
        peer.server.clear();
        cobranca.DescontoModaliade = k.modalidade;
        cobranca.DescontoValorPerc = k.valor;
        QString erro;
        const TDadosQrCode r = CriarCobrancaVencimento(config, cobranca, peer.settings(), &erro);
        EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
        ASSERT_TRUE(ehTxId(r.IdTX));
        EXPECT_EQ(r.idLocation, "789");
        EXPECT_EQ(r.Location, "pix.exemplo.com.br/qr/v2/cobv/" + r.IdTX);
        const QList<RecordedRequest> enviados = chamadas();
        ASSERT_EQ(enviados.size(), 1);
        EXPECT_EQ(enviados[0].method, "PUT");
        EXPECT_EQ(enviados[0].path, "/pix/cobv/" + r.IdTX);

        const QJsonObject o = corpo(enviados[0]);
        const QJsonObject calendario = o.value("calendario").toObject();
        EXPECT_EQ(calendario.value("dataDeVencimento").toString(), "2024-05-10");
        EXPECT_EQ(calendario.value("validadeAposVencimento").toInt(), 5);
        const QJsonObject valor = o.value("valor").toObject();
        EXPECT_EQ(valor.value("original").toString(), "10.50");
        EXPECT_EQ(valor.value("multa").toObject(), (QJsonObject{{"modalidade", 2}, {"valorPerc", "2.00"}}));
        EXPECT_EQ(valor.value("juros").toObject(), (QJsonObject{{"modalidade", 2}, {"valorPerc", "1.00"}}));
        const QJsonObject desconto = valor.value("desconto").toObject();
        EXPECT_EQ(desconto.value("modalidade").toInt(), k.modalidade);
        const QString texto = QString::number(k.valor, 'f', 2);
        if (k.porData) {
            EXPECT_FALSE(desconto.contains("valorPerc"));
            EXPECT_EQ(desconto.value("descontoDataFixa").toArray(),
                      (QJsonArray{QJsonObject{{"data", "2024-05-10"}, {"valorPerc", texto}}}));
        } else {
            EXPECT_FALSE(desconto.contains("descontoDataFixa"));
            EXPECT_EQ(desconto.value("valorPerc").toString(), texto);
        }
    }

    // Modality 0 sends no fine, interest or discount at all.
    cobranca.MultaModaliade = cobranca.JurosModaliade = cobranca.DescontoModaliade = 0;
    peer.server.clear();
    ASSERT_FALSE(CriarCobrancaVencimento(config, cobranca, peer.settings()).IdTX.isEmpty());
    EXPECT_EQ(corpo(chamadas().value(0)).value("valor").toObject(), (QJsonObject{{"original", "10.50"}}));
}

TEST_F(PixCobrancaCobTest, CancelarCobrancaVencimento)
{
    EXPECT_TRUE(CancelarCobrancaVencimento(config, cobranca, peer.settings()));
    EXPECT_TRUE(peer.server.requests().isEmpty());

    cobranca.QR_TXID = QStringLiteral("TXV1");
    QString erro;
    EXPECT_TRUE(CancelarCobrancaVencimento(config, cobranca, peer.settings(), &erro)) << erro.toStdString();
    const RecordedRequest r = chamadas().value(0);
    EXPECT_EQ(r.method, "PATCH");
    EXPECT_EQ(r.path, "/pix/cobv/TXV1");
    EXPECT_EQ(corpo(r), (QJsonObject{{"status", "REMOVIDA_PELO_USUARIO_RECEBEDOR"}}));

    peer.forceNext(404, R"({"title":"Cobrança não encontrada","status":404,"detail":"txid TXV1"})");
    EXPECT_FALSE(CancelarCobrancaVencimento(config, cobranca, peer.settings(), &erro));
    EXPECT_EQ(erro, "Cobrança não encontrada: txid TXV1");

    peer.forceNext(500);
    EXPECT_FALSE(CancelarCobrancaVencimento(config, cobranca, peer.settings(), &erro));
    EXPECT_EQ(erro, QStringLiteral("Erro HTTP: 500, Metodo: PATCH, URL: %1/pix/cobv/TXV1").arg(peer.server.baseUrl()));
}

TEST_F(PixCobrancaCobTest, ConsultarCobrancaImediata)
{
    TDadosPagamento pagamento;
    pagamento.Valor = 99;
    EXPECT_TRUE(ConsultarCobrancaImediata(config, cobranca, pagamento, peer.settings()));
    EXPECT_TRUE(peer.server.requests().isEmpty());
    EXPECT_EQ(pagamento.Valor, 0);

    const std::string paga = R"({"txid":"TXPAGA","status":"CONCLUIDA","valor":{"original":"10.50"},"pix":[)"
                             R"({"endToEndId":"E1234","valor":"10.50","horario":"2024-03-01T13:20:30.123Z"},)"
                             R"({"endToEndId":"E5678","valor":"1.00","horario":"2024-03-02T10:00:00Z"}]})";
    peer.setCobranca("TXPAGA", paga);
    peer.setCobranca("TXATIVA", R"({"txid":"TXATIVA","status":"ATIVA","valor":{"original":"3.00"}})");

    cobranca.QR_TXID = QStringLiteral("TXPAGA");
    QString erro;
    ASSERT_TRUE(ConsultarCobrancaImediata(config, cobranca, pagamento, peer.settings(), &erro)) << erro.toStdString();
    EXPECT_EQ(pagamento.Status, TStatusCobranca::stcCONCLUIDA);
    EXPECT_EQ(pagamento.endToEndId, "E1234");
    EXPECT_DOUBLE_EQ(pagamento.Valor, 10.5);
    EXPECT_EQ(pagamento.DataHora, QDateTime(QDate(2024, 3, 1), QTime(13, 20, 30, 123), Qt::UTC));
    EXPECT_EQ(QJsonDocument::fromJson(pagamento.Retorno.toUtf8()),
              QJsonDocument::fromJson(QByteArray::fromStdString(paga)));
    EXPECT_EQ(peer.server.count("GET", "/pix/cob/TXPAGA"), 1);

    cobranca.QR_TXID = QStringLiteral("TXATIVA");
    ASSERT_TRUE(ConsultarCobrancaImediata(config, cobranca, pagamento, peer.settings()));
    EXPECT_EQ(pagamento.Status, TStatusCobranca::stcATIVA);
    EXPECT_EQ(pagamento.Valor, 0);
    EXPECT_TRUE(pagamento.endToEndId.isEmpty());
    EXPECT_FALSE(pagamento.DataHora.isValid());
    EXPECT_TRUE(pagamento.Retorno.contains("TXATIVA"));

    cobranca.QR_TXID = QStringLiteral("TXNENHUMA");
    EXPECT_FALSE(ConsultarCobrancaImediata(config, cobranca, pagamento, peer.settings(), &erro));
    EXPECT_EQ(erro, "Cobrança não encontrada");
    EXPECT_EQ(pagamento.Status, TStatusCobranca::stcNENHUM);
    EXPECT_TRUE(pagamento.Retorno.isEmpty());
}

TEST_F(PixCobrancaCobTest, BadAnswersEndInTheEmptyResultWithAMessage)
{
    const QString base = peer.server.baseUrl();
    const struct {
        int status;
        std::string body;
        QString erro; // %1: method, %2: URL
    } answers[] = {
        {500, {}, QStringLiteral("Erro HTTP: 500, Metodo: %1, URL: %2")},
        {400, R"({"title":"Cobrança inválida","status":400,"detail":"valor.original"})",
         QStringLiteral("Cobrança inválida: valor.original")},
        {201, "{\"txid\": oops", QStringLiteral("Resposta JSON inválida, Metodo: %1, URL: %2")},
        {200, "[1,2]", QStringLiteral("Resposta JSON inválida, Metodo: %1, URL: %2")},
    };
    for (const auto &a : answers) {
        SCOPED_TRACE(a.status);
        auto esperado = [&](const char *metodo, const QString &caminho) {
            return a.erro.contains(u'%') ? a.erro.arg(QLatin1String(metodo), base + caminho) : a.erro;
        };
        QString erro;
        if (a.status != 200) {
            peer.forceNext(a.status, a.body);
            peer.server.clear();
            EXPECT_EQ(CriarCobrancaImediata(config, cobranca, peer.settings(), &erro), TDadosQrCode{});
            EXPECT_EQ(erro, esperado("PUT", chamadas().value(0).path));

            peer.forceNext(a.status, a.body);
            peer.server.clear();
            EXPECT_EQ(CriarCobrancaVencimento(config, cobranca, peer.settings(), &erro), TDadosQrCode{});
            EXPECT_EQ(erro, esperado("PUT", chamadas().value(0).path));
        }
        if (a.status != 201) {
            TCobranca consulta;
            consulta.QR_TXID = QStringLiteral("TXATIVA");
            TDadosPagamento pagamento;
            peer.forceNext(a.status, a.body);
            EXPECT_FALSE(ConsultarCobrancaImediata(config, consulta, pagamento, peer.settings(), &erro));
            EXPECT_EQ(erro, esperado("GET", QStringLiteral("/pix/cob/TXATIVA")));
            EXPECT_EQ(pagamento.Status, TStatusCobranca::stcNENHUM);
        }
    }
}

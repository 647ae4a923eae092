#include "PixStandInProvider.h"
#include "src/pix/BrCode.h"
#include "src/pix/PixCobranca.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace zepra::pix;
using namespace zepra::pix::test;

namespace {

class PixCobrancaTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.server.started());
        config = receiverConfig();
    }

    ProviderStandIn peer;
    TConfiguracaoPix config;
};

} // namespace

TEST_F(PixCobrancaTest, OtherBankMakesNoRequest)
{
    config.CodigoBanco = 237;
    TCobranca c;
    c.QR_IDLOCATION = QStringLiteral("7716");
    EXPECT_EQ(CriarLocalizacao(config, peer.settings()), TDadosQrCode{});
    EXPECT_EQ(ConsultarLocalizacao(config, c, peer.settings()), TDadosQrCode{});
    EXPECT_TRUE(peer.server.requests().isEmpty());
}

TEST_F(PixCobrancaTest, CriarLocalizacaoAnswersTheLocationAndItsCode)
{
    QString erro;
    const TDadosQrCode r = CriarLocalizacao(config, peer.settings(), &erro);
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    EXPECT_EQ(r.idLocation, "7716");
    EXPECT_EQ(r.Location, "pix.exemplo.com.br/qr/v2/9d36b84fc70b478fb95c12729b90ca25");
    const BrCodeResultado esperado =
        brCodeDinamico({config.RecebedorNome, config.RecebedorCidade, config.RecebedorCEP, 0}, r.Location, {}, 0);
    EXPECT_EQ(r.QrCode, esperado.payload);
    EXPECT_EQ(peer.server.count("POST", "/pix/loc"), 1);
}

TEST_F(PixCobrancaTest, CriarLocalizacaoFailureLeavesTheRecordEmpty)
{
    peer.forceNext(400, "{\"title\":\"Requisição inválida\",\"status\":400,\"detail\":\"tipoCob\"}");
    QString erro;
    EXPECT_EQ(CriarLocalizacao(config, peer.settings(), &erro), TDadosQrCode{});
    EXPECT_EQ(erro, "Requisição inválida: tipoCob");

    peer.tokenStatus = 503;
    EXPECT_EQ(CriarLocalizacao(config, peer.settings(), &erro), TDadosQrCode{});
    EXPECT_TRUE(erro.startsWith("Erro HTTP: 503, Metodo: POST")) << erro.toStdString();
}

TEST_F(PixCobrancaTest, ConsultarLocalizacao)
{
    TCobranca c;
    EXPECT_EQ(ConsultarLocalizacao(config, c, peer.settings()), TDadosQrCode{});
    EXPECT_EQ(peer.server.count("GET", "/pix/loc/"), 0);

    c.QR_IDLOCATION = QStringLiteral("55");
    const TDadosQrCode r = ConsultarLocalizacao(config, c, peer.settings());
    EXPECT_EQ(r.idLocation, "55");
    EXPECT_EQ(r.Location, "pix.exemplo.com.br/qr/v2/abc");
    EXPECT_EQ(r.IdTX, "TX123");
    EXPECT_TRUE(r.QrCode.contains("2528pix.exemplo.com.br/qr/v2/abc"));
    EXPECT_TRUE(r.QrCode.contains("62070503***")) << "no TxId in a consulted location's code";
    EXPECT_EQ(peer.server.count("GET", "/pix/loc/55"), 1);
}

TEST_F(PixCobrancaTest, GerarQRCodeArmazenadoNeedsIdAndLocation)
{
    const struct {
        const char *id;
        const char *location;
        const char *txid;
        bool gera;
    } cases[] = {
        {"7716", "pix.exemplo.com.br/qr/v2/abc", "", true},
        {"7716", "pix.exemplo.com.br/qr/v2/abc", "d0b5a5a0e1c34b0fa1c2d3e4f5a6b7c8", true},
        {"", "pix.exemplo.com.br/qr/v2/abc", "TX", false},
        {"7716", "", "TX", false},
    };
    for (const auto &k : cases) {
        TCobranca c;
        c.QR_IDLOCATION = QString::fromLatin1(k.id);
        c.QR_LOCATION = QString::fromLatin1(k.location);
        c.QR_TXID = QString::fromLatin1(k.txid);
        const TDadosQrCode r = GerarQRCodeArmazenado(config, c);
        if (!k.gera) {
            EXPECT_EQ(r, TDadosQrCode{}) << k.id << "/" << k.location;
            continue;
        }
        EXPECT_EQ(r.idLocation, c.QR_IDLOCATION);
        EXPECT_EQ(r.Location, c.QR_LOCATION);
        EXPECT_EQ(r.IdTX, c.QR_TXID);
        const QString txid = c.QR_TXID.isEmpty() ? QStringLiteral("***") : c.QR_TXID;
        EXPECT_TRUE(r.QrCode.contains(QStringLiteral("05%1%2").arg(txid.size(), 2, 10, QChar(u'0')).arg(txid)));
        EXPECT_TRUE(r.QrCode.contains("610880010000"));
    }
    EXPECT_TRUE(peer.server.requests().isEmpty());
}

TEST(PixTxId, IsAFreshGuidIn32HexCharacters)
{
    const QString a = NovoTxId();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, NovoTxId());
}

#include "src/pix/BrCode.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace zepra::pix;

namespace {

// Independent reader of the payload: walks the TLVs, checks each length and
// the CRC, and gives the fields by id ("26.01" for nested ones).
struct Tlv {
    QMap<QString, QString> campos;
    QString erro;
};

Tlv lerTlv(const QString &texto, const QString &prefixo, const QStringList &modelos)
{
    Tlv t;
    int i = 0;
    while (i < texto.size()) {
        if (i + 4 > texto.size()) {
            t.erro = QStringLiteral("header truncated at %1").arg(i);
            return t;
        }
        const QString id = texto.mid(i, 2);
        bool ok = false;
        const int len = texto.mid(i + 2, 2).toInt(&ok);
        if (!ok || i + 4 + len > texto.size()) {
            t.erro = QStringLiteral("bad length for %1").arg(id);
            return t;
        }
        const QString valor = texto.mid(i + 4, len);
        const QString chave = prefixo.isEmpty() ? id : prefixo + u'.' + id;
        t.campos.insert(chave, valor);
        if (modelos.contains(chave)) {
            const Tlv dentro = lerTlv(valor, chave, {});
            if (!dentro.erro.isEmpty())
                return dentro;
            t.campos.insert(dentro.campos);
        }
        i += 4 + len;
    }
    return t;
}

Tlv decodificar(const QString &payload)
{
    Tlv t = lerTlv(payload, {}, {QStringLiteral("26"), QStringLiteral("62")});
    if (!t.erro.isEmpty())
        return t;
    if (payload.mid(payload.size() - 8, 4) != QLatin1String("6304")) {
        t.erro = QStringLiteral("CRC is not the last field");
        return t;
    }
    // Bitwise CRC written here on its own, so a fault in the library's table
    // or loop cannot hide.
    quint32 crc = 0xFFFF;
    for (const char b : payload.left(payload.size() - 4).toLatin1()) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = (crc >> 15) & 1;
            const bool in = (quint8(b) >> bit) & 1;
            crc = (crc << 1) & 0xFFFF;
            if (top != in)
                crc ^= 0x1021;
        }
    }
    if (QStringLiteral("%1").arg(crc, 4, 16, QChar(u'0')).toUpper() != t.campos.value(QStringLiteral("63")))
        t.erro = QStringLiteral("CRC mismatch");
    return t;
}

DadosRecebedor padaria() { return {QStringLiteral("Padaria São João"), QStringLiteral("Curitiba"), QStringLiteral("80010-000"), 0}; }

} // namespace

TEST(BrCodeCrc, MatchesTheStandardCheckValue)
{
    EXPECT_EQ(crc16Ccitt("123456789"), 0x29B1);
    EXPECT_EQ(crc16Ccitt(""), 0xFFFF);
}

TEST(BrCodeEstatico, MatchesAReferenceBuiltByHand)
{
    // Built field by field from the EMV rules, CRC computed apart.
    const BrCodeResultado r = brCodeEstatico(padaria(), QStringLiteral("12345678909"), 10.5,
                                             QStringLiteral("Pedido 42"), QStringLiteral("PEDIDO42"));
    ASSERT_TRUE(r.ok()) << r.erro.toStdString();
    EXPECT_EQ(r.payload.toStdString(),
              "00020126460014br.gov.bcb.pix0111123456789090209Pedido 42520400005303986540510.505802BR"
              "5916Padaria Sao Joao6008Curitiba61088001000062120508PEDIDO426304C7CA");
}

TEST(BrCodeEstatico, DecodesIntoItsFields)
{
    const BrCodeResultado r = brCodeEstatico(
        {QStringLiteral("Comércio de Alimentos Bom Preço Ltda"), QStringLiteral("São José dos Pinhais"), {}, 5411},
        QStringLiteral("financeiro@exemplo.com.br"), 1234.567, QString(60, u'x'), {});
    ASSERT_TRUE(r.ok());
    const Tlv t = decodificar(r.payload);
    ASSERT_TRUE(t.erro.isEmpty()) << t.erro.toStdString();
    EXPECT_EQ(t.campos.value("00"), "01");
    EXPECT_FALSE(t.campos.contains("01"));
    EXPECT_EQ(t.campos.value("26.00"), "br.gov.bcb.pix");
    EXPECT_EQ(t.campos.value("26.01"), "financeiro@exemplo.com.br");
    EXPECT_LE(t.campos.value("26").size(), 99);
    EXPECT_TRUE(t.campos.value("26.02").startsWith("xxxx"));
    EXPECT_EQ(t.campos.value("52"), "5411");
    EXPECT_EQ(t.campos.value("53"), "986");
    EXPECT_EQ(t.campos.value("54"), "1234.57");
    EXPECT_EQ(t.campos.value("58"), "BR");
    EXPECT_EQ(t.campos.value("59"), "Comercio de Alimentos Bom");
    EXPECT_EQ(t.campos.value("60"), "Sao Jose dos Pi");
    EXPECT_FALSE(t.campos.contains("61"));
    EXPECT_EQ(t.campos.value("62.05"), "***");
}

TEST(BrCodeDinamico, DecodesIntoItsFields)
{
    const QString txId = QStringLiteral("9d36b84fc70b478fb95c12729b90ca25");
    const BrCodeResultado r = brCodeDinamico(padaria(), QStringLiteral("https://pix.exemplo.com.br/qr/v2/") + txId,
                                             txId, 99.9);
    ASSERT_TRUE(r.ok());
    const Tlv t = decodificar(r.payload);
    ASSERT_TRUE(t.erro.isEmpty()) << t.erro.toStdString();
    EXPECT_EQ(t.campos.value("01"), "12");
    EXPECT_EQ(t.campos.value("26.25"), "pix.exemplo.com.br/qr/v2/" + txId);
    EXPECT_FALSE(t.campos.contains("26.01"));
    EXPECT_EQ(t.campos.value("54"), "99.90");
    EXPECT_EQ(t.campos.value("61"), "80010000");
    EXPECT_EQ(t.campos.value("62.05"), txId);
}

TEST(BrCodeDinamico, WithoutTxIdAndAmountMatchesAReference)
{
    const BrCodeResultado r = brCodeDinamico(
        {QStringLiteral("Padaria Sao Joao"), QStringLiteral("Curitiba"), {}, 0},
        QStringLiteral("pix.exemplo.com.br/qr/v2/9d36b84fc70b478fb95c12729b90ca25"), {}, 0);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.payload.toStdString(),
              "00020101021226790014br.gov.bcb.pix2557pix.exemplo.com.br/qr/v2/9d36b84fc70b478fb95c12729b90ca25"
              "5204000053039865802BR5916Padaria Sao Joao6008Curitiba62070503***630431DC");
}

struct MensagemCaso {
    const char *nome;
    const char *cidade;
    const char *chave;
    const char *esperado; // static; the dynamic kind reports only the receiver's lines
    const char *esperadoDinamico;
};

class BrCodeMensagens : public testing::TestWithParam<MensagemCaso> {};

TEST_P(BrCodeMensagens, JoinsTheMessagesByLineBreaks)
{
    const MensagemCaso c = GetParam();
    const DadosRecebedor r{QString::fromUtf8(c.nome), QString::fromUtf8(c.cidade), {}, 0};
    const BrCodeResultado e = brCodeEstatico(r, QString::fromUtf8(c.chave), 1, {}, {});
    EXPECT_EQ(e.erro.toStdString(), c.esperado);
    EXPECT_EQ(e.payload.isEmpty(), !e.erro.isEmpty());
    const BrCodeResultado d = brCodeDinamico(r, QStringLiteral("pix.exemplo.com.br/qr/1"), {}, 0);
    EXPECT_EQ(d.erro.toStdString(), c.esperadoDinamico);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, BrCodeMensagens,
    testing::Values(
        MensagemCaso{"", "", "", "Nome do Recebedor não informado\nCidade do Recebedor não informada\nChave Pix não informada",
                     "Nome do Recebedor não informado\nCidade do Recebedor não informada"},
        MensagemCaso{"Loja", "  ", "12345678900", "Cidade do Recebedor não informada\nChave Pix inválida",
                     "Cidade do Recebedor não informada"},
        MensagemCaso{" ", "Curitiba", "+5541999998888", "Nome do Recebedor não informado",
                     "Nome do Recebedor não informado"},
        MensagemCaso{"Loja", "Curitiba", "nao-e-chave", "Chave Pix inválida", ""},
        MensagemCaso{"Loja", "Curitiba", "123e4567-e89b-12d3-a456-426614174000", "", ""}));

TEST(BrCodeChave, RecognisesEachKindOfKey)
{
    const struct {
        const char *chave;
        TipoChave tipo;
    } casos[] = {
        {"12345678909", TipoChave::CPF},
        {"12345678900", TipoChave::Nenhuma},   // wrong check digits
        {"11111111111", TipoChave::Nenhuma},   // repeated digits
        {"11222333000181", TipoChave::CNPJ},
        {"11222333000180", TipoChave::Nenhuma},
        {"+5541999998888", TipoChave::Celular},
        {"41999998888", TipoChave::Nenhuma},   // a phone key carries its country code
        {"pagamentos@exemplo.com", TipoChave::Email},
        {"123E4567-E89B-12D3-A456-426614174000", TipoChave::Aleatoria},
        {"123e4567e89b12d3a456426614174000", TipoChave::Nenhuma},
    };
    for (const auto &c : casos)
        EXPECT_EQ(detectarTipoChave(QString::fromLatin1(c.chave)), c.tipo) << c.chave;
}

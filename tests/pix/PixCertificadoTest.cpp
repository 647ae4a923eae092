#include "PixStandInProvider.h"
#include "src/pix/TPixCDPSPItau.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

using namespace zepra::pix;
using namespace zepra::pix::test;

namespace {

struct Libera {
    void operator()(BIO *b) const { BIO_free(b); }
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
    void operator()(X509_REQ *r) const { X509_REQ_free(r); }
};
template <typename T>
using Ptr = std::unique_ptr<T, Libera>;

Ptr<EVP_PKEY> lerChave(const QByteArray &pem)
{
    Ptr<BIO> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    return Ptr<EVP_PKEY>(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
}

QByteArray chaveRsa()
{
    Ptr<EVP_PKEY> k(EVP_RSA_gen(2048));
    Ptr<BIO> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_PrivateKey(bio.get(), k.get(), nullptr, nullptr, 0, nullptr, nullptr);
    char *dados = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &dados);
    return QByteArray(dados, n);
}

using Assunto = QList<QPair<QString, QString>>;

Assunto assunto(X509_REQ *req)
{
    Assunto a;
    const X509_NAME *nome = X509_REQ_get_subject_name(req);
    for (int i = 0; i < X509_NAME_entry_count(nome); ++i) {
        const X509_NAME_ENTRY *e = X509_NAME_get_entry(nome, i);
        unsigned char *utf8 = nullptr;
        const int n = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(e));
        a.append({QString::fromLatin1(OBJ_nid2sn(OBJ_obj2nid(X509_NAME_ENTRY_get_object(e)))),
                  QString::fromUtf8(reinterpret_cast<const char *>(utf8), n)});
        OPENSSL_free(utf8);
    }
    return a;
}

class PixCertificadoTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestPki::instance().error().isEmpty());
        ASSERT_TRUE(peer.server.started());
        psp = std::make_unique<TPixCDPSPItau>(peer.settings());
        pix.setPSP(psp.get());
        pix.Recebedor() = {QStringLiteral("Padaria São João"), QStringLiteral("80010000"), QStringLiteral("Curitiba"),
                           QStringLiteral("PR"), 0};
        pix.DadosAutomacao().NomeAplicacao = QStringLiteral("Zepra Financeiro");
        psp->setClientID(QStringLiteral("cliente-123"));
        psp->setClientSecret(QStringLiteral("segredo"));
        psp->ChavePrivada = TestPki::instance().read(TestPki::instance().clientKey());
    }

    // Parses the request and checks what every request must carry.
    void conferirCsr(const QString &csr, const QByteArray &chavePem)
    {
        const QByteArray pem = csr.toLatin1();
        Ptr<BIO> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
        Ptr<X509_REQ> req(PEM_read_bio_X509_REQ(bio.get(), nullptr, nullptr, nullptr));
        ASSERT_TRUE(req) << csr.toStdString();
        const Assunto esperado{{"CN", "cliente-123"}, {"O", "Padaria São João"}, {"C", "BR"},
                               {"ST", "PR"},          {"L", "Curitiba"},         {"OU", "Zepra Financeiro"}};
        EXPECT_EQ(assunto(req.get()), esperado);
        int md = NID_undef;
        int pk = NID_undef;
        ASSERT_EQ(OBJ_find_sigid_algs(X509_REQ_get_signature_nid(req.get()), &md, &pk), 1);
        EXPECT_EQ(md, NID_sha512);
        EVP_PKEY *publica = X509_REQ_get0_pubkey(req.get());
        EXPECT_EQ(X509_REQ_verify(req.get(), publica), 1);
        const Ptr<EVP_PKEY> chave = lerChave(chavePem);
        ASSERT_TRUE(chave);
        EXPECT_EQ(EVP_PKEY_eq(publica, chave.get()), 1) << "signed with another key";
    }

    ProviderStandIn peer;
    QTemporaryDir dir;
    TPixCDLoc pix;
    std::unique_ptr<TPixCDPSPItau> psp;
};

} // namespace

TEST_F(PixCertificadoTest, CsrCarriesTheSubjectAndIsSignedWithSha512)
{
    const QByteArray ec = psp->ChavePrivada;
    const QByteArray rsa = chaveRsa();
    const QString arquivo = dir.filePath(QStringLiteral("chave.pem"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rsa);
    }
    const struct {
        const char *caso;
        QString arquivo;
        QByteArray texto;
        QByteArray evento;
        QByteArray usada;
    } cases[] = {
        {"EC key as text", {}, ec, {}, ec},
        {"RSA key from its file, before the text", arquivo, ec, {}, rsa},
        {"key asked for", {}, {}, rsa, rsa},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.caso);
        psp->ArqChavePrivada = k.arquivo;
        psp->ChavePrivada = k.texto;
        int pedidos = 0;
        psp->setQuandoNecessitarCredenciais([&](TPixCDPSPItau::TCredencial tipo, QByteArray &valor) {
            ++pedidos;
            EXPECT_EQ(tipo, TPixCDPSPItau::TCredencial::ChavePrivada);
            valor = k.evento;
        });
        conferirCsr(psp->GerarCertificadoCSR(), k.usada);
        EXPECT_EQ(pedidos, k.evento.isEmpty() ? 0 : 1);
    }
    EXPECT_TRUE(peer.server.requests().isEmpty());
}

TEST_F(PixCertificadoTest, MissingPropertiesAreNamedInOrder)
{
    psp->setClientID({});
    pix.Recebedor() = {};
    pix.DadosAutomacao().NomeAplicacao.clear();
    const struct {
        const char *mensagem;
        std::function<void()> preencher;
    } passos[] = {
        {"Propriedade ClientID não atribuida", [&] { psp->setClientID(QStringLiteral("cliente-123")); }},
        {"Propriedade ACBrPixCD.Recebedor.Nome não atribuida", [&] { pix.Recebedor().Nome = QStringLiteral("Padaria"); }},
        {"Propriedade ACBrPixCD.Recebedor.Cidade não atribuida", [&] { pix.Recebedor().Cidade = QStringLiteral("Curitiba"); }},
        {"Propriedade ACBrPixCD.Recebedor.UF não atribuida", [&] { pix.Recebedor().UF = QStringLiteral("PR"); }},
        {"Propriedade ACBrPixCD.DadosAutomacao.NomeAplicacao não atribuida",
         [&] { pix.DadosAutomacao().NomeAplicacao = QStringLiteral("Zepra"); }},
        {"Chave Privada não informada", [&] {}},
    };
    const QByteArray chave = psp->ChavePrivada;
    psp->ChavePrivada.clear();
    for (const auto &p : passos) {
        try {
            psp->GerarCertificadoCSR();
            ADD_FAILURE() << "no error, expected " << p.mensagem;
        } catch (const EACBrPixException &e) {
            EXPECT_EQ(e.mensagem(), QString::fromUtf8(p.mensagem));
        }
        p.preencher();
    }

    psp->ChavePrivada = "-----BEGIN PRIVATE KEY-----\nnao-e-uma-chave\n-----END PRIVATE KEY-----\n";
    try {
        psp->GerarCertificadoCSR();
        ADD_FAILURE() << "a broken key must fail";
    } catch (const EACBrPixException &e) {
        EXPECT_EQ(e.mensagem(), "Chave Privada inválida");
    }
    psp->ArqChavePrivada = dir.filePath(QStringLiteral("nao-existe.pem"));
    try {
        psp->GerarCertificadoCSR();
        ADD_FAILURE() << "a missing key file must fail";
    } catch (const EACBrPixException &e) {
        EXPECT_TRUE(e.mensagem().startsWith("Arquivo de Chave Privada não encontrado")) << e.what();
    }
    psp->ArqChavePrivada.clear();
    psp->ChavePrivada = chave;
    EXPECT_FALSE(psp->GerarCertificadoCSR().isEmpty());
}

TEST_F(PixCertificadoTest, SolicitarCertificadoSendsTheCsrWithTheToken)
{
    const struct {
        const char *caso;
        TACBrPixCDAmbiente ambiente;
        const char *temporario;
        int tokens;
        const char *autorizacao;
    } cases[] = {
        {"sandbox, temporary token", TACBrPixCDAmbiente::ambTeste, "tok-temporario", 1, "Bearer tok-temporario"},
        {"sandbox, current token", TACBrPixCDAmbiente::ambTeste, "", 1, "Bearer tok-secreto-1"},
        {"production", TACBrPixCDAmbiente::ambProducao, "tok-temporario", 0, "Bearer tok-temporario"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.caso);
        ProviderStandIn banco;
        TPixCDLoc componente;
        TPixCDPSPItau itau(banco.settings());
        componente.setPSP(&itau);
        componente.Recebedor() = pix.Recebedor();
        componente.DadosAutomacao() = pix.DadosAutomacao();
        componente.setAmbiente(k.ambiente);
        itau.setClientID(QStringLiteral("cliente-123"));
        itau.setClientSecret(QStringLiteral("segredo"));
        itau.ChavePrivada = psp->ChavePrivada;

        EXPECT_EQ(itau.SolicitarCertificado(QString::fromLatin1(k.temporario)), ProviderStandIn::kCertificado);
        EXPECT_EQ(banco.tokens, k.tokens);
        ASSERT_EQ(banco.server.count("POST", "/solicitacao/certificado"), 1);
        const RecordedRequest r = banco.server.requests().last();
        EXPECT_EQ(r.headers.value("content-type"), "text/plain");
        EXPECT_EQ(r.headers.value("authorization"), k.autorizacao);
        EXPECT_FALSE(r.headers.value("x-correlationid").isEmpty());
        conferirCsr(QString::fromLatin1(r.body), itau.ChavePrivada);
    }

    peer.forceNext(403);
    try {
        psp->SolicitarCertificado(QStringLiteral("tok-temporario"));
        ADD_FAILURE() << "a 403 must fail";
    } catch (const EACBrPixHttpException &e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Erro HTTP: 403, Metodo: POST, URL: %1/solicitacao/certificado")
                                    .arg(peer.server.baseUrl()));
    }
}

TEST_F(PixCertificadoTest, RenovarCertificadoUsesTheUsualAuthentication)
{
    EXPECT_EQ(psp->RenovarCertificado(), ProviderStandIn::kCertificado);
    EXPECT_EQ(psp->RenovarCertificado(), ProviderStandIn::kCertificado);
    EXPECT_EQ(peer.tokens, 1);
    const RecordedRequest r = peer.server.requests().last();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/certificado/renovacao");
    EXPECT_EQ(r.headers.value("content-type"), "text/plain");
    EXPECT_EQ(r.headers.value("authorization"), "Bearer tok-secreto-1");
    EXPECT_EQ(r.headers.value("x-sandbox-token"), "tok-secreto-1");
    conferirCsr(QString::fromLatin1(r.body), psp->ChavePrivada);

    peer.forceNext(500);
    EXPECT_THROW(psp->RenovarCertificado(), EACBrPixHttpException);
}

/*
 * Builds a PEM certificate signing request from a private key and the subject data, using OpenSSL.
 * The key is read first, then the subject is filled, the public key is set, the request is signed
 * with SHA-512 and the result is written to memory. Any failing step ends the work with an empty
 * array and a message.
 */
#include "PixCsr.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace zepra::pix {

namespace {

// The overload is picked by pointer type, so one deleter serves all the OpenSSL objects held by
// Ptr, and early returns free them too.
struct Libera {
    void operator()(BIO *b) const { BIO_free(b); }
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
    void operator()(X509_REQ *r) const { X509_REQ_free(r); }
};

template <typename T>
using Ptr = std::unique_ptr<T, Libera>;

bool acrescentar(X509_NAME *nome, const char *campo, const QString &valor)
{
    const QByteArray texto = valor.trimmed().toUtf8();
    // The last two arguments append the field at the end as a separate name component, so call
    // order is subject order.
    return X509_NAME_add_entry_by_txt(nome, campo, MBSTRING_UTF8,
                                      reinterpret_cast<const unsigned char *>(texto.constData()), int(texto.size()),
                                      -1, 0)
           == 1;
}

} // namespace

QByteArray gerarCsr(const QByteArray &chavePrivadaPem, const DadosCsr &dados, QString *erro)
{
    // The message is written only on failure; success leaves the caller's string untouched, so the
    // returned array is what to test.
    auto falha = [erro](const char *texto) {
        if (erro)
            *erro = QString::fromUtf8(texto);
        return QByteArray();
    };
    // The BIO reads the caller's bytes in place without copying them.
    Ptr<BIO> entrada(BIO_new_mem_buf(chavePrivadaPem.constData(), int(chavePrivadaPem.size())));
    // No pass phrase: an encrypted key is refused, never prompted for.
    Ptr<EVP_PKEY> chave(entrada ? PEM_read_bio_PrivateKey(entrada.get(), nullptr, nullptr, const_cast<char *>(""))
                                : nullptr);
    if (!chave)
        return falha("Chave Privada inválida");

    Ptr<X509_REQ> pedido(X509_REQ_new());
    if (!pedido || X509_REQ_set_version(pedido.get(), X509_REQ_VERSION_1) != 1)
        return falha("Falha ao criar o pedido de certificado");
    // This name still belongs to the request, so it must not be freed separately.
    X509_NAME *nome = X509_REQ_get_subject_name(pedido.get());
    const bool ok = acrescentar(nome, "CN", dados.commonName) && acrescentar(nome, "O", dados.organizacao)
                    && acrescentar(nome, "C", dados.pais) && acrescentar(nome, "ST", dados.estado)
                    && acrescentar(nome, "L", dados.localidade) && acrescentar(nome, "OU", dados.unidade);
    if (!ok)
        return falha("Falha ao montar o assunto do pedido de certificado");
    // The key has to be set before signing because the signature covers it. X509_REQ_sign returns
    // the signature's size, hence the test for <= 0 and not for 1.
    if (X509_REQ_set_pubkey(pedido.get(), chave.get()) != 1
        || X509_REQ_sign(pedido.get(), chave.get(), EVP_sha512()) <= 0)
        return falha("Falha ao assinar o pedido de certificado");

    Ptr<BIO> saida(BIO_new(BIO_s_mem()));
    if (!saida || PEM_write_bio_X509_REQ(saida.get(), pedido.get()) != 1)
        return falha("Falha ao gravar o pedido de certificado");
    char *dadosPem = nullptr;
    // The pointer refers to memory owned by saida; the QByteArray copies it before the BIO is
    // freed.
    const long tamanho = BIO_get_mem_data(saida.get(), &dadosPem);
    return QByteArray(dadosPem, tamanho);
}

} // namespace zepra::pix

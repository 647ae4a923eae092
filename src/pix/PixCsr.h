#pragma once

#include <QByteArray>
#include <QString>

namespace zepra::pix {

// Subject of a certificate signing request, in the order it is written.
struct DadosCsr {
    QString commonName;
    QString organizacao;
    QString pais;
    QString estado;
    QString localidade;
    QString unidade;
};

// A PEM certificate signing request for the key (PEM, unencrypted), signed
// with SHA-512. Empty, with the reason in erro, when the key cannot be read
// or the request cannot be built; the reason never quotes the key.
QByteArray gerarCsr(const QByteArray &chavePrivadaPem, const DadosCsr &dados, QString *erro);

} // namespace zepra::pix

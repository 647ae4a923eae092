#pragma once

#include <QByteArrayView>
#include <QString>

namespace zepra::pix {

// BR Code payloads of the PIX arrangement (EMV QR Code, merchant presented).
// Pure text building: no network, no widgets.

// CRC-16/CCITT-FALSE (poly 0x1021, init 0xFFFF), as field 63 of the payload.
quint16 crc16Ccitt(QByteArrayView data);

enum class TipoChave { Nenhuma, Email, CPF, CNPJ, Celular, Aleatoria };

// The kind of a PIX key, or Nenhuma when the text is no valid key.
TipoChave detectarTipoChave(const QString &chave);

bool cpfValido(const QString &digitos);
bool cnpjValido(const QString &digitos);

struct DadosRecebedor {
    QString nome;
    QString cidade;
    QString cep;
    int categoriaComerciante = 0;
};

struct BrCodeResultado {
    QString payload;
    QString erro; // the messages, one a line; empty when the payload is built
    bool ok() const { return erro.isEmpty(); }
};

// Static payload: the receiver's key travels in the code. An amount of zero
// or less leaves the amount for the payer; an empty TxId is written "***".
BrCodeResultado brCodeEstatico(const DadosRecebedor &recebedor, const QString &chavePix, double valor,
                               const QString &infoAdicional, const QString &txId);

// Dynamic payload: the code points at a location where the charge is read.
// TxId and amount are written only when given.
BrCodeResultado brCodeDinamico(const DadosRecebedor &recebedor, const QString &location, const QString &txId,
                               double valor);

} // namespace zepra::pix

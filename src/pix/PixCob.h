#pragma once

#include "src/pix/PixSchemas.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace zepra::pix {

// Immediate charges ("cob") of the PIX API, and the pieces the due-date
// charges share with them.

enum class TPixStatusCobranca {
    stcNENHUM, stcATIVA, stcCONCLUIDA, stcREMOVIDA_PELO_USUARIO_RECEBEDOR, stcREMOVIDA_PELO_PSP
};

QString statusCobrancaToString(TPixStatusCobranca s);
TPixStatusCobranca stringToStatusCobranca(const QString &s);

// Amounts travel as text with two decimals ("10.50").
QString valorPixTexto(double valor);
// Reads an amount written as text or, leniently, as a number.
double valorPixNumero(const QJsonValue &v);

// Parses a JSON object; false for anything else.
bool lerObjetoJson(const QByteArray &json, QJsonObject *objeto);

struct TPixDevedor {
    QString cpf;
    QString cnpj;
    QString nome;

    bool IsEmpty() const { return cpf.isEmpty() && cnpj.isEmpty() && nome.isEmpty(); }
    QJsonObject toJson() const;
    void fromJson(const QJsonObject &o);
};

// One PIX received for a charge (an item of "pix").
struct TPixRecebido {
    QString endToEndId;
    QString txid;
    double valor = 0;
    QDateTime horario;
    QString infoPagador;

    void fromJson(const QJsonObject &o);
};

struct TPixCobSolicitada {
    qint64 expiracao = 0; // seconds; 0 leaves the provider's default
    TPixDevedor devedor;  // sent only when filled
    double valorOriginal = 0;
    bool modalidadeAlteracao = false; // the payer may change the amount
    QString chave;
    QString solicitacaoPagador;

    void Clear() { *this = {}; }
    QJsonObject toJson() const;
};

struct TPixCobCompleta {
    QString txid;
    int revisao = 0;
    QDateTime criacao;
    qint64 expiracao = 0;
    TPixLocationCompleta loc;
    QString location;
    TPixStatusCobranca status = TPixStatusCobranca::stcNENHUM;
    TPixDevedor devedor;
    double valorOriginal = 0;
    bool modalidadeAlteracao = false;
    QString chave;
    QString solicitacaoPagador;
    QString pixCopiaECola;
    QList<TPixRecebido> pix;

    void Clear() { *this = {}; }
    // False when the text is no JSON object; the record is then empty.
    bool readJson(const QByteArray &json);
    // The charge as the provider answered it, members we do not model
    // included.
    QString AsJSON() const;

private:
    QJsonObject m_json;
};

} // namespace zepra::pix

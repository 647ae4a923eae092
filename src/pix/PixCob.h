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

// What the provider answers for either kind of charge.
struct TPixCobrancaRespondida {
    QString txid;
    int revisao = 0;
    QDateTime criacao;
    TPixLocationCompleta loc;
    TPixStatusCobranca status = TPixStatusCobranca::stcNENHUM;
    TPixDevedor devedor;
    QString chave;
    QString solicitacaoPagador;
    QString pixCopiaECola;
    QList<TPixRecebido> pix;

    // The charge as the provider answered it, members we do not model
    // included.
    QString AsJSON() const;

protected:
    // Reads the shared members; false (nothing read) when the text is no
    // JSON object. The kind's own members come from the object returned.
    bool lerComum(const QByteArray &json, QJsonObject *objeto);

private:
    QJsonObject m_json;
};

struct TPixCobCompleta : TPixCobrancaRespondida {
    qint64 expiracao = 0;
    QString location;
    double valorOriginal = 0;
    bool modalidadeAlteracao = false;

    void Clear() { *this = {}; }
    // False when the text is no JSON object; the record is then empty.
    bool readJson(const QByteArray &json);
};

} // namespace zepra::pix

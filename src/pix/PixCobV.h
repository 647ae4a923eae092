#pragma once

#include "src/pix/PixCob.h"

#include <QDate>

namespace zepra::pix {

// Charges with a due date ("cobv") of the PIX API.

// A fine, an interest or a discount: the modality says whether valorPerc
// is an amount or a percentage. Modality 0 sends nothing.
struct TPixModalidadeValor {
    int modalidade = 0;
    double valorPerc = 0;

    QJsonObject toJson() const;
    void fromJson(const QJsonObject &o);
};

struct TPixDescontoDataFixa {
    QDate data;
    double valorPerc = 0;
};

// Modalities 1 and 2 give their discounts by date; the others one valorPerc.
struct TPixDesconto {
    int modalidade = 0;
    double valorPerc = 0;
    QList<TPixDescontoDataFixa> descontoDataFixa;

    QJsonObject toJson() const;
    void fromJson(const QJsonObject &o);
};

struct TPixCobVValor {
    double original = 0;
    TPixModalidadeValor multa;
    TPixModalidadeValor juros;
    TPixDesconto desconto;

    QJsonObject toJson() const;
    void fromJson(const QJsonObject &o);
};

struct TPixCobVSolicitada {
    QDate dataDeVencimento;
    int validadeAposVencimento = 0; // days the charge may still be paid
    TPixDevedor devedor;
    TPixCobVValor valor;
    QString chave;
    QString solicitacaoPagador;

    void Clear() { *this = {}; }
    QJsonObject toJson() const;
};

// A revision of a due-date charge; only the status is revised here.
struct TPixCobVRevisada {
    TPixStatusCobranca status = TPixStatusCobranca::stcNENHUM;

    void Clear() { *this = {}; }
    QJsonObject toJson() const;
};

struct TPixCobVCompleta : TPixCobrancaRespondida {
    QDate dataDeVencimento;
    int validadeAposVencimento = 0;
    TPixCobVValor valor;

    void Clear() { *this = {}; }
    // False when the text is no JSON object; the record is then empty.
    bool readJson(const QByteArray &json);
};

} // namespace zepra::pix

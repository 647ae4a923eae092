#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace zepra::pix {

// JSON objects of the PIX API that the location endpoint uses.

enum class TPixTipoCobranca { tcoNenhuma, tcoCob, tcoCobV };

QString tipoCobrancaToString(TPixTipoCobranca t);
TPixTipoCobranca stringToTipoCobranca(const QString &s);

struct TPixLocationSolicitada {
    TPixTipoCobranca tipoCob = TPixTipoCobranca::tcoNenhuma;

    void Clear() { *this = {}; }
    QJsonObject toJson() const;
};

struct TPixLocationCompleta {
    qint64 id = 0;
    QString txid;
    QString location;
    TPixTipoCobranca tipoCob = TPixTipoCobranca::tcoNenhuma;
    QDateTime criacao;

    void Clear() { *this = {}; }
    bool readJson(const QByteArray &json);
    // The members of an object already parsed (a charge's "loc").
    void fromJson(const QJsonObject &o);
};

struct TPixViolacao {
    QString razao;
    QString propriedade;
    QString valor;
};

// A problem answer (RFC 7807 shape) of the API.
struct TPixProblema {
    QString type;
    QString title;
    int status = 0;
    QString detail;
    QString correlationId;
    QList<TPixViolacao> violacoes;

    void Clear() { *this = {}; }
    bool IsEmpty() const { return title.isEmpty() && detail.isEmpty() && type.isEmpty(); }
    // True when the text was a JSON object; the fields it lacks stay empty.
    bool readJson(const QByteArray &json);
};

} // namespace zepra::pix

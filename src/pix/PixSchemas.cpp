/*
 * Translates between JSON text and the plain structs of the location and problem answers. Each
 * readJson empties its struct, parses the text through one shared helper and copies the known
 * members. Missing members give defaults instead of a failure.
 */
#include "PixSchemas.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zepra::pix {

namespace {

// Writes o only on success. Empty text and a top-level array are both refused.
bool objeto(const QByteArray &json, QJsonObject *o)
{
    QJsonParseError erro{};
    const QJsonDocument d = QJsonDocument::fromJson(json, &erro);
    if (erro.error != QJsonParseError::NoError || !d.isObject())
        return false;
    *o = d.object();
    return true;
}

QString texto(const QJsonValue &v)
{
    return v.isDouble() ? QString::number(v.toDouble(), 'g', 17) : v.toString();
}

} // namespace

QString tipoCobrancaToString(TPixTipoCobranca t)
{
    switch (t) {
    case TPixTipoCobranca::tcoCob:
        return QStringLiteral("cob");
    case TPixTipoCobranca::tcoCobV:
        return QStringLiteral("cobv");
    case TPixTipoCobranca::tcoNenhuma:
        break;
    }
    return {};
}

TPixTipoCobranca stringToTipoCobranca(const QString &s)
{
    const QString t = s.trimmed().toLower();
    if (t == QLatin1String("cob"))
        return TPixTipoCobranca::tcoCob;
    if (t == QLatin1String("cobv"))
        return TPixTipoCobranca::tcoCobV;
    // Unknown or missing text ends here, while " CobV " still matches above after trimming and
    // lowering.
    return TPixTipoCobranca::tcoNenhuma;
}

QJsonObject TPixLocationSolicitada::toJson() const
{
    QJsonObject o;
    // An unset type leaves the object empty, which CriarLocation takes as its cue to send a
    // default body.
    if (tipoCob != TPixTipoCobranca::tcoNenhuma)
        o.insert(QStringLiteral("tipoCob"), tipoCobrancaToString(tipoCob));
    return o;
}

bool TPixLocationCompleta::readJson(const QByteArray &json)
{
    Clear();
    QJsonObject o;
    if (!objeto(json, &o))
        return false;
    fromJson(o);
    return true;
}

void TPixLocationCompleta::fromJson(const QJsonObject &o)
{
    Clear();
    // The id passes through a double, which holds whole numbers exactly up to 2^53.
    id = qint64(o.value(QStringLiteral("id")).toDouble());
    txid = o.value(QStringLiteral("txid")).toString();
    location = o.value(QStringLiteral("location")).toString();
    tipoCob = stringToTipoCobranca(o.value(QStringLiteral("tipoCob")).toString());
    criacao = QDateTime::fromString(o.value(QStringLiteral("criacao")).toString(), Qt::ISODateWithMs);
}

bool TPixProblema::readJson(const QByteArray &json)
{
    Clear();
    QJsonObject o;
    if (!objeto(json, &o))
        return false;
    type = o.value(QStringLiteral("type")).toString();
    title = o.value(QStringLiteral("title")).toString();
    status = o.value(QStringLiteral("status")).toInt();
    detail = o.value(QStringLiteral("detail")).toString();
    correlationId = o.value(QStringLiteral("correlationId")).toString();
    // A missing list reads as an empty array, so violacoes stays empty.
    for (const QJsonValue &v : o.value(QStringLiteral("violacoes")).toArray()) {
        const QJsonObject vo = v.toObject();
        violacoes << TPixViolacao{vo.value(QStringLiteral("razao")).toString(),
                                  vo.value(QStringLiteral("propriedade")).toString(),
                                  texto(vo.value(QStringLiteral("valor")))};
    }
    return true;
}

} // namespace zepra::pix

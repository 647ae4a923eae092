/*
 * Converts immediate PIX charges between C++ records and the JSON of the PIX API, and supplies the
 * status, amount and parsing helpers that due-date charges reuse. Requests are built by toJson,
 * which leaves out optional members that are not filled. Answers go through readJson, which clears
 * the record, lets lerComum parse the text and fill the shared members, then takes the charge's
 * own members from the same parsed object. Reading is tolerant: a missing member becomes an empty
 * or zero value, and only text that is no JSON object counts as failure.
 */
#include "PixCob.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace zepra::pix {

namespace {

struct NomeStatus {
    TPixStatusCobranca status;
    const char *nome;
};

// Both conversions search this table, so a status added to the enum also needs a row here.
// stcNENHUM has none: it becomes an empty string, and an unknown name reads back as stcNENHUM.
constexpr NomeStatus kStatus[] = {
    {TPixStatusCobranca::stcATIVA, "ATIVA"},
    {TPixStatusCobranca::stcCONCLUIDA, "CONCLUIDA"},
    {TPixStatusCobranca::stcREMOVIDA_PELO_USUARIO_RECEBEDOR, "REMOVIDA_PELO_USUARIO_RECEBEDOR"},
    {TPixStatusCobranca::stcREMOVIDA_PELO_PSP, "REMOVIDA_PELO_PSP"},
};

QDateTime dataHora(const QJsonValue &v)
{
    return QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
}

} // namespace

QString statusCobrancaToString(TPixStatusCobranca s)
{
    for (const NomeStatus &n : kStatus)
        if (n.status == s)
            return QString::fromLatin1(n.nome);
    return {};
}

TPixStatusCobranca stringToStatusCobranca(const QString &s)
{
    const QString t = s.trimmed().toUpper();
    for (const NomeStatus &n : kStatus)
        if (t == QLatin1String(n.nome))
            return n.status;
    return TPixStatusCobranca::stcNENHUM;
}

QString valorPixTexto(double valor)
{
    // Rounded first: 10.005 is 10.00499... as a double.
    return QString::number(std::round(valor * 100.0) / 100.0, 'f', 2);
}

double valorPixNumero(const QJsonValue &v)
{
    // Text that is no number gives 0, just like a missing member, so callers cannot tell either
    // from a real zero.
    return v.isDouble() ? v.toDouble() : v.toString().trimmed().toDouble();
}

bool lerObjetoJson(const QByteArray &json, QJsonObject *objeto)
{
    QJsonParseError erro{};
    const QJsonDocument d = QJsonDocument::fromJson(json, &erro);
    // Valid JSON such as an array is refused too. The caller's object is written only after this
    // check, so a failure leaves it as it was.
    if (erro.error != QJsonParseError::NoError || !d.isObject())
        return false;
    *objeto = d.object();
    return true;
}

QJsonObject TPixDevedor::toJson() const
{
    QJsonObject o;
    if (!cpf.isEmpty())
        o.insert(QStringLiteral("cpf"), cpf);
    if (!cnpj.isEmpty())
        o.insert(QStringLiteral("cnpj"), cnpj);
    if (!nome.isEmpty())
        o.insert(QStringLiteral("nome"), nome);
    return o;
}

void TPixDevedor::fromJson(const QJsonObject &o)
{
    cpf = o.value(QStringLiteral("cpf")).toString();
    cnpj = o.value(QStringLiteral("cnpj")).toString();
    nome = o.value(QStringLiteral("nome")).toString();
}

void TPixRecebido::fromJson(const QJsonObject &o)
{
    endToEndId = o.value(QStringLiteral("endToEndId")).toString();
    txid = o.value(QStringLiteral("txid")).toString();
    valor = valorPixNumero(o.value(QStringLiteral("valor")));
    horario = dataHora(o.value(QStringLiteral("horario")));
    infoPagador = o.value(QStringLiteral("infoPagador")).toString();
}

QJsonObject TPixCobSolicitada::toJson() const
{
    QJsonObject o;
    // Without a positive expiry the whole "calendario" object is left out, not sent as zero.
    if (expiracao > 0)
        o.insert(QStringLiteral("calendario"), QJsonObject{{QStringLiteral("expiracao"), expiracao}});
    if (!devedor.IsEmpty())
        o.insert(QStringLiteral("devedor"), devedor.toJson());
    QJsonObject valor{{QStringLiteral("original"), valorPixTexto(valorOriginal)}};
    if (modalidadeAlteracao)
        valor.insert(QStringLiteral("modalidadeAlteracao"), 1);
    o.insert(QStringLiteral("valor"), valor);
    o.insert(QStringLiteral("chave"), chave);
    if (!solicitacaoPagador.isEmpty())
        o.insert(QStringLiteral("solicitacaoPagador"), solicitacaoPagador);
    return o;
}

bool TPixCobrancaRespondida::lerComum(const QByteArray &json, QJsonObject *objeto)
{
    if (!lerObjetoJson(json, objeto))
        return false;
    const QJsonObject &o = *objeto;
    // The whole object is kept so that AsJSON can give back members that have no field here.
    m_json = o;
    txid = o.value(QStringLiteral("txid")).toString();
    revisao = o.value(QStringLiteral("revisao")).toInt();
    criacao = dataHora(o.value(QStringLiteral("calendario")).toObject().value(QStringLiteral("criacao")));
    loc.fromJson(o.value(QStringLiteral("loc")).toObject());
    status = stringToStatusCobranca(o.value(QStringLiteral("status")).toString());
    devedor.fromJson(o.value(QStringLiteral("devedor")).toObject());
    chave = o.value(QStringLiteral("chave")).toString();
    solicitacaoPagador = o.value(QStringLiteral("solicitacaoPagador")).toString();
    pixCopiaECola = o.value(QStringLiteral("pixCopiaECola")).toString();
    for (const QJsonValue &p : o.value(QStringLiteral("pix")).toArray()) {
        TPixRecebido r;
        r.fromJson(p.toObject());
        // Items are appended, so the list must be empty beforehand; the readJson methods see to
        // that by calling Clear first.
        pix << r;
    }
    return true;
}

QString TPixCobrancaRespondida::AsJSON() const
{
    return m_json.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(m_json).toJson(QJsonDocument::Compact));
}

bool TPixCobCompleta::readJson(const QByteArray &json)
{
    Clear();
    QJsonObject o;
    if (!lerComum(json, &o))
        return false;
    // Read through double because toInt covers only the int range, while the field is a qint64.
    expiracao = qint64(o.value(QStringLiteral("calendario")).toObject().value(QStringLiteral("expiracao")).toDouble());
    location = o.value(QStringLiteral("location")).toString();
    const QJsonObject valor = o.value(QStringLiteral("valor")).toObject();
    valorOriginal = valorPixNumero(valor.value(QStringLiteral("original")));
    // Only the number 1 sets the flag; the text "1" reads as 0 and leaves it false.
    modalidadeAlteracao = valor.value(QStringLiteral("modalidadeAlteracao")).toInt() == 1;
    return true;
}

} // namespace zepra::pix

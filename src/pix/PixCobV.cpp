/*
 * Converts due-date PIX charges, with their fine, interest and discount, to and from the JSON of
 * the PIX API. Each record builds or reads its own piece, and the charge nests the results:
 * TPixCobVSolicitada calls TPixCobVValor, which calls the modality records. Amounts, statuses and
 * the members shared with immediate charges go through the helpers and base record of PixCob.
 */
#include "PixCobV.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zepra::pix {

namespace {

QString data(const QDate &d) { return d.toString(Qt::ISODate); }

} // namespace

QJsonObject TPixModalidadeValor::toJson() const
{
    // Modality 0 is not filtered here; TPixCobVValor::toJson decides whether this object is sent
    // at all.
    return {{QStringLiteral("modalidade"), modalidade}, {QStringLiteral("valorPerc"), valorPixTexto(valorPerc)}};
}

void TPixModalidadeValor::fromJson(const QJsonObject &o)
{
    modalidade = o.value(QStringLiteral("modalidade")).toInt();
    valorPerc = valorPixNumero(o.value(QStringLiteral("valorPerc")));
}

QJsonObject TPixDesconto::toJson() const
{
    QJsonObject o{{QStringLiteral("modalidade"), modalidade}};
    // The two forms exclude each other: modality 1 with one entry of 5 sends a "descontoDataFixa"
    // list whose item has valorPerc "5.00", while modality 3 with 5 sends "valorPerc" directly and
    // ignores the list.
    if (modalidade == 1 || modalidade == 2) {
        QJsonArray datas;
        for (const TPixDescontoDataFixa &d : descontoDataFixa)
            datas.append(QJsonObject{{QStringLiteral("data"), data(d.data)},
                                     {QStringLiteral("valorPerc"), valorPixTexto(d.valorPerc)}});
        o.insert(QStringLiteral("descontoDataFixa"), datas);
    } else {
        o.insert(QStringLiteral("valorPerc"), valorPixTexto(valorPerc));
    }
    return o;
}

void TPixDesconto::fromJson(const QJsonObject &o)
{
    modalidade = o.value(QStringLiteral("modalidade")).toInt();
    valorPerc = valorPixNumero(o.value(QStringLiteral("valorPerc")));
    // Emptied first, since the loop appends and a second read would otherwise add to the old
    // entries.
    descontoDataFixa.clear();
    for (const QJsonValue &v : o.value(QStringLiteral("descontoDataFixa")).toArray()) {
        const QJsonObject d = v.toObject();
        descontoDataFixa << TPixDescontoDataFixa{QDate::fromString(d.value(QStringLiteral("data")).toString(), Qt::ISODate),
                                                 valorPixNumero(d.value(QStringLiteral("valorPerc")))};
    }
}

QJsonObject TPixCobVValor::toJson() const
{
    QJsonObject o{{QStringLiteral("original"), valorPixTexto(original)}};
    if (multa.modalidade > 0)
        o.insert(QStringLiteral("multa"), multa.toJson());
    if (juros.modalidade > 0)
        o.insert(QStringLiteral("juros"), juros.toJson());
    if (desconto.modalidade > 0)
        o.insert(QStringLiteral("desconto"), desconto.toJson());
    return o;
}

void TPixCobVValor::fromJson(const QJsonObject &o)
{
    original = valorPixNumero(o.value(QStringLiteral("original")));
    // A missing member arrives as an empty object, which sets modality and value back to 0, so
    // nothing from an earlier read survives.
    multa.fromJson(o.value(QStringLiteral("multa")).toObject());
    juros.fromJson(o.value(QStringLiteral("juros")).toObject());
    desconto.fromJson(o.value(QStringLiteral("desconto")).toObject());
}

QJsonObject TPixCobVSolicitada::toJson() const
{
    QJsonObject o;
    // Unlike in an immediate charge, the calendar is sent every time, even when the days after the
    // due date are 0.
    o.insert(QStringLiteral("calendario"),
             QJsonObject{{QStringLiteral("dataDeVencimento"), data(dataDeVencimento)},
                         {QStringLiteral("validadeAposVencimento"), validadeAposVencimento}});
    if (!devedor.IsEmpty())
        o.insert(QStringLiteral("devedor"), devedor.toJson());
    o.insert(QStringLiteral("valor"), valor.toJson());
    o.insert(QStringLiteral("chave"), chave);
    if (!solicitacaoPagador.isEmpty())
        o.insert(QStringLiteral("solicitacaoPagador"), solicitacaoPagador);
    return o;
}

QJsonObject TPixCobVRevisada::toJson() const
{
    QJsonObject o;
    // With no status chosen the revision is an empty object, which names no change.
    if (status != TPixStatusCobranca::stcNENHUM)
        o.insert(QStringLiteral("status"), statusCobrancaToString(status));
    return o;
}

bool TPixCobVCompleta::readJson(const QByteArray &json)
{
    // Has to come before lerComum, which appends the received payments to the list.
    Clear();
    QJsonObject o;
    if (!lerComum(json, &o))
        return false;
    const QJsonObject calendario = o.value(QStringLiteral("calendario")).toObject();
    dataDeVencimento = QDate::fromString(calendario.value(QStringLiteral("dataDeVencimento")).toString(), Qt::ISODate);
    validadeAposVencimento = calendario.value(QStringLiteral("validadeAposVencimento")).toInt();
    valor.fromJson(o.value(QStringLiteral("valor")).toObject());
    return true;
}

} // namespace zepra::pix

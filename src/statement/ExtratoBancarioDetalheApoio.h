#pragma once

// What the two files of ExtratoBancarioDetalhe share: small readings of
// values and rows, and the bank history as the rules read it.

#include "ExtratoBancarioDetalhe.h"

#include "src/platform/db/Database.h"
#include "src/platform/db/Field.h"
#include "src/platform/db/Query.h"

#include <QVariantMap>
#include <optional>

namespace zepra::statement {

namespace detalhe {

inline std::optional<int> inteiro(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    return int(value.toDouble());
}

inline bool nuloOuZero(const QVariant &value)
{
    return value.isNull() || value.toDouble() == 0;
}

// The first row of a statement with its parameters, as values by column name.
struct Linha {
    bool existe = false;
    QVariantMap valores;
    QVariant operator[](const QString &coluna) const { return valores.value(coluna.toUpper()); }
};

inline Linha primeiraLinha(db::Database &database, const QStringList &sql, const QVariantMap &params)
{
    db::Query query(database);
    query.sql() = sql;
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    query.open();
    Linha linha;
    if (query.isEmpty())
        return linha;
    linha.existe = true;
    for (db::Field *field : query.fields())
        linha.valores.insert(field->fieldName().toUpper(), field->value());
    return linha;
}

// The fields a history fills into its entry, besides its code.
inline constexpr const char *kPreenchidosPeloHistorico[] = {"DESCRICAO", "CODIGO_ESPECIE_MOVIMENTO", "DOCUMENTO",
                                                            "CODIGO_EMPENHO", "CODIGO_OBJETO_CUSTO"};

inline QVariant numero(const QVariant &value)
{
    return value.isNull() ? QVariant(QMetaType::fromType<double>()) : QVariant(value.toDouble());
}

} // namespace detalhe

struct ExtratoBancarioDetalhe::Historico {
    std::optional<int> gerarMovimentoBancario;
    std::optional<int> geraCreditoIndefinido;
    std::optional<int> permiteAlterarEspecie;
    QString especie;
    std::optional<int> permiteAlterarEmpenho;
    QVariant empenho;
    std::optional<int> permiteAlterarObjetoCusto;
    QVariant objetoCusto;
    QString descricao;
};

} // namespace zepra::statement

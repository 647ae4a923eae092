#pragma once

#include "StatementListFixture.h"
#include "src/platform/db/Field.h"
#include "src/platform/ui/UnhandledExceptions.h"
#include "src/statement/ExtratoBancarioDetalhe.h"

#include <vector>

inline void PrintTo(zepra::statement::ColunaItem coluna, std::ostream *os)
{
    *os << zepra::statement::campoDaColuna(coluna);
}

// A value as the tests compare it: nulls of any type alike, numbers by value.
inline QString valorDe(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("<null>");
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && value.typeId() != QMetaType::QString ? QString::number(number, 'f', 2) : value.toString();
}

// The editor's rules over the demo list: refusals, focus moves and lookups
// are recorded; the statement is saved as the editor base saves it.
class EditorRules : public StatementList {
protected:
    using ColunaItem = zepra::statement::ColunaItem;

    EditorRules()
    {
        detalhe = std::make_unique<zepra::statement::ExtratoBancarioDetalhe>(*list);
        detalhe->onRecusa = [this](const zepra::statement::RecusaItem &r) { recusas.push_back(r); };
        detalhe->onFoco = [this](ColunaItem c) { focos.push_back(c); };
        detalhe->gravaExtrato = [this] { gravaExtrato(); };
        detalhe->pesquisa = [this](const zepra::statement::PesquisaItem &p) {
            pesquisas.push_back(p);
            return resposta;
        };
    }

    void setPlano(int plano)
    {
        database.execute(QStringLiteral("UPDATE zepra.config_zepra SET plano_contas_unificado = %1").arg(plano));
    }

    // The list shows the account's November and the editor alters (or,
    // with novo, creates) a statement, as the editor base hands it over.
    void abre(double empresa, const QString &conta, double id)
    {
        showNovember(empresa, conta);
        list->B_LocalizaClick();
        ASSERT_TRUE(list->MainTable.locate("ID_EXTRATO_BANCARIO", id));
        list->MainTable.edit();
        detalhe->FormShow();
    }
    void novo(double empresa, const QString &conta)
    {
        showNovember(empresa, conta);
        list->MainTable.insert();
        detalhe->FormShow();
    }

    // The editor base's save: post, apply, commit, then back into edit.
    void gravaExtrato()
    {
        zepra::db::Query &main = list->MainTable;
        database.startTransaction();
        main.post();
        main.applyUpdates();
        database.commit();
        main.commitUpdates();
        main.edit();
    }

    zepra::db::Query &item() { return detalhe->Q_Item; }
    void set(const char *campo, const QVariant &valor) { item().fieldByName(campo).setValue(valor); }
    QVariant get(const char *campo) { return item().fieldByName(campo).value(); }
    // Puts entry id into edit through the Modify action.
    void modifica(double id)
    {
        ASSERT_TRUE(item().locate("ID_EXTRATO_BANCARIO_ITEM", id));
        detalhe->b_ModificaClick();
        ASSERT_EQ(item().state(), zepra::db::Query::State::Edit);
    }
    // The focus enters a column, the value is typed, the focus leaves.
    void digita(ColunaItem coluna, const char *campo, const QVariant &valor, ColunaItem proxima)
    {
        detalhe->colunaMudou(std::nullopt, coluna);
        set(campo, valor);
        detalhe->colunaMudou(coluna, proxima);
    }

    // A committed value of an entry, as another session reads it.
    QVariant gravado(double id, const QString &coluna)
    {
        zepra::db::Database other{"Leitura"};
        other.attach(testDb.openAnotherConnection());
        zepra::db::Query read(other);
        read.setSql("SELECT " + coluna + " FROM zepra_fin.extrato_bancario_item WHERE id_extrato_bancario_item = :id");
        read.setParam("id", id);
        read.open();
        return read.isEmpty() ? QVariant(QStringLiteral("<sem linha>")) : read.field(0).value();
    }

    QString ultimaRecusa() const { return recusas.empty() ? QString() : recusas.back().texto; }

    std::unique_ptr<zepra::statement::ExtratoBancarioDetalhe> detalhe;
    std::vector<zepra::statement::RecusaItem> recusas;
    std::vector<ColunaItem> focos;
    std::vector<zepra::statement::PesquisaItem> pesquisas;
    QVariant resposta;
};

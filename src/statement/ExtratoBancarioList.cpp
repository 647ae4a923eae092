/*
 * Holds the working state behind a list of bank statements: the company, the account, the period,
 * the command buttons and the queries that feed them. A typed account number is first marked as
 * pending in PesquisarConta. Leaving the edit or starting a search then resolves it to a key,
 * fills the labels and reopens MainTable for that key and period. Handlers on MainTable keep the
 * buttons in step with the current row and give new rows their starting values. The undo actions
 * call a server routine in a transaction and reload the list after success. Labels must be filled
 * before the list is read, because the button rules take the bank code from them.
 */
#include "ExtratoBancarioList.h"

#include "ExtratoBancarioSql.h"

#include "src/host/DatabaseRoutines.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Field.h"

#include <QRegularExpression>

namespace zepra::statement {

namespace {

// Used when the count found one account but the key lookup that follows returns null; the next
// text covers malformed numbers and a count of zero.
const QString kContaNaoEncontrada = QStringLiteral("Conta não encontrada! Por favor, verifique!");
const QString kContaNaoPertence =
    QStringLiteral("Conta não encontrada ou não pertence a esta empresa! Por favor, verifique!");
const QString kContaInativa =
    QStringLiteral("Conta corrente inativa: seus extratos podem ser consultados, mas não recebem lançamentos novos.");
const QString kExclusaoConcluida = QStringLiteral("Exclusão do extrato bancário concluído! ");
const QString kMoneyFormat = QStringLiteral("###,###,##0.00");

// Fixed notation without decimals keeps codes readable: 1234.0 gives "1234", and a long account
// number does not turn into exponent form. Null gives an empty string.
QString labelText(const QVariant &value)
{
    if (value.isNull())
        return {};
    // Codes and numbers come back as doubles from PostgreSQL numeric columns.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'f', 0);
    return value.toString();
}

} // namespace

// Prepares the queries and handlers but opens nothing; FormShow does the first reads.
ExtratoBancarioList::ExtratoBancarioList(db::Database &database)
    : Q_Empresa(database), MainTable(database), Q_Conta(database), Q_ExtratoBancario(database), m_database(database)
{
    const db::Dialect &dialect = database.dialect();
    Q_Empresa.sql() = empresaSql(dialect);
    Q_Empresa.declareFieldType(QStringLiteral("RAZAO_SOCIAL"), QMetaType::QString);
    Q_Empresa.declareFieldType(QStringLiteral("BLOQUEAR_ALTERACAO_EXTRATO_IMP"), QMetaType::LongLong);

    prepareMainTable(MainTable);
    prepareUpdMainTable(UPD_MainTable, dialect);
    MainTable.setCachedUpdates(true);
    MainTable.setUpdateObject(&UPD_MainTable);
    // The handlers capture this, so the object must stay where it was built; copying is deleted
    // for the class.
    MainTable.afterOpen = [this](db::Query &q) { MainTableAfterOpen(q); };
    MainTable.afterScroll = [this](db::Query &q) { MainTableAfterScroll(q); };
    MainTable.afterInsert = [this](db::Query &q) { MainTableAfterInsert(q); };

    Q_Conta.sql() = contaSql();
    Q_Conta.declareFieldType(QStringLiteral("CONTADIGITO"), QMetaType::QString);
    Q_ExtratoBancario.sql() = extratoBancarioSql();
}

ExtratoBancarioList::~ExtratoBancarioList() = default;

// Stores the rights without touching the buttons. noInsert takes effect the next time mostraConta
// runs and noDelete at the next row scroll, so set them before an account is chosen.
void ExtratoBancarioList::setDireitos(bool noInsert, bool noDelete)
{
    m_noInsert = noInsert;
    m_noDelete = noDelete;
}

void ExtratoBancarioList::FormShow()
{
    Q_Empresa.close();
    Q_Empresa.open();
    m_codigoEmpresa = host::EmpresaAtual(m_database);

    // The list yields no rows while no account is chosen.
    MainTable.close();
    // The nulls carry a type, so each parameter is still bound as a number or a date.
    MainTable.setParam(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), QVariant(QMetaType::fromType<double>()));
    MainTable.setParam(QStringLiteral("DATA_INICIAL"), QVariant(QMetaType::fromType<QDate>()));
    MainTable.setParam(QStringLiteral("DATA_FINAL"), QVariant(QMetaType::fromType<QDate>()));
    MainTable.open();

    // Set after the open above, because MainTable's handlers write to the same button states.
    m_botoes.novo = false;
    m_botoes.desfazerConciliacao = false;
    // One reading of the clock, so the period cannot straddle midnight.
    m_dataFinal = host::DataServidor(m_database).date();
    m_dataInicial = m_dataFinal.addDays(-1);
    HabilitaImportar(m_botoes.importar, false);
    PesquisarConta = false;
}

// An account number is looked up within a company, so the entry becomes pending again. The key and
// the list stay as they are until the next check.
void ExtratoBancarioList::setCodigoEmpresa(const QVariant &codigo)
{
    m_codigoEmpresa = codigo;
    PesquisarConta = true;
}

// Changes the edits' period without reading anything. The rows shown still belong to m_periodoLido
// until recarregar runs.
void ExtratoBancarioList::setPeriodo(const QDate &inicial, const QDate &final)
{
    m_dataInicial = inicial;
    m_dataFinal = final;
}

// The duplicate mark belonged to the previous text, so it is dropped. The account chosen earlier
// stays in force until the new text is checked.
void ExtratoBancarioList::Edit_ContaChange(const QString &texto)
{
    m_conta.Edit_Conta = texto;
    PesquisarConta = true;
    v_conta_duplicada = false;
}

// Forgets the chosen account and puts the labels back to "-". With limpaEdit false the typed text
// survives, so the user can correct it.
void ExtratoBancarioList::limpaConta(bool limpaEdit)
{
    Sequencial_Conta_Corrente = QVariant();
    m_contaAtiva = false;
    // Copied first, because replacing m_conta on the next line wipes the edit too.
    const QString edit = limpaEdit ? QString() : m_conta.Edit_Conta;
    m_conta = ContaExibida{};
    m_conta.Edit_Conta = edit;
    m_numeroEscolhido.clear();
    m_botoes.novo = false;
    HabilitaImportar(m_botoes.importar, false);
    // No statement of an account that is no longer chosen stays on the list,
    // where the row commands would still act on it.
    MainTable.close();
    // The row buttons are otherwise updated when MainTable opens or scrolls, so closing it needs
    // them cleared by hand.
    m_botoes.exclui = false;
    m_botoes.desfazerConciliacao = false;
}

// A null key still reopens Q_Conta, with a typed null as its parameter.
void ExtratoBancarioList::abreConta(const QVariant &sequencial)
{
    Q_Conta.close();
    Q_Conta.setParam(QStringLiteral("sequencial_conta_corrente"),
                     sequencial.isNull() ? QVariant(QMetaType::fromType<double>()) : QVariant(sequencial.toDouble()));
    Q_Conta.open();
}

// Expects Sequencial_Conta_Corrente to be set already. An account counts as active when Q_Conta
// returns a row for it; without a row the labels become empty strings, the typed number stays and
// the key is kept, so its statements can still be listed.
void ExtratoBancarioList::mostraConta()
{
    abreConta(Sequencial_Conta_Corrente);
    m_contaAtiva = !Q_Conta.isEmpty();
    auto text = [this](const char *column) {
        return Q_Conta.isEmpty() ? QString() : labelText(Q_Conta.fieldByName(QLatin1String(column)).value());
    };
    // Replaces the typed text with the stored number, so surrounding blanks disappear.
    if (m_contaAtiva)
        m_conta.Edit_Conta = text("numero_conta");
    m_conta.L_ContaCorrente = text("nome_conta");
    m_conta.L_Banco = text("codigo_banco");
    m_conta.L_BancoDescricao = text("nome_banco");
    m_conta.L_Agencia = text("codigo_agencia");
    m_conta.L_AgenciaDescricao = text("nome_agencia");
    // Left empty for an inactive account, which makes contaConfirmadaParaComando run the full
    // check when its number is retyped.
    m_numeroEscolhido = Q_Conta.isEmpty() ? QString() : text("numero_conta");
    PesquisarConta = false;
    // An inactive account is shown for its history only.
    m_botoes.novo = m_contaAtiva && !m_noInsert;
}

ValidacaoConta ExtratoBancarioList::Edit_ContaExit()
{
    if (!PesquisarConta)
        return {};
    // Cleared before the check, so a second exit without new typing returns Inalterada and runs no
    // query.
    PesquisarConta = false;
    ValidacaoConta resultado = validaConta();
    // A number that was not found leaves the former key in place, so that account's list is read
    // again. After a duplicate the key is also the former one, but the user has yet to pick an
    // account, so the reload waits for contaPesquisada.
    if (!Sequencial_Conta_Corrente.isNull() && resultado.resultado != ValidacaoConta::Resultado::Duplicada)
        recarregar();
    return resultado;
}

// Turns the typed text into an account key in two steps: count the company's accounts with that
// number, then fetch the key if there is exactly one. Zero, several or a database error each end
// differently for the account chosen before: it is kept in the first two cases and cleared in the
// last.
ValidacaoConta ExtratoBancarioList::validaConta()
{
    using R = ValidacaoConta::Resultado;
    const QString typed = m_conta.Edit_Conta;
    if (typed.isEmpty()) {
        limpaConta(true);
        return {R::Vazia, {}};
    }
    // The number column is numeric: text that is no number matches no account
    // (the server would refuse to compare it).
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,17}$"));
    // Trimming comes after the empty test on purpose: a single blank passes that test, becomes ""
    // here and fails the pattern, giving NaoEncontrada instead of Vazia. contaPesquisada relies on
    // this after a cancelled search.
    const QString numero = typed.trimmed();
    if (!digits.match(numero).hasMatch()) {
        m_conta.Edit_Conta.clear();
        m_botoes.novo = false;
        return {R::NaoEncontrada, kContaNaoPertence};
    }
    try {
        db::Query quantidade(m_database);
        quantidade.sql() = quantidadeContasSql();
        // A null company code converts to 0 here.
        quantidade.setParam(QStringLiteral("CODIGO_EMPRESA"), m_codigoEmpresa.toDouble());
        quantidade.setParam(QStringLiteral("NUMERO_CONTA"), numero);
        quantidade.open();
        const qint64 qtde = quantidade.fieldByName(QStringLiteral("QTDE")).asInteger();
        if (qtde == 1) {
            Sequencial_Conta_Corrente = host::BuscaValor(
                m_database, QStringLiteral("ZEPRA_FIN.CONTA_CORRENTE"), QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"),
                QStringLiteral("NUMERO_CONTA"),
                QStringLiteral("codigo_empresa = ") + db::quotedLiteral(labelText(m_codigoEmpresa.toDouble())),
                numero);
            // Count and key come from separate reads, so the row may be gone by the second one.
            // The typed text is kept in this case.
            if (Sequencial_Conta_Corrente.isNull()) {
                limpaConta(false);
                return {R::NaoEncontrada, kContaNaoEncontrada};
            }
            // The key is held as a double here and in contaPesquisada, matching the type of the
            // query parameters.
            Sequencial_Conta_Corrente = Sequencial_Conta_Corrente.toDouble();
            mostraConta();
            if (!m_contaAtiva)
                return {R::Inativa, kContaInativa};
            return {R::Encontrada, {}};
        }
        if (qtde == 0) {
            // The account chosen before stays chosen, with its labels and list.
            m_conta.Edit_Conta.clear();
            m_botoes.novo = false;
            return {R::NaoEncontrada, kContaNaoPertence};
        }
        // The flag makes pesquisaContaSql narrow the search to the typed number; contaPesquisada
        // then settles the key.
        v_conta_duplicada = true;
        return {R::Duplicada, {}};
    } catch (const db::DbError &error) {
        // Unlike a number that is not found, a failed lookup also drops the former account and
        // closes its list.
        limpaConta(true);
        return {R::Erro, error.message()};
    }
}

QStringList ExtratoBancarioList::pesquisaContaSql() const
{
    return statement::pesquisaContaSql(m_codigoEmpresa.toDouble(), v_conta_duplicada, m_conta.Edit_Conta.trimmed());
}

// Takes the key picked in the search without validating the number again. mostraConta must run
// before recarregar, since the button rules read the bank code it fills in.
void ExtratoBancarioList::contaPesquisada(const QVariant &sequencial)
{
    if (sequencial.isNull()) {
        limpaConta(true);
        // A blank, so that leaving the edit checks it and says why.
        m_conta.Edit_Conta = QStringLiteral(" ");
        PesquisarConta = true;
        return;
    }
    Sequencial_Conta_Corrente = sequencial.toDouble();
    v_conta_duplicada = false;
    mostraConta();
    recarregar();
}

// A pending entry goes through Edit_ContaExit, which reloads by itself, so the list is not read
// twice.
ValidacaoConta ExtratoBancarioList::B_LocalizaClick()
{
    if (PesquisarConta)
        return Edit_ContaExit();
    recarregar();
    return {};
}

// Reads the list for the chosen account and the period now in the edits. Without an account it
// returns and leaves MainTable untouched.
void ExtratoBancarioList::recarregar()
{
    if (Sequencial_Conta_Corrente.isNull())
        return;
    MainTable.close();
    MainTable.setParam(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), Sequencial_Conta_Corrente.toDouble());
    MainTable.setParam(QStringLiteral("DATA_INICIAL"), m_dataInicial);
    MainTable.setParam(QStringLiteral("DATA_FINAL"), m_dataFinal);
    MainTable.open();
    // Recorded after the open, so it names the period of rows that were really read.
    m_periodoLido = {m_dataInicial, m_dataFinal};
    // Comes after the open, so it is applied on top of what the MainTable handlers set.
    botoesAposRecarregar(m_botoes, !MainTable.isEmpty(), m_conta.L_Banco);
}

void ExtratoBancarioList::MainTableAfterOpen(db::Query &dataSet)
{
    for (const char *name : {"VALOR_DEBITO", "VALOR_CREDITO"}) {
        // A column absent from the result is skipped.
        if (db::Field *field = dataSet.findField(QLatin1String(name)))
            field->setDisplayFormat(kMoneyFormat);
    }
    // MainTableAfterScroll ignores an empty list, so without this the buttons would keep the state
    // of the last row shown before.
    if (dataSet.isEmpty()) {
        m_botoes.exclui = false;
        m_botoes.desfazerConciliacao = false;
    }
}

void ExtratoBancarioList::MainTableAfterScroll(db::Query &dataSet)
{
    // A row being inserted gets its SITUACAO and ORIGEM later, in MainTableAfterInsert, so there
    // is nothing to judge the buttons by yet.
    if (dataSet.isEmpty() || dataSet.state() == db::Query::State::Insert)
        return;
    botoesDaLinha(m_botoes, dataSet.fieldByName(QStringLiteral("SITUACAO")).asString(),
                  dataSet.fieldByName(QStringLiteral("ORIGEM")).asString(), m_noDelete, m_conta.L_Banco);
}

// Fills a new row from the chosen account and its labels, so an account must be shown before
// inserting. The id is drawn at once, even if the row is later given up. ORIGEM "M" marks it as
// manual, which keeps desfazerImportacao from acting on it.
void ExtratoBancarioList::MainTableAfterInsert(db::Query &dataSet)
{
    auto set = [&dataSet](const char *name, const QVariant &value) {
        dataSet.fieldByName(QLatin1String(name)).setValue(value);
    };
    set("ID_EXTRATO_BANCARIO", host::ProximoSequencial(m_database, QStringLiteral("ZEPRA_FIN.SQ_EXTRATO_BANCARIO")));
    set("SEQUENCIAL_CONTA_CORRENTE", Sequencial_Conta_Corrente);
    set("NUMERO_CONTA", m_conta.Edit_Conta);
    set("NOME_CONTA", m_conta.L_ContaCorrente);
    set("CODIGO_BANCO", m_conta.L_Banco);
    set("NOME_BANCO", m_conta.L_BancoDescricao);
    set("CODIGO_AGENCIA", m_conta.L_Agencia);
    set("NOME_AGENCIA", m_conta.L_AgenciaDescricao);
    set("SITUACAO", QStringLiteral("A"));
    set("ORIGEM", QStringLiteral("M"));
    // Yesterday by the server clock; the insert keeps the day only.
    set("DATA_MOVIMENTO", host::DataServidor(m_database).addDays(-1));
}

bool ExtratoBancarioList::contaConfirmadaParaComando(ValidacaoConta *validacao)
{
    if (!PesquisarConta)
        return true;
    // Compares text, not value. With 4711 chosen, " 4711 " is accepted without a query, while
    // "04711" goes through the full check and returns false even if it leads to the same account.
    if (!Sequencial_Conta_Corrente.isNull() && !m_numeroEscolhido.isEmpty()
        && m_conta.Edit_Conta.trimmed() == m_numeroEscolhido) {
        // Retyped as it was: the same account, its list as read.
        PesquisarConta = false;
        m_conta.Edit_Conta = m_numeroEscolhido;
        return true;
    }
    const ValidacaoConta resultado = Edit_ContaExit();
    if (validacao)
        *validacao = resultado;
    return false;
}

// Forces a fresh check even when nothing is pending, so the account's state is read again just
// before a statement is created. With an empty edit no check runs and validacao is left as it was.
bool ExtratoBancarioList::B_NovoPermitido(ValidacaoConta *validacao)
{
    if (!m_conta.Edit_Conta.isEmpty()) {
        PesquisarConta = true;
        const ValidacaoConta resultado = Edit_ContaExit();
        if (validacao)
            *validacao = resultado;
    }
    // The edit is tested as well as the key, because a number that was not found clears the edit
    // but keeps the former key. The button state adds the insert right and the active account.
    return !m_conta.Edit_Conta.trimmed().isEmpty() && !Sequencial_Conta_Corrente.isNull() && m_botoes.novo;
}

QString ExtratoBancarioList::perguntaDesfazerImportacao()
{
    // Without a current row the date is invalid and prints as nothing.
    const QDate dia = MainTable.isActive() && !MainTable.isEmpty()
                          ? MainTable.fieldByName(QStringLiteral("DATA_MOVIMENTO")).asDate()
                          : QDate();
    return QStringLiteral("Deseja desfazer a importação do arquivo de extrato bancário do dia : ")
           + dia.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" ?");
}

QString ExtratoBancarioList::perguntaDesfazerConciliacao()
{
    return QStringLiteral("Deseja desfazer a conciliação?");
}

namespace {

// Runs one server routine on the statement inside a transaction started
// here unless the host holds one, committing at the end; any failure rolls
// back, so nothing is left half done.
ResultadoAcao executaRotina(db::Database &database, const QString &rotina, double idExtrato)
{
    try {
        // A transaction the host already holds is joined, and it is also the one committed or
        // rolled back below, so the host's earlier work in it shares this outcome.
        if (!database.inTransaction())
            database.startTransaction();
        db::Query query(database);
        // The placeholder must carry the same name as the parameter set on the next line.
        query.setSql(database.dialect().routineStatement(rotina, {QStringLiteral(":id_extrato_bancario")}));
        query.setParam(QStringLiteral("id_extrato_bancario"), idExtrato);
        query.execSql();
        if (database.inTransaction())
            database.commit();
    } catch (const db::DbError &error) {
        // startTransaction itself may have failed, in which case there is nothing to roll back.
        if (database.inTransaction())
            database.rollback();
        return {false, error.message()};
    }
    return {true, {}};
}

} // namespace

// Acts on the current row of MainTable, so a pending account entry should go through
// contaConfirmadaParaComando first. A result with ok false and no message means that nothing ran.
ResultadoAcao ExtratoBancarioList::desfazerImportacao()
{
    if (!MainTable.isActive() || MainTable.isEmpty())
        return {};
    // Only an imported statement is removed as a whole; a manual one keeps
    // the entries a person typed.
    if (MainTable.fieldByName(QStringLiteral("ORIGEM")).asString() != QLatin1String("A"))
        return {};
    const double id = MainTable.fieldByName(QStringLiteral("ID_EXTRATO_BANCARIO")).asFloat();
    ResultadoAcao resultado =
        executaRotina(m_database, QStringLiteral("zepra_fin.pkg_extrato_bancario.exclui_extrato_bancario"), id);
    // On failure the list stays as read and the server's message is passed on.
    if (!resultado.ok)
        return resultado;
    resultado.mensagem = kExclusaoConcluida;
    // Uses the period now in the edits, which may differ from the one the removed row was listed
    // under.
    recarregar();
    return resultado;
}

// Runs for imported and manual statements alike. Success carries no message, so callers must look
// at ok.
ResultadoAcao ExtratoBancarioList::desfazerConciliacao()
{
    if (!MainTable.isActive() || MainTable.isEmpty())
        return {};
    const double id = MainTable.fieldByName(QStringLiteral("ID_EXTRATO_BANCARIO")).asFloat();
    ResultadoAcao resultado =
        executaRotina(m_database, QStringLiteral("zepra_fin.pkg_extrato_bancario_item.desfazer_conciliacao"), id);
    if (resultado.ok)
        recarregar();
    return resultado;
}

// Without a current row the query is still reopened, with a typed null as the id, so it does not
// keep the previous statement's data.
void ExtratoBancarioList::abreExtratoBancario()
{
    Q_ExtratoBancario.close();
    const QVariant id = MainTable.isActive() && !MainTable.isEmpty()
                            ? QVariant(MainTable.fieldByName(QStringLiteral("ID_EXTRATO_BANCARIO")).asFloat())
                            : QVariant(QMetaType::fromType<double>());
    Q_ExtratoBancario.setParam(QStringLiteral("id_extrato_bancario"), id);
    Q_ExtratoBancario.open();
}

} // namespace zepra::statement

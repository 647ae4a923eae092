/*
 * Stages the transactions of an OFX file by reading its bytes twice. The first pass checks
 * species, sizes and the bank code, adds up the debit and credit totals and finds the file's
 * account in the registry; it stages nothing. The second pass reads the same bytes again and hands
 * over one row per transaction of the period, each carrying the totals and account found before.
 * It depends on the members the first pass filled, so it must follow a first pass that gave no
 * message, with the same context and period.
 */
#include "OfxImport.h"

#include "ImportSql.h"
#include "StagingLimits.h"

#include "src/host/TextRoutines.h"
#include "src/import/readers/FileValue.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Dialect.h"
#include "src/platform/db/PreparedStatement.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>
#include <utility>

namespace zepra::import {

namespace {

// The day of a transaction without DTPOSTED: the zero date of the ERP's
// platform, which lies within the whole-file period.
const QDate kZeroDate(1899, 12, 30);

// A text the ERP converts to a number (blanks around it allowed).
std::optional<double> toNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?[0-9]+([.,][0-9]+)?\\s*$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    QString plain = text.trimmed();
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    return plain.toDouble();
}

// A one-character field where a lone blank means none.
std::optional<QString> digitOrNull(const std::optional<QString> &digit)
{
    if (!digit || host::TrimEspacos(*digit).isEmpty())
        return std::nullopt;
    return digit;
}

QDate dayOf(const TOFXItem &item)
{
    // The whole-file period starts in 1890 and so takes in undated transactions; a chosen period
    // leaves them out unless it reaches back to 30/12/1899. Both passes must use this day, or they
    // would select different transactions.
    return item.MovDate.isNull() ? kZeroDate : item.MovDate;
}

// The columns of a transaction's row that come from the transaction itself.
void fillEntry(StagingRow &row, const TOFXItem &item)
{
    row.line = item.Line;
    row.dataLancamento = dayOf(item);
    // The sign is dropped here; the direction of the movement is left to the row's tipo, which
    // secondPass looks up from the species code.
    row.valor = OfxImport::especie(item, true).valor.abs();
    row.historico = host::TrimEspacos(item.Desc.toUpper());
    // The cut to 80 characters comes before the trim. A document that is empty or blank after both
    // steps gives way to the transaction's ID, which is not cut, so its length is left to
    // checkEntryTexts.
    QString documento = host::TrimEspacos(item.Document.left(80));
    if (documento.isEmpty())
        documento = host::TrimEspacos(item.ID);
    row.numeroDocumento = documento;
}

// What fillEntry set, against the staging columns; the account is checked
// once for the file.
std::optional<ImportMessage> checkEntryTexts(const StagingRow &row)
{
    // Only the first value that does not fit is reported, in the order amount, history, document
    // number.
    if (auto m = StagingLimits::checkMoney(row.line, QStringLiteral("valor"), row.valor))
        return m;
    if (auto m = StagingLimits::checkText(row.line, QStringLiteral("historico"), row.historico,
                                          StagingLimits::kHistorico))
        return m;
    return StagingLimits::checkText(row.line, QStringLiteral("numero_documento"), row.numeroDocumento,
                                    StagingLimits::kNumeroDocumento);
}

QString notANumber(const QString &accountId)
{
    return QStringLiteral("A conta do arquivo OFX (ACCTID %1) não é um número válido.")
        .arg(quoteFileValue(accountId));
}

} // namespace

OfxImport::OfxImport(db::Database &database) : m_database(database) {}

ValidationTexts OfxImport::validationTexts(const ImportRunContext &context) const
{
    return ValidationTexts::forBank(context.bankCodeText);
}

ImportMessage OfxImport::noDataMessage(int rowsStaged) const
{
    // With no row staged, the period held no transaction. Rows that were staged and still led here
    // point to the file's structure instead.
    if (rowsStaged == 0)
        return noDataForPeriod();
    return ImportMessage::error(QStringLiteral("Estrutura do Arquivo inválida! "));
}

OfxImport::FormatoConta OfxImport::formatoConta(db::Database &database, double sequencialContaCorrente)
{
    // An account that is not registered gives no row, and the defaults of FormatoConta stand. The
    // COALESCE covers the other case, a registered account whose memo position is null.
    FormatoConta formato;
    db::forEachRow(database,
                   QStringLiteral("SELECT C.FORMATO_CONTA_ARQUIVO_OFX,\n"
                                  "       COALESCE(C.POSICAO_FINAL_TAG_MEMO_OFX, 0) POSICAO_FINAL_TAG_MEMO_OFX\n"
                                  "  FROM ZEPRA_FIN.CONTA_CORRENTE C\n"
                                  " WHERE C.SEQUENCIAL_CONTA_CORRENTE = CAST(:SEQUENCIAL_CONTA_CORRENTE AS NUMERIC)"),
                   {{QStringLiteral("sequencial_conta_corrente"), sequencialContaCorrente}},
                   [&formato](const QSqlQuery &row) {
                       formato.formato = row.value(0).toString();
                       formato.posFinalMemo = int(row.value(1).toDouble());
                   });
    return formato;
}

OfxImport::Especie OfxImport::especie(const TOFXItem &item, bool forWriting)
{
    // Only the first three letters of the type count. OTH and XFE say nothing of direction, so the
    // sign decides: OTH with -50 becomes DEB with 50, OTH with 50 becomes CRE with 50, and zero
    // counts as DEB. Other codes keep their signed value.
    Especie e{item.MovType.left(3), item.Value};
    if (e.codigo == QLatin1String("OTH") || e.codigo == QLatin1String("XFE")) {
        e.codigo = e.valor > Money() ? QStringLiteral("CRE") : QStringLiteral("DEB");
        e.valor = e.valor.abs();
    }
    // Only the written form tells a positive check apart, so a CHE of 80 is totalled under CHE but
    // staged under CH. A negative check stays CHE in both.
    if (forWriting && e.codigo == QLatin1String("CHE") && e.valor > Money())
        e.codigo = QStringLiteral("CH");
    return e;
}

std::optional<QString> OfxImport::tipoEspecie(const QString &codigo)
{
    // Misses are cached as well, so a code that is not registered costs one query per run. The
    // nullopt means "not registered"; a registered code whose TIPO is null gives an empty text
    // instead and passes as registered.
    const auto cached = m_tipos.constFind(codigo);
    if (cached != m_tipos.constEnd())
        return *cached;
    std::optional<QString> tipo;
    db::forEachRow(m_database,
                   QStringLiteral("SELECT TIPO FROM ZEPRA_FIN.ESPECIE_MOVIMENTO"
                                  " WHERE CODIGO_ESPECIE_MOVIMENTO = :CODIGO_ESPECIE_MOVIMENTO"),
                   {{QStringLiteral("codigo_especie_movimento"), codigo}},
                   [&tipo](const QSqlQuery &row) { tipo = row.value(0).toString(); });
    m_tipos.insert(codigo, tipo);
    return tipo;
}

std::optional<OfxImport::AccountKey>
OfxImport::splitAccountId(const QString &accountId, double banco,
                          const std::function<std::optional<double>(const QString &, const QString &)> &preLookup)
{
    // The separators are tried in a fixed order, dash first. "1234-5" gives account 1234 and digit
    // 5; "0123/4567" gives agency 0123 and account 4567. With both, as in "12/345-6", the dash
    // wins, the part before it is not a number, and the whole split fails with nullopt.
    AccountKey key;
    const qsizetype dash = accountId.indexOf(QLatin1Char('-'));
    const qsizetype slash = accountId.indexOf(QLatin1Char('/'));
    if (dash >= 0) {
        const std::optional<double> numero = toNumber(accountId.left(dash));
        if (!numero)
            return std::nullopt;
        key.numeroConta = *numero;
        // No agency text is set in this branch, so it is bound as null and the joined forms 3 and
        // 4 of the account query cannot match.
        key.digitoConta = host::TrimEspacos(accountId.mid(dash + 1));
    } else if (slash >= 0) {
        const std::optional<double> numero = toNumber(accountId.mid(slash + 1));
        if (!numero)
            return std::nullopt;
        key.agenciaConta = accountId.left(slash);
        key.numeroConta = *numero;
    } else if (banco == 748 && (accountId.size() == 16 || accountId.size() == 17)) {
        // Sicredi joins a 4-digit agency, a 12-digit account and its digit.
        const QString padded = host::ZerosEsquerda(host::TrimEspacos(accountId), 17);
        // The offsets count on 17 characters, hence the padding of a 16-character text.
        // "01230000000456789" splits into agency 0123, account 45678 and digit 9.
        const std::optional<double> numero = toNumber(padded.mid(4, 12));
        if (!numero)
            return std::nullopt;
        key.agenciaConta = padded.left(4);
        key.numeroConta = *numero;
        key.digitoConta = padded.mid(16, 1);
    } else {
        // The whole text is kept because it may be agency and account joined, which forms 3 and 4
        // of the account query compare with the registry.
        key.agenciaConta = accountId;
        // Some banks send the account with its digit and no separator: the
        // registry says which of the two readings is the account number.
        const QString withoutLast = accountId.left(accountId.size() - 1);
        // For "123456" the registry is asked about both 123456 and 12345, and the number it knows
        // wins. Without a match, or without a lookup function, the whole text is taken as the
        // account number and must be numeric.
        if (const std::optional<double> found = preLookup ? preLookup(accountId, withoutLast) : std::nullopt) {
            key.numeroConta = *found;
        } else {
            const std::optional<double> numero = toNumber(accountId);
            if (!numero)
                return std::nullopt;
            key.numeroConta = *numero;
        }
    }
    return key;
}

std::optional<double> OfxImport::contaPreLookup(const QString &conta1, const QString &conta2)
{
    // Texts that are not numbers match no account number.
    const std::optional<double> first = toNumber(conta1);
    // The shortened text can be a number when the full one is not: "12345X" gives no first number
    // but 12345 as the second. The missing one is bound as null, which equals no account number.
    const std::optional<double> second = toNumber(conta2);
    if (!first && !second)
        return std::nullopt;
    std::optional<double> numero;
    db::forEachRow(m_database,
                   QStringLiteral("SELECT cc.numero_conta\n"
                                  "  FROM zepra_fin.conta_corrente cc\n"
                                  "  JOIN zepra_fin.agencia ag ON ag.sequencial_agencia = cc.sequencial_agencia\n"
                                  " WHERE cc.numero_conta = CAST(:CONTA1 AS NUMERIC)\n"
                                  "    OR cc.numero_conta = CAST(:CONTA2 AS NUMERIC)\n"
                                  " ORDER BY cc.sequencial_conta_corrente"),
                   {{QStringLiteral("conta1"), numberValue(first)}, {QStringLiteral("conta2"), numberValue(second)}},
                   [&numero](const QSqlQuery &row) {
                       // Rows come in order of sequencial_conta_corrente and the callback sees
                       // every one, so this test keeps the first number and ignores the rest.
                       if (!numero)
                           numero = numberOf(row.value(0));
                   });
    return numero;
}

std::optional<ImportMessage> OfxImport::identifyAccount(const ImportRunContext &context)
{
    const QString accountId = m_values.AccountID;
    const std::optional<AccountKey> key = splitAccountId(
        accountId, m_banco, [this](const QString &a, const QString &b) { return contaPreLookup(a, b); });
    if (!key)
        return ImportMessage::error(notANumber(accountId));

    // The file's own number and digit go in first and stay if the query below finds nothing; the
    // agency then remains empty.
    m_account = Account();
    m_account.conta = key->numeroConta;
    m_account.digitoConta = digitOrNull(key->digitoConta);

    // The four ways banks write the account, from the most exact; the first
    // row found is the account.
    const db::Dialect &dialect = m_database.dialect();
    const QString soNumero = dialect.routineName(QStringLiteral("zepra.so_numero"));
    auto text = [](const char *column) {
        return QStringLiteral("CAST(%1 AS VARCHAR(20))").arg(QLatin1String(column));
    };
    // Bank 0 matches accounts of every bank. That is the value m_banco gets when neither the file
    // nor the dialog gives a usable code.
    const QString from = QStringLiteral(
        "  FROM zepra_fin.conta_corrente c\n"
        "  JOIN zepra_fin.agencia a ON a.sequencial_agencia = c.sequencial_agencia\n"
        " WHERE (a.codigo_banco = CAST(:codigo_banco AS NUMERIC) OR CAST(:codigo_banco AS NUMERIC) = 0)\n");
    const QString columns = QStringLiteral("a.codigo_agencia, a.digito, c.digito digito_conta, c.numero_conta");
    // A null agency switches the agency test off, which is why an agency of 0 in the context is
    // turned into null before it is bound.
    const QString byNumber = QStringLiteral(
        "   AND c.numero_conta = CAST(:numero_conta AS NUMERIC)\n"
        "   AND (c.sequencial_agencia = CAST(:sequencial_agencia AS NUMERIC)\n"
        "        OR CAST(:sequencial_agencia AS NUMERIC) IS NULL)\n");
    const QString agencia = text("a.codigo_agencia");
    const QString conta = text("c.numero_conta");
    // The four forms run as one query and can return the same account several times. Sorting by
    // forma puts the most exact match first, and the agency code and account number settle the
    // order within a form.
    const QString sql =
        QStringLiteral("SELECT codigo_agencia, digito, digito_conta, numero_conta FROM (\n")
        // 1. account and digit
        + QStringLiteral("SELECT 1 forma, ") + columns + QLatin1Char('\n') + from + byNumber
        + QStringLiteral("   AND COALESCE(c.digito, '0') =\n"
                         "       COALESCE(NULLIF(TRIM(CAST(:digito_conta AS VARCHAR(20))), ''), '0')\n")
        // 2. banks that send no account digit
        + QStringLiteral("UNION ALL\nSELECT 2 forma, ") + columns + QLatin1Char('\n') + from + byNumber
        // 3. agency and account joined, with two-character digits
        + QStringLiteral("UNION ALL\nSELECT 3 forma, ") + columns + QLatin1Char('\n') + from
        + QStringLiteral("   AND %1(%2 || COALESCE(a.digito, '00') || %3 || COALESCE(c.digito, '00'))\n"
                         "       = CAST(:agencia_conta AS VARCHAR(40))\n")
              .arg(soNumero, agencia, conta)
        // 4. agency and account joined
        + QStringLiteral("UNION ALL\nSELECT 4 forma, ") + columns + QLatin1Char('\n') + from
        + QStringLiteral("   AND (%1(%2 || %3 || COALESCE(c.digito, '00')) = CAST(:agencia_conta AS VARCHAR(40))\n"
                         "        OR %1(%2 || COALESCE(a.digito, '0') || %3 || COALESCE(c.digito, '00'))\n"
                         "           = CAST(:agencia_conta AS VARCHAR(40)))\n")
              .arg(soNumero, agencia, conta)
        + QStringLiteral(") T\n ORDER BY forma, codigo_agencia, numero_conta");

    const std::optional<double> sequencialAgencia =
        context.sequencial_agencia != 0 ? std::optional<double>(context.sequencial_agencia) : std::nullopt;
    bool found = false;
    db::forEachRow(m_database, sql,
                   {{QStringLiteral("codigo_banco"), m_banco},
                    {QStringLiteral("numero_conta"), key->numeroConta},
                    {QStringLiteral("digito_conta"), textValue(key->digitoConta)},
                    {QStringLiteral("sequencial_agencia"), numberValue(sequencialAgencia)},
                    {QStringLiteral("agencia_conta"), textValue(key->agenciaConta)}},
                   [this, &found](const QSqlQuery &row) {
                       if (found)
                           return;
                       // The registry's values replace those read from the file. This matters most
                       // for the joined forms, where the number taken from the file may still
                       // contain the agency.
                       found = true;
                       m_account.agencia = numberOf(row.value(0));
                       m_account.digitoAgencia = textOf(row.value(1));
                       m_account.digitoConta = textOf(row.value(2));
                       m_account.conta = numberOf(row.value(3)).value_or(0);
                   });

    // The account as the rows will carry it, after the mask and the rules.
    StatementEntry staged;
    // Uses the same fillAccount as secondPass, so what is measured against the column limits is
    // exactly what the rows will hold.
    fillAccount(staged);
    return StagingLimits::checkAccount(m_values.AccountIDLine, staged);
}

void OfxImport::fillAccount(StatementEntry &entry) const
{
    entry.banco = m_banco;
    entry.agencia = m_account.agencia;
    entry.digitoAgencia = digitOrNull(m_account.digitoAgencia);
    entry.conta = m_account.conta;
    entry.digitoConta = digitOrNull(m_account.digitoConta);
}

std::optional<ImportMessage> OfxImport::checkEspecie(const TOFXItem &item)
{
    // The total is chosen by the species as read, not as written, so a positive check counts by
    // the type of CHE. A type other than C or D enters neither total.
    const Especie e = especie(item, false);
    const std::optional<QString> tipo = tipoEspecie(e.codigo);
    if (!tipo)
        return ImportMessage::error(QStringLiteral("A Espécie de Movimento ") + e.codigo
                                    + QStringLiteral(" não foi Cadastrada. Por favor, verifique!"));
    if (*tipo == QLatin1String("C"))
        m_totalCredito += e.valor;
    else if (*tipo == QLatin1String("D"))
        m_totalDebito += e.valor;
    // A positive check is written as "CH": refuse it here too rather
    // than stage a row whose type nothing decides.
    const Especie written = especie(item, true);
    // When the two codes are equal the lookup above has already answered. Otherwise this call also
    // puts the written code in the cache, where secondPass finds it.
    if (written.codigo != e.codigo && !tipoEspecie(written.codigo))
        return ImportMessage::error(QStringLiteral("A Espécie de Movimento ") + written.codigo
                                    + QStringLiteral(" não foi Cadastrada. Por favor, verifique!"));
    return std::nullopt;
}

std::optional<ImportMessage> OfxImport::firstPass(const ImportRunContext &context, const ImportPeriod &period)
{
    // Everything a former run left behind is cleared, the cached species included, so that changes
    // in the registry are seen and the totals start from zero.
    m_tipos.clear();
    m_totalDebito = Money();
    m_totalCredito = Money();
    m_account = Account();
    m_values = TOFXValues();

    m_formato = formatoConta(m_database, context.Sequencial_Conta_Corrente);
    // The species are checked as the transactions are read; the first one
    // not registered is told once the read is known to be whole, as a read
    // failure and the bank code come first.
    bool any = false;
    std::optional<ImportMessage> unregistered;
    std::optional<ImportMessage> oversized; // the first transaction too large for the staging table
    // Whether "<OFX>" was met does not matter: a file without it has no
    // transactions and ends with "no data".
    const TOFXStatement read = TYMOFXReader::Read(context.fileBytes, m_formato.formato, m_formato.posFinalMemo,
                                                  [&](const TOFXItem &item) {
                                                      // After the first species that is not registered the
                                                      // rest is skipped. The totals stay incomplete, which
                                                      // does no harm because the run ends with that
                                                      // message before using them.
                                                      if (unregistered || !period.contains(dayOf(item)))
                                                          return;
                                                      any = true;
                                                      unregistered = checkEspecie(item);
                                                      if (!oversized) {
                                                          // A scratch row filled by the same function as the
                                                          // staged ones, so a value too large is found before
                                                          // any row is staged.
                                                          StagingRow row;
                                                          fillEntry(row, item);
                                                          oversized = checkEntryTexts(row);
                                                      }
                                                  });
    if (read.result.failed())
        return ImportMessage::error(read.result.message);
    // Kept for identifyAccount, which needs the account ID and the line it stands on.
    m_values = read;

    // A bank code in the file goes before the one in the dialog: 0 in the file and "237" in the
    // dialog give 237. A dialog text that is not a number gives 0.
    m_banco = m_values.BankID != 0 ? double(m_values.BankID) : context.bankCodeText.trimmed().toDouble();
    if (auto tooLarge = StagingLimits::checkNumber(m_values.BankIDLine, QStringLiteral("banco"), m_banco,
                                                   StagingLimits::kBanco))
        return tooLarge;
    if (unregistered)
        return unregistered;
    if (oversized)
        return oversized;
    // The totals repeat on every staged row, so they are checked once here, in the same form
    // secondPass writes them.
    StagingRow fileValues;
    fileValues.totalDebito = m_totalDebito.abs();
    fileValues.totalCredito = m_totalCredito;
    if (auto tooLarge = StagingLimits::checkFileValues(fileValues, 0, 0))
        return tooLarge;

    // The file names one account: identified once for all its rows.
    if (any)
        return identifyAccount(context);
    // With no transaction in the period the account is not looked up, so a bad account ID cannot
    // hide the "no data" ending.
    return std::nullopt;
}

void OfxImport::secondPass(const ImportRunContext &context, const ImportPeriod &period, const Stage &stage)
{
    // One row serves the whole pass. Account and totals are set once, and fillEntry and tipo
    // overwrite the rest for each transaction, so any new per-transaction column must be set on
    // every call or it keeps the previous value.
    StagingRow row;
    fillAccount(row);
    row.saldoInicial = Money();
    row.totalDebito = m_totalDebito.abs();
    row.totalCredito = m_totalCredito;
    TYMOFXReader::Read(context.fileBytes, m_formato.formato, m_formato.posFinalMemo, [&](const TOFXItem &item) {
        const QDate day = dayOf(item);
        if (!period.contains(day))
            return;
        fillEntry(row, item);
        // The first pass has already looked up the written code of every transaction in the
        // period, so the answer comes from the cache and the empty fallback is not expected to
        // apply.
        row.tipo = tipoEspecie(especie(item, true).codigo).value_or(QString());
        stage(row);
    });
}

} // namespace zepra::import

#pragma once

#include "ImportFormat.h"

#include "src/import/readers/YMOFXReader.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>

namespace zepra::db {
class Database;
}

namespace zepra::import {

// The OFX statement import, the ERP's unit U_ExtratoBancarioImportacaoOFX,
// over the pure reader TYMOFXReader. The first pass reads the file with the
// account's OFX settings, checks that every movement species of the period
// is registered, sums the totals and identifies the account once (the file
// names one account); the second pass reads it again and stages one row per
// transaction of the period. Both read the run's bytes; no pass keeps the
// transactions.
class OfxImport : public ImportFormat {
public:
    explicit OfxImport(db::Database &database);

    QString sqlTag() const override { return {}; }
    // Every staged row commits on the server the ERP ran on.
    bool stagingCommits() const override { return true; }
    ValidationTexts validationTexts(const ImportRunContext &context) const override;
    bool cutsErrorDocument() const override { return true; }
    bool cancelsOnReconciledDays() const override { return true; }

    std::optional<ImportMessage> firstPass(const ImportRunContext &context, const ImportPeriod &period) override;
    void secondPass(const ImportRunContext &context, const ImportPeriod &period, const Stage &stage) override;

    // Nothing staged: no data for the period; staged rows that all left the
    // classification: the file's structure is not what the import expects.
    ImportMessage noDataMessage(int rowsStaged) const override;

    // The account's OFX settings (Q_FormatoConta).
    struct FormatoConta {
        QString formato;      // account format mask, empty for none
        int posFinalMemo = 0; // where a MEMO without closing tag ends, 0 for none
    };
    static FormatoConta formatoConta(db::Database &database, double sequencialContaCorrente);

    // The movement species code and amount of a transaction: the first three
    // letters of its type; OTHER and XFER by the amount's sign. forWriting
    // adds the second pass's rule: a check with a positive amount is "CH".
    struct Especie {
        QString codigo;
        Money valor;
    };
    static Especie especie(const TOFXItem &item, bool forWriting);

    // How the file's ACCTID is taken apart before the registry lookup.
    struct AccountKey {
        QString agenciaConta; // agency and account joined, empty for none
        double numeroConta = 0;
        QString digitoConta;
    };
    // nullopt when the number part is not a number. preLookup gives the
    // registry's account number for the whole value or the value without its
    // last character (plain values outside the bank 748 rule).
    static std::optional<AccountKey>
    splitAccountId(const QString &accountId, double banco,
                   const std::function<std::optional<double>(const QString &, const QString &)> &preLookup);

    // The registry account the row is staged under.
    struct Account {
        std::optional<double> agencia;
        std::optional<QString> digitoAgencia;
        double conta = 0;
        std::optional<QString> digitoConta;
    };

    // Values of the last first pass, for diagnostics and tests.
    double banco() const { return m_banco; }
    Money totalDebito() const { return m_totalDebito; }
    Money totalCredito() const { return m_totalCredito; }
    const Account &account() const { return m_account; }
    const TOFXValues &fileValues() const { return m_values; }

private:
    std::optional<QString> tipoEspecie(const QString &codigo);
    std::optional<ImportMessage> checkEspecie(const TOFXItem &item);
    std::optional<double> contaPreLookup(const QString &conta1, const QString &conta2);
    std::optional<ImportMessage> identifyAccount(const ImportRunContext &context);
    // The bank and account every row of the file carries, as staged.
    void fillAccount(StatementEntry &entry) const;

    db::Database &m_database;
    TOFXValues m_values; // of the first pass's read
    FormatoConta m_formato;
    QHash<QString, std::optional<QString>> m_tipos; // species looked up in this run
    double m_banco = 0;
    Money m_totalDebito;
    Money m_totalCredito;
    Account m_account;
};

} // namespace zepra::import

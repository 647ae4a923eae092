#pragma once

#include "Classification.h"
#include "StagingRow.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace zepra::import {

// What the validation texts of a format say about its bank.
struct ValidationTexts {
    // Rows of another bank raise kind "B" (the CNAB 240 variants of a fixed bank).
    std::optional<double> bankCode;
    QString bankCodeSolution;
    // The endings of the solutions of orders 5 and 7.
    QString historyBankText;
    QString speciesBankText;

    // " e Banco " + code + ". " for both, no bank check: every format but the
    // fixed-bank CNAB 240 variants, and the review's validation.
    static ValidationTexts forBank(const QString &bankCodeText);
};

// The checks of the validation pass, in their order, for one classified row;
// each true check gives one error row. Pure: the run writes the rows.
class Validation {
public:
    Validation(ValidationTexts texts, double sequencialContaCorrente);

    std::vector<ErrorRow> check(const ClassifiedRow &row) const;

    // The kept rows check() may find wrong, as a condition on the kept
    // classification: every other row passes every check, and reading all
    // of them back cost more than the rest of the validation. Never narrower
    // than check(): keep the two together.
    struct RowCondition {
        QString sql;
        QHash<QString, QVariant> params;
    };
    RowCondition suspects() const;

    // The error row for an account that already has a statement on the last
    // staged day; day, account and document come from the last classified row.
    static ErrorRow existingStatement(const ClassifiedRow &lastRow);

private:
    ValidationTexts m_texts;
    double m_sequencialContaCorrente;
};

} // namespace zepra::import

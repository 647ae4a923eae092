#pragma once

#include "src/import/readers/CnabStatementLayout.h"

#include <QString>

#include <optional>

namespace zepra::import {

// What a fixed-width importer needs besides the read entries: the per-format
// texts and switches of its staging and validation statements. The readers
// know nothing of them.
struct FixedWidthImportRules {
    QString sqlTag;              // comment body for its statements, empty for none
    bool insertCommits = false;  // the staging insert block ends with "commit;"
    std::optional<int> bankCode; // rows of another bank raise kind "B"
    QString bankCodeSolution;    // solution of that inconsistency
    // Endings of the solutions of validation orders 5 and 7; "%1" stands for
    // the bank code text the import dialog passes.
    QString historyBankText;
    QString speciesBankText;

    QString solutionBankText(int order, const QString &bankCodeText) const;

    // The rules of each CNAB 240 variant and of the TXT layout.
    static const FixedWidthImportRules &cnab(CnabVariant variant);
    static const FixedWidthImportRules &txt();
};

} // namespace zepra::import

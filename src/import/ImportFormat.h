#pragma once

#include "ImportMessage.h"
#include "ImportRunContext.h"
#include "StagingRow.h"
#include "Validation.h"

#include "src/import/readers/StatedBalances.h"

#include <QList>

#include <QString>
#include <functional>
#include <optional>

namespace zepra::import {

// What a statement format gives the one run skeleton (ImportRun): its two
// passes over the file and its texts. Everything else is common.
class ImportFormat {
public:
    using Stage = std::function<void(const StagingRow &)>;

    virtual ~ImportFormat() = default;

    // The comment body of the format's staging statements ("PRG# 26216"),
    // empty for none.
    virtual QString sqlTag() const = 0;
    // The bank check and the bank texts of the validation.
    virtual ValidationTexts validationTexts(const ImportRunContext &context) const = 0;
    // The format's staging insert commits each row, so staged rows outlive
    // a rollback of the run.
    virtual bool stagingCommits() const = 0;
    // The OFX import's error rows cut the document to the column's 80 characters.
    virtual bool cutsErrorDocument() const { return false; }
    // The OFX import cancels a run that holds reconciled days.
    virtual bool cancelsOnReconciledDays() const { return false; }

    // The structure check and the file-level values, before the staging
    // tables are touched. A message stops the run, rolled back.
    virtual std::optional<ImportMessage> firstPass(const ImportRunContext &context, const ImportPeriod &period) = 0;
    // One staging row per entry of the period, handed to stage in file order.
    virtual void secondPass(const ImportRunContext &context, const ImportPeriod &period, const Stage &stage) = 0;

    // The balances the file states, from the last first pass; none by default.
    virtual QList<StatedBalances> statedBalances() const { return {}; }

    // The message when nothing survives the classification: nothing in the
    // period, or entries read and none classified.
    virtual ImportMessage noDataMessage(int rowsStaged) const;

    static ImportMessage noDataForPeriod();
    static ImportMessage noneClassified(int rowsStaged);
};

} // namespace zepra::import

#pragma once

#include "FixedWidthImportRules.h"
#include "ImportFormat.h"

#include "src/import/readers/FixedWidthTokenizer.h"

#include <QByteArrayView>

namespace zepra::import {

// The importers of the fixed-width layouts (CNAB 240 and TXT) over their
// pure readers: the first pass reads the run's bytes (structure check and
// file values) keeping no entry, the second reads them again and hands over
// the entries of the period as they are read.
class FixedWidthImport : public ImportFormat {
public:
    QString sqlTag() const override { return rules().sqlTag; }
    bool stagingCommits() const override { return rules().insertCommits; }
    ValidationTexts validationTexts(const ImportRunContext &context) const override;

    std::optional<ImportMessage> firstPass(const ImportRunContext &context, const ImportPeriod &period) override;
    void secondPass(const ImportRunContext &context, const ImportPeriod &period, const Stage &stage) override;

    QList<StatedBalances> statedBalances() const override { return m_statement.balances; }

    // Where the last first pass stopped, for diagnostics (line and field).
    const std::optional<ReadError> &readError() const { return m_readError; }

protected:
    virtual const FixedWidthImportRules &rules() const = 0;
    virtual FixedWidthReadResult read(QByteArrayView bytes, const EntrySink &onEntry) const = 0;

private:
    FixedWidthStatement m_statement; // the file values; no entries
    std::optional<ReadError> m_readError;
};

} // namespace zepra::import

#pragma once

#include "FixedWidthImport.h"

#include "src/import/readers/TxtStatementLayout.h"

namespace zepra::import {

// The import of the system's 200-column text statement ("TXT"), the ERP's
// unit U_ExtratoBancarioImportacaoTXT.
class TxtImport : public FixedWidthImport {
protected:
    const FixedWidthImportRules &rules() const override { return FixedWidthImportRules::txt(); }
    FixedWidthReadResult read(QByteArrayView bytes, const EntrySink &onEntry) const override
    {
        return TxtStatementLayout::read(bytes, onEntry);
    }
};

} // namespace zepra::import

#pragma once

#include "FixedWidthImport.h"

#include "src/import/readers/CnabStatementLayout.h"

namespace zepra::import {

// The FEBRABAN CNAB 240 statement import ("Padrão Febraban"), the ERP's
// units U_ExtratoBancarioImportacaoPadraoFebraban (generic variant),
// U_ExtratoBancarioImportacaoBradesco (bank 237) and
// U_ExtratoBancarioImportacaoSofisa (bank 637). The variants differ only in
// the layout table of CnabStatementLayout and their FixedWidthImportRules.
class FebrabanImport : public FixedWidthImport {
public:
    explicit FebrabanImport(CnabVariant variant) : m_variant(variant) {}

    // The variant the import dialog picks from the list screen's bank code.
    static FebrabanImport forBank(const QString &bankCodeText)
    {
        return FebrabanImport(CnabStatementLayout::variantForBank(bankCodeText));
    }

    CnabVariant variant() const { return m_variant; }

protected:
    const FixedWidthImportRules &rules() const override { return FixedWidthImportRules::cnab(m_variant); }
    FixedWidthReadResult read(QByteArrayView bytes, const EntrySink &onEntry) const override
    {
        return CnabStatementLayout::read(m_variant, bytes, onEntry);
    }

private:
    CnabVariant m_variant;
};

} // namespace zepra::import

#pragma once

#include "FixedWidthTokenizer.h"

#include <QByteArrayView>
#include <QString>

// The FEBRABAN CNAB 240 statement layout ("Padrão Febraban") in its three
// variants: lot header "1" (opening balance), detail "3" (entries), lot
// trailer "5" (sums); other record types are skipped.
namespace zepra::import {

enum class CnabVariant {
    Generic,  // any bank but 237 and 637
    Bradesco, // bank 237
    Sofisa,   // bank 637
};

class CnabStatementLayout {
public:
    // The variant the import dialog picks from the account's bank code text.
    static CnabVariant variantForBank(const QString &bankCodeText);

    static const FixedWidthLayout &layout(CnabVariant variant);

    // Every detail of the file; the opening balance of the last lot header
    // and the sums of the last lot trailer, 0 when there is none.
    static FixedWidthReadResult read(CnabVariant variant, QByteArrayView bytes);
    // The same read handing each detail to onEntry instead of listing it; the
    // file values come whole only at the end. A value that does not convert
    // stops it after the details of the lines before were handed on.
    static FixedWidthReadResult read(CnabVariant variant, QByteArrayView bytes, const EntrySink &onEntry);
};

} // namespace zepra::import

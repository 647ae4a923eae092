#pragma once

#include "FixedWidthTokenizer.h"

#include <QByteArrayView>

// The system's own 200-column text statement layout ("TXT"): balance
// records "1" and entry records "2"; other record types are skipped.
namespace zepra::import {

class TxtStatementLayout {
public:
    static const FixedWidthLayout &layout();
    static const FixedWidthImportRules &rules();

    // Every entry of the file; the balance of the last balance record; the
    // totals of credits (category 200 and above) and debits over every
    // entry of the file.
    static FixedWidthReadResult read(QByteArrayView bytes);
};

} // namespace zepra::import

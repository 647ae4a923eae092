#pragma once

#include "FixedWidthTokenizer.h"

#include <QByteArrayView>

// The system's own 200-column text statement layout ("TXT"): balance
// records "1" and entry records "2"; other record types are skipped.
namespace zepra::import {

class TxtStatementLayout {
public:
    static const FixedWidthLayout &layout();

    // Every entry of the file; the balance of the last balance record; the
    // totals of credits (category 200 and above) and debits over every
    // entry of the file.
    static FixedWidthReadResult read(QByteArrayView bytes);
    // The same read handing each entry to onEntry instead of listing it; the
    // file values come whole only at the end. A value that does not convert
    // stops it after the entries of the lines before were handed on.
    static FixedWidthReadResult read(QByteArrayView bytes, const EntrySink &onEntry);
};

} // namespace zepra::import

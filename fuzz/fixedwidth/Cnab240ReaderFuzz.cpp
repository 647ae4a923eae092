#include "FixedWidthFuzzChecks.h"
#include "src/import/readers/CnabStatementLayout.h"

#include <cstddef>
#include <cstdint>

// The first byte gives the length (0 to 4) of the bank code text that
// follows it; the import dialog picks the variant from that text, and the
// rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    using zepra::import::CnabStatementLayout;
    using zepra::import::CnabVariant;
    const size_t bankLength = std::min<size_t>(data[0] % 5, size - 1);
    const QString bankCodeText = QString::fromLatin1(reinterpret_cast<const char *>(data + 1), qsizetype(bankLength));
    const CnabVariant variant = CnabStatementLayout::variantForBank(bankCodeText);
    const CnabVariant expected = bankCodeText == QLatin1String("237") ? CnabVariant::Bradesco
        : bankCodeText == QLatin1String("637")                       ? CnabVariant::Sofisa
                                                                     : CnabVariant::Generic;
    if (variant != expected)
        __builtin_trap();

    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 1 + bankLength), qsizetype(size - 1 - bankLength));
    checkFixedWidthRead(CnabStatementLayout::read(variant, bytes));
    return 0;
}

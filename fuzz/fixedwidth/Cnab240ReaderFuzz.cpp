#include "FixedWidthFuzzChecks.h"
#include "src/import/readers/CnabStatementLayout.h"

#include <cstddef>
#include <cstdint>

// The first byte picks the variant, the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    using zepra::import::CnabVariant;
    static const CnabVariant variants[] = {CnabVariant::Generic, CnabVariant::Bradesco, CnabVariant::Sofisa};
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    checkFixedWidthRead(zepra::import::CnabStatementLayout::read(variants[data[0] % 3], bytes));
    return 0;
}

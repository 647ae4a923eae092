/*
 * Feeds raw bytes to the TXT statement reader and traps on an inconsistent result.
 */
#include "FixedWidthFuzzChecks.h"
#include "src/import/readers/TxtStatementLayout.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // No prefix byte is consumed, so empty input is read too.
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkFixedWidthRead(zepra::import::TxtStatementLayout::read(bytes));
    return 0;
}

#include "src/import/readers/YMOFXReader.h"

#include <cstddef>
#include <cstdint>

// The first byte picks the account settings (mask and memo end position),
// the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QString masks[] = {QString(), QStringLiteral("CCD"), QStringLiteral("ACCD"),
                                    QStringLiteral("DC"), QStringLiteral("CCCCCCCCCCCCCCCCD")};
    const uint8_t settings = data[0];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    zepra::import::TYMOFXReader reader;
    const zepra::import::TOFXResult result =
        reader.ProcessData(bytes, masks[settings % 5], int(settings / 5) % 40 - 2);
    if (result.failed() && (result.line < 1 || result.message.isEmpty()))
        __builtin_trap();
    for (int i = 0; i < reader.Count(); ++i)
        (void)reader.Get(i);
    return 0;
}

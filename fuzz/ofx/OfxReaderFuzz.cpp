#include "src/import/readers/YMOFXReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using zepra::import::TOFXItem;
using zepra::import::TOFXResult;
using zepra::import::TYMOFXReader;

bool sameItem(const TOFXItem &a, const TOFXItem &b)
{
    return a.MovType == b.MovType && a.MovDate == b.MovDate && a.Value == b.Value && a.ID == b.ID
        && a.Document == b.Document && a.Desc == b.Desc && a.Line == b.Line;
}

bool sameResult(const TOFXResult &a, const TOFXResult &b)
{
    return a.ofxFound == b.ofxFound && a.message == b.message && a.line == b.line && a.field == b.field;
}

bool sameValues(const zepra::import::TOFXValues &a, const zepra::import::TOFXValues &b)
{
    return a.BankID == b.BankID && a.BankIDLine == b.BankIDLine && a.AccountID == b.AccountID && a.AccountIDLine == b.AccountIDLine
        && a.AccountType == b.AccountType
        && a.FormatLing == b.FormatLing && a.InitialBalance == b.InitialBalance && a.FinalBalance == b.FinalBalance;
}

// One file for the whole run: the reader's Process reads its path.
const QString &filePath()
{
    static QTemporaryDir dir;
    static const QString path = QDir(dir.path()).filePath(QStringLiteral("extrato.ofx"));
    return path;
}

} // namespace

// The first byte picks the account settings (mask and memo end position),
// the rest is the file. The file is read four ways, which must agree: the
// list (ProcessData), the sink (ProcessData with a callback), the value
// (Read) and the file path (Process).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const QString masks[] = {QString(), QStringLiteral("CCD"), QStringLiteral("ACCD"),
                                    QStringLiteral("DC"), QStringLiteral("CCCCCCCCCCCCCCCCD")};
    const uint8_t settings = data[0];
    const QString &mask = masks[settings % 5];
    const int posFinalMemo = int(settings / 5) % 40 - 2;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    TYMOFXReader listed;
    const TOFXResult result = listed.ProcessData(bytes, mask, posFinalMemo);
    if (result.failed() && (result.line < 1 || result.message.isEmpty()))
        __builtin_trap();
    // A sink gets the whole transactions the list holds; the one a failed
    // read stopped in is the list's last and goes to no sink.
    TYMOFXReader sunk;
    std::vector<TOFXItem> handed;
    const TOFXResult sunkResult =
        sunk.ProcessData(bytes, mask, posFinalMemo, [&handed](const TOFXItem &item) { handed.push_back(item); });
    const std::size_t whole = std::size_t(listed.Count()) - (result.failed() && listed.Count() > 0 ? 1 : 0);
    if (!sameResult(result, sunkResult) || sunk.Count() != 0 || handed.size() > std::size_t(listed.Count())
        || handed.size() < whole)
        __builtin_trap();
    for (std::size_t i = 0; i < handed.size(); ++i) {
        if (!sameItem(handed[i], listed.Get(int(i))))
            __builtin_trap();
    }
    if (!result.failed() && !sameValues(listed, sunk))
        __builtin_trap();

    const zepra::import::TOFXStatement value = TYMOFXReader::Read(bytes, mask, posFinalMemo);
    if (!sameResult(result, value.result) || value.items.size() != std::size_t(listed.Count()))
        __builtin_trap();
    if (!result.failed() && !sameValues(listed, value))
        __builtin_trap();

    QFile file(filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        __builtin_trap();
    file.close();
    TYMOFXReader fromFile;
    fromFile.setOFXFile(filePath());
    const TOFXResult fileResult = fromFile.Process(mask, posFinalMemo);
    if (!sameResult(result, fileResult) || fromFile.Count() != listed.Count())
        __builtin_trap();
    for (int i = 0; i < listed.Count(); ++i) {
        if (!sameItem(fromFile.Get(i), listed.Get(i)))
            __builtin_trap();
    }
    return 0;
}

#pragma once

#include "src/import/ImportRunContext.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// Large statement files for the benchmarks: every entry classifies cleanly
// against the demo data (its account, agency and the bank's history
// mappings), so a whole run stages, validates and records all of them.
namespace zepra::bench {

enum class FileLayout {
    CnabGeneric,  // CNAB 240, bank 001, account 1 (BB Centro)
    CnabBradesco, // CNAB 240, bank 237, account 5
    CnabSofisa,   // CNAB 240, bank 637, account 7
    Txt,          // 200-column TXT, bank 748, account 8 (Sicredi)
    Ofx,          // OFX SGML, bank 001, account 1
};

inline constexpr FileLayout kAllLayouts[] = {FileLayout::CnabGeneric, FileLayout::CnabBradesco, FileLayout::CnabSofisa,
                                             FileLayout::Txt, FileLayout::Ofx};

QString layoutName(FileLayout layout);

// What the import dialog would hand a run of such a file.
struct DemoAccount {
    double sequencialContaCorrente = 0;
    double sequencialAgencia = 0;
    QString bankCodeText;
    import::ImportLayout importLayout = import::ImportLayout::PadraoFebraban;
};
DemoAccount demoAccount(FileLayout layout);

struct GeneratorOptions {
    int entries = 100000;
    // Every statement keeps a copy of the whole file, so the number of days
    // weighs on the recording as much as the number of entries.
    int days = 10;
    // The demo statements are all of November 2026.
    QDate firstDay = QDate(2026, 12, 1);
};

// A whole valid file: entries spread evenly over the days, every one with
// a document of its own (so no two are summed into one item).
QByteArray generateStatementFile(FileLayout layout, const GeneratorOptions &options);

// Writes it to path; throws std::runtime_error when it cannot.
void writeStatementFile(const QString &path, FileLayout layout, const GeneratorOptions &options);

} // namespace zepra::bench

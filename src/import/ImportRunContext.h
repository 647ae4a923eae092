#pragma once

#include "ImportFileLimit.h"
#include "ImportMessage.h"
#include "ImportProgress.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

namespace zepra::import {

// "Layout do Arquivo" of the import dialog.
enum class ImportLayout {
    PadraoFebraban = 0, // CNAB 240; the account's bank picks the variant
    OFX = 1,
    TXT = 2,
};

// "Opções de Importação" of the import dialog.
enum class PeriodOption {
    TodaMovimentacao = 0, // "Toda movimentação do Arquivo"
    SomentePeriodo = 1,   // "Somente período"
};

// What the import dialog hands one run.
struct ImportRunContext {
    // The account chosen on the statement list; every staged row's account
    // is compared with it.
    double Sequencial_Conta_Corrente = 0;
    // That account's agency (the OFX account lookup narrows by it).
    double sequencial_agencia = 0;
    // The bank code as the list screen shows it ("237", "1", ...), as text.
    QString bankCodeText;
    ImportLayout layout = ImportLayout::PadraoFebraban;
    QString filePath;
    PeriodOption periodOption = PeriodOption::TodaMovimentacao;
    QDate initialDate;
    QDate finalDate;
    // Files larger than this (in bytes) are refused before they are read.
    qint64 maxFileBytes = kDefaultMaxImportFileBytes;
    // Told how far the run got; none for a run nobody watches.
    ImportProgress *progress = nullptr;

    // The file's bytes, read once (readFile) before the run: the readers
    // read them and the recording stores them.
    QByteArray fileBytes;
    bool fileRead = false;

    // The dialog's checks before any database work (date order, a file
    // named, the file there, its size within maxFileBytes), in its order;
    // nullopt when the run may start.
    std::optional<ImportMessage> checkBeforeRun() const;

    // Reads filePath into fileBytes; nullopt when it was read.
    std::optional<ImportMessage> readFile();
};

// Days whose entries are staged, both bounds included.
struct ImportPeriod {
    QDate first;
    QDate last;

    bool contains(const QDate &day) const { return day >= first && day <= last; }

    // The whole file unless the dialog asks for its period only.
    static ImportPeriod of(const ImportRunContext &context);
};

} // namespace zepra::import

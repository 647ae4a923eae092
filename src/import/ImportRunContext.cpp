#include "ImportRunContext.h"

#include "ImportFile.h"

namespace zepra::import {

std::optional<ImportMessage> ImportRunContext::checkBeforeRun() const
{
    // With the whole file both date edits hold today, so only a chosen
    // period can be out of order.
    if (periodOption == PeriodOption::SomentePeriodo && finalDate < initialDate)
        return ImportMessage::error(QStringLiteral(
            "ATENÇÃO! A Data Inicial deve ser menor ou igual a Data Final. Por favor verifique."));
    if (filePath.trimmed().isEmpty())
        return ImportMessage::error(QStringLiteral("É necessário informar um arquivo para ser importado !"));
    if (std::optional<ImportMessage> refused = importFileTypeMessage(filePath))
        return refused;
    return importFileSizeMessage(filePath, maxFileBytes);
}

std::optional<ImportMessage> ImportRunContext::readFile()
{
    // Also here: a caller may read without the dialog's checks.
    std::optional<ImportMessage> refused = importFileSizeMessage(filePath, maxFileBytes);
    if (refused)
        fileBytes.clear();
    else
        refused = readImportFile(filePath, fileBytes);
    fileRead = !refused;
    return refused;
}

ImportPeriod ImportPeriod::of(const ImportRunContext &context)
{
    if (context.periodOption == PeriodOption::SomentePeriodo)
        return {context.initialDate, context.finalDate};
    return {QDate(1890, 1, 1), QDate(2300, 1, 1)};
}

} // namespace zepra::import

/*
 * Words the message for a run that ends with no classified rows, choosing by how many rows were
 * staged.
 */
#include "ImportFormat.h"

namespace zepra::import {

ImportMessage ImportFormat::noDataForPeriod()
{
    return ImportMessage::information(QStringLiteral("Não existe dados para o período selecionado.! "));
}

ImportMessage ImportFormat::noneClassified(int rowsStaged)
{
    return ImportMessage::information(
        QStringLiteral("Nenhum lançamento do arquivo pôde ser classificado (%1 lido(s)): confira os históricos de "
                       "conciliação do banco e a espécie de movimento de crédito e de débito de cada um no Cadastro "
                       "de Bancos na Guia Extrato Bancário.")
            .arg(rowsStaged));
}

// With 0 staged the period was empty; with 12 staged the file did hold entries, so the user reads
// "12 lido(s)" and is sent to the bank's history setup.
ImportMessage ImportFormat::noDataMessage(int rowsStaged) const
{
    // The period's words only when it really held nothing.
    return rowsStaged == 0 ? noDataForPeriod() : noneClassified(rowsStaged);
}

} // namespace zepra::import

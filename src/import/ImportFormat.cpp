#include "ImportFormat.h"

namespace zepra::import {

ImportMessage ImportFormat::noDataForPeriod()
{
    return ImportMessage::information(QStringLiteral("Não existe dados para o período selecionado.! "));
}

ImportMessage ImportFormat::noDataMessage(int) const
{
    return noDataForPeriod();
}

} // namespace zepra::import

#pragma once

#include "src/platform/report/ReportFonts.h"
#include "src/platform/report/ReportItem.h"
#include "src/platform/report/ReportLayout.h"

// What the two statement reports share: the page and their Arial texts.
namespace zepra::statement::estilo {

inline QFont fonte(double pontos, bool negrito = false, bool italico = false)
{
    return report::reportFont(QStringLiteral("Arial"), pontos, negrito, italico);
}

// A4 landscape with 6.35 mm margins all round.
inline void paginaPaisagem(report::ReportLayout &relatorio, const QString &titulo)
{
    report::installFontSubstitutes();
    relatorio.title = titulo;
    relatorio.pageSize = QPageSize::A4;
    relatorio.orientation = QPageLayout::Landscape;
    relatorio.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    relatorio.font = fonte(10);
    relatorio.printIfEmpty = true;
    relatorio.pageHeaderOnFirstPage = true;
    relatorio.pageFooterOnLastPage = true;
}

inline report::ReportItem &texto(report::ReportItem &item, const QString &nome, const QFont &fonte)
{
    item.name = nome;
    item.font = fonte;
    return item;
}

} // namespace zepra::statement::estilo

/*
 * Builds up a report's list of bands, looks bands and items up in it, and works out the page's
 * measures in millimetres.
 */
#include "ReportLayout.h"

#include "ReportFonts.h"

namespace zepra::report {

ReportLayout::ReportLayout()
    : font(reportFont(QStringLiteral("Arial"), 10))
{
}

ReportBand &ReportLayout::addBand(ReportBand::Kind kind, double heightMm)
{
    m_bands.push_back(std::make_unique<ReportBand>(kind, heightMm));
    // The font is copied now, so a later change of the layout's font reaches only bands added
    // afterwards.
    m_bands.back()->font = font;
    return *m_bands.back();
}

ReportBand *ReportLayout::band(ReportBand::Kind kind) const
{
    for (const auto &band : m_bands) {
        if (band->kind() == kind)
            return band.get();
    }
    return nullptr;
}

ReportItem *ReportLayout::findItem(const QString &name) const
{
    for (const auto &band : m_bands) {
        if (ReportItem *item = band->findItem(name))
            return item;
    }
    return nullptr;
}

QSizeF ReportLayout::pageSizeMm() const
{
    const QSizeF size = QPageSize(pageSize).size(QPageSize::Millimeter);
    // A4 is 210 x 297 mm, so landscape gives 297 x 210; with the default 10 mm margins, 277 x 190
    // of it is printable.
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

double ReportLayout::printableWidthMm() const
{
    return pageSizeMm().width() - margins.left() - margins.right();
}

double ReportLayout::printableHeightMm() const
{
    return pageSizeMm().height() - margins.top() - margins.bottom();
}

} // namespace zepra::report

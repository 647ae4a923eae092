/*
 * Draws the pages of a finished document into separate images sized for a zoom; given a layout, it
 * first renders that to a document.
 */
#include "ScreenPages.h"

#include "ReportRenderer.h"

#include <QPainter>
#include <utility>

namespace zepra::report {

ScreenPages::ScreenPages(ReportDocument document)
    : m_document(std::move(document))
{
}

ScreenPages::ScreenPages(ReportLayout &layout)
    : m_document(ReportRenderer(layout).render())
{
}

QSize ScreenPages::pageSize(double zoom) const
{
    // A4 at zoom 1 comes to 794 x 1123 pixels, at 0.5 to 397 x 561.
    const double perMm = kScreenDpi * zoom / 25.4;
    return QSize(qRound(m_document.pageSizeMm.width() * perMm), qRound(m_document.pageSizeMm.height() * perMm));
}

QImage ScreenPages::page(int index, double zoom) const
{
    QImage image(pageSize(zoom), QImage::Format_RGB32);
    const int dotsPerMeter = qRound(kScreenDpi * zoom / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    m_document.paintPage(painter, index);
    return image;
}

} // namespace zepra::report

/*
 * Draws one page of a document and keeps the zoom and the scroll bars in step with the window. A
 * change of document, page, zoom setting or size goes through updateLayout(), which sets m_zoom
 * and the scroll ranges; painting then works from those, through pageRect() for the place and
 * pageImage() for the pixels. pageImage() keeps one drawn page and redraws it when the page or the
 * zoom is no longer the one it was made for. The signals go out last, when page number and layout
 * already agree.
 */
#include "ReportViewer.h"

#include "ReportDevices.h"
#include "ScreenPages.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <utility>

namespace zepra::report {

namespace {

// A viewport narrower than the dead space would otherwise give a zero or negative zoom.
constexpr double kSmallestZoom = 0.01;

double pixelsPerMm()
{
    return ScreenPages::kScreenDpi / 25.4;
}

} // namespace

ReportViewer::ReportViewer(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("ReportViewer"));
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    horizontalScrollBar()->setSingleStep(kLineStep);
    verticalScrollBar()->setSingleStep(kLineStep);
}

void ReportViewer::setDocument(ReportDocument document)
{
    m_document = std::move(document);
    // Set before updateLayout(), because pageCount() answers 0 until then.
    m_hasDocument = true;
    // The new document also starts at index 0, so without this the old one's picture could still
    // pass as current.
    m_imagePage = -1;
    m_pageIndex = 0;
    updateLayout();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    emit pageChanged();
    emit statusChanged();
}

void ReportViewer::clearDocument()
{
    if (!m_hasDocument)
        return;
    m_document = ReportDocument();
    m_hasDocument = false;
    m_pageIndex = 0;
    m_image = QImage();
    m_imagePage = -1;
    updateLayout();
    emit pageChanged();
    emit statusChanged();
}

void ReportViewer::setZoomSetting(ZoomSetting setting)
{
    m_zoomSetting = setting;
    updateLayout();
}

void ReportViewer::setZoomPercentage(int percentage)
{
    m_zoomPercentage = std::max(1, percentage);
    m_zoomSetting = ZoomSetting::Percentage;
    updateLayout();
}

void ReportViewer::firstPage()
{
    showPage(0);
}

void ReportViewer::priorPage()
{
    showPage(m_pageIndex - 1);
}

void ReportViewer::nextPage()
{
    showPage(m_pageIndex + 1);
}

void ReportViewer::lastPage()
{
    showPage(pageCount() - 1);
}

void ReportViewer::gotoPage(int pageNo)
{
    // The inner max keeps the clamp's bounds in order when there are no pages. In a document of 5,
    // page 9 becomes index 4.
    showPage(std::clamp(pageNo, 1, std::max(1, pageCount())) - 1);
}

void ReportViewer::showPage(int index)
{
    if (pageCount() == 0)
        return;
    // priorPage() on the first page asks for -1, which becomes 0 and ends below without signals.
    index = std::clamp(index, 0, pageCount() - 1);
    if (index == m_pageIndex)
        return;
    m_pageIndex = index;
    updateLayout();
    // A new page is read from its top.
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit pageChanged();
    emit statusChanged();
}

QString ReportViewer::status() const
{
    if (!m_hasDocument)
        return QString();
    return tr("Página %1 de %2").arg(absolutePageNo()).arg(pageCount());
}

bool ReportViewer::print(QWidget *parent)
{
    if (!m_hasDocument)
        return false;
    return printWithDialog(m_document, parent);
}

QSize ReportViewer::pageSizeAt(double zoom) const
{
    const QSizeF mm = m_document.pageSizeMm;
    return QSize(qRound(mm.width() * pixelsPerMm() * zoom), qRound(mm.height() * pixelsPerMm() * zoom));
}

void ReportViewer::updateLayout()
{
    QScrollBar *horizontal = horizontalScrollBar();
    QScrollBar *vertical = verticalScrollBar();
    if (pageCount() == 0 || m_document.pageSizeMm.isEmpty()) {
        horizontal->setRange(0, 0);
        vertical->setRange(0, 0);
        viewport()->update();
        return;
    }

    // Sizes before any scroll bar takes its share.
    const QSize full = maximumViewportSize();
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const double paperWidth = m_document.pageSizeMm.width() * pixelsPerMm();
    const double paperHeight = m_document.pageSizeMm.height() * pixelsPerMm();
    const auto contentAt = [this](double zoom) {
        return pageSizeAt(zoom) + QSize(2 * kDeadSpace, 2 * kDeadSpace);
    };
    const auto widthZoom = [&](int width) { return std::max(kSmallestZoom, (width - 2 * kDeadSpace) / paperWidth); };

    double zoom = 1.0;
    switch (m_zoomSetting) {
    case ZoomSetting::PageWidth:
        // A4 is about 794 pixels wide at zoom 1, so a 1000-pixel area gives (1000 - 60) / 794 =
        // 1.18. The page is then over 1300 pixels high; with 700 to show it in, a 17-pixel bar
        // comes in and the zoom drops to 1.16.
        zoom = widthZoom(full.width());
        // A page taller than the area brings the vertical bar, which takes
        // its width from the page.
        if (contentAt(zoom).height() > full.height())
            zoom = widthZoom(full.width() - extent);
        break;
    case ZoomSetting::WholePage:
        zoom = std::min(widthZoom(full.width()),
                        std::max(kSmallestZoom, (full.height() - 2 * kDeadSpace) / paperHeight));
        break;
    case ZoomSetting::Percentage:
        zoom = m_zoomPercentage / 100.0;
        break;
    }
    m_zoom = zoom;

    const QSize content = contentAt(zoom);
    // Each bar takes room from the other direction. In an 800 x 600 area with 16-pixel bars,
    // content of 810 x 590 needs the horizontal bar, which leaves 584 of height, and so the
    // vertical one too.
    bool needVertical = content.height() > full.height();
    const bool needHorizontal = content.width() > full.width() - (needVertical ? extent : 0);
    if (needHorizontal && !needVertical)
        needVertical = content.height() > full.height() - extent;
    const QSize visible(full.width() - (needVertical ? extent : 0), full.height() - (needHorizontal ? extent : 0));

    horizontal->setRange(0, std::max(0, content.width() - visible.width()));
    horizontal->setPageStep(visible.width());
    vertical->setRange(0, std::max(0, content.height() - visible.height()));
    vertical->setPageStep(visible.height());
    viewport()->update();
}

QRect ReportViewer::pageRect() const
{
    if (pageCount() == 0)
        return QRect();
    const QSize page = pageSizeAt(m_zoom);
    // A 400-pixel page in a 1000-pixel area has content of 460 and starts at (1000 - 460) / 2 + 30
    // = 300; a larger one starts at the dead space less the scrolled distance.
    const QSize content = page + QSize(2 * kDeadSpace, 2 * kDeadSpace);
    const QSize area = viewport()->size();
    // A page narrower (or shorter) than the area sits in its middle.
    const int x = content.width() < area.width() ? (area.width() - content.width()) / 2 + kDeadSpace
                                                 : kDeadSpace - horizontalScrollBar()->value();
    const int y = content.height() < area.height() ? (area.height() - content.height()) / 2 + kDeadSpace
                                                   : kDeadSpace - verticalScrollBar()->value();
    return QRect(QPoint(x, y), page);
}

const QImage &ReportViewer::pageImage() const
{
    if (m_imagePage != m_pageIndex || m_imageZoom != m_zoom) {
        const QSize size = pageSizeAt(m_zoom);
        m_image = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        // The zoom goes into the resolution as well, so the image still measures the paper's real
        // size: at zoom 2, twice the pixels at 192 dpi.
        const int dotsPerMeter = qRound(ScreenPages::kScreenDpi * m_zoom / 0.0254);
        m_image.setDotsPerMeterX(dotsPerMeter);
        m_image.setDotsPerMeterY(dotsPerMeter);
        m_image.fill(palette().color(QPalette::Base));
        QPainter painter(&m_image);
        m_document.paintPage(painter, m_pageIndex);
        m_imagePage = m_pageIndex;
        m_imageZoom = m_zoom;
    }
    return m_image;
}

void ReportViewer::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    if (pageCount() == 0)
        return;
    const QRect page = pageRect();
    if (event->rect().intersects(page))
        painter.drawImage(page.topLeft(), pageImage());
}

void ReportViewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A bar that appears also resizes the viewport. The layout starts from the maximum viewport
    // size, so it comes to the same result and does not swing back and forth.
    updateLayout();
}

void ReportViewer::scrollContentsBy(int, int)
{
    // pageRect() reads the bars at paint time, so a repaint is all that scrolling takes.
    viewport()->update();
}

void ReportViewer::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
        m_imagePage = -1; // the page colour may have changed
        viewport()->update();
        break;
    case QEvent::LanguageChange:
        // status() is translated when asked for, so listeners have to ask again.
        emit statusChanged();
        break;
    default:
        break;
    }
}

} // namespace zepra::report

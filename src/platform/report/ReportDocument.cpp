/*
 * Holds laid-out pages and draws them on any paint device. Elements keep their places in
 * millimetres and their pens in points, and both are converted from the device's resolution at
 * painting time, so the same document serves a screen image, a PDF and a printer. Text arrives
 * already split into lines; only justified spacing and page numbers are worked out while drawing.
 */
#include "ReportDocument.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace zepra::report {

std::vector<PageElement> &ReportDocument::addPage()
{
    m_pages.emplace_back();
    // The reference holds until the next addPage, which may move the pages in memory.
    return m_pages.back();
}

QPageLayout ReportDocument::pageLayout() const
{
    return QPageLayout(QPageSize(pageSize), orientation, QMarginsF(), QPageLayout::Millimeter);
}

QString ReportDocument::pageNumberText(ReportItem::Variable variable, int pageNumber, int pageCount)
{
    if (variable == ReportItem::Variable::PageNofM)
        return QStringLiteral("Página %1 de %2").arg(pageNumber).arg(pageCount);
    // Every variable other than PageNofM ends here as the bare number.
    return QString::number(pageNumber);
}

namespace {

// One wrapped line spread to the full width: the words at their widths, the
// room left shared out between them.
void drawJustified(QPainter &painter, const QRectF &line, int flags, const QString &text)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Measured for the painter's device, so the widths are in the same units as the line's
    // rectangle.
    const QFontMetricsF metrics(painter.font(), painter.device());
    double used = 0;
    for (const QString &word : words)
        used += metrics.horizontalAdvance(word);
    // Three words using 80 of a width of 100 leave a gap of 10. With a space of 4 that lies
    // between 4 and 16, so the words are spread; had they used 60, the gap of 20 would be too wide
    // and the line would be drawn as it is.
    const double gap = words.size() > 1 ? (line.width() - used) / double(words.size() - 1) : 0;
    // A short line (a paragraph's end) keeps its spaces.
    const double space = metrics.horizontalAdvance(QLatin1Char(' '));
    if (words.size() < 2 || gap < space || gap > 4 * space) {
        painter.drawText(line, flags, text);
        return;
    }
    // Each word is placed by its own x, so the horizontal alignment is replaced by left, and
    // clipping is off because the box is exactly as wide as the measured word.
    const int wordFlags = (flags & ~int(Qt::AlignHorizontal_Mask)) | Qt::AlignLeft | Qt::TextDontClip;
    double x = line.left();
    for (const QString &word : words) {
        const double width = metrics.horizontalAdvance(word);
        painter.drawText(QRectF(x, line.top(), width, line.height()), wordFlags, word);
        x += width + gap;
    }
}

} // namespace

void ReportDocument::paintPage(QPainter &painter, int index) const
{
    const double dpi = painter.device()->logicalDpiX();
    // At 300 dpi this is about 11.81, so 10 mm become 118.1 units; a 0.75 pt pen becomes 0.75 *
    // 300 / 72 = 3.125 units.
    const double perMm = dpi / 25.4;
    const auto toDevice = [perMm](const QRectF &mm) {
        return QRectF(mm.left() * perMm, mm.top() * perMm, mm.width() * perMm, mm.height() * perMm);
    };
    const auto penFor = [dpi](double pointWidth, const QColor &color) {
        QPen pen(color);
        pen.setWidthF(pointWidth * dpi / 72.0);
        return pen;
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PageElement &element : page(index)) {
        const QRectF area = toDevice(element.rect);
        switch (element.kind) {
        case PageElement::Kind::Rect:
            // A QPen of width 0 still draws a one-pixel line, so a missing outline needs NoPen.
            painter.setPen(element.penWidthPt > 0 ? penFor(element.penWidthPt, element.color) : QPen(Qt::NoPen));
            painter.setBrush(element.fill.isValid() ? QBrush(element.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(area);
            break;
        case PageElement::Kind::Line:
            painter.setPen(penFor(element.penWidthPt, element.color));
            // The longer side of the rectangle decides the direction: horizontal along its top
            // edge, else vertical along its left edge.
            if (area.width() >= area.height())
                painter.drawLine(area.topLeft(), area.topRight());
            else
                painter.drawLine(area.topLeft(), area.bottomLeft());
            break;
        case PageElement::Kind::Image: {
            if (element.image.isNull())
                break;
            QRectF target = area;
            if (element.keepAspect) {
                // A 200 x 100 image in a 50 x 50 area becomes 50 x 25 and stays at the area's
                // top-left corner, not centred.
                const QSizeF fitted = QSizeF(element.image.size()).scaled(area.size(), Qt::KeepAspectRatio);
                target.setSize(fitted);
            }
            painter.drawImage(target, element.image);
            break;
        }
        case PageElement::Kind::Text: {
            painter.setFont(element.font);
            painter.setPen(element.color);
            const int flags = int(element.alignment) | Qt::TextSingleLine
                | (element.clip ? 0 : int(Qt::TextDontClip));
            // Resolved only now, because the page count is final once layout has ended; index
            // counts from 0, page numbers from 1.
            if (element.pageVariable) {
                painter.drawText(area, flags,
                                 pageNumberText(*element.pageVariable, index + 1, pageCount()));
                break;
            }
            // A single line gets the whole area, so vertical alignment works within it; several
            // lines are stacked from the top, each in a box one line height tall.
            if (element.lines.size() == 1) {
                painter.drawText(area, flags, element.lines.front());
                break;
            }
            const double step = element.lineHeight * perMm;
            for (qsizetype i = 0; i < element.lines.size(); ++i) {
                const QRectF line(area.left(), area.top() + i * step, area.width(), step);
                // A justified text fills every line but its last.
                if ((element.alignment & Qt::AlignJustify) && i + 1 < element.lines.size())
                    drawJustified(painter, line, flags, element.lines.at(i));
                else
                    painter.drawText(line, flags, element.lines.at(i));
            }
            break;
        }
        }
    }
    // Gives back the caller's pen, brush, font and hints, since one painter draws page after page.
    painter.restore();
}

} // namespace zepra::report

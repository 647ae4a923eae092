/*
 * Turns a ReportLayout into a ReportDocument of placed elements, measured in millimetres. render()
 * fixes the print moment, runs the report's hook and then sends the bands one after another to
 * printBand(), which lays each out at its own origin, breaks the page if it does not fit and has
 * put() move it into place. The running state is m_page, the page being filled, and m_y, the
 * height used on it, so the order of the calls decides where a band lands.
 */
#include "ReportRenderer.h"

#include "ReportFonts.h"
#include "ReportLayout.h"
#include "src/platform/db/Query.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>
#include <algorithm>

namespace zepra::report {

namespace {

using Kind = ReportBand::Kind;

// Text is measured on one fine, fixed resolution so that page breaks do
// not depend on the device the pages go to.
constexpr double kMeasureDpi = 1200.0;

const QImage &measureDevice()
{
    // The image is never drawn on; it only lends its resolution to the font metrics. 1200 dpi
    // becomes 47244 dots per metre.
    static const QImage device = [] {
        QImage image(8, 8, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(kMeasureDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

double toMm(double measurePixels) { return measurePixels * 25.4 / kMeasureDpi; }
double toMeasurePixels(double mm) { return mm * kMeasureDpi / 25.4; }

double textWidthMm(const QFont &font, const QString &text)
{
    QImage &device = const_cast<QImage &>(measureDevice());
    return toMm(QFontMetricsF(font, &device).horizontalAdvance(text));
}

double lineHeightMm(const QFont &font)
{
    QImage &device = const_cast<QImage &>(measureDevice());
    return toMm(QFontMetricsF(font, &device).lineSpacing());
}

// The text broken into lines no wider than the width; explicit line
// breaks are kept.
QStringList wrapText(const QString &text, const QFont &font, double widthMm)
{
    QImage &device = const_cast<QImage &>(measureDevice());
    QString plain = text;
    // The pairs go first: replacing the lone carriage returns first would turn each pair into two
    // line breaks.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines;
    for (const QString &paragraph : plain.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            lines.append(QString());
            continue;
        }
        QTextLayout layout(paragraph, font, &device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(toMeasurePixels(widthMm));
            // The width must be set before the length is read, since it decides where the line
            // breaks. Trimming drops the blank left at the break.
            lines.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
    }
    return lines;
}

// These bands are placed without the fit test in printBand(). The footer starts just where the
// body area ends, so testing it on a page with a body would call finishPage() again without end.
bool isPageFrame(Kind kind)
{
    return kind == Kind::PageHeader || kind == Kind::ColumnHeader || kind == Kind::PageFooter;
}

// Puts the data set's current row back however the run ends.
class RowKeeper {
public:
    explicit RowKeeper(db::Query *query)
        : m_query(query), m_row(query ? query->recNo() : -1)
    {
    }
    ~RowKeeper()
    {
        if (m_query && m_row >= 0)
            m_query->moveTo(m_row);
    }
    RowKeeper(const RowKeeper &) = delete;
    RowKeeper &operator=(const RowKeeper &) = delete;

private:
    db::Query *m_query;
    int m_row;
};

} // namespace

ReportRenderer::ReportRenderer(ReportLayout &layout)
    : m_layout(layout)
{
}

QDateTime ReportRenderer::layoutMoment() const
{
    // The layout's clock may be a server that cannot answer: the report
    // still prints, with the local moment.
    if (m_layout.printMoment) {
        try {
            const QDateTime moment = m_layout.printMoment();
            if (moment.isValid())
                return moment;
        } catch (...) {
        }
    }
    return QDateTime::currentDateTime();
}

ReportDocument ReportRenderer::render()
{
    installFontSubstitutes();
    m_document = ReportDocument();
    m_page = nullptr;
    m_document.pageSize = m_layout.pageSize;
    m_document.orientation = m_layout.orientation;
    // Taken once for the whole run, so the date items on every page show the same moment; one set
    // by setPrintMoment() comes first.
    m_document.printMoment = m_printMoment.isValid() ? m_printMoment : layoutMoment();
    if (m_layout.beforePrint)
        m_layout.beforePrint(m_layout);
    // The hook may turn the page.
    m_document.pageSize = m_layout.pageSize;
    m_document.orientation = m_layout.orientation;
    m_document.pageSizeMm = m_layout.pageSizeMm();

    // Read after the hook, which may therefore still choose or open the data set.
    db::Query *data = m_layout.dataSet;
    const bool hasRows = data && data->isActive() && !data->isEmpty();
    if (!hasRows && !m_layout.printIfEmpty)
        return std::move(m_document);

    m_groupHeaders.clear();
    for (const auto &band : m_layout.bands()) {
        // The order of the bands is the nesting order, outermost group first. A group header
        // without a field is left out here and so does not print.
        if (band->kind() == Kind::GroupHeader && !band->groupField.isEmpty())
            m_groupHeaders.push_back(band.get());
    }
    m_groupValues.assign(m_groupHeaders.size(), QVariant());
    m_groupsStarted = false;

    startPage();
    if (hasRows) {
        RowKeeper keeper(data);
        for (data->first(); !data->eof(); data->next()) {
            printGroupHeaders();
            for (const auto &band : m_layout.bands()) {
                if (band->kind() == Kind::Detail)
                    printBand(*band);
            }
        }
    }
    for (const auto &band : m_layout.bands()) {
        if (band->kind() == Kind::Summary)
            printBand(*band);
    }
    finishPage(true);
    return std::move(m_document);
}

void ReportRenderer::printGroupHeaders()
{
    // A change in one group restarts every group nested inside it.
    std::size_t changed = m_groupHeaders.size();
    for (std::size_t i = 0; i < m_groupHeaders.size(); ++i) {
        const QVariant value = m_layout.dataSet->fieldByName(m_groupHeaders[i]->groupField).value();
        // m_groupsStarted makes the first row open every group, even if its value equals the empty
        // QVariant stored at the start.
        if (!m_groupsStarted || value != m_groupValues[i]) {
            // With groups country and city, a new country gives changed = 0 and prints both
            // headers, even if the city stays the same; a new city alone gives 1 and prints just
            // the second. The loop runs on after a change so that the inner values are renewed
            // too.
            changed = std::min(changed, i);
        }
        m_groupValues[i] = value;
    }
    m_groupsStarted = true;
    for (std::size_t i = changed; i < m_groupHeaders.size(); ++i)
        printBand(*m_groupHeaders[i]);
}

void ReportRenderer::startPage()
{
    m_page = &m_document.addPage();
    m_y = 0;
    // Until a body band is put here, printBand() does not break the page again.
    m_pageHasBody = false;
    const bool first = m_document.pageCount() == 1;
    for (const auto &band : m_layout.bands()) {
        if (band->kind() == Kind::PageHeader && (!first || m_layout.pageHeaderOnFirstPage))
            printBand(*band);
    }
    // The title belongs to the first page's body, under the page header
    // and above the column titles.
    for (const auto &band : m_layout.bands()) {
        if (band->kind() == Kind::Title && first)
            printBand(*band);
    }
    for (const auto &band : m_layout.bands()) {
        if (band->kind() == Kind::ColumnHeader)
            printBand(*band);
    }
}

double ReportRenderer::footerHeight() const
{
    double height = 0;
    for (const auto &band : m_layout.bands()) {
        // Counts the heights as set, before any memo stretches, and leaves out hidden footers.
        if (band->kind() == Kind::PageFooter && band->visible)
            height += band->height;
    }
    return height;
}

void ReportRenderer::finishPage(bool lastPage)
{
    if (lastPage && !m_layout.pageFooterOnLastPage)
        return;
    // Jumps over the unused rest of the page: 277 mm printable with 15 mm of footers puts m_y at
    // 262.
    m_y = m_layout.printableHeightMm() - footerHeight();
    for (const auto &band : m_layout.bands()) {
        if (band->kind() == Kind::PageFooter)
            printBand(*band);
    }
}

void ReportRenderer::printBand(ReportBand &band)
{
    // The hook runs before the visibility check and the layout, so what it changes in the band
    // counts for this printing.
    if (band.beforePrint)
        band.beforePrint(band);
    if (!band.visible)
        return;
    // Laid out before the fit test because a stretched memo adds to the height. The result is
    // relative to the band, so it holds on either page.
    const PlacedBand placed = layoutBand(band);
    const bool frame = isPageFrame(band.kind());
    // With 262 mm for the body, a 10 mm band at 255 would end at 265 and goes to the next page. A
    // band taller than the page is put on a page without body as it is; a break there would only
    // leave that page empty. The footer's room is kept on each page, since it is not known yet
    // which one is last.
    if (!frame && m_pageHasBody && m_y + placed.height > m_layout.printableHeightMm() - footerHeight()) {
        finishPage(false);
        startPage();
    }
    put(placed);
    if (!frame)
        m_pageHasBody = true;
}

void ReportRenderer::put(const PlacedBand &placed)
{
    const QPointF origin(m_layout.margins.left(), m_layout.margins.top() + m_y);
    for (PageElement element : placed.elements) {
        element.rect.translate(origin);
        m_page->push_back(std::move(element));
    }
    m_y += placed.height;
}

ReportRenderer::PlacedBand ReportRenderer::layoutBand(const ReportBand &band) const
{
    PlacedBand placed;
    const double width = m_layout.printableWidthMm();
    if (band.background.isValid()) {
        PageElement fill;
        fill.kind = PageElement::Kind::Rect;
        fill.fill = band.background;
        placed.elements.push_back(fill); // sized once the height is known
    }
    double extraHeight = 0;
    for (const auto &item : band.items()) {
        if (item->visible)
            layoutItem(*item, placed, extraHeight);
    }
    // extraHeight is the largest overflow among the items, not the sum: memos overflowing by 4 and
    // 7 mm make the band 7 mm taller. Items below a stretched memo keep their place.
    placed.height = band.height + extraHeight;
    if (band.background.isValid())
        placed.elements.front().rect = QRectF(0, 0, width, placed.height);
    if (band.frameTop) {
        PageElement line;
        line.kind = PageElement::Kind::Line;
        line.rect = QRectF(0, 0, width, 0);
        line.penWidthPt = band.framePenWidthPt;
        placed.elements.push_back(line);
    }
    return placed;
}

void ReportRenderer::layoutItem(const ReportItem &item, PlacedBand &placed, double &extraHeight) const
{
    PageElement element;
    element.rect = item.rect;
    element.color = item.color;
    switch (item.kind) {
    case ReportItem::Kind::Line:
        element.kind = PageElement::Kind::Line;
        element.penWidthPt = item.penWidthPt;
        placed.elements.push_back(element);
        return;
    case ReportItem::Kind::Shape:
        element.kind = PageElement::Kind::Rect;
        element.penWidthPt = item.penWidthPt;
        element.fill = item.fillColor;
        placed.elements.push_back(element);
        return;
    case ReportItem::Kind::Image:
        element.kind = PageElement::Kind::Image;
        element.image = item.image;
        element.keepAspect = !item.stretchImage;
        placed.elements.push_back(element);
        return;
    default:
        break;
    }

    element.kind = PageElement::Kind::Text;
    element.font = item.font;
    element.alignment = item.alignment;
    if (!(element.alignment & Qt::AlignVertical_Mask))
        element.alignment |= Qt::AlignTop;
    element.clip = !item.autoSize;
    if (item.kind == ReportItem::Kind::SystemVariable && item.variable != ReportItem::Variable::PrintDateTime) {
        // The band is laid out before printBand() decides its page, so the element carries the
        // variable itself and no text.
        element.pageVariable = item.variable;
        element.clip = false;
    } else {
        const QString text = itemText(item);
        if (item.kind == ReportItem::Kind::Memo) {
            element.lines = wrapText(text, item.font, item.rect.width());
            if (element.lines.isEmpty())
                element.lines.append(QString());
            element.lineHeight = lineHeightMm(item.font);
            if (element.lines.size() > 1) {
                // Line by line from the top, whatever the item's vertical alignment.
                element.alignment = (element.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
                const double needed = element.lines.size() * element.lineHeight;
                if (item.stretch && needed > item.rect.height()) {
                    // Five lines of 4 mm need 20 mm; in a 12 mm item that adds 8 mm.
                    extraHeight = std::max(extraHeight, needed - item.rect.height());
                    element.rect.setHeight(needed);
                }
            }
        } else {
            element.lines = QStringList{text};
            if (item.autoSize) {
                const double width = textWidthMm(item.font, text);
                // Moving the left edge first keeps the right one in place: with the right edge at
                // 50 and a 15 mm text, the rectangle runs from 35 to 50.
                if (item.alignment & Qt::AlignRight)
                    element.rect.setLeft(item.right() - width);
                element.rect.setWidth(width);
            }
        }
    }
    // Done once element.rect has its stretched or shrunk size, so that the background covers
    // exactly that; it is added before the text.
    if (item.background.isValid()) {
        PageElement fill;
        fill.kind = PageElement::Kind::Rect;
        fill.rect = element.rect;
        fill.fill = item.background;
        placed.elements.push_back(fill);
    }
    placed.elements.push_back(element);
}

QString ReportRenderer::itemText(const ReportItem &item) const
{
    switch (item.kind) {
    case ReportItem::Kind::Label:
        return item.text;
    case ReportItem::Kind::SystemVariable:
        return m_document.printMoment.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    case ReportItem::Kind::Memo:
        if (item.fieldName.isEmpty())
            return item.text;
        break;
    default:
        break;
    }
    db::Query *query = item.query ? item.query : m_layout.dataSet;
    // A closed or empty data set prints its texts blank.
    if (!query || !query->isActive() || query->isEmpty() || query->recNo() < 0)
        return {};
    const db::Field *field = query->findField(item.fieldName);
    if (!field)
        return {};
    if (item.displayFormat.isEmpty())
        return field->displayText();
    // The copy takes the item's format so that the query's field keeps its own.
    db::Field formatted(*field);
    formatted.setDisplayFormat(item.displayFormat);
    return formatted.formatValue(field->value());
}

} // namespace zepra::report

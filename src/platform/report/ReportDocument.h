#pragma once

#include "ReportItem.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <optional>
#include <vector>

class QPainter;

namespace zepra::report {

// One thing drawn on a generated page, placed in millimetres from the
// paper's top-left corner.
struct PageElement {
    enum class Kind { Text, Line, Rect, Image };
    Kind kind = Kind::Text;
    QRectF rect;

    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QColor color = Qt::black;
    QStringList lines; // word-wrapped already; one entry for a plain text
    double lineHeight = 0; // mm, for more than one line
    bool clip = true;
    // Page numbers are only known once every page is laid out.
    std::optional<ReportItem::Variable> pageVariable;

    double penWidthPt = 0;
    QColor fill;
    QImage image;
    bool keepAspect = false;
};

// The pages of one run of a report, ready for any device.
class ReportDocument {
public:
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSizeF pageSizeMm;
    QDateTime printMoment;

    int pageCount() const { return int(m_pages.size()); }
    const std::vector<PageElement> &page(int index) const { return m_pages.at(index); }
    std::vector<PageElement> &addPage();

    // The page layout a printer or PDF writer gets: paper size, orientation,
    // no margins of its own (the report's margins are inside the pages).
    QPageLayout pageLayout() const;

    // Paints a page with the painter's origin at the paper's corner; the
    // device's resolution decides the scale.
    void paintPage(QPainter &painter, int index) const;

    // The text a page-number item shows.
    static QString pageNumberText(ReportItem::Variable variable, int pageNumber, int pageCount);

private:
    std::vector<std::vector<PageElement>> m_pages;
};

} // namespace zepra::report

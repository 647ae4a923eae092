#pragma once

#include "ReportBand.h"

#include <QDateTime>
#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace zepra::db {
class Query;
}

namespace zepra::report {

// A banded report: the page, the bands in printing order and the data set
// whose rows drive the detail band.
class ReportLayout {
public:
    ReportLayout();

    QString title;
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // mm: left, top, right, bottom
    QFont font;                          // the font new text items start with

    // One row of the detail band per row; none (or no rows) prints the frame only.
    zepra::db::Query *dataSet = nullptr;
    bool printIfEmpty = true;
    bool pageHeaderOnFirstPage = true;
    bool pageFooterOnLastPage = true;

    // Runs once each time the report is generated, before the first band.
    std::function<void(ReportLayout &)> beforePrint;
    // The issue moment the report prints (the server's, in the library);
    // when empty or failing, the local clock's.
    std::function<QDateTime()> printMoment;

    ReportBand &addBand(ReportBand::Kind kind, double heightMm);
    const std::vector<std::unique_ptr<ReportBand>> &bands() const { return m_bands; }
    // The first band of that kind, or null.
    ReportBand *band(ReportBand::Kind kind) const;
    ReportItem *findItem(const QString &name) const;

    // Paper size with the orientation applied, and the area inside the margins.
    QSizeF pageSizeMm() const;
    double printableWidthMm() const;
    double printableHeightMm() const;

private:
    std::vector<std::unique_ptr<ReportBand>> m_bands;
};

} // namespace zepra::report

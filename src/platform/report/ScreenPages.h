#pragma once

#include "ReportDocument.h"

#include <QImage>
#include <QSize>

namespace zepra::report {

class ReportLayout;

// The pages of a report as the viewer shows them: zoom 1 is the paper at
// its real size on a 96 dpi screen.
class ScreenPages {
public:
    ScreenPages() = default;
    explicit ScreenPages(ReportDocument document);
    // Generates the report now.
    explicit ScreenPages(ReportLayout &layout);

    int pageCount() const { return m_document.pageCount(); }
    QSize pageSize(double zoom) const;
    QImage page(int index, double zoom) const;
    const ReportDocument &document() const { return m_document; }

    static constexpr double kScreenDpi = 96.0;

private:
    ReportDocument m_document;
};

} // namespace zepra::report

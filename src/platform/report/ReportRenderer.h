#pragma once

#include "ReportDocument.h"

#include <QDateTime>
#include <QVariant>
#include <vector>

namespace zepra::report {

class ReportBand;
class ReportLayout;
struct ReportItem;

// Lays a report out into pages: runs the hooks, walks the data set from
// its first row to its last (putting the caller's row back afterwards),
// starts groups, stretches memos and moves a band that does not fit to the
// next page.
class ReportRenderer {
public:
    explicit ReportRenderer(ReportLayout &layout);

    // The moment the print-date items show; when not set, the layout's
    // printMoment, else now.
    void setPrintMoment(const QDateTime &moment) { m_printMoment = moment; }

    ReportDocument render();

private:
    struct PlacedBand {
        std::vector<PageElement> elements; // relative to the band's top-left
        double height = 0;
    };

    void startPage();
    void finishPage(bool lastPage);
    void printBand(ReportBand &band);
    void printGroupHeaders();
    void put(const PlacedBand &placed);
    PlacedBand layoutBand(const ReportBand &band) const;
    void layoutItem(const ReportItem &item, PlacedBand &placed, double &extraHeight) const;
    QString itemText(const ReportItem &item) const;
    double footerHeight() const;

    ReportLayout &m_layout;
    QDateTime layoutMoment() const;

    QDateTime m_printMoment;
    ReportDocument m_document;
    std::vector<PageElement> *m_page = nullptr;
    double m_y = 0;           // mm below the top margin
    bool m_pageHasBody = false;
    std::vector<ReportBand *> m_groupHeaders;
    std::vector<QVariant> m_groupValues;
    bool m_groupsStarted = false;
};

} // namespace zepra::report

#pragma once

#include "ReportItem.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace zepra::report {

// A horizontal strip of the page printed as a whole: its items move with it
// and it never splits across pages.
class ReportBand {
public:
    enum class Kind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, Summary, PageFooter };

    ReportBand(Kind kind, double heightMm);

    Kind kind() const { return m_kind; }
    QString name;
    double height; // mm, before memos stretch it
    QFont font;    // the font new text items start with
    bool visible = true;
    QColor background;     // invalid: transparent
    bool frameTop = false; // a line along the band's top edge
    double framePenWidthPt = 0.75;
    // GroupHeader: the main data set's field whose change starts a group.
    QString groupField;

    // Runs each time the band is about to print; it may change items or
    // hide the band.
    std::function<void(ReportBand &)> beforePrint;

    ReportItem &addItem(ReportItem::Kind kind, const QRectF &rectMm);
    ReportItem &addLabel(const QString &text, const QRectF &rectMm);
    ReportItem &addDataText(const QString &fieldName, const QRectF &rectMm,
                            zepra::db::Query *query = nullptr);
    ReportItem &addMemo(const QRectF &rectMm);
    ReportItem &addLine(const QRectF &rectMm, double penWidthPt = 0.75);
    ReportItem &addShape(const QRectF &rectMm, const QColor &fill);
    ReportItem &addImage(const QRectF &rectMm, const QImage &image = {});
    ReportItem &addSystemVariable(ReportItem::Variable variable, const QRectF &rectMm);
    void removeItem(const ReportItem *item);

    const std::vector<std::unique_ptr<ReportItem>> &items() const { return m_items; }
    ReportItem *findItem(const QString &name) const;
    // The right edge of the rightmost item, 0 when the band is empty.
    double rightmostEdge() const;

private:
    Kind m_kind;
    std::vector<std::unique_ptr<ReportItem>> m_items;
};

} // namespace zepra::report

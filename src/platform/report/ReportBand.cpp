/*
 * Builds and searches the list of items that make up one strip of a report. The typed add
 * functions go through one common step that sets kind, rectangle and font, then fill in what their
 * kind needs and return the item for further changes. The band owns its items on the heap, so a
 * returned reference survives later additions and ends when the item is removed or the band is
 * destroyed.
 */
#include "ReportBand.h"

#include <algorithm>

namespace zepra::report {

ReportBand::ReportBand(Kind kind, double heightMm)
    : height(heightMm), m_kind(kind)
{
}

ReportItem &ReportBand::addItem(ReportItem::Kind kind, const QRectF &rectMm)
{
    auto item = std::make_unique<ReportItem>();
    item->kind = kind;
    item->rect = rectMm;
    // A copy of the band's font at this moment; changing the band's font later affects only items
    // added afterwards.
    item->font = font;
    m_items.push_back(std::move(item));
    return *m_items.back();
}

ReportItem &ReportBand::addLabel(const QString &text, const QRectF &rectMm)
{
    ReportItem &item = addItem(ReportItem::Kind::Label, rectMm);
    item.text = text;
    return item;
}

ReportItem &ReportBand::addDataText(const QString &fieldName, const QRectF &rectMm, zepra::db::Query *query)
{
    ReportItem &item = addItem(ReportItem::Kind::DataText, rectMm);
    item.fieldName = fieldName;
    item.query = query;
    return item;
}

ReportItem &ReportBand::addMemo(const QRectF &rectMm)
{
    return addItem(ReportItem::Kind::Memo, rectMm);
}

ReportItem &ReportBand::addLine(const QRectF &rectMm, double penWidthPt)
{
    ReportItem &item = addItem(ReportItem::Kind::Line, rectMm);
    item.penWidthPt = penWidthPt;
    return item;
}

ReportItem &ReportBand::addShape(const QRectF &rectMm, const QColor &fill)
{
    ReportItem &item = addItem(ReportItem::Kind::Shape, rectMm);
    item.fillColor = fill;
    // Zero means no outline, replacing the item's default of 0.75 pt.
    item.penWidthPt = 0;
    return item;
}

ReportItem &ReportBand::addImage(const QRectF &rectMm, const QImage &image)
{
    ReportItem &item = addItem(ReportItem::Kind::Image, rectMm);
    item.image = image;
    return item;
}

ReportItem &ReportBand::addSystemVariable(ReportItem::Variable variable, const QRectF &rectMm)
{
    ReportItem &item = addItem(ReportItem::Kind::SystemVariable, rectMm);
    item.variable = variable;
    return item;
}

void ReportBand::removeItem(const ReportItem *item)
{
    // Matches by address, so a pointer the band does not own removes nothing.
    std::erase_if(m_items, [item](const std::unique_ptr<ReportItem> &own) { return own.get() == item; });
}

ReportItem *ReportBand::findItem(const QString &name) const
{
    // With duplicate names the first one added wins, and an empty name finds the first unnamed
    // item.
    for (const auto &item : m_items) {
        if (item->name == name)
            return item.get();
    }
    return nullptr;
}

double ReportBand::rightmostEdge() const
{
    // Hidden items count too. Items at left 10 width 30 and left 25 width 40 give 65.
    double edge = 0;
    for (const auto &item : m_items)
        edge = std::max(edge, item->right());
    return edge;
}

} // namespace zepra::report

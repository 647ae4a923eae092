#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

namespace zepra::db {
class Query;
}

namespace zepra::report {

// One printable of a band. Geometry is in millimetres: left from the page's
// left margin, top from the band's top edge.
struct ReportItem {
    enum class Kind { Label, DataText, Memo, Line, Shape, Image, SystemVariable };
    enum class Variable { PrintDateTime, PageNumber, PageNofM };

    Kind kind = Kind::Label;
    QString name; // lets hooks and builders find the item again
    QRectF rect;  // mm
    bool visible = true;

    // Texts (Label, DataText, Memo, SystemVariable).
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString text;          // a label's caption, a memo's text when no field
    QColor color = Qt::black;
    QColor background;     // invalid: transparent
    bool autoSize = false; // the width follows the text; no clipping

    // DataText and a bound Memo: the field of the query's current row; no
    // query means the report's own data set.
    zepra::db::Query *query = nullptr;
    QString fieldName;
    QString displayFormat; // empty: the field's own display format

    // Memo: the text wraps at the item's width and the band grows with it.
    bool stretch = true;

    // Line and Shape.
    double penWidthPt = 0.75; // 0: no outline
    QColor fillColor;         // Shape only; invalid: not filled

    // Image, scaled into the rectangle (keeping its proportions unless stretched).
    QImage image;
    bool stretchImage = true;

    Variable variable = Variable::PrintDateTime;

    double right() const { return rect.left() + rect.width(); }
    double bottom() const { return rect.top() + rect.height(); }
    bool isText() const
    {
        return kind == Kind::Label || kind == Kind::DataText || kind == Kind::Memo
            || kind == Kind::SystemVariable;
    }
};

} // namespace zepra::report

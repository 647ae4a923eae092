#pragma once

#include "src/platform/report/ReportDocument.h"
#include "src/platform/report/ReportLayout.h"

#include <QString>
#include <functional>

class QWidget;

namespace zepra::db {
class Database;
}

namespace zepra::framework {

// The page frame every plain report shares: A4 with 10 mm margins, the
// company logo and the title at the top, the product, the issue moment
// and the page number at the bottom. Positions are given in 96 dpi pixels
// and kept in millimetres by the layout.
class TF_Relatorio_Default5 {
public:
    // database: where the logo and the issue moment come from; without one
    // the header has no logo and the moment is the local clock's.
    explicit TF_Relatorio_Default5(db::Database *database = nullptr);
    virtual ~TF_Relatorio_Default5() = default;
    TF_Relatorio_Default5(const TF_Relatorio_Default5 &) = delete;
    TF_Relatorio_Default5 &operator=(const TF_Relatorio_Default5 &) = delete;

    report::ReportLayout QuickRep;

    report::ReportBand *QRBand2 = nullptr; // page header
    report::ReportItem *QRImage1 = nullptr;
    report::ReportItem *QRLabel1 = nullptr;
    report::ReportItem *QRShape2 = nullptr;
    int QRImage1Tag = 0; // 1 once the logo was loaded

    report::ReportBand *QRBand4 = nullptr; // page footer
    report::ReportItem *QRLabel4 = nullptr;
    report::ReportItem *QRLabel5 = nullptr;
    report::ReportItem *QRSysData1 = nullptr;
    report::ReportItem *QRLabel6 = nullptr;
    report::ReportItem *QRSysData2 = nullptr;
    report::ReportItem *ShapeRodape = nullptr;

    // Opens the preview on the report; it is generated there.
    void preview(QWidget *parent = nullptr);

    // Item geometry in 96 dpi pixels.
    static QRectF pixels(double left, double top, double width, double height);

protected:
    virtual void QuickRepBeforePrint();
    virtual void QRBand2BeforePrint();

private:
    void carregaLogotipo();

    db::Database *m_database;
};

// Lays the report out into pages; the issue-date items show the report's
// print moment, or the local one when it cannot tell. What the report's
// hooks raise propagates.
report::ReportDocument generateReport(report::ReportLayout &report);

// Where reports go. The preview defaults to the preview window (TF_Preview),
// modal, which generates the report itself; printing defaults to the print
// dialog. Tests put their own here; an empty function restores the default.
using PreviewHandler = std::function<void(report::ReportLayout &report, QWidget *parent)>;
void setPreviewHandler(PreviewHandler handler);
void showPreview(report::ReportLayout &report, QWidget *parent);

using PrintHandler = std::function<void(const report::ReportDocument &document, QWidget *parent)>;
void setPrintHandler(PrintHandler handler);
void printDocument(const report::ReportDocument &document, QWidget *parent);

} // namespace zepra::framework

#pragma once

#include "ReportDocument.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QString>

class QWidget;

namespace zepra::report {

// Shows one page of a generated report at a time, with dead space around
// it on a button-shadow background, the page in the window colour. The
// zoom follows the viewer's width (page width), its whole client area
// (whole page) or is a fixed percentage (100 is the paper's real size on
// a 96 dpi screen). Until a document is set the area stays empty: the
// owner generates the report when it is first needed.
class ReportViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };

    static constexpr int kDeadSpace = 30; // pixels around the page
    static constexpr int kLineStep = 20;  // pixels per scroll-bar line

    explicit ReportViewer(QWidget *parent = nullptr);

    // Shows the document from its first page.
    void setDocument(ReportDocument document);
    // Back to the empty area.
    void clearDocument();
    bool hasDocument() const { return m_hasDocument; }
    const ReportDocument &document() const { return m_document; }

    ZoomSetting zoomSetting() const { return m_zoomSetting; }
    void setZoomSetting(ZoomSetting setting);
    // Sets the percentage and switches the setting to Percentage.
    int zoomPercentage() const { return m_zoomPercentage; }
    void setZoomPercentage(int percentage);
    // The scale the page is drawn at now (1: real size).
    double zoom() const { return m_zoom; }

    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // Absolute page number from 1; a number outside the document is taken
    // to the nearest page.
    void gotoPage(int pageNo);

    // 0 while there is no document.
    int absolutePageNo() const { return m_hasDocument ? m_pageIndex + 1 : 0; }
    int pageCount() const { return m_hasDocument ? m_document.pageCount() : 0; }
    // "Página 2 de 5"; empty while there is no document.
    QString status() const;

    // Where the page is drawn, in viewport coordinates.
    QRect pageRect() const;

    // The print dialog, then the printer; false when nothing was printed.
    bool print(QWidget *parent = nullptr);

signals:
    void pageChanged();
    void statusChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;

private:
    void showPage(int index);
    // Works out the zoom for the setting and the scroll bars it needs.
    void updateLayout();
    QSize pageSizeAt(double zoom) const;
    const QImage &pageImage() const;

    ReportDocument m_document;
    bool m_hasDocument = false;
    int m_pageIndex = 0;
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_zoomPercentage = 100;
    double m_zoom = 1.0;

    // The current page drawn at the current zoom.
    mutable QImage m_image;
    mutable int m_imagePage = -1;
    mutable double m_imageZoom = 0;
};

} // namespace zepra::report

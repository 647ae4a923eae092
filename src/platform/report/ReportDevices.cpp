/*
 * Sends a report to a PDF file or a printer. The overloads taking a layout render it once and pass
 * the finished document on, so the drawing itself works on documents alone. Both devices share one
 * page loop, and each gets its page layout before a painter starts on it.
 */
#include "ReportDevices.h"

#include "ReportDocument.h"
#include "ReportLayout.h"
#include "ReportRenderer.h"
#include "ReplacedFile.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

namespace zepra::report {

namespace {

constexpr int kPdfResolution = 300;

template <typename Device, typename NewPage>
void paintPages(const ReportDocument &document, Device &device, NewPage newPage)
{
    QPainter painter(&device);
    for (int i = 0; i < document.pageCount(); ++i) {
        // The device already stands on its first page when painting begins, so a new one is
        // started only between pages.
        if (i > 0)
            newPage();
        document.paintPage(painter, i);
    }
    painter.end();
}

} // namespace

bool renderToPdf(ReportLayout &layout, const QString &path, QString *error)
{
    return renderToPdf(ReportRenderer(layout).render(), path, error);
}

bool renderToPdf(const ReportDocument &document, const QString &path, QString *error)
{
    ReplacedFile file(path);
    if (!file.open(error))
        return false;
    {
        // The inner scope destroys the writer before commit closes and renames the file it writes
        // to.
        QPdfWriter writer(&file.device());
        writer.setResolution(kPdfResolution);
        writer.setPageLayout(document.pageLayout());
        writer.setCreator(QStringLiteral("ZEPRA"));
        paintPages(document, writer, [&writer] { writer.newPage(); });
    }
    return file.commit(error);
}

void print(ReportLayout &layout, QPrinter &printer)
{
    print(ReportRenderer(layout).render(), printer);
}

void print(const ReportDocument &document, QPrinter &printer)
{
    // The report's margins are part of its pages: draw from the paper's corner.
    printer.setFullPage(true);
    printer.setPageLayout(document.pageLayout());
    paintPages(document, printer, [&printer] { printer.newPage(); });
}

bool printWithDialog(ReportLayout &layout, QWidget *parent)
{
    return printWithDialog(ReportRenderer(layout).render(), parent);
}

bool printWithDialog(const ReportDocument &document, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    // Lets the dialog open with the report's paper; print sets the layout again afterwards, so the
    // report's paper and orientation override a change made there.
    printer.setPageLayout(document.pageLayout());
    printer.setFromTo(1, document.pageCount());
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    // An empty report has 0 pages, which would put the maximum below the minimum of 1.
    dialog.setMinMax(1, qMax(1, document.pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    print(document, printer);
    return true;
}

} // namespace zepra::report

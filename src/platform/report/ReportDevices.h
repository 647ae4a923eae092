#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace zepra::report {

class ReportDocument;
class ReportLayout;

// A PDF file of the report, written beside the path and renamed over it
// once complete; false (with the reason) when the file cannot be written,
// whatever stood at the path left as it was.
bool renderToPdf(ReportLayout &layout, const QString &path, QString *error = nullptr);
bool renderToPdf(const ReportDocument &document, const QString &path, QString *error = nullptr);

// Prints on a printer already set up (or one printing to a file); the
// printer takes the report's paper size and orientation.
void print(ReportLayout &layout, QPrinter &printer);
void print(const ReportDocument &document, QPrinter &printer);

// The print dialog first, printing to a file allowed; true when printed.
bool printWithDialog(ReportLayout &layout, QWidget *parent = nullptr);
bool printWithDialog(const ReportDocument &document, QWidget *parent = nullptr);

} // namespace zepra::report

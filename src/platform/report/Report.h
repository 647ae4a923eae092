#pragma once

// The banded report engine.
//   ReportLayout   the page and its bands; the data set behind the detail
//   ReportBand     a strip printed whole: title, page header, column header,
//                  group header, detail, summary, page footer
//   ReportItem     label, data text, memo, line, shape, image, system variable
//   ReportRenderer lays a layout out into a ReportDocument (pages)
//   ReportDevices  PDF file, printer, print dialog
//   ScreenPages    the pages as images for the viewer
//   ReportViewer   the on-screen viewer: one page at a time, zoom, paging
//   ReportFonts    report fonts and the Arial substitute

#include "ReportDevices.h"
#include "ReportDocument.h"
#include "ReportFonts.h"
#include "ReportLayout.h"
#include "ReportRenderer.h"
#include "ReportViewer.h"
#include "ScreenPages.h"

#pragma once

#include <QString>

class QImage;
class QWidget;

namespace zepra::import {

class TF_ExtratoBancarioImportar;

// A window's content under a drawn caption bar: offscreen windows have no
// frame, and the caption tells which screen this is.
QImage windowPicture(QWidget &window);

// Pictures the import dialog as it is filled in (dialogPng) and, after OK,
// the review screen of the run (reviewPng) and prints its inconsistency
// report (reportPdf), each skipped when its name is empty. Nothing is recorded: the review is left and the run rolled back.
// Messages the run shows are not shown but make the answer. Answers why
// it could not, empty when it did.
QString retrataImportacao(TF_ExtratoBancarioImportar &dialog, const QString &dialogPng, const QString &reviewPng,
                          const QString &reportPdf = QString());

} // namespace zepra::import

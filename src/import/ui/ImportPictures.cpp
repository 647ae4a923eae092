/*
 * Drives the import dialog and the review screen without a user and saves what they show as PNG
 * and PDF files. retrataImportacao pictures the dialog, clicks OK and does the review part in a
 * callback that has to run before that click returns. A single failure string is carried through
 * the steps, and once it is filled the later outputs are skipped.
 */
#include "ImportPictures.h"

#include "TF_ExtratoBancarioImportacaoExtrato.h"
#include "TF_ExtratoBancarioImportar.h"

#include "src/platform/report/ReportDevices.h"
#include "src/platform/ui/ScriptedDialogs.h"
#include "src/platform/ui/SpeedButton.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace zepra::import {

namespace {

// Several passes, since events handled in one can post layout and paint work for the next.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

QString save(QWidget &window, const QString &file)
{
    settle();
    if (!windowPicture(window).save(file, "PNG"))
        return QStringLiteral("Não foi possível gravar %1.").arg(file);
    return {};
}

} // namespace

QImage windowPicture(QWidget &window)
{
    const QImage content = window.grab().toImage();
    QFont font = window.font();
    font.setBold(true);
    // The image is taller than the content by this bar, so the caption covers nothing.
    const int bar = QFontMetrics(font).height() + 12;
    QImage image(content.width(), content.height() + bar, QImage::Format_RGB32);
    QPainter painter(&image);
    const QPalette palette = window.palette();
    painter.fillRect(0, 0, image.width(), bar, palette.color(QPalette::Highlight));
    painter.setPen(palette.color(QPalette::HighlightedText));
    painter.setFont(font);
    painter.drawText(QRect(10, 0, image.width() - 20, bar), Qt::AlignVCenter | Qt::AlignLeft, window.windowTitle());
    painter.drawImage(0, bar, content);
    return image;
}

QString retrataImportacao(TF_ExtratoBancarioImportar &dialog, const QString &dialogPng, const QString &reviewPng,
                          const QString &reportPdf)
{
    // The messages a run shows become the answer instead of boxes nobody
    // could close.
    ui::ScriptedDialogs messages;
    dialog.show();
    settle();
    QString failure;
    if (!dialogPng.isEmpty())
        failure = save(dialog, dialogPng);
    // With neither a review picture nor a report wanted, OK is not clicked and no run starts.
    if (!failure.isEmpty() || (reviewPng.isEmpty() && reportPdf.isEmpty())) {
        dialog.reject();
        return failure;
    }
    bool reviewed = false;
    dialog.setMostraRevisao([&](TF_ExtratoBancarioImportacaoExtrato &review) {
        reviewed = true;
        review.show();
        if (!reviewPng.isEmpty())
            failure = save(review, reviewPng);
        if (failure.isEmpty() && !reportPdf.isEmpty()) {
            bool printed = false;
            review.setMostraRelatorio([&](report::ReportLayout &layout) {
                QString error;
                printed = report::renderToPdf(layout, reportPdf, &error);
                if (!printed)
                    failure = error;
            });
            review.B_Inconsistencia->click();
            // Neither printed nor failed means that the click never reached the report callback,
            // as happens when the list is empty.
            if (!printed && failure.isEmpty())
                failure = ExtratoBancarioImportacaoExtrato::semInconsistencias().text;
        }
        // Leaves through the logic object, so the question B_SairClick may ask does not come up.
        review.logica().sair();
    });
    dialog.SpeedButton2->click();
    // The run ended before the review; the texts collected from its messages tell why, one per
    // line.
    if (!reviewed && failure.isEmpty()) {
        QStringList texts;
        for (const ui::ScriptedDialogs::Message &message : messages.messages())
            texts << message.text;
        failure = texts.isEmpty() ? QStringLiteral("A importação não chegou à tela de revisão.") : texts.join('\n');
    }
    dialog.reject();
    return failure;
}

} // namespace zepra::import

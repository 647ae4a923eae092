/*
 * Builds the printable inconsistency list once, in the constructor, and fills it from a query
 * whenever it is printed. The constructor sets the SQL but does not open the query, which is the
 * layout's data set, so abre() has to run before printing. The user name, the number of rows and
 * the moment of printing are not known when the layout is built and come from callbacks. These
 * capture this object, so the layout must not be used after it is gone.
 */
#include "RB_Inconsistencias.h"

#include "src/host/DatabaseRoutines.h"
#include "src/import/Inconsistencies.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"
#include "src/platform/report/ReportFonts.h"

namespace zepra::import {

using report::ReportBand;
using report::ReportItem;

namespace {

QFont arial(double points, bool bold = false)
{
    return report::reportFont(QStringLiteral("Arial"), points, bold);
}

// Returns the item it was given, so a call can go on to set one more property, as ppLabel1 does
// with its alignment.
ReportItem &named(ReportItem &item, const char *name, const QFont &font)
{
    item.name = QString::fromLatin1(name);
    item.font = font;
    return item;
}

// 13948116 of the ERP's palette.
const QColor kGroupShade(0xD4, 0xD4, 0xD4);

} // namespace

RB_Inconsistencias::RB_Inconsistencias(db::Database &database)
    : m_database(database), m_query(std::make_unique<db::Query>(database))
{
    m_query->setObjectName(QStringLiteral("Q_Inconsistencias"));
    m_query->setSql(Inconsistencies::sql(database.dialect()));
    monta();
}

// Defined here because the header only forward-declares db::Query, and unique_ptr needs the
// complete type to delete it.
RB_Inconsistencias::~RB_Inconsistencias() = default;

void RB_Inconsistencias::abre()
{
    // Closing first makes the open run the SQL again, so corrections made since the last print
    // show up.
    m_query->close();
    m_query->open();
}

void RB_Inconsistencias::monta()
{
    report::installFontSubstitutes();
    ppReport.title = QStringLiteral("Relatório de Inconsistências");
    ppReport.pageSize = QPageSize::A4;
    ppReport.orientation = QPageLayout::Portrait;
    ppReport.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    ppReport.font = arial(8);
    ppReport.dataSet = m_query.get();
    // A4 is 210 mm wide, so margins of 6.35 mm on both sides leave 197.3 mm and the right column
    // starts at 98.65 mm.
    const double width = ppReport.printableWidthMm();
    const double half = width / 2;

    ReportBand &header = ppReport.addBand(ReportBand::Kind::PageHeader, 17);
    header.name = QStringLiteral("ppHeaderBand1");
    named(header.addLabel(QStringLiteral("Relatório de Inconsistências"), QRectF(half, 1, half, 6)), "ppLabel1",
          arial(12, true))
        .alignment = Qt::AlignRight;
    header.addLine(QRectF(0, 8, width, 0)).name = QStringLiteral("ppLine1");
    named(header.addLabel(QStringLiteral("Erro"), QRectF(0, 11, half - 2, 4.5)), "ppLabel2", arial(8, true));
    named(header.addLabel(QStringLiteral("Solução"), QRectF(half, 11, half, 4.5)), "ppLabel3", arial(8, true));

    ReportBand &group = ppReport.addBand(ReportBand::Kind::GroupHeader, 6);
    group.name = QStringLiteral("ppGroupHeaderBand1");
    // This is the field ppDBText1 prints below; the two have to change together, or the heading
    // would not match its group.
    group.groupField = QStringLiteral("tipo");
    group.addShape(QRectF(0, 0.5, width, 5), kGroupShade).name = QStringLiteral("ppShape1");
    named(group.addLabel(QStringLiteral("Tipo:"), QRectF(1, 1, 12, 4.2)), "ppLabel4", arial(8, true));
    named(group.addDataText(QStringLiteral("tipo"), QRectF(13, 1, width - 14, 4.2)), "ppDBText1", arial(8, true));
    group.addLine(QRectF(0, 5.7, width, 0)).name = QStringLiteral("ppLine2");

    ReportBand &detail = ppReport.addBand(ReportBand::Kind::Detail, 4);
    detail.name = QStringLiteral("ppDetailBand1");
    // The error fills the left half and the solution the right one. Each memo is 2 mm narrower
    // than its half, which keeps the two texts apart.
    for (const auto &[field, name, left] :
         {std::tuple{"erro", "ppDBMemo1", 0.0}, std::tuple{"solucao", "ppDBMemo2", half}}) {
        ReportItem &memo = named(detail.addMemo(QRectF(left, 0.5, half - 2, 3)), name, arial(6));
        memo.fieldName = QString::fromLatin1(field);
        memo.alignment = Qt::AlignJustify;
        memo.stretch = true;
    }

    ReportBand &footer = ppReport.addBand(ReportBand::Kind::PageFooter, 10);
    footer.name = QStringLiteral("ppFooterBand1");
    footer.addLine(QRectF(0, 0.5, width, 0)).name = QStringLiteral("ppLine3");
    named(footer.addLabel(QStringLiteral("TERVALIN SOFTWARE"), QRectF(0, 2, 50, 4.2)), "ppLabel5", arial(8));
    named(footer.addLabel(QStringLiteral("Usuário:"), QRectF(60, 2, 14, 4.2)), "ppLabel6", arial(8));
    named(footer.addLabel(QString(), QRectF(74, 2, 50, 4.2)), "ppUsuarioNome", arial(8));
    named(footer.addLabel(QStringLiteral("Emissão:"), QRectF(width - 45, 2, 15, 4.2)), "ppLabel7", arial(8));
    named(footer.addSystemVariable(ReportItem::Variable::PrintDateTime, QRectF(width - 30, 2, 30, 4.2)),
          "ppSystemVariable1", arial(8));

    ReportBand &summary = ppReport.addBand(ReportBand::Kind::Summary, 8);
    summary.name = QStringLiteral("ppSummaryBand1");
    summary.addLine(QRectF(0, 1, width, 0)).name = QStringLiteral("ppLine4");
    ReportItem &count = named(summary.addLabel(QString(), QRectF(0, 2.5, width, 4.5)), "ppLabel8", arial(8, true));
    // The text is made when the band prints, because the query has no rows yet while the layout is
    // built. A query that is not open counts as 0. The lambda keeps a reference to the label,
    // which therefore has to stay at its address in the band.
    summary.beforePrint = [this, &count](ReportBand &) {
        count.text = QStringLiteral("Número de inconsistências encontradas: ")
            + QString::number(m_query->isActive() ? m_query->recordCount() : 0);
    };

    ppReport.beforePrint = [this](report::ReportLayout &) { RB_InconsistenciasBeforePrint(); };
    // Asked for through the callback at printing, not fixed when the layout is built.
    ppReport.printMoment = [this] { return host::DataServidor(m_database); };
}

void RB_Inconsistencias::RB_InconsistenciasBeforePrint()
{
    // The label is found by the name monta() gave it; if only one of the two were renamed, the
    // user name would stay blank without an error.
    if (ReportItem *user = ppReport.findItem(QStringLiteral("ppUsuarioNome")))
        user->text = host::UsuarioAtual(m_database);
}

} // namespace zepra::import

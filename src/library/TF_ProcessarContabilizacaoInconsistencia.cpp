/*
 * Lists accounting inconsistencies in a read-only grid with a row count beneath, and prints the
 * same rows as an A4 report. The constructor prepares the query but leaves it closed; the caller
 * opens it, and its open, close and row notifications refresh the count. The company name and the
 * period are read from the server once, during construction, and written into the report heading
 * just before printing. The report in progress is reached through a file-level pointer that is set
 * only while B_ImprimeClick runs.
 */
#include "TF_ProcessarContabilizacaoInconsistencia.h"

#include "src/host/DatabaseRoutines.h"
#include "src/host/ErrorTranslation.h"
#include "src/host/FormatSettings.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Query.h"
#include "src/framework/TF_Relatorio_Default5.h"
#include "src/platform/report/ReportFonts.h"
#include "src/platform/report/ReportLayout.h"
#include "src/platform/report/ReportRenderer.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/ToolBarLayout.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zepra::library {

namespace {

// The report being printed, for RelatorioBeforePrint; the form has no room
// of its own for it.
report::ReportLayout *relatorioAtual = nullptr;

// The printed list: A4, heading with company and period, one line per
// inconsistency with the whole description wrapping below itself.
void montaRelatorio(report::ReportLayout &relatorio, db::Query &dados)
{
    using report::ReportBand;
    using report::reportFont;
    report::installFontSubstitutes();
    relatorio.title = QStringLiteral("Relação Inconsistências Contabilização");
    relatorio.pageSize = QPageSize::A4;
    relatorio.orientation = QPageLayout::Portrait;
    relatorio.margins = QMarginsF(6.35, 6.35, 6.35, 19.05);
    relatorio.font = reportFont(QStringLiteral("Arial"), 8);
    relatorio.dataSet = &dados;

    const QFont normal = reportFont(QStringLiteral("Arial"), 8);
    const QFont negrito = reportFont(QStringLiteral("Arial"), 8, true);
    // Asked only after page size, orientation and margins are set, because it depends on them. A4
    // is 210 mm wide, so margins of 6.35 mm on each side leave 197.3 mm.
    const double largura = relatorio.printableWidthMm();
    // Columns in mm: left and width.
    struct Coluna {
        const char *titulo;
        const char *campo;
        double left, width;
        bool memo;
    };
    // Each column starts 2 mm after the previous one ends: 14 leads to 16, 32 to 34, 60 to 62, 152
    // to 154 and 172 to 174. The last takes the rest of the line, 197.3 - 174 = 23.3 mm. Widening
    // one means shifting those to its right.
    const Coluna colunas[] = {{"Empresa", "codigo_empresa", 0, 14, false},
                              {"Espécie", "especie", 16, 16, false},
                              {"Documento", "documento", 34, 26, false},
                              {"Descrição", "descricao_erro", 62, 90, true},
                              {"Data", "data", 154, 18, false},
                              {"Chave", "chave", 174, largura - 174, false}};

    ReportBand &cabecalho = relatorio.addBand(ReportBand::Kind::PageHeader, 27);
    cabecalho.name = QStringLiteral("ppHeaderBand1");
    report::ReportItem &titulo = cabecalho.addLabel(QStringLiteral("Relação Inconsistências Contabilização"),
                                                    QRectF(0, 0, largura, 7));
    titulo.font = reportFont(QStringLiteral("Arial"), 12, true);
    titulo.alignment = Qt::AlignHCenter;
    // The names are the keys by which RelatorioBeforePrint finds the value labels, so they must
    // match there.
    const struct {
        const char *caption;
        const char *name;
        double top;
    } linhas[] = {{"Empresa:", "pplbEmpresa", 9}, {"Período:", "pplbPeriodo", 14}};
    for (const auto &linha : linhas) {
        cabecalho.addLabel(QString::fromUtf8(linha.caption), QRectF(0, linha.top, 16, 4.5)).font = negrito;
        // Starts empty; its text arrives when the report is about to print.
        report::ReportItem &valor = cabecalho.addLabel(QString(), QRectF(17, linha.top, largura - 17, 4.5));
        valor.name = QString::fromLatin1(linha.name);
        valor.font = normal;
    }
    cabecalho.addLine(QRectF(0, 20, largura, 0));
    // The titles run from 21.5 to 26 mm, between the rules at 20 and 26.5, and share left and
    // width with the detail items so that both line up.
    for (const Coluna &coluna : colunas)
        cabecalho.addLabel(QString::fromUtf8(coluna.titulo), QRectF(coluna.left, 21.5, coluna.width, 4.5)).font =
            negrito;
    cabecalho.addLine(QRectF(0, 26.5, largura, 0));

    ReportBand &detalhe = relatorio.addBand(ReportBand::Kind::Detail, 5);
    detalhe.name = QStringLiteral("ppDetailBand1");
    for (const Coluna &coluna : colunas) {
        const QRectF rect(coluna.left, 0.5, coluna.width, 4);
        // Only the description is a memo. It alone may stretch, which lets a long text wrap and
        // lengthen its row while the other fields keep their 4 mm.
        report::ReportItem &item = coluna.memo ? detalhe.addMemo(rect) : detalhe.addDataText(QString(), rect);
        item.fieldName = QString::fromLatin1(coluna.campo);
        item.font = normal;
        item.stretch = coluna.memo;
    }

    ReportBand &rodape = relatorio.addBand(ReportBand::Kind::PageFooter, 8);
    rodape.name = QStringLiteral("ppFooterBand1");
    rodape.frameTop = true;
    rodape.addLabel(QStringLiteral(" ZEPRA - Sistemas Corporativos"), QRectF(0, 1.5, 70, 4.5)).font = normal;
    rodape.addLabel(QStringLiteral("Emissão:"), QRectF(100, 1.5, 14, 4.5)).font = normal;
    rodape.addSystemVariable(report::ReportItem::Variable::PrintDateTime, QRectF(114, 1.5, 40, 4.5)).font = normal;
    rodape.addLabel(QStringLiteral("Pag.:"), QRectF(largura - 25, 1.5, 9, 4.5)).font = normal;
    // Right-aligned in the last 16 mm of the line, so the number ends at the right margin however
    // many digits it has.
    report::ReportItem &pagina =
        rodape.addSystemVariable(report::ReportItem::Variable::PageNumber, QRectF(largura - 16, 1.5, 16, 4.5));
    pagina.font = normal;
    pagina.alignment = Qt::AlignRight;
}

} // namespace

// The order matters at the end: retranslate needs the button and the grid columns, atualizaTotal
// needs the query and the label, and FormCreate reads from the server through the query's
// database. A server failure there therefore leaves the constructor as an exception.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(db::Database &database,
                                                                                   QWidget *parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    resize(780, 420);

    B_Imprime = toolBar().addButton(QStringLiteral("B_Imprime"), QString(), QString(),
                                    QStringLiteral("document-print"), QStyle::SP_FileIcon);
    connect(B_Imprime, &QToolButton::clicked, this,
            [this] { ui::UnhandledExceptions::run([this] { B_ImprimeClick(); }); });

    Q_Inconsistencia = new db::Query(database, this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    Q_Inconsistencia->sql() = host::inconsistenciaSql(database.dialect());

    cxGrid1 = new ui::DataGrid(this, ui::DataGrid::Kind::TableView);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setReadOnly(true);
    const Qt::Alignment centred = Qt::AlignCenter;
    // The positions are a contract with retranslate, which sets the titles by column index. The
    // titles stay empty until then.
    cxGrid1->setColumns({{QStringLiteral("codigo_empresa"), QString(), 64, centred},
                         {QStringLiteral("data"), QString(), 80, centred},
                         {QStringLiteral("chave"), QString(), 90, centred},
                         {QStringLiteral("especie"), QString(), 64, centred},
                         {QStringLiteral("documento"), QString(), 110, centred},
                         {QStringLiteral("descricao"), QString(), 360, centred}});
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->setQuery(Q_Inconsistencia);

    // The footer has no layout: posicionaTotal places the label by hand so that it can follow a
    // grid column.
    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("Footer"));
    m_footer->setFixedHeight(fontMetrics().height() + 8);
    L_Total = new QLabel(m_footer);
    L_Total->setObjectName(QStringLiteral("L_Total"));
    L_Total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    QVBoxLayout *layout = toolBar().formLayout();
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(m_footer);

    // Open and close are reported through callbacks, row changes through signals; both lead to the
    // same recount. The close callback is what brings the count back to zero.
    Q_Inconsistencia->afterOpen = [this](db::Query &) { atualizaTotal(); };
    Q_Inconsistencia->afterClose = [this](db::Query &) { atualizaTotal(); };
    connect(Q_Inconsistencia, &db::Query::rowsReset, this, [this] { atualizaTotal(); });
    connect(Q_Inconsistencia, &db::Query::rowInserted, this, [this] { atualizaTotal(); });
    connect(Q_Inconsistencia, &db::Query::rowRemoved, this, [this] { atualizaTotal(); });
    // The count stays under the first column, however the grid is sized or
    // scrolled.
    QHeaderView *header = cxGrid1->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, [this] { posicionaTotal(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { posicionaTotal(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { posicionaTotal(); });
    connect(cxGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { posicionaTotal(); });

    retranslate();
    atualizaTotal();
    FormCreate();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia()
{
    // The query, the grid and their signals point into this form, which is
    // half gone by the time its children go.
    cxGrid1->setQuery(nullptr);
    // These are stored callbacks and not signal connections, so the disconnect calls below would
    // not remove them.
    Q_Inconsistencia->afterOpen = nullptr;
    Q_Inconsistencia->afterClose = nullptr;
    // With no signal named, this drops every connection from the query to this form, including the
    // lambdas, since they were connected with the form as context.
    disconnect(Q_Inconsistencia, nullptr, this, nullptr);
    disconnect(cxGrid1->horizontalHeader(), nullptr, this, nullptr);
    disconnect(cxGrid1->horizontalScrollBar(), nullptr, this, nullptr);
}

QString TF_ProcessarContabilizacaoInconsistencia::textoTotal(qsizetype count)
{
    // Groups of three digits, with the separator that goes with the
    // library's decimal comma.
    const QChar separator = host::formatSettings().decimalSeparator == QLatin1Char(',') ? QLatin1Char('.')
                                                                                  : QLatin1Char(',');
    // The sign is taken off before grouping and put back in front, so it never counts as a digit.
    const QString digits = QString::number(count < 0 ? -count : count);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever a multiple of three digits remains. For 1234567 that is at
        // i = 1, with six left, and at i = 4, with three left, giving 1.234.567 when the decimal
        // sign is a comma. The test i > 0 keeps 123456 from starting with a separator.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += separator;
        grouped += digits.at(i);
    }
    return QStringLiteral("Total:") + (count < 0 ? QStringLiteral("-") : QString()) + grouped;
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    db::Database &database = Q_Inconsistencia->database();
    // Kept for the life of the form, so printing uses the company that was current at
    // construction.
    sEmpresaContabil = host::NomeEmpresa(database, host::EmpresaAtual(database));
    const QString desde = host::DateToStr(host::DataServidor(database).date());
    sPeriodoContabil = desde + QStringLiteral(" a ") + host::DateToStr(host::DataServidor(database).date());
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow()
{
    // The base form goes first; the count is then placed from the header positions as they stand
    // at show time.
    TF_Single_Form5::FormShow();
    posicionaTotal();
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    report::ReportLayout relatorio;
    // The report reads the same query object as the grid, so it prints the rows already loaded
    // there under the query's current state.
    montaRelatorio(relatorio, *Q_Inconsistencia);
    relatorio.beforePrint = [this](report::ReportLayout &) { RelatorioBeforePrint(); };
    relatorioAtual = &relatorio;
    // Clears the pointer on every way out, including an exception from the server or the printer.
    // Declared after the layout, it is destroyed before it, so the pointer never outlives the
    // object it names.
    struct Esquece {
        ~Esquece() { relatorioAtual = nullptr; }
    } esquece;
    report::ReportRenderer renderer(relatorio);
    // The moment comes from the database server, not from the workstation's clock.
    renderer.setPrintMoment(host::DataServidor(Q_Inconsistencia->database()));
    framework::printDocument(renderer.render(), this);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    // Does nothing outside a print run, when the pointer is null. A label that cannot be found is
    // skipped.
    if (!relatorioAtual)
        return;
    if (report::ReportItem *empresa = relatorioAtual->findItem(QStringLiteral("pplbEmpresa")))
        empresa->text = sEmpresaContabil;
    if (report::ReportItem *periodo = relatorioAtual->findItem(QStringLiteral("pplbPeriodo")))
        periodo->text = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::atualizaTotal()
{
    // A closed query counts as zero and is not asked for its record count.
    L_Total->setText(textoTotal(Q_Inconsistencia->isActive() ? Q_Inconsistencia->recordCount() : 0));
}

void TF_ProcessarContabilizacaoInconsistencia::posicionaTotal()
{
    const QHeaderView *header = cxGrid1->horizontalHeader();
    // Translates the first column's position into footer coordinates: grid frame, then the row
    // header if visible, then the column's place in the viewport. That last part turns negative on
    // scrolling: with a frame of 1, no row header and a scroll of 30 pixels, left is -29. Index 0
    // is the logical column, so the count follows it when it is dragged elsewhere.
    const int left = cxGrid1->frameWidth()
        + (cxGrid1->verticalHeader()->isVisible() ? cxGrid1->verticalHeader()->width() : 0)
        + header->sectionViewportPosition(0);
    // At least as wide as its text, so a large count is not cut off by a narrow column: a column
    // of 64 with a text of 80 gives 80.
    L_Total->setGeometry(left, 0, qMax(header->sectionSize(0), L_Total->sizeHint().width()),
                         m_footer->height());
}

void TF_ProcessarContabilizacaoInconsistencia::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    TF_Single_Form5::changeEvent(event);
}

void TF_ProcessarContabilizacaoInconsistencia::retranslate()
{
    setWindowTitle(tr("Inconsistências Contábeis"));
    B_Imprime->setCaption(tr("&Imprime"));
    B_Imprime->setHint(tr("Imprimir o relatório"));
    // Same order as the columns set in the constructor; a column added there needs a title here
    // and a higher loop limit.
    const QString titles[] = {tr("Empresa"), tr("Data"), tr("Chave"), tr("Espécie"), tr("Documento"),
                              tr("Descrição")};
    for (int column = 0; column < 6; ++column)
        cxGrid1->setColumnTitle(column, titles[column]);
}

} // namespace zepra::library

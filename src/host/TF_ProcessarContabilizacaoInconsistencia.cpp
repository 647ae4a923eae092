/*
 * Lists the accounting inconsistencies in a read-only grid, with the number of rows in a footer
 * label. The constructor ties one query to the grid and to two refreshes: changes in the rows
 * rewrite the total's text, and changes in the header or the scrolling move the label. The
 * callbacks hold a pointer to the form, so the destructor takes them off before the children go.
 * Captions are set apart from the widgets, so that a language change can set them again.
 */
#include "TF_ProcessarContabilizacaoInconsistencia.h"

#include "DataBaseName.h"
#include "DatabaseRoutines.h"
#include "ErrorTranslation.h"
#include "FormatSettings.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/DbError.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/DataGrid.h"
#include "src/platform/ui/SpeedButton.h"
#include "src/platform/ui/ToolBarLayout.h"
#include "src/platform/ui/UnhandledExceptions.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zepra::host {

namespace {

// The database is looked up by name at each call; a missing one becomes a DbError, so callers can
// use the reference without a test.
db::Database &dataBase()
{
    db::Database *database = db::Database::byName(kDataBase);
    if (!database)
        throw db::DbError(QStringLiteral("O banco de dados \"%1\" não foi criado.").arg(kDataBase));
    return *database;
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    resize(780, 420);

    B_Imprime = toolBar().addButton(QStringLiteral("B_Imprime"), QString(), QString(),
                                    QStringLiteral("document-print"), QStyle::SP_FileIcon);
    // The click runs inside UnhandledExceptions::run because an exception must not pass from a
    // slot into Qt's event loop.
    connect(B_Imprime, &QToolButton::clicked, this,
            [this] { ui::UnhandledExceptions::run([this] { B_ImprimeClick(); }); });

    db::Database &database = dataBase();
    Q_Inconsistencia = new db::Query(database, this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    // The statement depends on the engine, as the dialect supplies the ordering of the species.
    Q_Inconsistencia->sql() = inconsistenciaSql(database.dialect());

    cxGrid1 = new ui::DataGrid(this, ui::DataGrid::Kind::TableView);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setReadOnly(true);
    const Qt::Alignment centred = Qt::AlignCenter;
    // The titles stay empty here; retranslate fills them by position, so a column added or moved
    // here needs the same change there.
    cxGrid1->setColumns({{QStringLiteral("codigo_empresa"), QString(), 64, centred},
                         {QStringLiteral("data"), QString(), 80, centred},
                         {QStringLiteral("chave"), QString(), 90, centred},
                         {QStringLiteral("especie"), QString(), 64, centred},
                         {QStringLiteral("documento"), QString(), 110, centred},
                         {QStringLiteral("descricao"), QString(), 360, centred}});
    // The description takes the width that is left, so its 360 is only a starting value.
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->setQuery(Q_Inconsistencia);

    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("Footer"));
    m_footer->setFixedHeight(fontMetrics().height() + 8);
    L_Total = new QLabel(m_footer);
    L_Total->setObjectName(QStringLiteral("L_Total"));
    L_Total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    QVBoxLayout *layout = toolBar().formLayout();
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(m_footer);

    // Opening and closing come through the query's callbacks, single row changes and resets
    // through its signals; the total needs both to stay current.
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

    // Must follow the creation of the button and the grid, since it writes to both.
    retranslate();
    atualizaTotal();
    FormCreate();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia()
{
    // The query, the grid and their signals point into this form, which is
    // half gone by the time its children go.
    cxGrid1->setQuery(nullptr);
    Q_Inconsistencia->afterOpen = nullptr;
    Q_Inconsistencia->afterClose = nullptr;
    // Qt would drop these connections only in the QObject destructor, after the widget has deleted
    // its children; until then a late signal would still run a lambda on this form.
    disconnect(Q_Inconsistencia, nullptr, this, nullptr);
    disconnect(cxGrid1->horizontalHeader(), nullptr, this, nullptr);
    disconnect(cxGrid1->horizontalScrollBar(), nullptr, this, nullptr);
}

// The sign is put in front after the grouping, so it never counts as a digit: -1234 gives
// "Total:-1.234" with the decimal comma.
QString TF_ProcessarContabilizacaoInconsistencia::textoTotal(qsizetype count)
{
    // Groups of three digits, with the separator that goes with the
    // library's decimal comma.
    const QChar separator = formatSettings().decimalSeparator == QLatin1Char(',') ? QLatin1Char('.')
                                                                                  : QLatin1Char(',');
    const QString digits = QString::number(count < 0 ? -count : count);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever a multiple of three digits remains: 1234567 gets one before
        // the 2 and one before the 5. The test i > 0 keeps 123 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += separator;
        grouped += digits.at(i);
    }
    return QStringLiteral("Total:") + (count < 0 ? QStringLiteral("-") : QString()) + grouped;
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    sEmpresaContabil = NomeEmpresa(EmpresaAtual());
    // The day comes from the server's clock, not from the workstation's.
    const QString desde = DateToStr(DataServidor().date());
    sPeriodoContabil = desde + QStringLiteral(" a ") + DateToStr(DataServidor().date());
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow()
{
    TF_Single_Form5::FormShow();
    // Placed once more on showing, after the base class has done its part, as the header's
    // measures from construction may no longer hold.
    posicionaTotal();
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    RelatorioBeforePrint();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
}

void TF_ProcessarContabilizacaoInconsistencia::atualizaTotal()
{
    // A closed query counts as 0 rows, so the label reads "Total:0" before the first opening.
    L_Total->setText(textoTotal(Q_Inconsistencia->isActive() ? Q_Inconsistencia->recordCount() : 0));
}

void TF_ProcessarContabilizacaoInconsistencia::posicionaTotal()
{
    const QHeaderView *header = cxGrid1->horizontalHeader();
    // The header's position is relative to its viewport, so the frame and a visible row header are
    // added to reach the grid's edge. Scrolling makes it negative: with a frame of 1, no row
    // header and 30 pixels scrolled, left is -29 and the label moves out with its column.
    const int left = cxGrid1->frameWidth()
        + (cxGrid1->verticalHeader()->isVisible() ? cxGrid1->verticalHeader()->width() : 0)
        + header->sectionViewportPosition(0);
    // The label is never narrower than its text: in a column of 64 a total that needs 80 gets 80
    // and runs past the column instead of being cut.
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
    const QString titles[] = {tr("Empresa"), tr("Data"), tr("Chave"), tr("Espécie"), tr("Documento"),
                              tr("Descrição")};
    // The bound must match both the titles above and the columns set in the constructor.
    for (int column = 0; column < 6; ++column)
        cxGrid1->setColumnTitle(column, titles[column]);
}

} // namespace zepra::host

/*
 * Lays out and fills the printed check report of one bank statement. The constructor prepares
 * three closed queries and builds the bands once; abre then opens the queries for the statement
 * and account wanted, and the beforePrint hook writes header texts and totals into labels it finds
 * by name. Id_Extrato_Bancario ties the steps together: opening the entries query refreshes it
 * from MainTable, so that query has to open before the other two. Printing without a call to abre
 * gives a header without statement data.
 */
#include "ExtratoBancarioConferencia.h"

#include "ExtratoBancarioSql.h"
#include "ExtratoBancarioListagem.h"
#include "ExtratoBancarioReportStyle.h"
#include "src/host/DatabaseRoutines.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"

#include <QtMath>

namespace zepra::statement {

using report::ReportBand;
using report::ReportItem;

namespace {

// One mask for the value column and both totals, so figures that are compared with each other are
// written alike.
const QString kDinheiro = QStringLiteral("#,0.00;-#,0.00");

// Joins a code and its name, and drops the dash when either side is empty: "12" and "" give "12",
// not "12 - ".
QString juntaComTraco(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QStringLiteral(" - ") + b;
}

// Gives an empty text when the query is closed, has no row or lacks the field, so a header line
// without data prints blank.
QString textoDe(db::Query &query, const char *campo)
{
    if (!query.isActive() || query.isEmpty())
        return {};
    db::Field *field = query.findField(QString::fromLatin1(campo));
    return field ? field->displayText() : QString();
}

} // namespace

ExtratoBancarioConferencia::ExtratoBancarioConferencia(db::Database &database)
    : m_database(database)
{
    Q_ExtratoBancario = new db::Query(database);
    Q_ExtratoBancario->setObjectName(QStringLiteral("Q_ExtratoBancario"));
    Q_ExtratoBancario->sql() = extratoBancarioSql();
    // somaTotais reads this field as a floating-point number and the column shows it through a
    // numeric mask.
    Q_ExtratoBancario->declareFieldType(QStringLiteral("valor"), QMetaType::Double);
    // The lambda calls the virtual method at open time, when the object is fully built, so an
    // override in a derived class is reached.
    Q_ExtratoBancario->beforeOpen = [this](db::Query &) { Q_ExtratoBancarioBeforeOpen(); };

    Q_Extrato = new db::Query(database);
    Q_Extrato->setObjectName(QStringLiteral("Q_Extrato"));
    const db::Dialect &dialect = database.dialect();
    // The account drives this query and the statement is only left-joined. With id 0 the row still
    // brings company and account, while the day and state are null. For that reason the
    // statement's id stands in the join condition; in the WHERE clause it would remove the whole
    // row.
    Q_Extrato->sql() = QStringList{
        QStringLiteral("SELECT '(' || %1 || ') ' || emp.razao_social AS razao_social,")
            .arg(dialect.twoDigitCode(QStringLiteral("emp.codigo_empresa"))),
        QStringLiteral("       c.numero_conta, c.digito, e.data_movimento,"),
        QStringLiteral("       CASE e.situacao WHEN 'A' THEN 'Aberto' WHEN 'D' THEN 'Divergente'"),
        QStringLiteral("                       WHEN 'C' THEN 'Conciliado' END AS descricao_situacao"),
        QStringLiteral("FROM zepra_fin.conta_corrente c"),
        QStringLiteral("JOIN zepra_fis.empresa emp ON emp.codigo_empresa = c.codigo_empresa"),
        QStringLiteral("LEFT JOIN zepra_fin.extrato_bancario e"),
        QStringLiteral("  ON e.sequencial_conta_corrente = c.sequencial_conta_corrente"),
        QStringLiteral(" AND e.id_extrato_bancario = :id_extrato_bancario"),
        QStringLiteral("WHERE c.sequencial_conta_corrente = :sequencial_conta_corrente")};
    Q_Extrato->declareFieldType(QStringLiteral("data_movimento"), QMetaType::QDate);
    Q_Extrato->declareFieldType(QStringLiteral("numero_conta"), QMetaType::LongLong);

    Q_Conta = new db::Query(database);
    Q_Conta->setObjectName(QStringLiteral("Q_Conta"));
    Q_Conta->sql() = contaSql();

    // Comes last because the layout takes Q_ExtratoBancario as its data set, so the query has to
    // exist by then.
    monta();
}

ExtratoBancarioConferencia::~ExtratoBancarioConferencia()
{
    delete Q_Conta;
    delete Q_Extrato;
    delete Q_ExtratoBancario;
}

void ExtratoBancarioConferencia::Q_ExtratoBancarioBeforeOpen()
{
    // With a list attached, an id set by the caller is overwritten; without one, the caller's id
    // is used as it stands.
    if (MainTable) {
        const bool temLinha = MainTable->isActive() && !MainTable->isEmpty();
        Id_Extrato_Bancario =
            temLinha ? MainTable->fieldByName(QStringLiteral("ID_EXTRATO_BANCARIO")).asFloat() : 0.0;
    }
    Q_ExtratoBancario->setParam(QStringLiteral("id_extrato_bancario"), Id_Extrato_Bancario);
}

// The entries open first, because that open settles Id_Extrato_Bancario, which the account lookup
// and the header query then use. Closing each query before opening it makes it run again with the
// new parameters.
void ExtratoBancarioConferencia::abre()
{
    Q_ExtratoBancario->close();
    Q_ExtratoBancario->open();

    // An account chosen in the list wins. A null one is looked up from the statement, and 0
    // remains when that finds nothing.
    double conta = SequencialContaCorrente.isNull() ? 0.0 : SequencialContaCorrente.toDouble();
    if (SequencialContaCorrente.isNull()) {
        // Printed without the list: the statement's own account.
        const QVariant daConta = host::BuscaValor(m_database, QStringLiteral("zepra_fin.extrato_bancario"),
                                                  QStringLiteral("sequencial_conta_corrente"),
                                                  QStringLiteral("id_extrato_bancario"), QString(),
                                                  Id_Extrato_Bancario);
        if (!daConta.isNull())
            conta = daConta.toDouble();
    }
    Q_Extrato->close();
    Q_Extrato->setParam(QStringLiteral("id_extrato_bancario"), Id_Extrato_Bancario);
    Q_Extrato->setParam(QStringLiteral("sequencial_conta_corrente"), conta);
    Q_Extrato->open();
    Q_Conta->close();
    Q_Conta->setParam(QStringLiteral("sequencial_conta_corrente"), conta);
    Q_Conta->open();
}

// Runs once, from the constructor. Positions are in millimetres from the top left of their band.
// Names of items that are filled later must match those used in ppReportConferenciaBeforePrint and
// somaTotais, since these find them by name.
void ExtratoBancarioConferencia::monta()
{
    estilo::paginaPaisagem(ppReportConferencia, QStringLiteral("Conferência Extrato Bancário"));
    const double largura = ppReportConferencia.printableWidthMm();
    const QFont italico = estilo::fonte(9, false, true);
    const QFont negrito = estilo::fonte(8, true);
    const QFont normal = estilo::fonte(8);

    // The height has to cover the lowest item, the line at 55.3.
    ReportBand &cabecalho = ppReportConferencia.addBand(ReportBand::Kind::PageHeader, 55.6);
    cabecalho.name = QStringLiteral("ppHeaderBand2");
    ReportItem &logo = cabecalho.addImage(QRectF(4.8, 1.6, 46.8, 17.7));
    logo.name = QStringLiteral("ppImage1");
    logo.stretchImage = false;
    ReportItem &titulo = estilo::texto(cabecalho.addLabel(QStringLiteral("Conferência Extrato Bancário"),
                                                          QRectF(202.4, 13.5, 81.8, 6.0)),
                                       QStringLiteral("ppLabel20"), estilo::fonte(14, true));
    titulo.alignment = Qt::AlignRight;
    cabecalho.addLine(QRectF(0, 20.6, largura, 0)).name = QStringLiteral("ppLine1");

    // Each row yields a right-aligned caption and, from 48.7 on, an empty label that the print
    // hook fills through nomeValor.
    const struct {
        const char *rotulo, *nomeValor;
        double top;
    } linhas[] = {{"Empresa:", "ppTextEmpresa", 22.8},
                  {"Data:", "ppTextData", 27.0},
                  {"Conta Corrente:", "ppTextContaCorrente", 31.5},
                  {"Banco:", "ppTextBanco", 36.0},
                  {"Agência:", "ppTextAgencia", 40.5},
                  {"Situação:", "ppTextSituacao", 45.0}};
    // Runs on through both loops: the six captions become ppLabel21 to ppLabel26 and the nine
    // column titles ppLabel27 to ppLabel35. The footer uses ppLabel38 to ppLabel40, so more than
    // two further rows would repeat a name.
    int numero = 21;
    for (const auto &linha : linhas) {
        ReportItem &rotulo = estilo::texto(
            cabecalho.addLabel(QString::fromUtf8(linha.rotulo), QRectF(0, linha.top, 44.5, 4.2)),
            QStringLiteral("ppLabel%1").arg(numero++), italico);
        rotulo.alignment = Qt::AlignRight;
        estilo::texto(cabecalho.addLabel(QString(), QRectF(48.7, linha.top, 150, 4.2)),
                      QString::fromLatin1(linha.nomeValor), italico);
    }
    cabecalho.addLine(QRectF(0, 50.3, largura, 0)).name = QStringLiteral("ppLine5");
    cabecalho.addLine(QRectF(0, 55.3, largura, 0)).name = QStringLiteral("ppLine2");

    // Titles of right-aligned columns end where their values end.
    const struct {
        const char *titulo;
        double left, right;
        bool direita;
    } titulos[] = {{"Histórico", 0, 17.2, true},          {"Descrição", 18.5, 81.2, false},
                   {"Documento", 82.3, 103.5, false},      {"Espécie", 104.5, 121.4, false},
                   {"Valor", 123.6, 153.0, true},          {"Conta Contábil", 154.8, 182.8, true},
                   {"Descrição", 184.2, 228.9, false},     {"Objeto", 229.7, 244.3, true},
                   {"Descrição", 245.8, 284.2, false}};
    for (const auto &t : titulos) {
        // The table holds both edges, so the width is their difference: Valor runs from 123.6 to
        // 153.0 and is 29.4 wide, the same as ppDBText21 below.
        ReportItem &item = estilo::texto(
            cabecalho.addLabel(QString::fromUtf8(t.titulo), QRectF(t.left, 51.3, t.right - t.left, 3.8)),
            QStringLiteral("ppLabel%1").arg(numero++), negrito);
        if (t.direita)
            item.alignment = Qt::AlignRight;
    }

    ReportBand &detalhe = ppReportConferencia.addBand(ReportBand::Kind::Detail, 3.7);
    detalhe.name = QStringLiteral("ppDetailBand2");
    // The left edges repeat those of titulos, so moving a column means changing both tables, and
    // for the value column the totals in the summary band as well.
    const struct {
        const char *nome, *campo;
        double left, width;
        bool direita;
    } dados[] = {{"ppDBText17", "CODIGO_HISTORICO_BANCARIO", 0, 17.2, true},
                 {"ppDBText18", "DESCRICAO_HIST_BANCARIO", 18.5, 62.7, false},
                 {"ppDBText19", "DOCUMENTO", 82.3, 21.2, false},
                 {"ppDBText20", "CODIGO_ESPECIE_MOVIMENTO", 104.5, 16.9, false},
                 {"ppDBText21", "VALOR", 123.6, 29.4, true},
                 {"ppDBText23", "CODIGO_EMPENHO", 154.8, 28.0, true},
                 {"ppDBText24", "DESCRICAO_EMPENHO", 184.2, 44.7, false},
                 {"ppDBText25", "CODIGO_OBJETO_CUSTO", 229.7, 14.6, true},
                 {"ppDBText26", "DESCRICAO_OBJETOCUSTO", 245.8, 38.4, false}};
    for (const auto &dado : dados) {
        ReportItem &item = estilo::texto(
            detalhe.addDataText(QString::fromLatin1(dado.campo), QRectF(dado.left, 0.1, dado.width, 3.5)),
            QString::fromLatin1(dado.nome), normal);
        if (dado.direita)
            item.alignment = Qt::AlignRight;
        // qstrcmp compares the characters; == on the two pointers would compare addresses.
        if (qstrcmp(dado.campo, "VALOR") == 0)
            item.displayFormat = kDinheiro;
    }

    // Debit and credit totals under the value column: what the user ticks
    // the bank's statement against.
    ReportBand &totais = ppReportConferencia.addBand(ReportBand::Kind::Summary, 9.0);
    totais.name = QStringLiteral("ppSummaryBand2");
    totais.addLine(QRectF(104.5, 0.8, 48.5, 0)).name = QStringLiteral("ppLineTotais");
    const struct {
        const char *rotulo, *nome;
        double top;
    } somas[] = {{"Total Débito:", "ppTotalDebito", 1.3}, {"Total Crédito:", "ppTotalCredito", 5.0}};
    // The caption's name is the amount's name plus "Rotulo", so a search for ppTotalDebito finds
    // the amount and not its caption.
    for (const auto &soma : somas) {
        estilo::texto(totais.addLabel(QString::fromUtf8(soma.rotulo), QRectF(104.5, soma.top, 19.0, 3.6)),
                      QString::fromLatin1(soma.nome) + QStringLiteral("Rotulo"), negrito);
        ReportItem &valor = estilo::texto(totais.addLabel(QString(), QRectF(123.6, soma.top, 29.4, 3.6)),
                                          QString::fromLatin1(soma.nome), negrito);
        valor.alignment = Qt::AlignRight;
    }

    ReportBand &rodape = ppReportConferencia.addBand(ReportBand::Kind::PageFooter, 4.0);
    rodape.name = QStringLiteral("ppFooterBand2");
    rodape.addLine(QRectF(0, 0, largura, 0)).name = QStringLiteral("ppLine3");
    estilo::texto(rodape.addLabel(QStringLiteral("TERVALIN SOFTWARE"), QRectF(0.8, 0.4, 34.9, 3.5)),
                  QStringLiteral("ppLabel39"), normal);
    estilo::texto(rodape.addLabel(QStringLiteral("Usuário:"), QRectF(85.5, 0.4, 11.0, 3.5)),
                  QStringLiteral("ppLabel38"), normal)
        .alignment = Qt::AlignRight;
    // Left empty here; the print hook writes the current user into it.
    estilo::texto(rodape.addLabel(QString(), QRectF(97.4, 0.4, 80, 3.5)), QStringLiteral("ppUsuarioNome"), normal);
    estilo::texto(rodape.addLabel(QStringLiteral("Emissão:"), QRectF(185.2, 0.4, 11.5, 3.5)),
                  QStringLiteral("ppLabel40"), normal)
        .alignment = Qt::AlignRight;
    estilo::texto(rodape.addSystemVariable(ReportItem::Variable::PrintDateTime, QRectF(197.6, 0.4, 30, 3.5)),
                  QStringLiteral("ppSystemVariable1"), normal);
    // The width is what remains up to the printable edge, so the page number ends flush with the
    // lines, which are largura wide.
    estilo::texto(rodape.addSystemVariable(ReportItem::Variable::PageNofM, QRectF(273.1, 0.4, largura - 273.1, 3.5)),
                  QStringLiteral("ppSystemVariable4"), normal)
        .alignment = Qt::AlignRight;

    // Only the entries feed the bands. Q_Extrato and Q_Conta are read by hand in the print hook.
    ppReportConferencia.dataSet = Q_ExtratoBancario;
    // This hook and the next capture this; the class cannot be copied, so the pointer holds for as
    // long as the report does.
    ppReportConferencia.printMoment = [this] { return host::DataServidor(m_database); };
    ppReportConferencia.beforePrint = [this](report::ReportLayout &) { ppReportConferenciaBeforePrint(); };
}

// Fills by name what the layout left empty, from the queries abre opened. If they are closed, the
// query texts come out blank and the totals zero.
void ExtratoBancarioConferencia::ppReportConferenciaBeforePrint()
{
    ReportItem *logo = ppReportConferencia.findItem(QStringLiteral("ppImage1"));
    // The tag is set before the load, so a load that fails or finds nothing is not repeated at the
    // next print. A hidden logo leaves the tag at 0 and can still be loaded once it is shown.
    if (logo && logo->visible && ppImage1Tag == 0) {
        ppImage1Tag = 1;
        // Without a logo the header simply has no picture.
        logo->image = host::LogotipoEmpresa(m_database);
    }
    // A name that matches no item is skipped without an error, so a label renamed in monta would
    // just stay empty.
    auto define = [this](const char *nome, const QString &texto) {
        if (ReportItem *item = ppReportConferencia.findItem(QString::fromLatin1(nome)))
            item->text = texto;
    };
    define("ppTextEmpresa", textoDe(*Q_Extrato, "razao_social"));
    define("ppTextData", textoDe(*Q_Extrato, "data_movimento"));
    define("ppTextContaCorrente", juntaComTraco(textoDe(*Q_Extrato, "numero_conta"), textoDe(*Q_Extrato, "digito")));
    define("ppTextBanco", juntaComTraco(textoDe(*Q_Conta, "codigo_banco"), textoDe(*Q_Conta, "nome_banco")));
    define("ppTextAgencia", juntaComTraco(textoDe(*Q_Conta, "codigo_agencia"), textoDe(*Q_Conta, "nome_agencia")));
    define("ppTextSituacao", textoDe(*Q_Extrato, "descricao_situacao"));
    define("ppUsuarioNome", host::UsuarioAtual(m_database));
    somaTotais();
}

// Walks all entries and adds each to the debit or credit total by its tipo, D or C. An entry of
// another type counts in neither.
void ExtratoBancarioConferencia::somaTotais()
{
    // Summed in cents: the amounts are stored with two decimals.
    qint64 debito = 0;
    qint64 credito = 0;
    if (Q_ExtratoBancario->isActive() && !Q_ExtratoBancario->isEmpty()) {
        // The report prints from this same query, so the current row is noted here and restored
        // after the walk.
        const int linha = Q_ExtratoBancario->recNo();
        for (Q_ExtratoBancario->first(); !Q_ExtratoBancario->eof(); Q_ExtratoBancario->next()) {
            // Rounding each amount removes the error of the binary fraction before it can add up:
            // 0.29 * 100.0 gives 28.999999999999996, which rounds to 29, where cutting off would
            // give 28.
            const qint64 centavos = qRound64(Q_ExtratoBancario->fieldByName(QStringLiteral("valor")).asFloat() * 100.0);
            const QString tipo = Q_ExtratoBancario->fieldByName(QStringLiteral("tipo")).asString();
            if (tipo == QLatin1String("D"))
                debito += centavos;
            else if (tipo == QLatin1String("C"))
                credito += centavos;
        }
        Q_ExtratoBancario->moveTo(linha);
    }
    // A field that belongs to no query, made only to format the totals. The sums go back from
    // cents first: 12345 becomes 123.45.
    db::Field formato(nullptr, 0, QStringLiteral("valor"), QMetaType::Double);
    formato.setDisplayFormat(kDinheiro);
    if (ReportItem *item = ppReportConferencia.findItem(QStringLiteral("ppTotalDebito")))
        item->text = formato.formatValue(double(debito) / 100.0);
    if (ReportItem *item = ppReportConferencia.findItem(QStringLiteral("ppTotalCredito")))
        item->text = formato.formatValue(double(credito) / 100.0);
}

} // namespace zepra::statement

/*
 * Lays out and fills the printed listing of bank statements. The constructor sets up the account
 * query and builds every band once. Values known only at print time, such as the rows, the user
 * name and the period, are filled in by ppReport1BeforePrint, which finds the items by the names
 * given during layout. The header's account block reads Q_Conta, while the detail lines read the
 * query that the list screen puts in MainTable. The screen's values must be in the public fields
 * before abreConta and printing.
 */
#include "ExtratoBancarioListagem.h"

#include "ExtratoBancarioSql.h"
#include "ExtratoBancarioReportStyle.h"
#include "src/host/DatabaseRoutines.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"

namespace zepra::statement {

using report::ReportBand;
using report::ReportItem;

// The query must exist before monta runs, because the header's data texts are given its pointer
// while the bands are built.
ExtratoBancarioListagem::ExtratoBancarioListagem(db::Database &database)
    : m_database(database)
{
    Q_Conta = new db::Query(database);
    Q_Conta->setObjectName(QStringLiteral("Q_Conta"));
    // The text is set once; abreConta later changes only the parameter.
    Q_Conta->sql() = contaSql();
    monta();
}

ExtratoBancarioListagem::~ExtratoBancarioListagem()
{
    // MainTable is borrowed from the list screen, so Q_Conta is the one query released here.
    // Copying is disabled in the class, so no second object can delete it again.
    delete Q_Conta;
}

void ExtratoBancarioListagem::abreConta()
{
    // The close comes before the new key and the open after it, so the row read belongs to the
    // account just set. An inactive account also gives no row, since contaSql asks for ATIVA =
    // 'S'.
    Q_Conta->close();
    // No account chosen reads as key 0: no row, an empty header block.
    Q_Conta->setParam(QStringLiteral("sequencial_conta_corrente"),
                      SequencialContaCorrente.isNull() ? 0.0 : SequencialContaCorrente.toDouble());
    Q_Conta->open();
}

void ExtratoBancarioListagem::monta()
{
    estilo::paginaPaisagem(ppReport1, QStringLiteral("Listagem Lançamento de Extrato Bancário"));
    // Read after the page is set up, since it depends on size, orientation and margins: 297 mm of
    // A4 landscape less twice 6.35 leaves 284.3.
    const double largura = ppReport1.printableWidthMm();
    const QFont titulo = estilo::fonte(14, true);
    const QFont negrito = estilo::fonte(10, true);
    const QFont normal = estilo::fonte(10);
    const QFont detalhe = estilo::fonte(9);

    ReportBand &cabecalho = ppReport1.addBand(ReportBand::Kind::PageHeader, 30.4);
    cabecalho.name = QStringLiteral("ppHeaderBand1");
    estilo::texto(cabecalho.addLabel(QStringLiteral("Listagem Lançamento de Extrato Bancário"),
                                     QRectF(179.1, 1.3, 98.6, 6.0)),
                  QStringLiteral("ppLabel1"), titulo)
        .autoSize = true; // the whole title, however the font measures
    cabecalho.addLine(QRectF(0, 7.9, largura, 0), 0.75).name = QStringLiteral("ppLine6");

    // Bank, agency and account: caption ending at 16.7, code right-aligned
    // up to 36.8, a dash, the name as wide as its text.
    const struct {
        const char *rotulo, *nomeRotulo, *campoCodigo, *nomeCodigo, *nomeTraco, *campoNome, *nomeNome;
        double top;
    } linhas[] = {
        {"Banco:", "ppLabel12", "CODIGO_BANCO", "ppDBText1", "ppLabel15", "NOME_BANCO", "ppDBText4", 8.7},
        {"Agência:", "ppLabel13", "CODIGO_AGENCIA", "ppDBText2", "ppLabel16", "NOME_AGENCIA", "ppDBText5", 14.3},
        {"Conta:", "ppLabel14", "NUMERO_CONTA", "ppDBText3", "ppLabel17", "NOME_CONTA", "ppDBText6", 19.8},
    };
    // Each pass adds four items on one row: caption, code, dash and name. Captions carry accents
    // and are decoded as UTF-8; item and field names are plain ASCII.
    for (const auto &linha : linhas) {
        ReportItem &rotulo = estilo::texto(
            cabecalho.addLabel(QString::fromUtf8(linha.rotulo), QRectF(0, linha.top, 16.7, 4.5)),
            QString::fromLatin1(linha.nomeRotulo), negrito);
        rotulo.alignment = Qt::AlignRight;
        // Bound to Q_Conta and not to the list's rows, so the account block does not depend on the
        // list having any.
        ReportItem &codigo = estilo::texto(cabecalho.addDataText(QString::fromLatin1(linha.campoCodigo),
                                                                 QRectF(18.3, linha.top, 18.5, 4.5), Q_Conta),
                                           QString::fromLatin1(linha.nomeCodigo), normal);
        codigo.alignment = Qt::AlignRight;
        // The dash is a fixed label that would print even without an account, so
        // ppReport1BeforePrint hides it by this name. Rename it in both places.
        estilo::texto(cabecalho.addLabel(QStringLiteral("-"), QRectF(37.8, linha.top, 2.5, 4.5)),
                      QString::fromLatin1(linha.nomeTraco), normal);
        ReportItem &nome = estilo::texto(cabecalho.addDataText(QString::fromLatin1(linha.campoNome),
                                                               QRectF(40.5, linha.top, 100, 4.5), Q_Conta),
                                         QString::fromLatin1(linha.nomeNome), normal);
        nome.autoSize = true;
    }
    // The period the list covers, so a printed listing says which days it holds.
    ReportItem &periodo = estilo::texto(cabecalho.addLabel(QString(), QRectF(179.1, 8.7, 98.6, 4.5)),
                                        QStringLiteral("ppPeriodo"), normal);
    // The text is empty until ppReport1BeforePrint finds the item as ppPeriodo and writes it.
    periodo.alignment = Qt::AlignRight;

    // The grey strip behind the column captions runs from 25.1 to 30.7; the captions start at 25.7
    // and are 4.5 high, so they end inside it at 30.2.
    ReportItem &faixa = cabecalho.addShape(QRectF(0, 25.1, 285.0, 5.6), QColor(0xC0, 0xC0, 0xC0));
    faixa.name = QStringLiteral("ppShape1");
    faixa.penWidthPt = 0;

    const struct {
        const char *titulo;
        double left;
    } colunas[] = {{"Origem", 3.4},        {"Data", 22.2},         {"Lançamento", 42.6},      {"Total Débito", 69.3},
                   {"Total Crédito", 95.0}, {"Situação", 124.4},    {"Data Criação", 147.9},   {"Usuário Criação", 178.6},
                   {"Dt.", 209.6},          {"Usuário", 230.5}};
    // ppLabel1 is the title, so the ten captions become ppLabel2 to ppLabel11. An eleventh column
    // would take ppLabel12, already the name of the bank caption.
    int numero = 2;
    for (const auto &coluna : colunas) {
        ReportItem &item = cabecalho.addLabel(QString::fromUtf8(coluna.titulo), QRectF(coluna.left, 25.7, 40, 4.5));
        estilo::texto(item, QStringLiteral("ppLabel%1").arg(numero++), negrito);
        item.autoSize = true;
    }

    ReportBand &linha = ppReport1.addBand(ReportBand::Kind::Detail, 4.5);
    linha.name = QStringLiteral("ppDetailBand1");
    // The part after the semicolon formats negative amounts; the 0 before the decimal point keeps
    // the leading zero of amounts below one.
    const QString dinheiro = QStringLiteral("#,0.00;-#,0.00");
    // In this display format mm is the month. QDate::toString, used for the period, knows the
    // month only as MM, so the two patterns are not interchangeable.
    const QString dia = QStringLiteral("dd/mm/yyyy");
    const struct {
        const char *nome, *campo;
        double left, width;
        // Set for the count and the two sums, so that their digits line up on the right.
        bool direita;
        QString formato;
    } dados[] = {
        // The origin as the grid shows it ("Manual", "Automático"), not its letter.
        {"ppDBText7", "DESC_ORIGEM", 3.4, 18.5, false, {}},
        {"ppDBText8", "DATA_MOVIMENTO", 22.2, 16.7, false, dia},
        {"ppDBText9", "LANCAMENTO", 46.0, 17.2, true, {}},
        {"ppDBText10", "VALOR_DEBITO", 72.8, 17.2, true, dinheiro},
        {"ppDBText11", "VALOR_CREDITO", 99.7, 17.2, true, dinheiro},
        {"ppDBText12", "DESCRICAO_SITUACAO", 124.4, 17.2, false, {}},
        // Creation and reconciliation moments print their day: the time
        // would not fit the column.
        {"ppDBText13", "DATA_CRIACAO", 147.9, 16.7, false, dia},
        {"ppDBText14", "USUARIO_CRIACAO", 178.6, 27.0, false, {}},
        {"ppDBText15", "DATA_CONCILIACAO", 209.6, 17.2, false, dia},
        {"ppDBText16", "USUARIO_CONCILIACAO", 230.5, 17.2, false, {}},
    };
    // No query is passed here, unlike in the header: these fields come from the layout's dataSet,
    // which ppReport1BeforePrint points at MainTable.
    for (const auto &dado : dados) {
        ReportItem &item = estilo::texto(
            linha.addDataText(QString::fromLatin1(dado.campo), QRectF(dado.left, 0.3, dado.width, 4.0)),
            QString::fromLatin1(dado.nome), detalhe);
        item.displayFormat = dado.formato;
        if (dado.direita)
            item.alignment = Qt::AlignRight;
    }

    ReportBand &rodape = ppReport1.addBand(ReportBand::Kind::PageFooter, 4.8);
    rodape.name = QStringLiteral("ppFooterBand1");
    rodape.addLine(QRectF(0, 0, largura, 0), 0.75).name = QStringLiteral("ppLine4");
    estilo::texto(rodape.addLabel(QStringLiteral("TERVALIN SOFTWARE"), QRectF(0.8, 0.6, 34.9, 4.0)),
                  QStringLiteral("ppLabel18"), detalhe);
    estilo::texto(rodape.addLabel(QString(), QRectF(133.6, 0.6, 75, 4.0)), QStringLiteral("ppNomeUsuario"), detalhe);
    estilo::texto(rodape.addLabel(QStringLiteral("Emissão:"), QRectF(213.0, 0.6, 13.5, 4.0)),
                  QStringLiteral("ppLabel19"), detalhe);
    estilo::texto(rodape.addSystemVariable(ReportItem::Variable::PrintDateTime, QRectF(226.7, 0.6, 30, 4.0)),
                  QStringLiteral("ppSystemVariable2"), detalhe);
    // Right-aligned inside the margin, whatever the page count.
    ReportItem &pagina = estilo::texto(
        rodape.addSystemVariable(ReportItem::Variable::PageNofM, QRectF(267.5, 0.6, largura - 267.5, 4.0)),
        QStringLiteral("ppSystemVariable3"), detalhe);
    // The box takes what is left of the line, 284.3 - 267.5 = 16.8 mm.
    pagina.alignment = Qt::AlignRight;

    // Both callbacks hold this object's address, so it must stay where it was built for as long as
    // the layout is used. The moment is asked for when the layout calls, not when the bands are
    // built.
    ppReport1.printMoment = [this] { return host::DataServidor(m_database); };
    // The call is virtual, so a derived listing can add its own preparation.
    ppReport1.beforePrint = [this](report::ReportLayout &) { ppReport1BeforePrint(); };
}

void ExtratoBancarioListagem::ppReport1BeforePrint()
{
    // Bound at print time because MainTable is still null when the constructor builds the layout.
    ppReport1.dataSet = MainTable;
    if (ReportItem *usuario = ppReport1.findItem(QStringLiteral("ppNomeUsuario")))
        usuario->text = QStringLiteral("Usuário: ") + host::UsuarioAtual(m_database);
    // Without an active account the block stays empty, dashes included.
    const bool temConta = Q_Conta->isActive() && !Q_Conta->isEmpty();
    for (const char *traco : {"ppLabel15", "ppLabel16", "ppLabel17"}) {
        if (ReportItem *item = ppReport1.findItem(QString::fromLatin1(traco)))
            item->visible = temConta;
    }
    // Days print the way the list shows them.
    const QString dia = QStringLiteral("dd/MM/yyyy");
    if (ReportItem *periodo = ppReport1.findItem(QStringLiteral("ppPeriodo"))) {
        // Both ends must be valid. With either missing the text is emptied, which also clears the
        // period left by an earlier print.
        periodo->text = DataInicial.isValid() && DataFinal.isValid()
            ? QStringLiteral("Período: %1 a %2").arg(DataInicial.toString(dia), DataFinal.toString(dia))
            : QString();
    }
}

} // namespace zepra::statement

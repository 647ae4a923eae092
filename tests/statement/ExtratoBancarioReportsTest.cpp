/*
 * Renders the statement listing and the statement conference to PDF files and checks the words,
 * positions, pages and pictures read back from them. A listing test opens a list query, hands its
 * address to the report, calls abreConta and then renders. A conference test chooses its statement
 * by the list's current row or by Id_Extrato_Bancario, calls abre and then renders. The fixture
 * holds the database, the connection and the temporary folder that these steps share. The helpers
 * turn loose words back into lines, cells and entries by comparing millimetre positions, so a
 * change to a report's layout has to be matched in the numbers here.
 */
#include "ListaExtratos.h"
#include "PdfWords.h"
#include "TestDatabase.h"

#include "src/framework/TF_Relatorio_Default5.h"
#include "src/host/DataBaseName.h"
#include "src/host/DatabaseRoutines.h"
#include "src/platform/db/Database.h"
#include "src/platform/db/Query.h"
#include "src/platform/report/ReportDevices.h"
#include "src/statement/ExtratoBancarioConferencia.h"
#include "src/statement/ExtratoBancarioListagem.h"
#include "src/statement/TF_ExtratoBancarioRelatorio.h"

#include <QTemporaryDir>

using namespace zepra;
using statement::ExtratoBancarioConferencia;
using statement::ExtratoBancarioListagem;

namespace {

// Margin of the page in millimetres. Layout positions in the tests count from it, while a word's
// xMin, xMax and yMin count from the paper's edge, so a column at 22.2 is looked for at 28.55.
constexpr double kMargem = 6.35;
// How far a printed word may sit from where its item starts or ends.
constexpr double kFolga = 0.6;

// googletest builds a new object of this fixture for each test, so the connection and the output
// folder are not carried over from one test to the next.
class Relatorios : public testing::Test {
protected:
    Relatorios() { database.attach(testDb.connectionName()); }

    // Renders the layout to nome inside the temporary folder and returns the full path. A failed
    // rendering is recorded with its message but does not stop the test, and the path is returned
    // all the same. Loops that reuse a name read the words before the next round writes to the
    // same path.
    QString gera(report::ReportLayout &relatorio, const QString &nome)
    {
        const QString arquivo = dir.filePath(nome);
        QString erro;
        EXPECT_TRUE(report::renderToPdf(framework::generateReport(relatorio), arquivo, &erro)) << erro.toStdString();
        return arquivo;
    }

    // Runs on the same database object that the reports are given, so a report opened afterwards
    // reads the change without needing another session.
    void executa(const QString &sql)
    {
        db::Query query(database);
        query.setSql(sql);
        query.execSql();
    }

    void empresaAtual(double codigo)
    {
        TestDatabase::setSessionCompany(database, codigo);
    }

    // The order of these members matters: they are built from the top down and destroyed from the
    // bottom up, so testDb outlives the database that is attached to its connection.
    TestDatabase testDb;
    db::Database database{host::kDataBase};
    QTemporaryDir dir;
};

// The line of the page whose word at x (mm from the paper's edge) reads text.
std::vector<pdf::Word> linhaDe(const std::vector<pdf::Word> &palavras, const QString &texto, double x)
{
    // The same text can stand in several columns: 03/11/2026 is both the day and the creation date
    // of the first listed statement. The position tells them apart, 28.55 mm for the day against
    // 154.25 mm for the creation date.
    for (const pdf::Word *w : pdf::findAll(palavras, texto)) {
        if (std::abs(w->xMin - x) <= kFolga)
            return pdf::sameLine(palavras, *w);
    }
    // An empty result means that the text is not printed at that position. The period test uses
    // this to show that days outside the range are missing; elsewhere it has to be ruled out
    // before front() is called.
    return {};
}

// ---------------------------------------------------------------- listing

struct ColunaListagem {
    // Used only to name the column in a failure message; the column is found by its position.
    const char *campo;
    double left, width;
    // True when the value is right-aligned and so ends at left + width. For lancamento that is
    // 46.0 + 17.2 = 63.2 mm from the margin, or 69.55 mm from the paper's edge.
    bool direita;
};

// Where each value of a statement line prints (mm from the left margin).
const ColunaListagem kColunasListagem[] = {
    {"origem", 3.4, 18.5, false},         {"data", 22.2, 16.7, false},          {"lancamento", 46.0, 17.2, true},
    {"debito", 72.8, 17.2, true},         {"credito", 99.7, 17.2, true},        {"situacao", 124.4, 17.2, false},
    {"criacao", 147.9, 16.7, false},      {"usuarioCriacao", 178.6, 27.0, false},
    {"conciliacao", 209.6, 17.2, false},  {"usuarioConciliacao", 230.5, 17.2, false},
};

// The text printed in a column of the line.
QString celula(const std::vector<pdf::Word> &linha, const ColunaListagem &coluna)
{
    const double left = kMargem + coluna.left;
    const double right = left + coluna.width;
    QStringList partes;
    for (const pdf::Word &w : linha) {
        // Both ends of the word have to lie in the column. With the slack, origem reaches to 28.85
        // mm and the day starts at 28.55 mm, so a test of xMin alone would take the day into
        // origem's text.
        if (w.xMin >= left - kFolga && w.xMax <= right + kFolga)
            partes << w.text;
    }
    const QString texto = partes.join(QLatin1Char(' '));
    // An empty cell has no word whose edge could be measured, and the caller's comparison of the
    // returned text already covers it.
    if (!texto.isEmpty()) {
        // Right-aligned values end at the column's edge, the others start at its left.
        for (const pdf::Word &w : linha) {
            if (w.xMin >= left - kFolga && w.xMax <= right + kFolga) {
                if (coluna.direita)
                    EXPECT_NEAR(w.xMax, right, kFolga) << coluna.campo << ": " << w.text.toStdString();
                else
                    EXPECT_NEAR(w.xMin, left, kFolga) << coluna.campo << ": " << w.text.toStdString();
                // One word is enough. In a left-aligned value only the first word starts at the
                // column's edge, and the right-aligned columns of the listing hold a single
                // number.
                break;
            }
        }
    }
    return texto;
}

TEST_F(Relatorios, ListagemPrintsOneLinePerStatementOfTheListInItsColumns)
{
    db::Query lista(database);
    abreListaExtratos(lista, 1, QDate(2026, 11, 1), QDate(2026, 11, 30));
    ExtratoBancarioListagem listagem(database);
    listagem.SequencialContaCorrente = 1.0;
    listagem.DataInicial = QDate(2026, 11, 1);
    listagem.DataFinal = QDate(2026, 11, 30);
    // The report keeps only a pointer to the query, so lista is declared before it and is
    // destroyed after it.
    listagem.MainTable = &lista;
    listagem.abreConta();
    const QString arquivo = gera(listagem.ppReport1, QStringLiteral("listagem.pdf"));

    // The size is in points, 72 to the inch: 297 mm gives 842 and 210 mm gives 595.
    EXPECT_EQ(pdf::pageSize(arquivo), "842 x 595") << "A4 landscape";
    const auto palavras = pdf::words(arquivo);

    // Demo statements of the BB Centro account; amounts with two decimals.
    const struct {
        // In the order of kColunasListagem, because the two arrays are read with the same index.
        // The last two values are empty for the open statements, which have no reconciliation date
        // or user.
        const char *values[10];
    } linhas[] = {
        {{"Manual", "03/11/2026", "3", "878,27", "1.500,00", "Conciliado", "03/11/2026", "ZEPRA", "05/11/2026", "ZEPRA"}},
        {{"Automático", "04/11/2026", "3", "410,00", "2.425,50", "Divergente", "05/11/2026", "ZEPRA", "06/11/2026",
          "ZEPRA"}},
        {{"Automático", "05/11/2026", "3", "1.212,50", "980,00", "Aberto", "06/11/2026", "ZEPRA", "", ""}},
        {{"Manual", "06/11/2026", "2", "289,44", "615,80", "Aberto", "09/11/2026", "ZEPRA", "", ""}},
    };
    double anterior = 0;
    for (const auto &esperada : linhas) {
        const QString dia = QString::fromUtf8(esperada.values[1]);
        SCOPED_TRACE(dia.toStdString());
        // The day serves as the key of the line, since it differs between the four statements of
        // this account and period.
        const auto linha = linhaDe(palavras, dia, kMargem + 22.2);
        ASSERT_FALSE(linha.empty()) << "no line for the day";
        // yMin grows down the page, so a larger value means a lower line. Starting anterior at 0
        // lets the first line pass.
        EXPECT_GT(linha.front().yMin, anterior) << "lines follow the list's order";
        anterior = linha.front().yMin;
        for (std::size_t i = 0; i < std::size(kColunasListagem); ++i)
            EXPECT_EQ(celula(linha, kColunasListagem[i]), QString::fromUtf8(esperada.values[i]))
                << kColunasListagem[i].campo;
    }
    // A statement of another account is not in the list, so not printed.
    EXPECT_EQ(pdf::find(palavras, QStringLiteral("350,00")), nullptr);

    // Column titles on the silver strip, below the account block.
    const struct {
        const char *primeira;
        // Where the caption's text starts, which is not the column's left edge when the values are
        // right-aligned: Lançamento starts at 42.6 while its column starts at 46.0. The repeated
        // words Total, Data and Usuário are told apart by this number alone.
        double left;
    } titulos[] = {{"Origem", 3.4},    {"Data", 22.2},         {"Lançamento", 42.6}, {"Total", 69.3},
                   {"Total", 95.0},    {"Situação", 124.4},    {"Data", 147.9},      {"Usuário", 178.6},
                   {"Dt.", 209.6},     {"Usuário", 230.5}};
    for (const auto &titulo : titulos) {
        SCOPED_TRACE(titulo.primeira);
        const auto linha = linhaDe(palavras, QString::fromUtf8(titulo.primeira), kMargem + titulo.left);
        ASSERT_FALSE(linha.empty());
        EXPECT_NEAR(linha.front().yMin, kMargem + 25.7, 1.5);
    }
    const auto titulosLinha = linhaDe(palavras, QStringLiteral("Origem"), kMargem + 3.4);
    EXPECT_EQ(pdf::textFrom(titulosLinha, 0),
              QString::fromUtf8("Origem Data Lançamento Total Débito Total Crédito Situação Data Criação "
                                "Usuário Criação Dt. Usuário"));

    // Title and footer.
    const auto titulo = linhaDe(palavras, QStringLiteral("Listagem"), pdf::find(palavras, "Listagem")->xMin);
    // Reading starts at the title's own position, less the slack, so that anything printed further
    // left at the same height stays out of the comparison.
    EXPECT_EQ(pdf::textFrom(titulo, kMargem + 179.1 - kFolga), QString::fromUtf8("Listagem Lançamento de Extrato Bancário"));
    EXPECT_LT(titulo.front().yMin, kMargem + 7.9);
    const pdf::Word *tervalin = pdf::find(palavras, QStringLiteral("TERVALIN"));
    ASSERT_NE(tervalin, nullptr);
    const auto rodape = pdf::sameLine(palavras, *tervalin);
    EXPECT_GT(tervalin->yMin, 190.0) << "the footer sits at the bottom of the page";
    // The footer is a single line holding several items, so an upper limit is given to cut out one
    // item at a time: the user up to 210, the caption up to 226.7, the time up to 260 and the page
    // number from there on.
    EXPECT_EQ(pdf::textFrom(rodape, kMargem + 133.6 - kFolga, kMargem + 210),
              QStringLiteral("Usuário: ") + host::UsuarioAtual(database));
    EXPECT_EQ(pdf::textFrom(rodape, kMargem + 213.0 - kFolga, kMargem + 226.7), QString::fromUtf8("Emissão:"));
    EXPECT_EQ(pdf::textFrom(rodape, kMargem + 226.7 - kFolga, kMargem + 260),
              host::DataServidor(database).toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    EXPECT_EQ(pdf::textFrom(rodape, kMargem + 260), QString::fromUtf8("Página 1 de 1"));
    // The limit is 297 - 6.35 + 0.6 = 291.25 mm from the left edge of the paper.
    EXPECT_LE(rodape.back().xMax, 297.0 - kMargem + kFolga) << "the page number stays inside the margin";
}

TEST_F(Relatorios, ListagemHeaderShowsTheActiveAccountOnly)
{
    const struct {
        const char *caso;
        QVariant conta;
        // Expected texts of the three header lines. They are empty both for an account that is no
        // longer active and when no account is chosen, while the captions are still expected in
        // those cases.
        const char *banco, *agencia, *conta_;
    } casos[] = {
        {"active account", 1.0, "1 - Banco do Brasil S.A.", "1234 - Centro - Curitiba",
         "12345 - Conta Movimento BB Centro"},
        {"account no longer active", 4.0, "", "", ""},
        {"no account chosen", QVariant(), "", "", ""},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        db::Query lista(database);
        // An unset QVariant converts to 0, so the list is opened for account 0 in the last case,
        // while the report itself is given the unset value.
        abreListaExtratos(lista, caso.conta.toDouble(), QDate(2026, 11, 1), QDate(2026, 11, 30));
        ExtratoBancarioListagem listagem(database);
        listagem.SequencialContaCorrente = caso.conta;
        listagem.MainTable = &lista;
        listagem.abreConta();
        const auto palavras = pdf::words(gera(listagem.ppReport1, QStringLiteral("cabecalho.pdf")));

        const struct {
            const char *rotulo;
            double top;
            const char *valor;
        } linhas[] = {{"Banco:", 8.7, caso.banco}, {"Agência:", 14.3, caso.agencia}, {"Conta:", 19.8, caso.conta_}};
        for (const auto &linha : linhas) {
            SCOPED_TRACE(linha.rotulo);
            const pdf::Word *rotulo = pdf::find(palavras, QString::fromUtf8(linha.rotulo));
            ASSERT_NE(rotulo, nullptr);
            EXPECT_NEAR(rotulo->xMax, kMargem + 16.7, kFolga) << "the caption ends at 16.7 mm";
            EXPECT_NEAR(rotulo->yMin, kMargem + linha.top, 1.5);
            const auto palavrasLinha = pdf::sameLine(palavras, *rotulo);
            // The range starts after the caption, which ends at 16.7, and stops at 170, before the
            // period that the report prints from 179.1 on.
            EXPECT_EQ(pdf::textFrom(palavrasLinha, kMargem + 17.0, kMargem + 170), QString::fromUtf8(linha.valor));
            if (*linha.valor) {
                // Code right-aligned up to 36.8 mm, the dash at 37.8, the name from 40.5.
                const QString valor = QString::fromUtf8(linha.valor);
                // The expected text is split at its blanks: in "1234 - Centro - Curitiba" field 0
                // is the code 1234, field 1 the dash and field 2 the first word of the name,
                // Centro.
                const pdf::Word *codigo = pdf::find(palavrasLinha, valor.section(QLatin1Char(' '), 0, 0));
                ASSERT_NE(codigo, nullptr);
                EXPECT_NEAR(codigo->xMax, kMargem + 36.8, kFolga);
                // The agency's line holds two dashes. The one measured here is the dash between
                // code and name, which has to be the first.
                const pdf::Word *traco = pdf::find(palavrasLinha, QStringLiteral("-"));
                ASSERT_NE(traco, nullptr);
                EXPECT_NEAR(traco->xMin, kMargem + 37.8, kFolga);
                const pdf::Word *nome = pdf::find(palavrasLinha, valor.section(QLatin1Char(' '), 2, 2));
                ASSERT_NE(nome, nullptr);
                EXPECT_NEAR(nome->xMin, kMargem + 40.5, kFolga);
            }
        }
    }
}

TEST_F(Relatorios, ListagemNamesThePeriodItCovers)
{
    db::Query lista(database);
    abreListaExtratos(lista, 1, QDate(2026, 11, 4), QDate(2026, 11, 5));
    ExtratoBancarioListagem listagem(database);
    // The dates are given twice, to the list and to the report. The list's dates decide which rows
    // print: the test with several pages leaves the report's dates unset and still gets its fifty
    // lines. The report's dates are the ones named in the header.
    listagem.SequencialContaCorrente = 1.0;
    listagem.DataInicial = QDate(2026, 11, 4);
    listagem.DataFinal = QDate(2026, 11, 5);
    listagem.MainTable = &lista;
    listagem.abreConta();
    const auto palavras = pdf::words(gera(listagem.ppReport1, QStringLiteral("periodo.pdf")));

    const pdf::Word *banco = pdf::find(palavras, QStringLiteral("Banco:"));
    ASSERT_NE(banco, nullptr);
    EXPECT_EQ(pdf::textFrom(pdf::sameLine(palavras, *banco), kMargem + 179.1),
              QString::fromUtf8("Período: 04/11/2026 a 05/11/2026"));
    // Only the list's rows print: the two days of the period.
    EXPECT_TRUE(linhaDe(palavras, QStringLiteral("03/11/2026"), kMargem + 22.2).empty());
    EXPECT_FALSE(linhaDe(palavras, QStringLiteral("04/11/2026"), kMargem + 22.2).empty());
    EXPECT_FALSE(linhaDe(palavras, QStringLiteral("05/11/2026"), kMargem + 22.2).empty());
    EXPECT_TRUE(linhaDe(palavras, QStringLiteral("06/11/2026"), kMargem + 22.2).empty());
}

TEST_F(Relatorios, ListagemRepeatsItsHeaderOnEveryPage)
{
    // Fifty days of the Santander account: more than one page holds.
    const QDate primeiro(2026, 9, 1);
    // The ids run from 100 to 149 and the days from 01/09/2026 to 20/10/2026, one statement a day,
    // so a line can be checked by its day alone.
    for (int i = 0; i < 50; ++i) {
        db::Query insere(database);
        insere.setSql("INSERT INTO zepra_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente, "
                      "data_movimento, situacao, origem) VALUES (:id, 3, :dia, 'A', 'M')");
        insere.setParam("id", 100.0 + i);
        insere.setParam("dia", primeiro.addDays(i));
        insere.execSql();
    }
    db::Query lista(database);
    // The last day belongs to the period, so fifty days end at the first day plus 49.
    abreListaExtratos(lista, 3, primeiro, primeiro.addDays(49));
    ExtratoBancarioListagem listagem(database);
    listagem.SequencialContaCorrente = 3.0;
    listagem.MainTable = &lista;
    listagem.abreConta();
    const QString arquivo = gera(listagem.ppReport1, QStringLiteral("paginas.pdf"));

    const int paginas = pdf::pageCount(arquivo);
    // With a single page the checks below would prove nothing about a repeated header, so the test
    // stops here.
    ASSERT_GE(paginas, 2);
    int linhas = 0;
    // Stays invalid until the first day is read and is kept from one page to the next, which is
    // how a gap or a repetition at a page break is noticed.
    QDate ultimo;
    for (int pagina = 1; pagina <= paginas; ++pagina) {
        SCOPED_TRACE(pagina);
        auto palavras = pdf::words(arquivo, pagina);
        // Puts the words in order from top to bottom, which the day by day check needs; the stable
        // sort keeps the given order of words at the same height. It has to come before the calls
        // to find, because they return pointers into this vector and sorting would leave other
        // words behind them.
        std::stable_sort(palavras.begin(), palavras.end(), [](const pdf::Word &a, const pdf::Word &b) {
            return a.yMin < b.yMin;
        });
        const pdf::Word *banco = pdf::find(palavras, QStringLiteral("Banco:"));
        ASSERT_NE(banco, nullptr);
        EXPECT_EQ(pdf::textFrom(pdf::sameLine(palavras, *banco), kMargem + 17.0, kMargem + 170),
                  "33 - Banco Santander (Brasil) S.A.");
        EXPECT_NE(linhaDe(palavras, QStringLiteral("Origem"), kMargem + 3.4).size(), 0u);
        const pdf::Word *tervalin = pdf::find(palavras, QStringLiteral("TERVALIN"));
        ASSERT_NE(tervalin, nullptr);
        EXPECT_EQ(pdf::textFrom(pdf::sameLine(palavras, *tervalin), kMargem + 260),
                  QString::fromUtf8("Página %1 de %2").arg(pagina).arg(paginas));
        // Days continue from page to page, none lost or repeated.
        for (const pdf::Word &w : palavras) {
            const QDate dia = QDate::fromString(w.text, QStringLiteral("dd/MM/yyyy"));
            // Other columns of the listing print dates too, so a valid date counts only when it
            // starts in the day's column.
            if (!dia.isValid() || std::abs(w.xMin - (kMargem + 22.2)) > kFolga)
                continue;
            // The first day has to be 01/09/2026 and each later one the day after its predecessor:
            // after 30/09/2026 only 01/10/2026 passes, on the same page or on the next.
            EXPECT_EQ(dia, ultimo.isValid() ? ultimo.addDays(1) : primeiro);
            ultimo = dia;
            ++linhas;
        }
    }
    // The check above cannot notice lines missing at the end, since a shorter run of days is still
    // without gaps. The count does.
    EXPECT_EQ(linhas, 50);
}

// ------------------------------------------------------------- conference

// Entries of the printed conference, top to bottom: the document column.
QStringList documentos(const std::vector<pdf::Word> &palavras)
{
    std::vector<const pdf::Word *> coluna;
    for (const pdf::Word &w : palavras) {
        // The height limit, 61.95 mm from the top of the paper, leaves out the column's title,
        // which stands at about 57.65 mm.
        if (std::abs(w.xMin - (kMargem + 82.3)) <= kFolga && w.yMin > kMargem + 55.6)
            coluna.push_back(&w);
    }
    std::sort(coluna.begin(), coluna.end(), [](auto *a, auto *b) { return a->yMin < b->yMin; });
    QStringList result;
    // A document may have several words, such as "NF 4512", and only the first one starts at the
    // column's edge. The rest is read from its line up to 104.1 mm from the margin, just short of
    // the species column at 104.5.
    for (const pdf::Word *w : coluna)
        result << pdf::textFrom(pdf::sameLine(palavras, *w), kMargem + 82.3 - kFolga, kMargem + 103.5 + kFolga);
    return result;
}

// The base class constructor has attached the database by the time this one runs, so executa can
// be used in it. Tests that use Relatorios directly do not get the two extra entries.
class Conferencia : public Relatorios {
protected:
    Conferencia()
    {
        // Statement 2 gets an entry filed after the others with the lowest
        // document, and one without a movement species.
        executa("INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, "
                "codigo_historico_bancario, documento, valor, codigo_especie_movimento, codigo_empenho, "
                "codigo_objeto_custo, origem) VALUES (40, 2, 2, 'AAA 1', 0.01, 'TAR', 201, 20, 'M')");
        // The amount 99.99 and the document occur in no other expected line, so finding either of
        // them in the PDF shows that the entry without a species was printed.
        executa("INSERT INTO zepra_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, "
                "codigo_historico_bancario, documento, valor, codigo_especie_movimento, origem) "
                "VALUES (41, 2, 1, 'SEMESPECIE', 99.99, NULL, 'M')");
    }
};

TEST_F(Conferencia, ListsTheCurrentStatementsEntriesInEntryOrder)
{
    // "AAA 1" is expected last although it sorts first as text: its entry has the highest id of
    // those printed, so an order by document would fail here.
    const struct {
        const char *caso;
        QDate dia; // the list's current row
        QStringList documentos;
    } casos[] = {
        {"statement 2: without the entry that has no species", QDate(2026, 11, 4),
         {"PIX 884105", "850112", "77120", "AAA 1"}},
        {"statement 1", QDate(2026, 11, 3), {"000123", ".", "NF 4512"}},
        {"statement 4", QDate(2026, 11, 6), {"34125", "COPEL 11/2026"}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        db::Query lista(database);
        abreListaExtratos(lista, 1, QDate(2026, 11, 1), QDate(2026, 11, 30));
        // No statement id is set in this test, so the list's current row chooses the statement. If
        // the day were not found, the report would be checked against the wrong one.
        ASSERT_TRUE(lista.locate(QStringLiteral("data_movimento"), caso.dia));
        ExtratoBancarioConferencia conferencia(database);
        conferencia.MainTable = &lista;
        conferencia.SequencialContaCorrente = 1.0;
        conferencia.abre();
        const auto palavras = pdf::words(gera(conferencia.ppReportConferencia, QStringLiteral("conferencia.pdf")));
        EXPECT_EQ(documentos(palavras), caso.documentos);
        EXPECT_EQ(pdf::find(palavras, QStringLiteral("SEMESPECIE")), nullptr);
        EXPECT_EQ(pdf::find(palavras, QStringLiteral("99,99")), nullptr);
    }
}

TEST_F(Conferencia, EntryColumnsAndTotals)
{
    ExtratoBancarioConferencia conferencia(database);
    // Here the statement is chosen by its id and the report gets no list at all.
    conferencia.Id_Extrato_Bancario = 2;
    conferencia.abre();
    const QString arquivo = gera(conferencia.ppReportConferencia, QStringLiteral("colunas.pdf"));
    EXPECT_EQ(pdf::pageSize(arquivo), "842 x 595") << "A4 landscape";
    const auto palavras = pdf::words(arquivo);

    // Column titles between the two lines; right-aligned ones end with their values.
    const auto titulos = linhaDe(palavras, QString::fromUtf8("Histórico"), pdf::find(palavras, QString::fromUtf8("Histórico"))->xMin);
    EXPECT_EQ(pdf::textFrom(titulos, 0), QString::fromUtf8("Histórico Descrição Documento Espécie Valor Conta Contábil "
                                                           "Descrição Objeto Descrição"));
    EXPECT_NEAR(titulos.front().yMin, kMargem + 51.3, 1.5);
    // The positions are the right edges of the value columns, for example 123.6 + 29.4 = 153.0 for
    // Valor and 229.7 + 14.6 = 244.3 for Objeto. The first pair spells out its type so that the
    // others can be written with braces only.
    for (const auto &[titulo, direita] : {std::pair{"Histórico", 17.2}, {"Valor", 153.0}, {"Contábil", 182.8},
                                          {"Objeto", 244.3}}) {
        const pdf::Word *w = pdf::find(titulos, QString::fromUtf8(titulo));
        ASSERT_NE(w, nullptr) << titulo;
        EXPECT_NEAR(w->xMax, kMargem + direita, kFolga) << titulo;
    }

    // Per entry: history, its description, document, species, value,
    // commitment with description, cost object with description.
    const struct {
        const char *documento, *historico, *descricao, *especie, *valor, *empenho, *descEmpenho, *objeto, *descObjeto;
    } linhas[] = {
        {"PIX 884105", "6", "TRANSFERÊNCIA RECEBIDA", "CRE", "2.300,00", "102", "Transferências entre Contas", "", ""},
        {"850112", "3", "CHEQUE COMPENSADO", "CHE", "410,00", "", "", "", ""},
        {"77120", "4", "CRÉDITO NÃO IDENTIFICADO", "CRE", "125,50", "", "", "", ""},
        {"AAA 1", "2", "TARIFA BANCÁRIA", "TAR", "0,01", "201", "Despesas Bancárias", "20", "Administrativo"},
    };
    for (const auto &esperada : linhas) {
        SCOPED_TRACE(esperada.documento);
        // linhaDe compares single words, so "PIX 884105" is looked up by PIX at the left edge of
        // the document column.
        const auto linha = linhaDe(palavras, QString::fromUtf8(esperada.documento).section(' ', 0, 0), kMargem + 82.3);
        ASSERT_FALSE(linha.empty());
        // The cells to compare, with left and width counted from the margin. The document is not
        // among them because it already served to find the line.
        const struct {
            const char *texto;
            double left, width;
            bool direita;
        } celulas[] = {{esperada.historico, 0, 17.2, true},       {esperada.descricao, 18.5, 62.7, false},
                       {esperada.especie, 104.5, 16.9, false},    {esperada.valor, 123.6, 29.4, true},
                       {esperada.empenho, 154.8, 28.0, true},     {esperada.descEmpenho, 184.2, 44.7, false},
                       {esperada.objeto, 229.7, 14.6, true},      {esperada.descObjeto, 245.8, 38.4, false}};
        for (const auto &c : celulas) {
            const double left = kMargem + c.left, right = left + c.width;
            // Cells expected to be empty are compared as well, so a commitment printed for an
            // entry that has none, such as 850112, is noticed.
            EXPECT_EQ(pdf::textFrom(linha, left - kFolga, right + kFolga), QString::fromUtf8(c.texto)) << c.left;
            if (!*c.texto)
                continue;
            const QString primeira = QString::fromUtf8(c.texto).section(' ', 0, 0);
            const QString ultima = QString::fromUtf8(c.texto).section(' ', -1);
            for (const pdf::Word &w : linha) {
                if (c.direita && w.text == ultima && w.xMax <= right + kFolga && w.xMin >= left - kFolga) {
                    EXPECT_NEAR(w.xMax, right, kFolga) << c.texto;
                }
                if (!c.direita && w.text == primeira && w.xMin >= left - kFolga && w.xMin <= left + kFolga) {
                    EXPECT_NEAR(w.xMin, left, kFolga) << c.texto;
                }
            }
        }
    }

    // Totals by the species' type, exact to the cent.
    const struct {
        // The totals follow from the entries above: 410,00 + 0,01 = 410,01 for debit and 2.300,00
        // + 125,50 = 2.425,50 for credit. The 99,99 of the entry without a species is in neither.
        const char *rotulo, *valor;
    } totais[] = {{"Débito:", "410,01"}, {"Crédito:", "2.425,50"}};
    for (const auto &total : totais) {
        SCOPED_TRACE(total.rotulo);
        const pdf::Word *rotulo = pdf::find(palavras, QString::fromUtf8(total.rotulo));
        ASSERT_NE(rotulo, nullptr);
        const auto linha = pdf::sameLine(palavras, *rotulo);
        EXPECT_EQ(pdf::textFrom(linha, kMargem + 123.6), QString::fromUtf8(total.valor));
        EXPECT_NEAR(linha.back().xMax, kMargem + 153.0, kFolga);
        // The entry AAA 1 is the last one printed, so a total below it is below the whole list of
        // entries.
        EXPECT_GT(rotulo->yMin, pdf::find(palavras, QStringLiteral("AAA"))->yMin) << "below the last entry";
    }
}

TEST_F(Conferencia, HeaderNamesCompanyDayAccountBankAgencyAndState)
{
    const struct {
        const char *caso;
        // True hands the report a list without rows, false hands it no list and sets the
        // statement's id instead.
        bool listaVazia;
        QVariant conta;
        double extrato;
        const char *valores[6];
    } casos[] = {
        {"divergent statement of the BB Centro account", false, 1.0, 2,
         {"( 01) Comércio de Alimentos Boa Safra Ltda", "04/11/2026", "12345 - 6", "1 - Banco do Brasil S.A.",
          "1234 - Centro - Curitiba", "Divergente"}},
        {"the statement's own account when none is given", false, QVariant(), 8,
         {"( 02) Distribuidora Vale Verde S.A.", "04/11/2026", "123456 - 7", "748 - Banco Cooperativo Sicredi S.A.",
          "730 - Cooperativa Campos Gerais", "Aberto"}},
        {"empty list: the account only", true, 1.0, 0,
         {"( 01) Comércio de Alimentos Boa Safra Ltda", "", "12345 - 6", "1 - Banco do Brasil S.A.",
          "1234 - Centro - Curitiba", ""}},
    };
    const char *rotulos[] = {"Empresa:", "Data:", "Corrente:", "Banco:", "Agência:", "Situação:"};
    const double tops[] = {22.8, 27.0, 31.5, 36.0, 40.5, 45.0};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        db::Query lista(database);
        // The account's first statement in November is dated 03/11/2026, so a period that ends on
        // the 2nd gives an empty list.
        abreListaExtratos(lista, caso.conta.toDouble(), QDate(2026, 11, 1),
                          caso.listaVazia ? QDate(2026, 11, 2) : QDate(2026, 11, 30));
        ExtratoBancarioConferencia conferencia(database);
        conferencia.SequencialContaCorrente = caso.conta;
        if (caso.listaVazia)
            conferencia.MainTable = &lista;
        else
            conferencia.Id_Extrato_Bancario = caso.extrato;
        conferencia.abre();
        const auto palavras = pdf::words(gera(conferencia.ppReportConferencia, QStringLiteral("cabecalho.pdf")));

        const pdf::Word *titulo = pdf::find(palavras, QString::fromUtf8("Conferência"));
        ASSERT_NE(titulo, nullptr);
        const auto tituloLinha = pdf::sameLine(palavras, *titulo);
        EXPECT_EQ(pdf::textFrom(tituloLinha, 0), QString::fromUtf8("Conferência Extrato Bancário"));
        // The edge is 202.4 + 81.8 = 284.2 mm from the margin, or 290.55 mm from the paper's edge,
        // which is next to the right margin at 290.65.
        EXPECT_NEAR(tituloLinha.back().xMax, kMargem + 202.4 + 81.8, kFolga) << "right-aligned title";
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(rotulos[i]);
            const pdf::Word *rotulo = pdf::find(palavras, QString::fromUtf8(rotulos[i]));
            ASSERT_NE(rotulo, nullptr);
            EXPECT_NEAR(rotulo->xMax, kMargem + 44.5, kFolga) << "captions end at 44.5 mm";
            EXPECT_NEAR(rotulo->yMin, kMargem + tops[i], 1.5);
            const auto linha = pdf::sameLine(palavras, *rotulo);
            // The captions end at 44.5, so reading from 48.7 less the slack to the end of the line
            // gives the value alone. For the empty list the day and the state are expected to be
            // empty.
            EXPECT_EQ(pdf::textFrom(linha, kMargem + 48.7 - kFolga), QString::fromUtf8(caso.valores[i]));
        }
        if (caso.listaVazia) {
            EXPECT_TRUE(documentos(palavras).isEmpty()) << "no entries";
        }
    }
}

TEST_F(Relatorios, ConferenciaLoadsTheLogoOnce)
{
    empresaAtual(1);
    ExtratoBancarioConferencia conferencia(database);
    conferencia.Id_Extrato_Bancario = 1;
    conferencia.abre();
    EXPECT_EQ(pdf::imageCount(gera(conferencia.ppReportConferencia, QStringLiteral("logo1.pdf"))), 1);

    // Clears the logo of all companies while the first report object still exists. That object has
    // to print the picture again, and the new one created below has to find none.
    executa("UPDATE zepra_fis.empresa SET logotipo = NULL");
    EXPECT_EQ(pdf::imageCount(gera(conferencia.ppReportConferencia, QStringLiteral("logo2.pdf"))), 1)
        << "the logo read the first time stays";

    ExtratoBancarioConferencia outra(database);
    outra.Id_Extrato_Bancario = 1;
    outra.abre();
    const QString semLogo = gera(outra.ppReportConferencia, QStringLiteral("logo3.pdf"));
    EXPECT_EQ(pdf::imageCount(semLogo), 0);
    // Document 000123 belongs to statement 1, so finding it shows that the entries are still
    // printed when there is no logo.
    EXPECT_NE(pdf::find(pdf::words(semLogo), QStringLiteral("000123")), nullptr) << "printed without a picture";
}

TEST_F(Relatorios, ConferenciaPdfWithoutAWindow)
{
    const QString arquivo = dir.filePath(QStringLiteral("demo.pdf"));
    // A static call, so the test creates no window object. An empty string means success, and
    // otherwise the text of the error is returned.
    EXPECT_EQ(statement::TF_ExtratoBancarioRelatorio::conferenciaPdf(database, 3, arquivo), QString());
    const auto palavras = pdf::words(arquivo);
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // the macro's arguments.
    EXPECT_EQ(documentos(palavras), (QStringList{"000124", ".", "TED 5521"}));
    const pdf::Word *situacao = pdf::find(palavras, QString::fromUtf8("Situação:"));
    ASSERT_NE(situacao, nullptr);
    EXPECT_EQ(pdf::textFrom(pdf::sameLine(palavras, *situacao), kMargem + 48.7 - kFolga), "Aberto");

    // The folders in this path do not exist in the fresh temporary folder, so the file cannot be
    // written, and the caller has to learn of it through the returned text.
    const QString erro = statement::TF_ExtratoBancarioRelatorio::conferenciaPdf(
        database, 3, dir.filePath(QStringLiteral("pasta/que/nao/existe/demo.pdf")));
    EXPECT_FALSE(erro.isEmpty());
}

} // namespace

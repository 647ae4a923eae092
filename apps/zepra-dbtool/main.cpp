// zepra-dbtool: creates the demo database on either engine and shows what a
// database holds.
//
//   zepra-dbtool create-embedded FOLDER
//   zepra-dbtool load-postgres CONNINFO
//   zepra-dbtool show FOLDER | show postgresql:CONNINFO

#include "src/platform/db/LocalTimeZone.h"
#include "db/ServerDatabase.h"
#include "src/platform/db/Connection.h"
#include "src/platform/db/DbError.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <vector>

namespace {

// The stream is a function-local static, built on the first call and shared by the later ones. It
// buffers, so text may reach stdout only when the static is destroyed at normal exit.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Returns 2, so a caller can tell a wrong command line from a database error, for which main
// returns 1.
int usage()
{
    err() << "uso:\n"
             "  zepra-dbtool create-embedded PASTA\n"
             "  zepra-dbtool load-postgres CONNINFO\n"
             "  zepra-dbtool show PASTA | show postgresql:CONNINFO\n";
    err().flush();
    return 2;
}

// Rows printed in columns as wide as their widest cell; numbers to the right.
class Table {
public:
    struct Column {
        QString title;
        bool right = false;
    };
    // Columns are fixed here, and rows are matched to them by position. Cells past the last column
    // are neither measured nor printed.
    explicit Table(std::vector<Column> columns) : m_columns(std::move(columns)) {}

    void add(QStringList row) { m_rows.push_back(std::move(row)); }
    bool isEmpty() const { return m_rows.empty(); }

    // Works in two passes, because no line can be padded before the widest cell of its column is
    // known. With the title "Conta" (5 characters) and a cell "12345-6" (7), the column becomes 7
    // wide and the right-aligned title gets two blanks in front.
    void print(QTextStream &stream) const
    {
        std::vector<qsizetype> widths;
        for (const Column &column : m_columns)
            widths.push_back(column.title.size());
        // A row may be shorter than the column list. The bounds check keeps the measuring inside
        // the row, and row.value() further down gives an empty string for a missing cell.
        for (const QStringList &row : m_rows)
            for (size_t i = 0; i < widths.size() && i < size_t(row.size()); ++i)
                widths[i] = std::max(widths[i], row[qsizetype(i)].size());

        QStringList titles, rules;
        for (size_t i = 0; i < m_columns.size(); ++i) {
            titles << cell(m_columns[i].title, widths[i], m_columns[i].right);
            rules << QString(widths[i], QLatin1Char('-'));
        }
        // Padding a left-aligned last column leaves blanks at the end of the line. They are cut
        // here and in the rows below, while the dashes keep the full width.
        stream << "  " << withoutTrailingBlanks(titles.join(QStringLiteral("  "))) << '\n';
        stream << "  " << rules.join(QStringLiteral("  ")) << '\n';
        for (const QStringList &row : m_rows) {
            QStringList cells;
            for (size_t i = 0; i < m_columns.size(); ++i)
                cells << cell(row.value(qsizetype(i)), widths[i], m_columns[i].right);
            stream << "  " << withoutTrailingBlanks(cells.join(QStringLiteral("  "))) << '\n';
        }
    }

private:
    static QString withoutTrailingBlanks(QString text)
    {
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text;
    }

    // Both Qt calls pad but don't truncate by default, so the width has to cover the text already.
    // print() ensures this by measuring titles and cells first.
    static QString cell(const QString &text, qsizetype width, bool right)
    {
        return right ? text.rightJustified(width) : text.leftJustified(width);
    }

    std::vector<Column> m_columns;
    std::vector<QStringList> m_rows;
};

// Goes through double and prints no decimals, so a key reads "341" whether the driver delivers an
// integer, a real or text. NULL gives an empty cell rather than "0". Whole numbers stay exact up
// to 2^53.
QString code(const QVariant &value)
{
    return value.isNull() ? QString() : QString::number(value.toDouble(), 'f', 0);
}

// Uses the Brazilian locale whatever the system's locale is: 1234.5 becomes "1.234,50". NULL
// converts to 0 and so prints as "0,00".
QString money(const QVariant &value)
{
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return brazil.toString(value.toDouble(), 'f', 2);
}

// The engines may deliver a date as a date value or as text. Text with a time part, such as
// "2024-03-05 00:00:00", is cut to its first ten characters and gives "05/03/2024". What still
// isn't a date is shown unchanged.
QString day(const QVariant &value)
{
    QDate date = value.toDate();
    if (!date.isValid())
        date = QDate::fromString(value.toString().left(10), Qt::ISODate);
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : value.toString();
}

// Number 1234 with digit "5" gives "1234-5". A NULL or blank digit leaves out the hyphen too.
QString withDigit(const QVariant &number, const QVariant &digit)
{
    const QString d = digit.toString().trimmed();
    return d.isEmpty() ? code(number) : code(number) + QLatin1Char('-') + d;
}

// An unknown code is returned as it stands, so unexpected data stays visible in the listing.
QString stateName(const QString &state)
{
    if (state == QLatin1String("A"))
        return QStringLiteral("Aberto");
    if (state == QLatin1String("D"))
        return QStringLiteral("Divergente");
    if (state == QLatin1String("C"))
        return QStringLiteral("Conciliado");
    return state;
}

QSqlQuery run(const QSqlDatabase &connection, const QString &sql)
{
    QSqlQuery query(connection);
    // Has to be set before exec(). It lets the driver avoid caching the whole result, and in
    // return callers may only step forward with next().
    query.setForwardOnly(true);
    if (!query.exec(sql))
        throw zepra::db::DbError(query.lastError().text());
    return query;
}

void showCompanies(const QSqlDatabase &connection)
{
    Table table({{QStringLiteral("Código"), true}, {QStringLiteral("Razão social")}, {QStringLiteral("Logotipo")}});
    // Only the presence of the logo is asked for, as 1 or 0, so the image data isn't transferred.
    QSqlQuery query = run(connection, QStringLiteral(
        "SELECT codigo_empresa, razao_social, CASE WHEN logotipo IS NULL THEN 0 ELSE 1 END "
        "FROM zepra_fis.empresa ORDER BY codigo_empresa"));
    while (query.next())
        table.add({code(query.value(0)), query.value(1).toString(),
                   query.value(2).toInt() == 1 ? QStringLiteral("sim") : QStringLiteral("não")});
    out() << "Empresas\n";
    table.print(out());
}

void showAccounts(const QSqlDatabase &connection)
{
    Table table({{QStringLiteral("Seq."), true},
                 {QStringLiteral("Empresa"), true},
                 {QStringLiteral("Banco")},
                 {QStringLiteral("Agência")},
                 {QStringLiteral("Conta"), true},
                 {QStringLiteral("Nome")},
                 {QStringLiteral("Ativa")}});
    // These are inner joins: an account appears only if its agency and that agency's bank exist.
    // The loop below reads the values by position, so a change to the column list must be carried
    // over there.
    QSqlQuery query = run(connection, QStringLiteral(
        "SELECT c.sequencial_conta_corrente, c.codigo_empresa, b.codigo_banco, b.nome, "
        "       a.codigo_agencia, a.digito, a.nome, c.numero_conta, c.digito, c.nome, c.ativa "
        "  FROM zepra_fin.conta_corrente c "
        "  JOIN zepra_fin.agencia a ON a.sequencial_agencia = c.sequencial_agencia "
        "  JOIN zepra_fin.banco b ON b.codigo_banco = a.codigo_banco "
        " ORDER BY c.codigo_empresa, c.sequencial_conta_corrente"));
    while (query.next()) {
        // The bank code is padded with zeros to three digits, so bank 1 is shown as "001" in front
        // of its name.
        table.add({code(query.value(0)), code(query.value(1)),
                   code(query.value(2)).rightJustified(3, QLatin1Char('0')) + QStringLiteral(" ") +
                       query.value(3).toString(),
                   withDigit(query.value(4), query.value(5)) + QStringLiteral(" ") + query.value(6).toString(),
                   withDigit(query.value(7), query.value(8)), query.value(9).toString(),
                   query.value(10).toString() == QLatin1String("S") ? QStringLiteral("sim") : QStringLiteral("não")});
    }
    out() << "\nContas correntes\n";
    table.print(out());
}

void showStatements(const QSqlDatabase &connection)
{
    Table table({{QStringLiteral("Extrato"), true},
                 {QStringLiteral("Conta"), true},
                 {QStringLiteral("Data")},
                 {QStringLiteral("Situação")},
                 {QStringLiteral("Origem")},
                 {QStringLiteral("Lanç."), true},
                 {QStringLiteral("Débito"), true},
                 {QStringLiteral("Crédito"), true}});
    // The left joins keep statements without items: COUNT skips the NULL item id and gives 0, and
    // both sums come out as 0. Items of 100 (type D), 250 and 50 (type C) give count 3, debit
    // 100,00 and credit 300,00. Grouping includes the account's sequence number because the sort
    // uses it.
    QSqlQuery query = run(connection, QStringLiteral(
        "SELECT e.id_extrato_bancario, c.numero_conta, c.digito, e.data_movimento, e.situacao, "
        "       COALESCE(e.origem, 'M'), COUNT(i.id_extrato_bancario_item), "
        "       COALESCE(SUM(CASE WHEN s.tipo = 'D' THEN i.valor ELSE 0 END), 0), "
        "       COALESCE(SUM(CASE WHEN s.tipo = 'C' THEN i.valor ELSE 0 END), 0) "
        "  FROM zepra_fin.extrato_bancario e "
        "  JOIN zepra_fin.conta_corrente c ON c.sequencial_conta_corrente = e.sequencial_conta_corrente "
        "  LEFT JOIN zepra_fin.extrato_bancario_item i ON i.id_extrato_bancario = e.id_extrato_bancario "
        "  LEFT JOIN zepra_fin.especie_movimento s ON s.codigo_especie_movimento = i.codigo_especie_movimento "
        " GROUP BY e.id_extrato_bancario, e.sequencial_conta_corrente, c.numero_conta, c.digito, "
        "          e.data_movimento, e.situacao, e.origem "
        " ORDER BY e.sequencial_conta_corrente, e.data_movimento"));
    while (query.next()) {
        table.add({code(query.value(0)), withDigit(query.value(1), query.value(2)), day(query.value(3)),
                   stateName(query.value(4).toString()),
                   query.value(5).toString() == QLatin1String("A") ? QStringLiteral("Automático")
                                                                    : QStringLiteral("Manual"),
                   query.value(6).toString(), money(query.value(7)), money(query.value(8))});
    }
    out() << "\nExtratos bancários\n";
    if (table.isEmpty())
        out() << "  (nenhum)\n";
    else
        table.print(out());
}

int show(const QString &serverName)
{
    const QString name = QStringLiteral("zepra_dbtool_show");
    try {
        // The handle lives only inside the try block, so it is gone before closeConnection() runs
        // on either path. Qt expects no handle to be in use when a named connection is removed.
        const QSqlDatabase connection =
            zepra::db::openConnection(name, zepra::db::ConnectionSettings::fromServerName(serverName));
        showCompanies(connection);
        showAccounts(connection);
        showStatements(connection);
    } catch (...) {
        zepra::db::closeConnection(name);
        throw;
    }
    zepra::db::closeConnection(name);
    return 0;
}

int loadPostgres(const QString &conninfo)
{
    const QString name = QStringLiteral("zepra_dbtool_load");
    zepra::db::ConnectionSettings settings;
    settings.engine = zepra::db::ConnectionSettings::Engine::PostgreSQL;
    settings.location = conninfo;
    try {
        // The opened connection is passed on as a temporary, which ends with this statement and so
        // before the connection is closed by name.
        zepra::server::loadPostgresDatabase(zepra::db::openConnection(name, settings));
    } catch (...) {
        zepra::db::closeConnection(name);
        throw;
    }
    zepra::db::closeConnection(name);
    out() << "Banco de dados carregado: " << conninfo << '\n';
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    zepra::db::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    // The program name is dropped. Each command takes exactly one argument, so any other number of
    // words leads to the usage text.
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2)
        return usage();
    zepra::server::installSqliteRoutines();
    try {
        const QString &command = args[0];
        if (command == QLatin1String("create-embedded")) {
            zepra::server::createEmbeddedDatabase(args[1]);
            out() << "Banco de dados criado em " << args[1] << '\n';
            return 0;
        }
        if (command == QLatin1String("load-postgres"))
            return loadPostgres(args[1]);
        if (command == QLatin1String("show"))
            return show(args[1]);
        // Reached with two words of which the first is not a known command.
        return usage();
    } catch (const zepra::db::DbError &error) {
        err() << "erro: " << error.message() << '\n';
        return 1;
    }
}

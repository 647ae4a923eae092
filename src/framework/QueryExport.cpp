/*
 * Writes the records of a query to an xlsx workbook or to a semicolon-separated text file. The
 * free functions do the writing and throw ExportError when a step fails; the QueryExport methods
 * at the end call them and add prompts, messages and error handling. A workbook is filled in one
 * of two ways: by what the displayed text reads as under Brazilian settings, or by the data type
 * of the field. Both ways build it in a PendingWorkbook, so the target changes only when commit()
 * runs after the last cell. All writers leave the query at its end; the workbook ones rewind it
 * first, while the CSV one starts at the current record.
 */
#include "QueryExport.h"

#include "AbrirPlanilha.h"
#include "src/platform/db/Field.h"
#include "src/platform/db/Query.h"
#include "src/platform/ui/BusyCursor.h"
#include "src/platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace zepra::framework {

namespace {

const QString kDayFormat = QStringLiteral("dd/mm/yyyy");
const QString kMomentFormat = QStringLiteral("dd/mm/yyyy hh:mm:ss");

// Integers beyond this lose digits as spreadsheet numbers.
constexpr double kExactIntegerLimit = 9007199254740992.0; // 2^53

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// Turns a libxlsxwriter error code into an ExportError, so a failed cell stops the export before
// commit() can replace the target.
void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw ExportError(QString::fromUtf8(lxw_strerror(error)));
}

// The library takes seconds as a double, so the milliseconds go in as a fraction: 5 s and 250 ms
// become 5.25.
lxw_datetime spreadsheetMoment(const QDateTime &moment)
{
    const QDate day = moment.date();
    const QTime time = moment.time();
    return lxw_datetime{day.year(), day.month(), day.day(), time.hour(), time.minute(),
                        time.second() + time.msec() / 1000.0};
}

// A workbook written beside its target under a temporary name and moved
// over the target only when complete, so a failure leaves the old file.
class PendingWorkbook {
public:
    explicit PendingWorkbook(const QString &path)
        : m_path(path)
    {
        // The temporary name sits in the target's own directory, because a rename replaces a file
        // in one step only within the same file system. For a target vendas.xlsx it is
        // .vendas.xlsx. followed by six random characters.
        const QFileInfo target(path);
        m_temp.setFileTemplate(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                               + QStringLiteral(".XXXXXX"));
        if (!m_temp.open())
            throw ExportError(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                                  .arg(QDir::toNativeSeparators(path), m_temp.errorString()));
        // Opening served only to reserve a unique name. The library opens the file again by that
        // name and writes it itself, while m_temp still removes it when this object goes.
        m_temp.close();
        m_workbook = workbook_new(QFile::encodeName(m_temp.fileName()).constData());
        if (!m_workbook)
            throw ExportError(QStringLiteral("Não foi possível criar a planilha %1.")
                                  .arg(QDir::toNativeSeparators(path)));
    }

    ~PendingWorkbook()
    {
        if (m_workbook)
            workbook_close(m_workbook); // an abandoned file; the temporary goes with m_temp
    }

    PendingWorkbook(const PendingWorkbook &) = delete;
    PendingWorkbook &operator=(const PendingWorkbook &) = delete;

    lxw_workbook *workbook() const { return m_workbook; }

    // A null name passes nullptr, which makes the library pick its default sheet name. The sheet
    // belongs to the workbook and is gone once that is closed.
    lxw_worksheet *addSheet(const QString &name)
    {
        const QByteArray text = utf8(name);
        lxw_worksheet *sheet = workbook_add_worksheet(m_workbook, name.isNull() ? nullptr : text.constData());
        if (!sheet)
            throw ExportError(QStringLiteral("Não foi possível criar a folha %1.").arg(name));
        return sheet;
    }

    // The format is owned by the workbook, so callers use the pointer only until commit() and
    // never free it.
    lxw_format *numberFormat(const QString &pattern)
    {
        lxw_format *format = workbook_add_format(m_workbook);
        format_set_num_format(format, utf8(pattern).constData());
        return format;
    }

    // Must be the last call: it closes the workbook, which makes all sheet and format pointers
    // invalid. If it throws, the target still holds its old content.
    void commit()
    {
        lxw_workbook *workbook = m_workbook;
        // Closing frees the workbook even when it reports an error. The member is cleared first so
        // that the destructor does not close it a second time after check() throws.
        m_workbook = nullptr;
        check(workbook_close(workbook));
        // Keep the permissions of the file being replaced; a new one gets
        // the usual ones rather than the temporary file's private ones.
        const QFileInfo target(m_path);
        QFile::setPermissions(m_temp.fileName(),
                              target.exists() ? target.permissions()
                                              : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                                    | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
        // The rename comes after the close, since the library writes the file's content only while
        // closing.
        if (std::rename(QFile::encodeName(m_temp.fileName()).constData(), QFile::encodeName(m_path).constData())
            != 0)
            throw ExportError(QStringLiteral("Não foi possível gravar o arquivo %1.")
                                  .arg(QDir::toNativeSeparators(m_path)));
    }

private:
    QString m_path;
    QTemporaryFile m_temp;
    lxw_workbook *m_workbook = nullptr;
};

// Built once and shared, because the number test runs for every cell of a text-driven export.
const QLocale &brazilianLocale()
{
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// A text as the Brazilian settings read a number. Most texts are rejected
// by their first character, which spares the locale's parser.
bool readsAsNumber(const QString &text, double *value)
{
    // Group marks are accepted, so "1.234,56" gives 1234.56. A day such as 10/05/2024 passes the
    // first-character test, but the parser refuses its slashes and it is left for readsAsMoment().
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QChar lead = trimmed.at(0);
    if (!lead.isDigit() && lead != QLatin1Char('-') && lead != QLatin1Char('+') && lead != QLatin1Char(','))
        return false;
    bool ok = false;
    *value = brazilianLocale().toDouble(trimmed, &ok);
    // A signed infinity can get past the first-character test; it is refused here because a cell
    // cannot hold it as a number.
    return ok && std::isfinite(*value);
}

// Digits from pos on (at least one, at most maxDigits); -1 when none.
int numberAt(QStringView s, qsizetype &pos, int maxDigits)
{
    int value = 0;
    int digits = 0;
    // Stopping at maxDigits leaves further digits unread, so the separator the caller expects next
    // fails to match: "123/4" read with two digits stops at the 3. The limit of at most four used
    // here also keeps the int from overflowing.
    while (pos < s.size() && digits < maxDigits && s.at(pos).isDigit()) {
        value = value * 10 + s.at(pos).digitValue();
        ++pos;
        ++digits;
    }
    return digits == 0 ? -1 : value;
}

// Moves pos only on a match, which lets a caller try an optional separator and carry on from the
// same place.
bool skip(QStringView s, qsizetype &pos, QChar ch)
{
    if (pos >= s.size() || s.at(pos) != ch)
        return false;
    ++pos;
    return true;
}

// A text as the Brazilian settings read a day: d/m/yyyy (or yy), with or
// without a time h:mm[:ss].
QDateTime readsAsMoment(const QString &text)
{
    const QStringView s = QStringView(text).trimmed();
    qsizetype pos = 0;
    const int day = numberAt(s, pos, 2);
    if (day < 0 || !skip(s, pos, QLatin1Char('/')))
        return {};
    const int month = numberAt(s, pos, 2);
    if (month < 0 || !skip(s, pos, QLatin1Char('/')))
        return {};
    const qsizetype yearStart = pos;
    int year = numberAt(s, pos, 4);
    // The count of characters consumed, not the value, tells 24 from 0024. Years of one or three
    // digits are refused.
    if (year < 0 || (pos - yearStart != 2 && pos - yearStart != 4))
        return {};
    // 49 becomes 2049 and 50 becomes 1950.
    if (pos - yearStart == 2)
        year += year < 50 ? 2000 : 1900; // two digits: the nearest century
    // QDate checks the calendar, so 31/02/2024 is refused although its digits have the right
    // shape.
    const QDate date(year, month, day);
    if (!date.isValid())
        return {};
    if (pos == s.size())
        return QDateTime(date, QTime(0, 0));

    if (!skip(s, pos, QLatin1Char(' ')))
        return {};
    const int hour = numberAt(s, pos, 2);
    if (hour < 0 || !skip(s, pos, QLatin1Char(':')))
        return {};
    const int minute = numberAt(s, pos, 2);
    int second = 0;
    // Seconds are optional: without a second colon they stay 0, but a colon with no digits after
    // it fails. Anything left over also fails. "1/2/24 8:05" gives 1 February 2024, 08:05:00.
    if (minute < 0 || (skip(s, pos, QLatin1Char(':')) && (second = numberAt(s, pos, 2)) < 0) || pos != s.size())
        return {};
    const QTime time(hour, minute, second);
    return time.isValid() ? QDateTime(date, time) : QDateTime();
}

void writeText(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, const QString &text)
{
    if (text.isEmpty())
        return; // an empty text is an empty cell
    check(worksheet_write_string(sheet, row, column, utf8(text).constData(), nullptr));
}

// Fields are matched by display label, and the list needs a comma at both ends, as in
// ",Nome,Valor,", so that a label cannot match inside a longer one. The result follows the query's
// field order, not the list's. No list means all fields; an empty list means none. The pointers
// belong to the query.
std::vector<db::Field *> chosenFields(db::Query &query, const std::optional<QString> &fieldList)
{
    std::vector<db::Field *> chosen;
    for (db::Field *field : query.fields()) {
        if (!fieldList
            || fieldList->contains(QLatin1Char(',') + field->displayLabel() + QLatin1Char(','), Qt::CaseSensitive))
            chosen.push_back(field);
    }
    return chosen;
}

QString member(const QJsonObject &item, const QString &name)
{
    const auto it = item.constFind(name);
    if (it == item.constEnd() || !it->isString())
        throw ExportError(QStringLiteral("Value '%1' not found").arg(name));
    return it->toString();
}

} // namespace

// The message is kept twice: what() carries it as UTF-8 bytes, which is why the CSV export decodes
// with fromUtf8, and m_message keeps it as a QString.
ExportError::ExportError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

void writeWorkbookByText(db::Query &query, const QString &path, int columnCount)
{
    // A count of 0 takes all the fields; otherwise the first columnCount fields are written, and
    // the count must not exceed what the query has.
    const int columns = columnCount == 0 ? query.fieldCount() : columnCount;
    Q_ASSERT(columns <= query.fieldCount());

    PendingWorkbook book(path);
    lxw_worksheet *sheet = book.addSheet(QString());
    lxw_format *dayFormat = book.numberFormat(kDayFormat);
    lxw_format *momentFormat = book.numberFormat(kMomentFormat);
    std::vector<double> widths(std::size_t(columns), LXW_DEF_COL_WIDTH);

    lxw_row_t row = 1;
    for (query.first(); !query.eof(); query.next(), ++row) {
        for (int c = 0; c < columns; ++c) {
            db::Field &field = query.field(c);
            const auto column = lxw_col_t(c);
            double &width = widths[std::size_t(c)];
            // Titles go out together with the first record, so a query without records gives a
            // sheet without titles.
            if (row == 1) {
                const QString title = field.displayLabel();
                if (width < title.size())
                    width = title.size() + 3;
                writeText(sheet, 0, column, title);
            }
            if (!field.isNull()) {
                // Widths only grow, and by more than needed so they are not raised at every
                // slightly longer value. From the default of 8.43 a title of 10 characters sets
                // 13; a value of 20 then sets 30, which stays until a value is longer than 30.
                const qsizetype length = field.asString().size();
                if (width < length)
                    width = length + 10;
            }
            const QString text = field.displayText();
            double number = 0;
            // The displayed text decides the kind of cell, whatever the field's type: a text
            // "00123" becomes the number 123. When the field itself is numeric its own value is
            // written, so 1234.567 shown as "1.234,57" keeps its third decimal.
            if (readsAsNumber(text, &number)) {
                check(worksheet_write_number(sheet, row, column, field.isNumeric() ? field.asFloat() : number,
                                             nullptr));
            } else if (const QDateTime moment = readsAsMoment(text); moment.isValid()) {
                lxw_datetime value = spreadsheetMoment(moment);
                check(worksheet_write_datetime(sheet, row, column, &value,
                                               moment.time() == QTime(0, 0) ? dayFormat : momentFormat));
            } else {
                writeText(sheet, row, column, text);
            }
        }
    }
    for (int c = 0; c < columns; ++c) {
        // Exact comparison works here because an untouched width still holds the very constant it
        // was initialised with.
        if (widths[std::size_t(c)] != LXW_DEF_COL_WIDTH)
            check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[std::size_t(c)], nullptr));
    }
    book.commit();
}

// Here the field's type decides the kind of cell, so a text "00123" stays a text, unlike in
// writeWorkbookByText(). Titles are written before the loop and appear even when there are no
// records.
void writeWorkbookByType(db::Query &query, const QString &path, const std::optional<QString> &fieldList,
                         int emptySheets)
{
    PendingWorkbook book(path);
    lxw_worksheet *sheet = book.addSheet(QStringLiteral("Relatório"));
    // The null name leaves the naming of the extra sheets to the library.
    for (int i = 0; i < emptySheets; ++i)
        book.addSheet(QString());
    lxw_format *dayFormat = book.numberFormat(kDayFormat);
    lxw_format *momentFormat = book.numberFormat(kMomentFormat);

    const std::vector<db::Field *> fields = chosenFields(query, fieldList);
    query.first();
    for (std::size_t i = 0; i < fields.size(); ++i)
        writeText(sheet, 0, lxw_col_t(i), fields[i]->displayLabel());

    lxw_row_t row = 1;
    for (; !query.eof(); query.next(), ++row) {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const db::Field &field = *fields[i];
            const auto column = lxw_col_t(i);
            const QVariant value = field.value();
            if (value.isNull())
                continue;
            const int type = field.dataType();
            // An integer too large for a double to hold exactly falls through to the text branch:
            // 12345678901234567 is written as its displayed text, keeping all its digits.
            if (type == QMetaType::Double || type == QMetaType::Float
                || (db::Field::isIntegerType(type) && std::fabs(value.toDouble()) <= kExactIntegerLimit)) {
                check(worksheet_write_number(sheet, row, column, value.toDouble(), nullptr));
            } else if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
                lxw_datetime moment = spreadsheetMoment(field.asDateTime());
                check(worksheet_write_datetime(sheet, row, column, &moment,
                                               type == QMetaType::QDate ? dayFormat : momentFormat));
            } else {
                writeText(sheet, row, column, field.displayText());
            }
        }
    }
    book.commit();
}

QJsonArray csvColumnList(const QString &jsonColumns)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(jsonColumns.toUtf8(), &error);
    // Text that fails to parse yields a document that is no array, so this one test covers
    // malformed JSON as well as JSON of another shape.
    if (!document.isArray())
        throw ExportError(QStringLiteral("A lista de colunas não é um vetor JSON."));
    return document.array();
}

// The apostrophe goes in before the quoting, so it ends up inside the quotes: =A1;"x" becomes
// "'=A1;""x""". A value of -5,00 is left alone when numeric is true and gets the apostrophe when
// it is false.
QString csvCell(const QString &text, bool numeric)
{
    QString cell = text;
    // A spreadsheet runs a text that starts like a formula; a leading
    // apostrophe keeps it a text. Numbers, negative ones too, stay numbers.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9][0-9.,]*$"));
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!cell.isEmpty() && formulaStarts.contains(cell.at(0)) && !(numeric && number.match(cell).hasMatch()))
        cell.prepend(QLatin1Char('\''));
    // The field separator, the quote itself and line breaks would otherwise split or end the cell
    // early.
    static const QString needsQuotes = QStringLiteral(";\"\r\n");
    if (std::any_of(cell.cbegin(), cell.cend(), [](QChar c) { return needsQuotes.contains(c); })) {
        cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        cell = QLatin1Char('"') + cell + QLatin1Char('"');
    }
    return cell;
}

// Reads from the query's current record to its end without rewinding, so the caller positions it.
// Every cell, the last of a line included, is followed by a semicolon: two columns give
// "Nome;Valor;".
QByteArray csvText(db::Query &query, const QJsonArray &columns)
{
    // The fields in list order; a name the query lacks has no column.
    std::vector<db::Field *> fields;
    QString text;
    for (const QJsonValue &entry : columns) {
        const QJsonObject item = entry.toObject();
        // An entry that is no object converts to an empty one and fails here for lack of "campo".
        // The "descricao" is required only once a field with exactly that name, case included, is
        // found.
        const QString name = member(item, QStringLiteral("campo"));
        for (db::Field *field : query.fields()) {
            if (field->fieldName() == name) {
                text += csvCell(member(item, QStringLiteral("descricao")), false) + QLatin1Char(';');
                fields.push_back(field);
                break;
            }
        }
    }
    text += QStringLiteral("\r\n");
    for (; !query.eof(); query.next()) {
        for (const db::Field *field : fields)
            text += csvCell(field->displayText(), field->isNumeric()) + QLatin1Char(';');
        text += QStringLiteral("\r\n");
    }
    // The leading byte order mark lets spreadsheet programs recognise the text as UTF-8, so
    // accented letters survive.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

void writeFileReplacing(const QString &path, const QByteArray &data)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(). When an
    // earlier step fails, commit() is not reached and the old file remains.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw ExportError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
}

QueryExport::QueryExport(QWidget *parent)
    : m_parent(parent)
{
}

// True when the export may go on: nothing exists at the path, or the user answered Yes. Any other
// answer cancels.
bool QueryExport::confirmaSobrescrever(const QString &caminho) const
{
    if (!QFileInfo::exists(caminho))
        return true;
    return ui::message(ui::Dialogs::Kind::Warning,
                       QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"),
                       ui::Dialogs::Yes | ui::Dialogs::No, m_parent)
        == ui::Dialogs::Yes;
}

void QueryExport::informaSucesso() const
{
    ui::message(ui::Dialogs::Kind::Information, QStringLiteral("Relatório exportado com sucesso"), ui::Dialogs::Ok,
                m_parent);
}

void QueryExport::exportar_excel(db::Query &Q_Registro, const QString &caminho, int NumeroTotalColunas)
{
    if (!confirmaSobrescrever(caminho))
        return;
    {
        // The inner scope ends the busy cursor before the success message is shown, and also when
        // writing throws. Such an error goes on to the caller.
        ui::BusyCursor busy;
        writeWorkbookByText(Q_Registro, caminho, NumeroTotalColunas);
    }
    informaSucesso();
}

void QueryExport::exportWorkbook(db::Query &query, const QString &caminho, const std::optional<QString> &fieldList)
{
    // The workbook gains its empty sheet whether or not the save succeeds.
    ++m_workbookRuns;
    try {
        // The run count doubles as the number of empty sheets: the first export of this object
        // adds one, the second two.
        writeWorkbookByType(query, caminho, fieldList, m_workbookRuns);
    } catch (const std::exception &) {
        // Failures derived from std::exception end here as a fixed message, so the caller gets a
        // normal return and cannot tell that no file was written.
        ui::message(ui::Dialogs::Kind::Information,
                    QStringLiteral("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: "
                                   "Office ou OpenOffice."),
                    ui::Dialogs::Ok, m_parent);
        return;
    }
    if (ui::message(ui::Dialogs::Kind::Confirmation,
                    QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"),
                    ui::Dialogs::Yes | ui::Dialogs::No, m_parent)
        == ui::Dialogs::Yes)
        AbrirPlanilha(caminho, m_parent);
}

void QueryExport::exportar_excel2(db::Query &Q_Registro, const QString &caminho)
{
    exportWorkbook(Q_Registro, caminho, std::nullopt);
}

void QueryExport::exportar_excel_filtro_fields(db::Query &Q_Registro, const QString &pFields, const QString &caminho)
{
    // pFields is the comma-enclosed list of display labels that chosenFields() expects.
    exportWorkbook(Q_Registro, caminho, pFields);
}

void QueryExport::exportar_csv_filtro_fields(db::Query &DataSet, const QString &caminho,
                                             const QString &pJsonArrayStr)
{
    // Parsed outside the try, so a bad column list raises its own message, while errors in
    // building or writing the text get the prefix added below.
    const QJsonArray columns = csvColumnList(pJsonArrayStr);
    try {
        writeFileReplacing(caminho, csvText(DataSet, columns));
    } catch (const std::exception &error) {
        throw ExportError(QStringLiteral("Erro ao Gerar Arquivo!\r") + QString::fromUtf8(error.what()));
    }
}

} // namespace zepra::framework

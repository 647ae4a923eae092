#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <optional>
#include <stdexcept>

class QWidget;

namespace zepra::db { class Query; }

namespace zepra::framework {

// A file that could not be built or written. An existing file at the
// target is left as it was.
class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString &message);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The writers, with no question and no message: each builds the whole file
// beside the target and puts it in place only once it is complete.

// A workbook whose cells take the type the field's text reads as (number,
// day, else text), columns widened to their contents and never narrowed.
// columnCount 0 takes every field, otherwise the first columnCount.
void writeWorkbookByText(db::Query &query, const QString &path, int columnCount);

// A workbook with the sheet "Relatório" holding the fields chosen (every
// field without a list, else those whose display name sits between commas
// in it), each cell typed by its field's type, followed by emptySheets
// empty sheets.
void writeWorkbookByType(db::Query &query, const QString &path, const std::optional<QString> &fieldList,
                         int emptySheets);

// The column list of the delimited export; throws when the text is not a
// JSON array.
QJsonArray csvColumnList(const QString &jsonColumns);
// One cell of the delimited export as RFC 4180 has it: in double quotes
// (inner ones doubled) when it holds ";", a quote, CR or LF. A text that
// starts with "=", "+", "-", "@", a tab or CR gets a leading apostrophe so
// that a spreadsheet shows it rather than running it; the value of a
// numeric field that reads as a number is left alone.
QString csvCell(const QString &text, bool numeric);
// The semicolon-separated text of the query from its current row on, for
// the columns of the list (objects with "campo" and "descricao"): UTF-8
// with a byte order mark, every cell (csvCell) followed by ";", every line
// by CR LF.
QByteArray csvText(db::Query &query, const QJsonArray &columns);

// Replaces path with data, or throws leaving it as it was.
void writeFileReplacing(const QString &path, const QByteArray &data);

// The export operations of the report windows: the writers above with the
// questions and messages a user sees. A window keeps one instance, since
// the workbook of exportar_excel2 grows by one empty sheet per run.
class QueryExport {
public:
    explicit QueryExport(QWidget *parent = nullptr);

    // Asks before writing over an existing file; failures propagate.
    void exportar_excel(db::Query &Q_Registro, const QString &caminho, int NumeroTotalColunas);
    // Reports failures itself and offers to open the file.
    void exportar_excel2(db::Query &Q_Registro, const QString &caminho);
    void exportar_excel_filtro_fields(db::Query &Q_Registro, const QString &pFields, const QString &caminho);
    // Silent on success; a failure is raised as "Erro ao Gerar Arquivo!".
    void exportar_csv_filtro_fields(db::Query &DataSet, const QString &caminho, const QString &pJsonArrayStr);

    // The overwrite question; true when there is no file or the user said
    // Yes. The PDF export asks it too.
    bool confirmaSobrescrever(const QString &caminho) const;
    // "Relatório exportado com sucesso".
    void informaSucesso() const;

private:
    void exportWorkbook(db::Query &query, const QString &caminho, const std::optional<QString> &fieldList);

    QWidget *m_parent;
    int m_workbookRuns = 0;
};

} // namespace zepra::framework

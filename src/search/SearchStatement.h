#pragma once

#include <QString>
#include <QStringList>

namespace zepra::search {

// How a search dialog is opened: the rows only, or the rows with the
// word-search controls.
enum class pgStyle { pgSingle, pgWordSearch };

// The case modes of the word search ("&Maiúsculas", "Mi&núsculas",
// "&Idêntico").
enum class CaseMode { Upper, Lower, Identical };

// The comparison text for an operator and a typed value, ending with a
// blank. "Contendo", "Iniciado" and "Finalizado" become LIKE patterns;
// any other operator is written before the value. The value is always a
// quoted text literal with its quotes doubled; % and _ keep their LIKE
// meaning.
QString Predicado(const QString &operador, const QString &valor);

// The value an operator compares with: the trimmed text, in a LIKE pattern
// for "Contendo", "Iniciado" and "Finalizado".
QString comparisonValue(const QString &operador, const QString &valor);

// Whether the operator compares by a LIKE pattern.
bool isPatternOperator(const QString &operador);

// The search frame around a caller's select: the select as one line inside
// "SELECT * FROM (" ... ")", then the WHERE and ORDER BY marker lines.
// A derived table needs a name on PostgreSQL, hence the alias after ")".
// A caller's statement that already holds both marker lines is its own
// frame and comes back as its lines.
QStringList searchFrame(const QString &callerSql, const QString &head = QStringLiteral("SELECT * FROM ("),
                        const QString &tail = QStringLiteral(") T"));

// Name of the parameter that carries the typed word.
inline const QString kWordParam = QStringLiteral("pesquisa_palavra");

// A condition line whose value is bound under kWordParam.
struct SearchCondition {
    QString line;
    QString value;
};

// The WHERE line of a word search on one column: the column term shaped by
// the case mode, then the operator (LIKE for the pattern operators) and the
// parameter kWordParam; the value is comparisonValue of the word (upper- or
// lower-cased with the mode). The column is compared as text wherever the
// original server converted it implicitly (under Upper/Lower and in LIKE).
SearchCondition wordSearchCondition(CaseMode mode, const QString &columnName, const QString &operador,
                                    const QString &typed);

// Puts the WHERE marker and the condition line where the marker stood,
// dropping the previous condition (the lines between the last WHERE marker
// and the last ORDER BY marker). Lines after the condition (extra AND
// conditions) can be inserted by the caller after the returned index.
int replaceWhereCondition(QStringList &lines, const QString &conditionLine);

} // namespace zepra::search

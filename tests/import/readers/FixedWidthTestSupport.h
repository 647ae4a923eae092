/*
 * Builds fixed-width input for the reader tests and turns what a reader returns into text. A test
 * places texts on blank lines and joins the lines into a file, or loads a file from disk, then
 * passes the bytes to a reader. The result can be printed in the form the golden files hold, so a
 * change to that wording or field order changes what each golden file must contain.
 */
#pragma once

#include "MoneyTestSupport.h"
#include "src/import/readers/FixedWidthTokenizer.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace zepra::import::test {

// Text to put at a position (counted from 1) of a fixed-width line.
struct At {
    int position;
    QByteArray text;
};

// A line of `length` blanks with the given texts written over it.
inline QByteArray fixedLine(int length, std::initializer_list<At> fields)
{
    QByteArray line(length, ' ');
    // Positions count from 1 and byte indexes from 0: a four-byte text at position 2 fills indexes
    // 1 to 4. The line keeps its length as long as the text fits, and where fields overlap the
    // later one wins.
    for (const At &field : fields)
        line.replace(field.position - 1, field.text.size(), field.text);
    return line;
}

// The break also follows the last line.
inline QByteArray joinLines(std::initializer_list<QByteArray> lines, const QByteArray &end = "\r\n")
{
    QByteArray file;
    for (const QByteArray &line : lines)
        file += line + end;
    return file;
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // Gives the same result as an empty file, so callers that care must check for it.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The golden-file form of a read: the file values, then one line per entry,
// or the message with where it was raised.
inline QString printRead(const FixedWidthReadResult &result)
{
    if (!result.ok()) {
        // Field and message go in with one arg call, so a "%3" inside the field is not taken for a
        // placeholder.
        return QStringLiteral("erro linha=%1 campo=%2 mensagem=%3\n")
            .arg(result.error->line)
            .arg(result.error->field, result.error->message);
    }
    auto money = [](const Money &value) { return value.toString(); };
    auto code = [](double value) { return QString::number(value, 'f', 0); };
    auto optionalCode = [&code](const std::optional<double> &value) {
        return value ? code(*value) : QStringLiteral("null");
    };
    // The quotes make outer blanks visible and keep the text 'null' apart from a missing value.
    auto text = [](const std::optional<QString> &value) {
        return value ? QLatin1Char('\'') + *value + QLatin1Char('\'') : QStringLiteral("null");
    };
    const FixedWidthStatement &statement = result.statement;
    QString out = QStringLiteral("saldo_inicial=%1 total_debito=%2 total_credito=%3\n")
                      .arg(money(statement.saldoInicial), money(statement.totalDebito),
                           money(statement.totalCredito));
    for (const StatementEntry &entry : statement.entries) {
        out += QStringLiteral("linha=%1 banco=%2 agencia=%3 digito_agencia=%4 conta=%5 digito_conta=%6 "
                              "data_lancamento=%7 valor=%8 tipo=%9 ")
                   .arg(QString::number(entry.line), code(entry.banco), optionalCode(entry.agencia),
                        text(entry.digitoAgencia), code(entry.conta), text(entry.digitoConta),
                        entry.dataLancamento.toString(QStringLiteral("dd/MM/yyyy")), money(entry.valor),
                        text(entry.tipo));
        out += QStringLiteral("historico=%1 numero_documento=%2\n")
                   .arg(text(entry.historico), text(entry.numeroDocumento));
    }
    return out;
}

} // namespace zepra::import::test

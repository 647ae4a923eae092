/*
 * Works on copies and leaves the arguments unchanged; the padding builds on the repeating and
 * trimming routines.
 */
#include "TextRoutines.h"

namespace zepra::host {

QVariant Iif(const QVariant &condicao, const QVariant &seVerdadeiro, const QVariant &seFalso)
{
    return condicao.toBool() ? seVerdadeiro : seFalso;
}

QString TrimDireita(const QString &texto)
{
    qsizetype end = texto.size();
    // The test on end comes first, so a text of blanks only ends as an empty one without reading
    // before its start.
    while (end > 0 && texto.at(end - 1) == QLatin1Char(' '))
        --end;
    return texto.left(end);
}

QString TrimEsquerda(const QString &texto)
{
    qsizetype start = 0;
    while (start < texto.size() && texto.at(start) == QLatin1Char(' '))
        ++start;
    return texto.mid(start);
}

QString TrimEspacos(const QString &texto)
{
    return TrimEsquerda(TrimDireita(texto));
}

QString RepeteCaracter(QChar caracter, int quantidade)
{
    return quantidade > 0 ? QString(quantidade, caracter) : QString();
}

QString ZerosEsquerda(const QString &texto, int largura)
{
    // " 12" at width 5 gives "0012"; a text longer than the width gets no zeros and is not cut.
    return RepeteCaracter(QLatin1Char('0'), largura - int(texto.size())) + TrimEspacos(texto);
}

QString TrocaCaracter(const QString &texto, QChar procurado, QChar novo)
{
    QString result = texto;
    result.replace(procurado, novo);
    return result;
}

} // namespace zepra::host

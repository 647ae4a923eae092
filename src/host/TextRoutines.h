#pragma once

#include <QString>
#include <QVariant>

// Text helpers shared by the screens and the importers.
namespace zepra::host {

QVariant Iif(const QVariant &condicao, const QVariant &seVerdadeiro, const QVariant &seFalso);
// Only the blank character is removed; tabs and other white space stay.
QString TrimEspacos(const QString &texto);
QString TrimDireita(const QString &texto);
QString TrimEsquerda(const QString &texto);
QString RepeteCaracter(QChar caracter, int quantidade);
// Zeros for (width - length of the text as given), then the trimmed text.
QString ZerosEsquerda(const QString &texto, int largura);
QString TrocaCaracter(const QString &texto, QChar procurado, QChar novo);

} // namespace zepra::host

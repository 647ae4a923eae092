/*
 * Builds PIX payment codes as text and checks the keys and tax numbers used with them. Both
 * builders first collect the receiver's errors and return them joined if there are some. Otherwise
 * they chain id-length-value fields, nesting the account and TxId fields in outer ones, and close
 * with a checksum over the finished text, which therefore has to come last. No state carries over
 * between calls.
 */
#include "BrCode.h"

#include <QRegularExpression>
#include <QStringList>

namespace zepra::pix {

namespace {

const char *const kGuiPix = "br.gov.bcb.pix";

// EMV fields are counted in characters of a restricted set: accents are
// dropped and anything outside printable ASCII becomes a blank.
QString textoEmv(const QString &texto, int tamanhoMaximo)
{
    // Decomposition splits an accented letter into base and mark, so "São" becomes "Sao" once the
    // mark is skipped. The cut comes last, because the marks would otherwise use up places.
    const QString decomposto = texto.trimmed().normalized(QString::NormalizationForm_D);
    QString saida;
    for (const QChar c : decomposto) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        saida += (c.unicode() >= 0x20 && c.unicode() < 0x7F) ? c : QChar(u' ');
    }
    return saida.left(tamanhoMaximo);
}

// Id, two-digit decimal length, value: campo("58", "BR") gives "5802BR". The length has two
// places, so valor must not exceed 99 characters, nested fields included.
QString campo(const char *id, const QString &valor)
{
    return QString::fromLatin1(id) + QStringLiteral("%1").arg(valor.size(), 2, 10, QChar(u'0')) + valor;
}

QString somenteDigitos(const QString &texto)
{
    QString d;
    for (const QChar c : texto)
        if (c.isDigit())
            d += c;
    return d;
}

QString valorEmv(double valor) { return QString::number(valor, 'f', 2); }

QStringList validarRecebedor(const DadosRecebedor &r)
{
    QStringList erros;
    if (r.nome.trimmed().isEmpty())
        erros << QStringLiteral("Nome do Recebedor não informado");
    if (r.cidade.trimmed().isEmpty())
        erros << QStringLiteral("Cidade do Recebedor não informada");
    return erros;
}

// Fields 52 to 61, common to both kinds.
QString camposComerciante(const DadosRecebedor &r, double valor)
{
    QString p = campo("52", QStringLiteral("%1").arg(r.categoriaComerciante, 4, 10, QChar(u'0')));
    p += campo("53", QStringLiteral("986"));
    if (valor > 0)
        p += campo("54", valorEmv(valor));
    p += campo("58", QStringLiteral("BR"));
    p += campo("59", textoEmv(r.nome, 25));
    p += campo("60", textoEmv(r.cidade, 15));
    const QString cep = somenteDigitos(r.cep);
    if (!cep.isEmpty())
        p += campo("61", cep.left(8));
    return p;
}

// The checksum also covers its own id and length, so "6304" is appended before it is computed. The
// result is padded to four hex digits in upper case.
QString fechar(const QString &semCrc)
{
    const QString comId = semCrc + QStringLiteral("6304");
    const quint16 crc = crc16Ccitt(comId.toLatin1());
    return comId + QStringLiteral("%1").arg(crc, 4, 16, QChar(u'0')).toUpper();
}

QString txIdOuAsteriscos(const QString &txId)
{
    const QString t = textoEmv(txId, 99).remove(u' ');
    return t.isEmpty() ? QStringLiteral("***") : t;
}

// d must already hold posicoes digits. Each check digit comes from the digits before it, weighted
// from the right, so the second one includes the first. A sum of 162 leaves 8 modulo 11 and gives
// 3; remainders 0 and 1 give 0, as 11 or 10 would not fit one digit.
bool digitoVerificadorOk(const QString &d, int posicoes)
{
    // Modulo 11 with weights cycling 2..9 (CNPJ) or rising from 2 (CPF).
    auto calcular = [&](int tamanho) {
        int soma = 0;
        int peso = 2;
        for (int i = tamanho - 1; i >= 0; --i) {
            soma += d.at(i).digitValue() * peso;
            ++peso;
            if (posicoes == 14 && peso > 9)
                peso = 2;
        }
        const int resto = soma % 11;
        return resto < 2 ? 0 : 11 - resto;
    };
    return calcular(posicoes - 2) == d.at(posicoes - 2).digitValue()
           && calcular(posicoes - 1) == d.at(posicoes - 1).digitValue();
}

} // namespace

quint16 crc16Ccitt(QByteArrayView data)
{
    quint16 crc = 0xFFFF;
    for (const char byte : data) {
        crc ^= quint16(quint8(byte)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

// The pattern is tested first, so d.at(0) exists even for empty input. Equal digits need their own
// test because they satisfy the check digits: nine ones sum to 54, remainder 10, digit 1.
bool cpfValido(const QString &d)
{
    static const QRegularExpression onze(QStringLiteral("^\\d{11}$"));
    if (!onze.match(d).hasMatch() || d == QString(11, d.at(0)))
        return false;
    return digitoVerificadorOk(d, 11);
}

bool cnpjValido(const QString &d)
{
    static const QRegularExpression quatorze(QStringLiteral("^\\d{14}$"));
    if (!quatorze.match(d).hasMatch() || d == QString(14, d.at(0)))
        return false;
    return digitoVerificadorOk(d, 14);
}

// A phone needs its leading plus, so eleven bare digits are tested as a CPF instead. A CPF or CNPJ
// with punctuation matches nothing and gives Nenhuma.
TipoChave detectarTipoChave(const QString &chave)
{
    static const QRegularExpression email(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    static const QRegularExpression celular(QStringLiteral("^\\+[1-9]\\d{10,13}$"));
    static const QRegularExpression aleatoria(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString k = chave.trimmed();
    if (k.size() <= 77 && email.match(k).hasMatch())
        return TipoChave::Email;
    if (celular.match(k).hasMatch())
        return TipoChave::Celular;
    if (aleatoria.match(k).hasMatch())
        return TipoChave::Aleatoria;
    if (cpfValido(k))
        return TipoChave::CPF;
    if (cnpjValido(k))
        return TipoChave::CNPJ;
    return TipoChave::Nenhuma;
}

BrCodeResultado brCodeEstatico(const DadosRecebedor &recebedor, const QString &chavePix, double valor,
                               const QString &infoAdicional, const QString &txId)
{
    QStringList erros = validarRecebedor(recebedor);
    const QString chave = chavePix.trimmed();
    if (chave.isEmpty())
        erros << QStringLiteral("Chave Pix não informada");
    else if (detectarTipoChave(chave) == TipoChave::Nenhuma)
        erros << QStringLiteral("Chave Pix inválida");
    if (!erros.isEmpty())
        return {{}, erros.join(u'\n')};

    QString conta = campo("00", QString::fromLatin1(kGuiPix)) + campo("01", chave);
    // The whole account template must fit in two length digits.
    const int espaco = 99 - conta.size() - 4;
    // With a 36-character random key the account so far takes 18 + 40 = 58 characters, so 99 - 58
    // - 4 leaves 37 for this text; the 4 are its own id and length.
    const QString info = textoEmv(infoAdicional, espaco);
    if (!info.isEmpty())
        conta += campo("02", info);

    QString p = campo("00", QStringLiteral("01"));
    p += campo("26", conta);
    p += camposComerciante(recebedor, valor);
    p += campo("62", campo("05", txIdOuAsteriscos(txId)));
    return {fechar(p), {}};
}

BrCodeResultado brCodeDinamico(const DadosRecebedor &recebedor, const QString &location, const QString &txId,
                               double valor)
{
    const QStringList erros = validarRecebedor(recebedor);
    if (!erros.isEmpty())
        return {{}, erros.join(u'\n')};

    QString url = location.trimmed();
    static const QRegularExpression esquema(QStringLiteral("^https?://"), QRegularExpression::CaseInsensitiveOption);
    url.remove(esquema);

    QString p = campo("00", QStringLiteral("01"));
    // A location code is paid once.
    p += campo("01", QStringLiteral("12"));
    // The cut at 77 fills the template exactly: 18 characters for the identifier field plus 4 + 77
    // for the address make 99.
    p += campo("26", campo("00", QString::fromLatin1(kGuiPix)) + campo("25", url.left(77)));
    p += camposComerciante(recebedor, valor);
    p += campo("62", campo("05", txIdOuAsteriscos(txId)));
    return {fechar(p), {}};
}

} // namespace zepra::pix

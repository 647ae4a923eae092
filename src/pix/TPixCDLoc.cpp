/*
 * Holds the settings shared with a provider, writes the log and builds the QR code payloads.
 * Component and provider point at each other, so attaching, replacing or destroying either one has
 * to update both sides. Log lines are masked first by pattern and then by the provider's current
 * secret values, before the callback or the file sees them. Payload errors are logged and then
 * raised.
 */
#include "TPixCDLoc.h"

#include "src/pix/BrCode.h"
#include "src/pix/PixErrors.h"
#include "src/pix/TPixCDPSP.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

namespace zepra::pix {

// Applies four patterns in turn. The field names sit in non-capturing groups, so \1 in a
// replacement is the whole kept prefix or name.
QString mascararSegredos(const QString &texto)
{
    // Names of secret fields in any of the spellings APIs use:
    // access_token, accessToken, access-token, client_secret, password...
    static const QString nome = QStringLiteral(
        "(?:access|refresh|id)[_-]?token|client[_-]?secret|[a-z_]*(?:password|senha)[a-z_]*");
    // The value pattern steps over escaped quotes, so a secret containing \" is masked up to its
    // real closing quote. {"client_secret": "ab"} becomes {"client_secret": "****"}.
    static const QRegularExpression json(
        QStringLiteral("(\"(?:%1)\"\\s*:\\s*)\"(?:[^\"\\\\]|\\\\.)*\"").arg(nome),
        QRegularExpression::CaseInsensitiveOption);
    // Form bodies and URL queries; the value ends where the URL or the
    // text around it does.
    static const QRegularExpression form(QStringLiteral("\\b(%1)=[^&\\s\"'<>#]*").arg(nome),
                                         QRegularExpression::CaseInsensitiveOption);
    // Masks to the end of the line, since header values may contain spaces and semicolons.
    static const QRegularExpression header(
        QStringLiteral("\\b(Authorization|x-sandbox-token|Proxy-Authorization|Set-Cookie|Cookie)\\s*:\\s*[^\\r\\n]*"),
        QRegularExpression::CaseInsensitiveOption);
    // The lazy match stops at the first END line of the same kind, so text between two keys
    // survives. The dot must match newlines because a PEM block spans lines.
    static const QRegularExpression pem(
        QStringLiteral("-----BEGIN ([A-Z ]*)PRIVATE KEY-----.*?-----END \\1PRIVATE KEY-----"),
        QRegularExpression::DotMatchesEverythingOption);
    QString s = texto;
    s.replace(json, QStringLiteral("\\1\"****\""));
    s.replace(form, QStringLiteral("\\1=****"));
    s.replace(header, QStringLiteral("\\1: ****"));
    s.replace(pem, QStringLiteral("-----PRIVATE KEY ****-----"));
    return s;
}

// Detaches the provider, which outlives this object and would otherwise keep a dangling pointer.
TPixCDLoc::~TPixCDLoc()
{
    if (fPSP)
        fPSP->setPixCD(nullptr);
}

void TPixCDLoc::setAmbiente(TACBrPixCDAmbiente a)
{
    // Setting the same environment again keeps the current token.
    if (a == fAmbiente)
        return;
    fAmbiente = a;
    // A token of one environment is no good in another.
    if (fPSP)
        fPSP->Clear();
}

void TPixCDLoc::setPSP(TPixCDPSP *psp)
{
    if (psp == fPSP)
        return;
    // The old provider loses its link before the new one is stored, so it no longer logs or reads
    // settings here.
    if (fPSP)
        fPSP->setPixCD(nullptr);
    fPSP = psp;
    if (fPSP)
        fPSP->setPixCD(this);
}

void TPixCDLoc::RegistrarLog(const QString &linha, int nivel) const
{
    // Higher levels are more detailed: with NivelLog 1, a level 2 line is dropped.
    if (nivel > fNivelLog)
        return;
    QString texto = mascararSegredos(linha);
    if (fPSP)
        for (const QString &segredo : fPSP->segredosEmUso())
            if (segredo.size() >= 4)
                texto.replace(segredo, QStringLiteral("****"));
    if (fQuandoGravarLog) {
        bool tratado = false;
        fQuandoGravarLog(texto, tratado);
        if (tratado)
            return;
    }
    // Without a file name, lines go to the callback alone.
    if (fArqLOG.isEmpty())
        return;
    QFile f(fArqLOG);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    f.write((QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy hh:mm:ss:zzz")) + QStringLiteral(" - ")
             + texto + u'\n')
                .toUtf8());
}

namespace {

DadosRecebedor dados(const TPixRecebedor &r)
{
    return {r.Nome, r.Cidade, r.CEP, r.CodCategoriaComerciante};
}

} // namespace

// Takes the key from the attached provider, so it raises when there is none; the overload with an
// explicit key needs no provider.
QString TPixCDLoc::GerarQRCodeEstatico(double valor, const QString &infoAdicional, const QString &txId) const
{
    if (!fPSP) {
        const EACBrPixException e(QStringLiteral("Componente ACBrPSP não atribuido"));
        RegistrarLog(QStringLiteral("%1: %2").arg(QLatin1String(e.className()), e.mensagem()));
        throw e;
    }
    return GerarQRCodeEstatico(fPSP->ChavePIX(), valor, infoAdicional, txId);
}

QString TPixCDLoc::GerarQRCodeEstatico(const QString &chavePix, double valor, const QString &infoAdicional,
                                       const QString &txId) const
{
    RegistrarLog(QStringLiteral("GerarQRCodeEstatico( %1; %2; %3; %4 )")
                     .arg(chavePix, QString::number(valor, 'f', 2), infoAdicional, txId),
                 2);
    const BrCodeResultado r = brCodeEstatico(dados(fRecebedor), chavePix, valor, infoAdicional, txId);
    if (!r.ok()) {
        const EACBrPixException e(r.erro);
        RegistrarLog(QStringLiteral("%1: %2").arg(QLatin1String(e.className()), e.mensagem()));
        throw e;
    }
    RegistrarLog(QStringLiteral("   ") + r.payload, 2);
    return r.payload;
}

// The default valor of 0 is passed on as it is, which is how CriarLocation calls it.
QString TPixCDLoc::GerarQRCodeDinamico(const QString &location, const QString &txId, double valor) const
{
    RegistrarLog(QStringLiteral("GerarQRCodeDinamico( %1; %2; %3 )").arg(location, txId, QString::number(valor, 'f', 2)),
                 2);
    const BrCodeResultado r = brCodeDinamico(dados(fRecebedor), location, txId, valor);
    if (!r.ok()) {
        const EACBrPixException e(r.erro);
        RegistrarLog(QStringLiteral("%1: %2").arg(QLatin1String(e.className()), e.mensagem()));
        throw e;
    }
    RegistrarLog(QStringLiteral("   ") + r.payload, 2);
    return r.payload;
}

} // namespace zepra::pix

/*
 * Describes an insurance endorsement service whose parameters and results are all plain strings,
 * and registers it with the SOAP runtime once. Lists of part names are built up from a common
 * login prefix, textOperation turns each list into an operation, and registerAll stores the
 * finished interface with its encoding, action and call style. Namespace and encoding are fixed
 * here and not read from the settings, so registration does not depend on settings being loaded.
 * No extra types are registered, since QString is the one type exchanged.
 */
#include "U_AverbacaoSeguroATM.h"

#include "ServiceTypes.h"

#include <QStringList>
#include <mutex>

namespace zepra::webservices::u_averbacaoseguroatm {

namespace {

// The description and the action and option calls must use the same name, as it is what ties them
// to one interface.
constexpr QLatin1StringView Interface("ATMWebSvrPortType");
constexpr QLatin1StringView InterfaceNs("urn:ATMWebSvr");

// Every part is text and every answer is text.
soap::OperationInfo textOperation(const QString &name, const QStringList &parts)
{
    // Parameters keep the order of parts, so reordering a list below changes the order of the
    // operation's parameters.
    std::vector<soap::ParamInfo> params;
    params.reserve(parts.size());
    for (const QString &part : parts)
        params.push_back(soap::param<QString>(part));
    return soap::function<QString>(name, std::move(params));
}

soap::InterfaceInfo atmWebSvrPortType()
{
    // Each operation starts with these three parts; listaErros takes nothing else. Adding to a
    // QStringList with + yields a new list, so login itself stays unchanged and can be the prefix
    // of the others: cte and nfe have 4 parts each.
    const QStringList login{QStringLiteral("usuario"), QStringLiteral("senha"), QStringLiteral("codatm")};
    const QStringList cte = login + QStringList{QStringLiteral("xmlCTe")};
    const QStringList nfe = login + QStringList{QStringLiteral("xmlNFe")};
    // With the login this makes 49 parts. Values, dates and flags are text here too, so the caller
    // has to format them before the call.
    const QStringList averbaATM = login + QStringList{
        QStringLiteral("Serie"), QStringLiteral("Numero"), QStringLiteral("UFOrigem"), QStringLiteral("UFDestino"),
        QStringLiteral("Urbano"), QStringLiteral("TipoMercadoria"), QStringLiteral("ValorMercadoria"),
        QStringLiteral("Placa"), QStringLiteral("CodigoLiberacao"), QStringLiteral("CPFMotorista"),
        QStringLiteral("CNPJEmissor"), QStringLiteral("OCD"), QStringLiteral("IC"), QStringLiteral("RI"),
        QStringLiteral("TranspProprio"), QStringLiteral("DataEmissao"), QStringLiteral("TipoDocto"),
        QStringLiteral("TipoTransporte"), QStringLiteral("TipoMovimento"), QStringLiteral("TaxaRCFDC"),
        QStringLiteral("PercursoComplementar"), QStringLiteral("PercursoComplementarTransporte"),
        QStringLiteral("PercursoComplementarUFOrigem"), QStringLiteral("PercursoComplementarUFDestino"),
        QStringLiteral("RGMotorista"), QStringLiteral("Ramo"), QStringLiteral("Filial"), QStringLiteral("Rastreado"),
        QStringLiteral("Escolta"), QStringLiteral("Observacoes"), QStringLiteral("ValorContainner"),
        QStringLiteral("ValorAcessorios"), QStringLiteral("MeiosProprios"), QStringLiteral("DataEmbarque"),
        QStringLiteral("ValorFrete"), QStringLiteral("ValorDespesas"), QStringLiteral("ValorImpostos"),
        QStringLiteral("ValorLucrosEsperados"), QStringLiteral("ValorAvarias"), QStringLiteral("CodigoDaMercadoria"),
        QStringLiteral("HoraEmbarque"), QStringLiteral("CEPOrigem"), QStringLiteral("CEPDestino"),
        QStringLiteral("CNPJDDR"), QStringLiteral("MercadoriaNova"), QStringLiteral("TipoDeViagem")};
    const QStringList addBackMail = login + QStringList{
        QStringLiteral("aplicacao"), QStringLiteral("assunto"), QStringLiteral("remetentes"),
        QStringLiteral("destinatarios"), QStringLiteral("corpo"), QStringLiteral("chave"), QStringLiteral("chaveresp")};

    soap::InterfaceInfo iface;
    iface.name = Interface;
    iface.guid = QStringLiteral("{78B547C0-F093-44F5-A467-A73BA2CC955D}");
    // The 20 variants share the part list of their plain counterparts, so a part added to cte or
    // nfe reaches both operations.
    iface.operations = {
        textOperation(QStringLiteral("averbaCTe"), cte),
        textOperation(QStringLiteral("averbaCTe20"), cte),
        textOperation(QStringLiteral("averbaNFe"), nfe),
        textOperation(QStringLiteral("averbaNFe20"), nfe),
        textOperation(QStringLiteral("averbaATM"), averbaATM),
        textOperation(QStringLiteral("listaErros"), login),
        textOperation(QStringLiteral("AddBackMail"), addBackMail),
    };
    return iface;
}

void registerAll()
{
    auto &invoke = soap::InvokeRegistry::instance();
    invoke.registerInterface(atmWebSvrPortType(), InterfaceNs, QStringLiteral("ISO-8859-1"));
    // For averbaCTe the action becomes urn:ATMWebSvr#averbaCTe.
    invoke.registerDefaultSoapAction(Interface, InterfaceNs + QStringLiteral("#%operationName%"));
    invoke.registerInvokeOptions(Interface, soap::InvokeStyle::Rpc);
}

} // namespace

void registerU_AverbacaoSeguroATM()
{
    // Concurrent first callers wait here until the registration has finished, so on return the
    // interface is ready for use.
    static std::once_flag once;
    std::call_once(once, registerAll);
}

} // namespace zepra::webservices::u_averbacaoseguroatm

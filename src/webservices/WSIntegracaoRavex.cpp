/*
 * Describes one trip and delivery service to the SOAP runtime three times, as a SOAP binding and
 * as plain HTTP GET and POST bindings, and registers the classes and arrays that travel through
 * it. Control enters at registerWSIntegracaoRavex, which lets registerAll run once. That function
 * takes the operation tables from siviraSoap and siviraHttp, hands them to the InvokeRegistry, and
 * then ties the C++ types to their XML names in the RemotableRegistry. One namespace, read from
 * the settings, is shared by the bindings and the types. No request is sent from here; the code
 * only describes what can be called.
 */
#include "WSIntegracaoRavex.h"

#include "WebServiceSettings.h"

#include <initializer_list>
#include <mutex>

namespace zepra::webservices::wsintegracaoravex {

namespace {

using soap::function;
using soap::param;
using soap::ParamInfo;
using soap::procedure;

// Class arguments and class results are owned through unique_ptr, while the array results are
// plain vectors whose items are owned pointers.
template <class R>
using Ptr = std::unique_ptr<R>;

// These names are keys as well as labels. registerAll passes the same constants to the calls that
// set the action and the invoke style, so they must equal the name stored in the registered
// InterfaceInfo.
constexpr QLatin1StringView SoapInterface("SiviraFullWebServiceSoap");
constexpr QLatin1StringView HttpGetInterface("SiviraFullWebServiceHttpGet");
constexpr QLatin1StringView HttpPostInterface("SiviraFullWebServiceHttpPost");

// Every operation of the service takes the credentials first.
std::vector<ParamInfo> withCredentials(std::vector<ParamInfo> params)
{
    // One insert puts both in front and keeps Login ahead of Senha. An empty list comes back with
    // just these two, which is the whole signature of Autenticar.
    params.insert(params.begin(), {param<QString>(QStringLiteral("Login")), param<QString>(QStringLiteral("Senha"))});
    return params;
}

// Builds the typed table of the SOAP binding. The three parameter lambdas all end in
// withCredentials, so an operation added through one of them cannot miss the credentials; one that
// uses none of them has to call withCredentials itself.
soap::InterfaceInfo siviraSoap()
{
    soap::InterfaceInfo iface;
    iface.name = SoapInterface;
    iface.guid = QStringLiteral("{8EA952D5-2319-46E4-BB33-264FF7AD211D}");
    // Builds the list from the inside out: the unit pair goes before the operation's own
    // parameters, then the credentials go before that. sgrRetornaReservasCliente passes dtInicial
    // and dtFinal and ends up with Login, Senha, CNPJUnidade, IdUnidade, dtInicial, dtFinal.
    const auto unidade = [](std::vector<ParamInfo> params) {
        params.insert(params.begin(),
                      {param<QString>(QStringLiteral("CNPJUnidade")), param<qint32>(QStringLiteral("IdUnidade"))});
        return withCredentials(std::move(params));
    };
    // For operations with a single argument of their own, which makes three parameters with the
    // credentials.
    const auto one = [](ParamInfo p) { return withCredentials({std::move(p)}); };
    // One descriptor is copied into the import, add and edit operations, so the parameter keeps
    // the same name and type in all three.
    const auto programacaoParam = param<Ptr<programacao>>(QStringLiteral("programacao"));
    // The flag decides whether viagensCanceladas is part of the signature, not which value it
    // carries. With true the list is Login, Senha, CNPJEmissor, viagemFechadas, viagensCanceladas,
    // periodoHoras; with false, as for RetornarNFsEntregues, the fifth name drops out and five
    // remain.
    const auto emissor = [](bool canceladas) {
        std::vector<ParamInfo> params{param<QString>(QStringLiteral("CNPJEmissor")),
                                      param<bool>(QStringLiteral("viagemFechadas"))};
        if (canceladas)
            params.push_back(param<bool>(QStringLiteral("viagensCanceladas")));
        // Pushed after the optional parameter so that it stays last in both variants.
        params.push_back(param<qint32>(QStringLiteral("periodoHoras")));
        return withCredentials(std::move(params));
    };
    using Resultado = Ptr<Retorno2>;
    // GravarLog is the one procedure and yields no result, so its caller gets no Retorno2 to
    // inspect. sgrImportarProgramacao answers with the result class of sgrAdicionarProgramacao,
    // while sgrEditarProgramacao has its own. The two cancel operations for trips are not
    // interchangeable: CancelarViagem takes a Cnpj between Identificador and Anomalia,
    // CancelarViagemPlanejada does not.
    iface.operations = {
        function<Ptr<sgrAdicionarProgramacaoResult>>(QStringLiteral("sgrImportarProgramacao"),
                                                     unidade({programacaoParam})),
        function<Ptr<sgrAdicionarProgramacaoResult>>(QStringLiteral("sgrAdicionarProgramacao"),
                                                     unidade({programacaoParam})),
        function<Ptr<sgrCancelaProgramacaoResult2>>(QStringLiteral("sgrCancelaProgramacao"),
                                                    unidade({param<QString>(QStringLiteral("cdProgramacao")),
                                                             param<QString>(QStringLiteral("cdMotivoCancelaProg")),
                                                             param<QString>(QStringLiteral("dsDetalhamentoCancela")),
                                                             param<QString>(QStringLiteral("dsEmail"))})),
        function<Ptr<sgrEditarProgramacaoResult>>(QStringLiteral("sgrEditarProgramacao"), unidade({programacaoParam})),
        function<Ptr<sgrRetornaReservasClienteResult2>>(QStringLiteral("sgrRetornaReservasCliente"),
                                                        unidade({param<DateTime>(QStringLiteral("dtInicial")),
                                                                 param<DateTime>(QStringLiteral("dtFinal"))})),
        function<Resultado>(QStringLiteral("Autenticar"), withCredentials({})),
        function<Resultado>(QStringLiteral("ImportarViagem"), one(param<Ptr<Viagem>>(QStringLiteral("Viagem")))),
        function<Resultado>(QStringLiteral("ImportarVendedor"), one(param<Ptr<Pessoa>>(QStringLiteral("Vendedor")))),
        function<Resultado>(QStringLiteral("ImportarGerente"), one(param<Ptr<Pessoa>>(QStringLiteral("Gerente")))),
        function<Resultado>(QStringLiteral("ImportarSupervisor"),
                            one(param<Ptr<Pessoa>>(QStringLiteral("Supervisor")))),
        function<Resultado>(QStringLiteral("ImportarPromotor"), one(param<Ptr<Pessoa>>(QStringLiteral("Promotor")))),
        function<Resultado>(QStringLiteral("ImportarMotorista"),
                            one(param<Ptr<Motorista>>(QStringLiteral("Motorista")))),
        procedure(QStringLiteral("GravarLog"), withCredentials({param<QString>(QStringLiteral("Texto")),
                                                                param<QString>(QStringLiteral("Arquivo"))})),
        function<Resultado>(QStringLiteral("ImportarCliente"), one(param<Ptr<Cliente>>(QStringLiteral("Cliente")))),
        function<Resultado>(QStringLiteral("ImportarTransportadora"),
                            one(param<Ptr<Transportadora>>(QStringLiteral("Transportadora")))),
        function<Resultado>(QStringLiteral("ImportarProduto"), one(param<Ptr<Produto>>(QStringLiteral("Produto")))),
        function<ArrayOfRetornoDevolucao>(QStringLiteral("RetornarViagemDevolucao"), emissor(true)),
        function<Resultado>(QStringLiteral("CancelarViagem"),
                            withCredentials({param<qint32>(QStringLiteral("IdViagem")),
                                             param<QString>(QStringLiteral("Identificador")),
                                             param<QString>(QStringLiteral("Cnpj")),
                                             param<QString>(QStringLiteral("Anomalia"))})),
        function<ArrayOfIndicadores>(QStringLiteral("ConsultaIndicadores"),
                                     withCredentials({param<qint32>(QStringLiteral("IdUnidade")),
                                                      param<QString>(QStringLiteral("TipoRetorno")),
                                                      param<QString>(QStringLiteral("CNPJTransportadora")),
                                                      param<DateTime>(QStringLiteral("InicioPeriodo")),
                                                      param<DateTime>(QStringLiteral("FimPeriodo"))})),
        function<Resultado>(QStringLiteral("ImportarRoteiroViagem"),
                            one(param<Ptr<RoteiroViagem>>(QStringLiteral("Roteiro")))),
        function<ArrayOfAnomalia>(QStringLiteral("RetornarAnomalias"), emissor(true)),
        function<ArrayOfNotaEntregue>(QStringLiteral("RetornarNFsEntregues"), emissor(false)),
        function<Ptr<StatusVeiculo2>>(QStringLiteral("RetornarStatusVeiculo"),
                                      one(param<QString>(QStringLiteral("Placa")))),
        function<Ptr<StatusVeiculo2>>(QStringLiteral("ConsultarPlacaDisponivel"),
                                      one(param<QString>(QStringLiteral("Placa")))),
        function<Resultado>(QStringLiteral("ImportarViagemFaturada"), one(param<Ptr<Viagem>>(QStringLiteral("Viagem")))),
        function<Resultado>(QStringLiteral("ImportarViagemPlanejada"),
                            one(param<Ptr<ViagemPlanejada>>(QStringLiteral("ViagemPlanejada")))),
        function<Resultado>(QStringLiteral("CancelarViagemPlanejada"),
                            withCredentials({param<qint32>(QStringLiteral("IdViagem")),
                                             param<QString>(QStringLiteral("Identificador")),
                                             param<QString>(QStringLiteral("Anomalia"))})),
    };
    return iface;
}

// The plain HTTP bindings repeat eleven operations, every argument as text
// and the element classes as results; GET and POST differ only in name.
soap::InterfaceInfo siviraHttp(QLatin1StringView name, const QString &guid)
{
    soap::InterfaceInfo iface;
    // Name and GUID come from the caller because the two HTTP bindings share this table yet are
    // registered as separate interfaces.
    iface.name = name;
    iface.guid = guid;
    // Turns the names into QString parameters in the given order and puts the credentials in
    // front: texts({"Placa"}) gives Login, Senha, Placa, and an empty list gives the credentials
    // alone. The names are read as Latin-1, so a UTF-8 literal with accents would come out
    // garbled.
    const auto texts = [](std::initializer_list<const char *> names) {
        std::vector<ParamInfo> params;
        for (const char *n : names)
            params.push_back(param<QString>(QString::fromLatin1(n)));
        return withCredentials(std::move(params));
    };
    // A finished list here, not a lambda as in siviraSoap. RetornarNFsEntregues has no
    // viagensCanceladas and therefore spells out its own names below.
    const auto emissor = texts({"CNPJEmissor", "viagemFechadas", "viagensCanceladas", "periodoHoras"});
    // Values that are typed in the SOAP table, such as IdUnidade (qint32) or dtInicial (DateTime),
    // are text here, so the caller has to format them. Operations with a class argument have no
    // entry, and neither has ConsultaIndicadores, although its arguments are simple values.
    iface.operations = {
        function<Ptr<sgrCancelaProgramacaoResult>>(
            QStringLiteral("sgrCancelaProgramacao"),
            texts({"CNPJUnidade", "IdUnidade", "cdProgramacao", "cdMotivoCancelaProg", "dsDetalhamentoCancela",
                   "dsEmail"})),
        function<Ptr<sgrRetornaReservasClienteResult>>(QStringLiteral("sgrRetornaReservasCliente"),
                                                       texts({"CNPJUnidade", "IdUnidade", "dtInicial", "dtFinal"})),
        function<Ptr<Retorno>>(QStringLiteral("Autenticar"), texts({})),
        procedure(QStringLiteral("GravarLog"), texts({"Texto", "Arquivo"})),
        function<ArrayOfRetornoDevolucao>(QStringLiteral("RetornarViagemDevolucao"), emissor),
        function<Ptr<Retorno>>(QStringLiteral("CancelarViagem"),
                               texts({"IdViagem", "Identificador", "Cnpj", "Anomalia"})),
        function<ArrayOfAnomalia>(QStringLiteral("RetornarAnomalias"), emissor),
        function<ArrayOfNotaEntregue>(QStringLiteral("RetornarNFsEntregues"),
                                      texts({"CNPJEmissor", "viagemFechadas", "periodoHoras"})),
        function<Ptr<StatusVeiculo>>(QStringLiteral("RetornarStatusVeiculo"), texts({"Placa"})),
        function<Ptr<StatusVeiculo>>(QStringLiteral("ConsultarPlacaDisponivel"), texts({"Placa"})),
        function<Ptr<Retorno>>(QStringLiteral("CancelarViagemPlanejada"),
                               texts({"IdViagem", "Identificador", "Anomalia"})),
    };
    return iface;
}

// Meant to run only under the once flag in registerWSIntegracaoRavex. The bindings are registered
// first, then the classes, then the arrays and their item names.
void registerAll()
{
    // Read once, during the first registration; a setting changed afterwards does not alter the
    // names already registered.
    const QString ns = WebServiceSettings::instance().value(NamespaceSetting);
    const QString encoding = QStringLiteral("utf-8");

    // 1-3: the SOAP binding, whose action is the service address, "/" and
    // the operation; the HTTP bindings take no action.
    auto &invoke = soap::InvokeRegistry::instance();
    invoke.registerInterface(siviraSoap(), ns, encoding);
    // The slash is added here, so a setting that already ended in one would produce two. With a
    // namespace N, the pattern for Autenticar stands for N/Autenticar.
    invoke.registerDefaultSoapAction(SoapInterface, ns + QStringLiteral("/%operationName%"));
    invoke.registerInvokeOptions(SoapInterface, soap::InvokeStyle::Document);
    invoke.registerInterface(siviraHttp(HttpGetInterface, QStringLiteral("{CBBBE920-24A0-441A-9A02-BD535F782AD8}")), ns,
                             encoding);
    // The invoke style is what sets the two HTTP registrations apart in use: GET carries the
    // arguments in the query string, POST in the form body.
    invoke.registerInvokeOptions(HttpGetInterface, soap::InvokeStyle::HttpGet);
    invoke.registerInterface(siviraHttp(HttpPostInterface, QStringLiteral("{48C0FEC9-2546-494E-B1BB-A4EE95BC2E5A}")),
                             ns, encoding);
    invoke.registerInvokeOptions(HttpPostInterface, soap::InvokeStyle::HttpPost);

    // 5: data classes, all in the target namespace; the member-carrying
    // class of a pair keeps its own name.
    auto &types = soap::RemotableRegistry::instance();
    // Registers both classes of a pair under one XML name. The C++ name of Type is formed by
    // appending 2, so "Retorno" gives "Retorno2"; a class with another suffix cannot go through
    // here.
    const auto pair = [&]<class Type, class Element>(const QString &name) {
        types.registerClass<Type>(ns, name, name + QLatin1Char('2'));
        types.registerElementClass<Element>(ns, name);
    };
    // The template arguments appear in no function parameter and cannot be deduced, hence the
    // explicit operator() call. The member-carrying class comes first and its derived element
    // class second.
    pair.operator()<Retorno2, Retorno>(QStringLiteral("Retorno"));
    pair.operator()<StatusVeiculo2, StatusVeiculo>(QStringLiteral("StatusVeiculo"));
    pair.operator()<sgrCancelaProgramacaoResult2, sgrCancelaProgramacaoResult>(
        QStringLiteral("sgrCancelaProgramacaoResult"));
    pair.operator()<sgrRetornaReservasClienteResult2, sgrRetornaReservasClienteResult>(
        QStringLiteral("sgrRetornaReservasClienteResult"));
    pair.operator()<ReturnDataset2, ReturnDataset>(QStringLiteral("ReturnDataset"));
    // From here on each XML name has a single C++ class of the same name, so there is neither a
    // second name to pass nor an element class to register.
    types.registerClass<programacao>(ns, QStringLiteral("programacao"));
    types.registerClass<sgrAdicionarProgramacaoResult>(ns, QStringLiteral("sgrAdicionarProgramacaoResult"));
    types.registerClass<sgrEditarProgramacaoResult>(ns, QStringLiteral("sgrEditarProgramacaoResult"));
    types.registerClass<Viagem>(ns, QStringLiteral("Viagem"));
    types.registerClass<Pessoa>(ns, QStringLiteral("Pessoa"));
    types.registerClass<Motorista>(ns, QStringLiteral("Motorista"));
    types.registerClass<Cliente>(ns, QStringLiteral("Cliente"));
    types.registerClass<Transportadora>(ns, QStringLiteral("Transportadora"));
    types.registerClass<Produto>(ns, QStringLiteral("Produto"));
    types.registerClass<RoteiroViagem>(ns, QStringLiteral("RoteiroViagem"));
    types.registerClass<ViagemPlanejada>(ns, QStringLiteral("ViagemPlanejada"));
    types.registerClass<Indicadores>(ns, QStringLiteral("Indicadores"));
    types.registerClass<RetornoDevolucao>(ns, QStringLiteral("RetornoDevolucao"));
    types.registerClass<Anomalia>(ns, QStringLiteral("Anomalia"));
    types.registerClass<NotaEntregue>(ns, QStringLiteral("NotaEntregue"));

    // 6-7: arrays and the names of their items.
    types.registerArray<ArrayOfRetornoDevolucao>(ns, QStringLiteral("ArrayOfRetornoDevolucao"));
    // The ArrayOf names are aliases of std::vector, so the registry is keyed by the vector type.
    // Two aliases with the same item type would be one type, not two.
    types.registerArray<ArrayOfAnomalia>(ns, QStringLiteral("ArrayOfAnomalia"));
    types.registerArray<ArrayOfNotaEntregue>(ns, QStringLiteral("ArrayOfNotaEntregue"));
    types.registerArray<ArrayOfIndicadores>(ns, QStringLiteral("ArrayOfIndicadores"));
    // The item name is the element repeated inside the array: ArrayOfAnomalia holds Anomalia
    // elements. It is registered apart from the array's own name, so a new array needs both calls.
    types.registerArrayItemName<ArrayOfRetornoDevolucao>(QStringLiteral("RetornoDevolucao"));
    types.registerArrayItemName<ArrayOfAnomalia>(QStringLiteral("Anomalia"));
    types.registerArrayItemName<ArrayOfNotaEntregue>(QStringLiteral("NotaEntregue"));
    types.registerArrayItemName<ArrayOfIndicadores>(QStringLiteral("Indicadores"));
}

} // namespace

void registerWSIntegracaoRavex()
{
    static std::once_flag once;
    // Concurrent first callers wait here until registration has finished, so none returns with
    // only part of the types known. If registerAll throws, the flag stays unset and the next call
    // starts again from the first step.
    std::call_once(once, registerAll);
}

} // namespace zepra::webservices::wsintegracaoravex

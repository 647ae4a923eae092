// Reading and writing SOAP answers: a manifest page of many documents
// (document/literal objects and arrays), an encoded CEP list whose structs
// are referenced (href/id), and a .NET DataSet kept as XML. Throughput in
// bytes of message per second.

#include "src/platform/soap/Soap.h"
#include "src/webservices/WSIntegracaoRavex.h"
#include "src/webservices/WSMDFe.h"
#include "src/webservices/WS_CEP.h"
#include "src/webservices/WebServiceSettings.h"
#include "src/webservices/WebServices.h"

#include <benchmark/benchmark.h>

using namespace zepra::soap;
namespace wsmdfe = zepra::webservices::wsmdfe;

namespace {

// Looks the interface up by name and returns the registry's own entry. The static flag is filled
// by a lambda on the first call, so settings and registration happen once however many benchmarks
// ask. The name must be one that registerAllWebServices registers, since the pointer found is
// dereferenced at once.
const InterfaceInfo &registered(const char *name)
{
    static const bool ready = [] {
        auto &settings = zepra::webservices::WebServiceSettings::instance();
        settings.setValue(QStringLiteral("ServiceNamespace"), QStringLiteral("http://tempuri.org/"));
        settings.setValue(QStringLiteral("DataContractPrefix"),
                          QStringLiteral("http://schemas.datacontract.org/2004/07/"));
        settings.setValue(QStringLiteral("ArraysNamespace"),
                          QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays"));
        settings.setValue(QStringLiteral("RavexNamespace"), QStringLiteral("http://ravex.example/ws"));
        zepra::webservices::registerAllWebServices();
        return true;
    }();
    (void)ready;
    return *InvokeRegistry::instance().find(QString::fromLatin1(name));
}

// Builds the page as a tree of owned objects and lets SoapSerializer turn it into a response.
// ManifestPageRead takes the result as its input, while ManifestPageWrite times this whole
// function. The content depends only on the count and the index, so equal counts give equal
// objects.
QByteArray manifestPage(int documents)
{
    auto page = std::make_unique<wsmdfe::PaginacaoOfMDFeUBGeyIFJ2>();
    for (int i = 0; i < documents; ++i) {
        auto mdfe = std::make_unique<wsmdfe::MDFe2>();
        // The index is padded to 19 digits behind 25 fixed ones, so each key has 44 digits: index
        // 7 ends in eighteen zeros and a 7.
        mdfe->Chave = QStringLiteral("3526121234567800019958001%1").arg(i, 19, 10, QLatin1Char('0'));
        mdfe->Numero = i;
        mdfe->Serie = 1;
        mdfe->Protocolo = 100000 + i;
        mdfe->StatusMDFe = wsmdfe::StatusMDFe::Autorizado;
        mdfe->UFOrigem = QStringLiteral("SP");
        mdfe->UFDestino = QStringLiteral("MG");
        // One key and two protocol numbers per document put an array of text and an array of
        // integers into the message.
        mdfe->ChavesDeCTe = std::vector<QString>{QStringLiteral("35261212345678000199570010000000011000000011")};
        mdfe->ProtocolosDeCTe = std::vector<qint32>{i, i + 1};
        page->Itens.edit().push_back(std::move(mdfe));
    }
    page->NumeroTotalDeRegistro = documents;
    auto retorno = std::make_unique<wsmdfe::RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2>();
    retorno->Objeto = std::move(page);
    retorno->Status = true;
    return SoapSerializer(registered("IMDFe"))
        .writeResponse(QStringLiteral("BuscarMDFes"), Value::of(std::move(retorno)), std::vector<Value>(4));
}

// As the CEP server writes it: the array points to structs after the response.
QByteArray referencedCepList(int streets)
{
    // Two parts grow side by side: items gets the href of each street and structs the element with
    // that id, so the second item points to #2 and is resolved outside the response element.
    QByteArray items;
    QByteArray structs;
    // Counting starts at 1 because the numbers become ids. The postal code ends in 100 + i % 900,
    // which keeps it at three digits: street 1 gets 101, street 899 gets 999 and street 900 gets
    // 100.
    for (int i = 1; i <= streets; ++i) {
        items += "<item href=\"#" + QByteArray::number(i) + "\"/>";
        structs += "<NS2:CepStruct id=\"" + QByteArray::number(i)
                   + "\" xsi:type=\"NS2:CepStruct\"><cod_munic xsi:type=\"xsd:string\">3550308</cod_munic>"
                     "<cep xsi:type=\"xsd:string\">01310-"
                   + QByteArray::number(100 + i % 900)
                   + "</cep><endereco xsi:type=\"xsd:string\">Avenida Paulista</endereco><uf xsi:type=\"xsd:string\">"
                     "SP</uf><nome_munic xsi:type=\"xsd:string\">São Paulo</nome_munic><bairro xsi:type=\"xsd:string\">"
                     "Bela Vista</bairro></NS2:CepStruct>";
    }
    // The arrayType carries the same count as the items, and the structs follow the closed
    // response element, so a reader meets each href before the element it names.
    return "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body xmlns:NS2=\"urn:ActionWebService\">"
           "<NS1:ConsultaCepResponse xmlns:NS1=\"urn:U_SDM-ISDMCep\"><return xsi:type=\"SOAP-ENC:Array\" "
           "SOAP-ENC:arrayType=\"NS2:CepStruct["
           + QByteArray::number(streets) + "]\">" + items + "</return></NS1:ConsultaCepResponse>" + structs
           + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// Ids count from 1 and rowOrder from 0, so the first row is Reserva1 with order 0. The escaped
// ampersand in the client name puts an entity into each row.
QByteArray dataSetAnswer(int rows)
{
    QByteArray table;
    for (int i = 0; i < rows; ++i)
        table += "<Reserva diffgr:id=\"Reserva" + QByteArray::number(i + 1) + "\" msdata:rowOrder=\""
                 + QByteArray::number(i) + "\"><Codigo>" + QByteArray::number(i)
                 + "</Codigo><Placa>ABC1D23</Placa><Cliente>Distribuidora &amp; Cia</Cliente>"
                   "<Data>2026-12-15T08:00:00-03:00</Data></Reserva>";
    return "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
           "<sgrRetornaReservasClienteResponse xmlns=\"http://ravex.example/ws\"><sgrRetornaReservasClienteResult>"
           "<xs:schema id=\"NewDataSet\" xmlns=\"\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:msdata=\"urn:schemas-microsoft-com:xml-msdata\"><xs:element name=\"NewDataSet\"/></xs:schema>"
           "<diffgr:diffgram xmlns:msdata=\"urn:schemas-microsoft-com:xml-msdata\" "
           "xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\"><NewDataSet xmlns=\"\">"
           + table
           + "</NewDataSet></diffgr:diffgram></sgrRetornaReservasClienteResult></sgrRetornaReservasClienteResponse>"
             "</soap:Body></soap:Envelope>";
}

// The message arrives ready-made, so building it stays outside the timed loop, as do the
// serializer and the parameter count. What is timed is readResponse with a fresh argument list.
void readAnswer(benchmark::State &state, const char *iface, const char *operation, const QByteArray &xml)
{
    const SoapSerializer serializer(registered(iface));
    const QString op = QString::fromLatin1(operation);
    const std::size_t params = registered(iface).operation(op)->params.size();
    for (auto _ : state) {
        // A new list for each pass, so that none starts with what an earlier one left there.
        std::vector<Value> arguments(params);
        Value result = serializer.readResponse(op, xml, arguments);
        // Keeps the optimiser from dropping the read because nobody uses its result.
        benchmark::DoNotOptimize(result.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * xml.size());
    state.counters["message_kB"] = double(xml.size()) / 1024;
}

void ManifestPageRead(benchmark::State &state)
{
    readAnswer(state, "IMDFe", "BuscarMDFes", manifestPage(int(state.range(0))));
}

// Times building the objects as well as writing them, because manifestPage does both. The last
// message is kept for its size, which stands for the other passes as they build the same page.
void ManifestPageWrite(benchmark::State &state)
{
    QByteArray last;
    for (auto _ : state)
        last = manifestPage(int(state.range(0)));
    state.SetBytesProcessed(int64_t(state.iterations()) * last.size());
}

void ReferencedCepListRead(benchmark::State &state)
{
    readAnswer(state, "ISDMCep", "ConsultaCep", referencedCepList(int(state.range(0))));
}

void DataSetRead(benchmark::State &state)
{
    readAnswer(state, "SiviraFullWebServiceSoap", "sgrRetornaReservasCliente", dataSetAnswer(int(state.range(0))));
}

} // namespace

// Arg arrives as state.range(0), here the number of documents. With two sizes the throughputs can
// be compared: equal bytes per second mean that time grows in step with the message.
BENCHMARK(ManifestPageRead)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ManifestPageWrite)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferencedCepListRead)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(DataSetRead)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

#include "src/platform/soap/Soap.h"
#include "src/webservices/WebServiceSettings.h"
#include "src/webservices/WebServices.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using namespace zepra::soap;

namespace {

struct Target {
    const char *iface;
    const char *operation;
};

// One answer of each kind the runtime reads: document envelopes with pages
// and enumerations, encoded arrays with references, open content and
// DataSets, a plain HTTP answer, the generic envelope, ISO-8859-1, an
// unbounded array.
constexpr Target targets[] = {
    {"IMDFe", "BuscarMDFes"},
    {"ISDMCep", "ConsultaCep"},
    {"ISDM", "ConsultaNotasDestinadas"},
    {"SiviraFullWebServiceSoap", "sgrCancelaProgramacao"},
    {"SiviraFullWebServiceHttpGet", "RetornarStatusVeiculo"},
    {"ICargas", "BuscarCarga"},
    {"ATMWebSvrPortType", "averbaATM"},
    {"WSTransacional", "execute"},
};

Value readAnswer(const SoapSerializer &serializer, const InterfaceInfo &iface, const QString &operation,
                 const QByteArray &xml, std::vector<Value> &arguments)
{
    if (SoapSerializer::isHttp(iface.style))
        return serializer.readHttpResponse(operation, xml);
    return serializer.readResponse(operation, xml, arguments);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    using zepra::webservices::WebServiceSettings;
    auto &settings = WebServiceSettings::instance();
    const std::pair<const char *, const char *> namespaces[] = {
        {"ServiceNamespace", "urn:s/"},     {"DataContractPrefix", "urn:c/"}, {"ArraysNamespace", "urn:a"},
        {"MessageNamespace", "urn:m"},      {"PamCardNamespace", "urn:p"},    {"SafeTraceNamespace", "urn:t"},
        {"RavexNamespace", "urn:r"},
    };
    for (const auto &[key, value] : namespaces)
        settings.setValue(QString::fromLatin1(key), QString::fromLatin1(value));
    zepra::webservices::registerAllWebServices();
    return 0;
}

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

// Byte mutations almost never nest hundreds of elements: one time in eight,
// an empty element nested from one to a thousand levels deep goes in after
// the end of a tag, around the reader's nesting limit.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed)
{
    std::minstd_rand random(seed);
    if (size < 2 || random() % 8 != 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::vector<size_t> tagEnds;
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == '>')
            tagEnds.push_back(i + 1);
    }
    const size_t levels = 1 + random() % 1000;
    const size_t added = levels * 7;
    if (tagEnds.empty() || size + added > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    const size_t at = tagEnds[random() % tagEnds.size()];
    std::memmove(data + at + added, data + at, size - at);
    for (size_t i = 0; i < levels; ++i)
        std::memcpy(data + at + i * 3, "<n>", 3);
    for (size_t i = 0; i < levels; ++i)
        std::memcpy(data + at + levels * 3 + i * 4, "</n>", 4);
    return size + added;
}

// The first byte picks the operation, the rest is the answer. Reading
// either builds the result or throws SoapError, and leaves no object
// behind; what it built writes and reads back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const Target &target = targets[data[0] % std::size(targets)];
    const InterfaceInfo &iface = *InvokeRegistry::instance().find(QString::fromLatin1(target.iface));
    const QString operation = QString::fromLatin1(target.operation);
    const QByteArray xml(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const SoapSerializer serializer(iface);
    const long before = Remotable::liveInstances();
    {
        std::vector<Value> arguments(iface.operation(operation)->params.size());
        Value result;
        try {
            result = readAnswer(serializer, iface, operation, xml, arguments);
        } catch (const SoapError &) {
        }
        if (!result.isEmpty()) {
            QByteArray written;
            try {
                written = SoapSerializer::isHttp(iface.style)
                              ? serializer.writeHttpResponse(operation, result)
                              : serializer.writeResponse(operation, result, arguments);
            } catch (const SoapError &) {
                // A text the interface's encoding cannot carry.
            }
            if (!written.isEmpty()) {
                std::vector<Value> again(arguments.size());
                try {
                    (void)readAnswer(serializer, iface, operation, written, again);
                } catch (const SoapError &e) {
                    fprintf(stderr, "written answer does not read back: %s\n%s\n", e.what(), written.constData());
                    __builtin_trap();
                }
            }
        }
    }
    if (Remotable::liveInstances() != before)
        __builtin_trap();
    return 0;
}

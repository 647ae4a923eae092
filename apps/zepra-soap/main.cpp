// zepra-soap [--settings FILE.ini] --list
// zepra-soap [--settings FILE.ini] --operations INTERFACE
// zepra-soap [--settings FILE.ini] --request INTERFACE OPERATION
//
// Lists the service interfaces the library registers as it loads, the
// operations of one, or the request one operation sends with every
// argument at its default (empty, zero, absent object). The peers'
// namespaces come from the [WebServices] group of the settings file.

#include "src/platform/soap/Soap.h"
#include "src/webservices/WebServiceSettings.h"
#include "src/webservices/WebServices.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

using namespace zepra::soap;

namespace {

// The switch has no default label, so a compiler with switch warnings on can point here when a
// style is added. A value outside the four cases gives an empty string.
QString styleName(InvokeStyle style)
{
    switch (style) {
    case InvokeStyle::Rpc: return QStringLiteral("rpc");
    case InvokeStyle::Document: return QStringLiteral("document");
    case InvokeStyle::HttpGet: return QStringLiteral("http-get");
    case InvokeStyle::HttpPost: return QStringLiteral("http-post");
    }
    return {};
}

// The text carries its own trailing space because the caller puts it straight before the name: a
// Var parameter x of type int lists as "var x: int", an In parameter as "x: int".
QString directionName(ParamDirection direction)
{
    switch (direction) {
    case ParamDirection::In: return QString();
    case ParamDirection::Var: return QStringLiteral("var ");
    case ParamDirection::Out: return QStringLiteral("out ");
    }
    return {};
}

// The schema name a type travels under, as far as the registries know it.
QString typeName(const TypeDesc &type)
{
    const auto &registry = RemotableRegistry::instance();
    switch (type.kind) {
    case ValueKind::Object:
        // The class is found through an instance: newObject makes one and its typeid is looked up.
        // A description without a factory, or a class with no registration, falls through to the
        // plain word.
        if (type.newObject)
            if (const ClassRegistration *reg = registry.findClass(typeid(*type.newObject())))
                return reg->className;
        return QStringLiteral("object");
    case ValueKind::Array:
        if (const ArrayRegistration *reg = registry.findArray(type.type))
            return reg->name;
        // An unregistered array is named after its element by recursion, so nested ones read
        // "array of array of ..." down to the first registered or scalar type. The item is
        // dereferenced unchecked, so an array description must have one.
        return QStringLiteral("array of ") + typeName(*type.item);
    case ValueKind::Enumeration:
        if (const EnumRegistration *reg = registry.findEnum(type.type))
            return reg->name;
        return QStringLiteral("enumeration");
    default: {
        // A registration wins over the table below, so a scalar registered under its own schema
        // name is shown by that name and not by its kind.
        if (const ScalarRegistration *reg = registry.findScalar(type.type))
            return reg->name;
        // Indexed by the numeric value of ValueKind, so the order here must follow the enum's;
        // moving an enumerator would change the printed names without any error. An index past the
        // twelve entries prints "?".
        static const char *names[] = {"string", "int", "short", "long", "unsignedByte", "double", "boolean",
                                      "decimal", "dateTime", "base64Binary", "variant", "xml"};
        const auto index = static_cast<std::size_t>(type.kind);
        return index < std::size(names) ? QString::fromLatin1(names[index]) : QStringLiteral("?");
    }
    }
}

// Reports the miss itself and returns null, so callers have only to leave with exit code 2.
const InterfaceInfo *interfaceNamed(const QString &name, QTextStream &err)
{
    const InterfaceInfo *iface = InvokeRegistry::instance().find(name);
    if (!iface)
        err << "No interface named " << name << " is registered; --list shows them.\n";
    return iface;
}

} // namespace

// The modes are tried in the order list, operations, request, and the first one set wins. Exit
// code 2 means a wrong command line or an unknown name, 1 a request that could not be written.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zepra-soap"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The web-service descriptions the library registers."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("settings"), QStringLiteral("Deployment settings with a [WebServices] group."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("list"), QStringLiteral("Every interface with its style and operation count.")});
    parser.addOption({QStringLiteral("operations"), QStringLiteral("The operations of one interface."),
                      QStringLiteral("interface")});
    parser.addOption({QStringLiteral("request"), QStringLiteral("The request of OPERATION (given after the option)."),
                      QStringLiteral("interface")});
    parser.addPositionalArgument(QStringLiteral("operation"), QStringLiteral("With --request."));
    // Prints and ends the process itself for --help and for options it cannot parse, so the code
    // below sees a well-formed command line.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    // The file is named before the registration, so a namespace read while registering already
    // comes from it.
    if (parser.isSet(QStringLiteral("settings")))
        zepra::webservices::WebServiceSettings::instance().setSettingsFile(parser.value(QStringLiteral("settings")));
    zepra::webservices::registerAllWebServices();

    if (parser.isSet(QStringLiteral("list"))) {
        for (const InterfaceInfo *iface : InvokeRegistry::instance().interfaces())
            out << iface->name << '\t' << styleName(iface->style) << '\t' << iface->operations.size()
                << (iface->operations.size() == 1 ? " operation" : " operations") << '\t'
                << (iface->ns.isEmpty() ? QStringLiteral("(namespace not set)") : iface->ns) << '\n';
        return 0;
    }
    if (parser.isSet(QStringLiteral("operations"))) {
        const InterfaceInfo *iface = interfaceNamed(parser.value(QStringLiteral("operations")), err);
        if (!iface)
            return 2;
        for (const OperationInfo &op : iface->operations) {
            QStringList params;
            for (const ParamInfo &p : op.params)
                params << directionName(p.direction) + p.name + QStringLiteral(": ") + typeName(*p.type);
            out << op.name << '(' << params.join(QStringLiteral(", ")) << ')';
            // An operation without a return type has a null pointer here and is listed without the
            // arrow.
            if (op.returnType)
                out << " -> " << typeName(*op.returnType);
            out << '\n';
        }
        return 0;
    }
    if (parser.isSet(QStringLiteral("request"))) {
        const InterfaceInfo *iface = interfaceNamed(parser.value(QStringLiteral("request")), err);
        if (!iface)
            return 2;
        // The option takes one value, the interface, so the operation arrives as the positional
        // argument. None, or more than one, is refused.
        if (parser.positionalArguments().size() != 1) {
            err << "Name the operation after --request INTERFACE.\n";
            return 2;
        }
        const QString operation = parser.positionalArguments().constFirst();
        const OperationInfo *op = iface->operation(operation);
        if (!op) {
            err << iface->name << " has no operation " << operation << "; --operations " << iface->name
                << " lists them.\n";
            return 2;
        }
        // One value for each parameter in declared order, Out parameters included, so positions
        // match op->params. A Value built from a type alone holds that type's default.
        std::vector<Value> arguments;
        for (const ParamInfo &p : op->params)
            arguments.emplace_back(*p.type);
        try {
            const SoapSerializer serializer(*iface);
            // The HTTP styles have no envelope or SOAPAction, so a method line and the form are
            // shown instead. The endpoint is printed as a literal placeholder, as nothing is sent.
            if (SoapSerializer::isHttp(iface->style)) {
                out << (iface->style == InvokeStyle::HttpGet ? "GET " : "POST ") << "<endpoint>/" << operation
                    << '\n' << serializer.writeHttpForm(operation, arguments) << '\n';
            } else {
                out << "SOAPAction: \"" << iface->soapActionFor(operation) << "\"\n"
                    << serializer.writeRequest(operation, arguments) << '\n';
            }
        } catch (const SoapError &e) {
            err << e.message() << '\n';
            return 1;
        }
        return 0;
    }
    // Reached when no mode was given; showHelp ends the process with code 2 and does not return.
    parser.showHelp(2);
}

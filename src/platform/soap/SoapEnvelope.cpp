/*
 * Finds the schema name under which a C++ type appears in an envelope. schemaTypeOf asks the
 * registry first; arrays and scalars without an entry fall back to standard names, while
 * unregistered classes and enumerations end in a SoapError.
 */
#include "SoapEnvelope.h"

#include "RemotableRegistry.h"

namespace zepra::soap::detail {

QString xsdName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::String: return QStringLiteral("string");
    case ValueKind::Int: return QStringLiteral("int");
    case ValueKind::Short: return QStringLiteral("short");
    case ValueKind::Long: return QStringLiteral("long");
    case ValueKind::UnsignedByte: return QStringLiteral("unsignedByte");
    case ValueKind::Double: return QStringLiteral("double");
    case ValueKind::Boolean: return QStringLiteral("boolean");
    case ValueKind::Decimal: return QStringLiteral("decimal");
    case ValueKind::DateTime: return QStringLiteral("dateTime");
    case ValueKind::Bytes: return QStringLiteral("base64Binary");
    default: return QStringLiteral("anyType");
    }
}

// Remotable is polymorphic, so typeid gives the object's real class: a derived object held through
// a base pointer is named after the derived class, which needs its own registration. The reference
// stays valid because the registry erases nothing.
const ClassRegistration &classOf(const Remotable &object)
{
    const ClassRegistration *reg = RemotableRegistry::instance().findClass(typeid(object));
    if (!reg)
        throw SoapError(QStringLiteral("class %1 is not registered with the SOAP runtime")
                            .arg(QString::fromLatin1(typeid(object).name())));
    return *reg;
}

const EnumRegistration &enumOf(const TypeDesc &type)
{
    const EnumRegistration *reg = RemotableRegistry::instance().findEnum(type.type);
    if (!reg)
        throw SoapError(QStringLiteral("enumeration %1 is not registered with the SOAP runtime")
                            .arg(QString::fromLatin1(type.type.name())));
    return *reg;
}

// Namespace and name of a type as a schema names it (xsi:type, arrayType).
std::pair<QString, QString> schemaTypeOf(const TypeDesc &type, const void *value)
{
    const auto &registry = RemotableRegistry::instance();
    switch (type.kind) {
    case ValueKind::Object: {
        // A present object decides by its own class. Without one, a throwaway instance from
        // newObject supplies the declared class, and a type that cannot create one becomes
        // anyType.
        const Remotable *object = value ? type.object(value) : nullptr;
        if (object)
            return {classOf(*object).ns, classOf(*object).name};
        if (type.newObject) {
            const auto probe = type.newObject();
            return {classOf(*probe).ns, classOf(*probe).name};
        }
        return {XsdNs, QStringLiteral("anyType")};
    }
    case ValueKind::Enumeration: {
        const EnumRegistration &reg = enumOf(type);
        return {reg.ns, reg.name};
    }
    case ValueKind::Array:
        if (const ArrayRegistration *reg = registry.findArray(type.type))
            return {reg->ns, reg->name};
        return {SoapEncNs, QStringLiteral("Array")};
    default:
        // A registered text type gets its own schema name; otherwise the kind decides, so an
        // unregistered Int gives int in the XSD namespace.
        if (const ScalarRegistration *reg = registry.findScalar(type.type))
            return {reg->ns, reg->name};
        return {XsdNs, xsdName(type.kind)};
    }
}

} // namespace zepra::soap::detail

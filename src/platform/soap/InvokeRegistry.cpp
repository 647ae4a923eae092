/*
 * Keeps the process-wide list of SOAP interfaces with their operations and parameters, filled by
 * the register calls and read by the lookups. registerInterface() has to come first, since the
 * other register calls only fill in details of an entry already there and end the program if they
 * do not find it. Registration takes m_mutex exclusively, while find() and interfaces() share it.
 */
#include "InvokeRegistry.h"

#include <QtGlobal>
#include <mutex>

namespace zepra::soap {

const ParamInfo *OperationInfo::param(const QString &name) const
{
    for (const ParamInfo &p : params)
        if (p.name == name)
            return &p;
    return nullptr;
}

const OperationInfo *InterfaceInfo::operation(const QString &name) const
{
    for (const OperationInfo &op : operations)
        if (op.name == name)
            return &op;
    return nullptr;
}

QString InterfaceInfo::soapActionFor(const QString &operation) const
{
    // replace() works in place, so the pattern is copied first. The pattern
    // "urn:x#%operationName%" with Login gives "urn:x#Login"; one without the placeholder comes
    // back unchanged.
    QString action = soapAction;
    return action.replace(QLatin1String("%operationName%"), operation);
}

InvokeRegistry &InvokeRegistry::instance()
{
    static InvokeRegistry registry;
    return registry;
}

void InvokeRegistry::registerInterface(InterfaceInfo iface, const QString &ns, const QString &encoding)
{
    std::unique_lock lock(m_mutex);
    // The first registration of a name wins; a second is dropped whole, with its namespace and
    // encoding.
    for (const auto &existing : m_interfaces)
        if (existing->name == iface.name)
            return;
    iface.ns = ns;
    iface.encoding = encoding;
    // Held by pointer so that entries stay where they are when the list grows; find() and
    // interfaces() hand out their addresses.
    m_interfaces.push_back(std::make_unique<InterfaceInfo>(std::move(iface)));
}

// Registration is a programming step: naming an interface or operation
// that was never registered is a bug in the service unit.
InterfaceInfo &InvokeRegistry::entry(const QString &name)
{
    // Expects the caller to hold m_mutex and must not lock it again, since the register calls
    // already have it exclusively.
    for (const auto &iface : m_interfaces)
        if (iface->name == name)
            return *iface;
    qFatal("SOAP interface %s is not registered", qPrintable(name));
}

OperationInfo &InvokeRegistry::operationEntry(const QString &iface, const QString &operation)
{
    for (OperationInfo &op : entry(iface).operations)
        if (op.name == operation)
            return op;
    qFatal("SOAP operation %s.%s is not registered", qPrintable(iface), qPrintable(operation));
}

void InvokeRegistry::registerDefaultSoapAction(const QString &iface, const QString &pattern)
{
    std::unique_lock lock(m_mutex);
    entry(iface).soapAction = pattern;
}

void InvokeRegistry::registerInvokeOptions(const QString &iface, InvokeStyle style)
{
    std::unique_lock lock(m_mutex);
    entry(iface).style = style;
}

void InvokeRegistry::registerReturnInfo(const QString &iface, const QString &operation, const QString &returnName,
                                        int facets, const QString &ns)
{
    std::unique_lock lock(m_mutex);
    OperationInfo &op = operationEntry(iface, operation);
    op.returnName = returnName;
    op.returnFacets = facets;
    op.returnNs = ns;
}

void InvokeRegistry::registerParamInfo(const QString &iface, const QString &operation, const QString &param,
                                       int facets, const QString &ns)
{
    std::unique_lock lock(m_mutex);
    for (ParamInfo &p : operationEntry(iface, operation).params) {
        if (p.name == param) {
            p.facets = facets;
            p.ns = ns;
            return;
        }
    }
    // Reached when no parameter of the operation has that name; qFatal() does not return.
    qFatal("SOAP parameter %s.%s.%s is not registered", qPrintable(iface), qPrintable(operation), qPrintable(param));
}

const InterfaceInfo *InvokeRegistry::find(const QString &name) const
{
    std::shared_lock lock(m_mutex);
    for (const auto &iface : m_interfaces)
        if (iface->name == name)
            return iface.get();
    return nullptr;
}

QList<const InterfaceInfo *> InvokeRegistry::interfaces() const
{
    std::shared_lock lock(m_mutex);
    QList<const InterfaceInfo *> list;
    for (const auto &iface : m_interfaces)
        list.append(iface.get());
    return list;
}

} // namespace zepra::soap

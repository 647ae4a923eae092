#pragma once

#include "TypeDesc.h"

#include <QList>
#include <QString>
#include <map>
#include <memory>
#include <shared_mutex>
#include <vector>

namespace zepra::soap {

// HttpGet and HttpPost are the plain HTTP bindings of a service: the
// arguments go as a form, the answer is the bare result element.
enum class InvokeStyle { Rpc, Document, HttpGet, HttpPost };
enum class ParamDirection { In, Var, Out };

struct ParamInfo {
    QString name;
    const TypeDesc *type = nullptr;
    ParamDirection direction = ParamDirection::In;
    int facets = 0;
    QString ns; // namespace of the data contract of a class or enumeration
};

struct OperationInfo {
    QString name;
    std::vector<ParamInfo> params; // in declaration order
    const TypeDesc *returnType = nullptr; // null for a procedure
    QString returnName = QStringLiteral("return");
    int returnFacets = 0;
    QString returnNs;

    const ParamInfo *param(const QString &name) const;
};

struct InterfaceInfo {
    QString name;
    QString guid;
    QString ns; // target namespace
    QString encoding;
    QString soapAction; // pattern; "%operationName%" stands for the operation
    InvokeStyle style = InvokeStyle::Rpc;
    std::vector<OperationInfo> operations; // in declaration order

    const OperationInfo *operation(const QString &name) const;
    QString soapActionFor(const QString &operation) const;
};

template <class T>
ParamInfo param(const QString &name, ParamDirection direction = ParamDirection::In)
{
    return {name, &typeDescOf<T>(), direction, 0, {}};
}

template <class R>
OperationInfo function(const QString &name, std::vector<ParamInfo> params)
{
    OperationInfo op;
    op.name = name;
    op.params = std::move(params);
    op.returnType = &typeDescOf<R>();
    return op;
}

inline OperationInfo procedure(const QString &name, std::vector<ParamInfo> params)
{
    OperationInfo op;
    op.name = name;
    op.params = std::move(params);
    return op;
}

// Process-wide list of the service interfaces a client can be built from,
// filled in the same steps as the service units register: the interface
// with its namespace and encoding, then its SOAP action, its style and the
// extra facts of results and parameters. Nothing is ever removed.
class InvokeRegistry {
public:
    static InvokeRegistry &instance();

    // A second registration of the same name is ignored.
    void registerInterface(InterfaceInfo iface, const QString &ns, const QString &encoding);
    void registerDefaultSoapAction(const QString &iface, const QString &pattern);
    void registerInvokeOptions(const QString &iface, InvokeStyle style);
    void registerReturnInfo(const QString &iface, const QString &operation, const QString &returnName, int facets,
                            const QString &ns = {});
    void registerParamInfo(const QString &iface, const QString &operation, const QString &param, int facets,
                           const QString &ns = {});

    const InterfaceInfo *find(const QString &name) const;
    // In registration order.
    QList<const InterfaceInfo *> interfaces() const;

private:
    InterfaceInfo &entry(const QString &name);
    OperationInfo &operationEntry(const QString &iface, const QString &operation);

    mutable std::shared_mutex m_mutex;
    std::vector<std::unique_ptr<InterfaceInfo>> m_interfaces;
};

} // namespace zepra::soap

#pragma once

#include "Remotable.h"
#include "TypeDesc.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <shared_mutex>
#include <typeindex>
#include <vector>

namespace zepra::soap {

struct ClassRegistration {
    QString className;    // internal name, e.g. "MDFeManual2"
    QString ns;           // schema namespace
    QString name;         // schema type (or global element) name
    bool element = false; // registered under a global element name
    std::function<std::unique_ptr<Remotable>()> create;
};

struct ArrayRegistration {
    QString ns;
    QString name;
    QString itemName; // element name of each item; empty: the item type's name
};

// A named simple type of a schema whose values are text.
struct ScalarRegistration {
    QString ns;
    QString name;
};

struct EnumRegistration {
    QString ns;
    QString name;
    QStringList values; // schema values in schema order
};

// Process-wide map between C++ data classes, arrays and enumerations and
// their schema names. Filled when the service units register themselves;
// nothing is ever removed.
class RemotableRegistry {
public:
    static RemotableRegistry &instance();

    // className defaults to the schema name.
    template <class C>
    void registerClass(const QString &ns, const QString &schemaName, const QString &className = {})
    {
        addClass(typeid(C), {className.isEmpty() ? schemaName : className, ns, schemaName, false,
                             [] { return std::unique_ptr<Remotable>(new C); }});
    }
    // The class of a type/element pair that stands for the global element.
    template <class C>
    void registerElementClass(const QString &ns, const QString &elementName)
    {
        addClass(typeid(C), {elementName, ns, elementName, true, [] { return std::unique_ptr<Remotable>(new C); }});
    }
    template <class A>
    void registerArray(const QString &ns, const QString &schemaName)
    {
        static_assert(detail::IsVector<A>::value || std::is_base_of_v<QByteArray, A>);
        addArray(typeid(A), ns, schemaName);
    }
    template <class A>
    void registerArrayItemName(const QString &itemName)
    {
        setArrayItemName(typeid(A), itemName);
    }
    template <class E>
    void registerEnum(const QString &ns, const QString &schemaName, const QStringList &values)
    {
        static_assert(std::is_enum_v<E>);
        addEnum(typeid(E), {ns, schemaName, values});
    }

    // T derives from QString and adds nothing but its name.
    template <class T>
    void registerTextType(const QString &ns, const QString &schemaName)
    {
        static_assert(std::is_base_of_v<QString, T> && !std::is_same_v<T, QString>);
        addScalar(typeid(T), {ns, schemaName});
    }

    const ClassRegistration *findClass(std::type_index type) const;
    // Classes registered under a schema name, type classes first.
    std::vector<const ClassRegistration *> findClasses(const QString &ns, const QString &name) const;
    const ArrayRegistration *findArray(std::type_index type) const;
    const EnumRegistration *findEnum(std::type_index type) const;
    const ScalarRegistration *findScalar(std::type_index type) const;

private:
    void addScalar(std::type_index type, ScalarRegistration registration);
    void addClass(std::type_index type, ClassRegistration registration);
    void addArray(std::type_index type, const QString &ns, const QString &name);
    void setArrayItemName(std::type_index type, const QString &itemName);
    void addEnum(std::type_index type, EnumRegistration registration);

    mutable std::shared_mutex m_mutex;
    std::map<std::type_index, ClassRegistration> m_classes;
    std::map<std::type_index, ArrayRegistration> m_arrays;
    std::map<std::type_index, EnumRegistration> m_enums;
    std::map<std::type_index, ScalarRegistration> m_scalars;
};

} // namespace zepra::soap

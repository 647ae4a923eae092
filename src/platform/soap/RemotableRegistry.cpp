/*
 * Holds the process-wide tables that tie C++ types to schema names, one map for each kind of type,
 * keyed by std::type_index. Writers take the shared mutex exclusively and lookups share it, so
 * lookups can run side by side. A lookup returns a pointer into the map, which outlives the lock
 * because no entry is erased; an unknown type gives null.
 */
#include "RemotableRegistry.h"

#include <mutex>

namespace zepra::soap {

RemotableRegistry &RemotableRegistry::instance()
{
    // Built on the first call; the language makes that safe when several threads arrive together.
    static RemotableRegistry registry;
    return registry;
}

// Entries live in node-based maps and are updated in place, so a pointer
// handed out stays valid when a unit registers again.
void RemotableRegistry::addClass(std::type_index type, ClassRegistration registration)
{
    std::unique_lock lock(m_mutex);
    m_classes[type] = std::move(registration);
}

void RemotableRegistry::addArray(std::type_index type, const QString &ns, const QString &name)
{
    std::unique_lock lock(m_mutex);
    // Only the two names are set, so an item name stored earlier by setArrayItemName survives.
    // Either call creates the entry when it is absent, so their order does not matter.
    ArrayRegistration &entry = m_arrays[type];
    entry.ns = ns;
    entry.name = name;
}

void RemotableRegistry::setArrayItemName(std::type_index type, const QString &itemName)
{
    std::unique_lock lock(m_mutex);
    m_arrays[type].itemName = itemName;
}

void RemotableRegistry::addEnum(std::type_index type, EnumRegistration registration)
{
    std::unique_lock lock(m_mutex);
    m_enums[type] = std::move(registration);
}

const ClassRegistration *RemotableRegistry::findClass(std::type_index type) const
{
    std::shared_lock lock(m_mutex);
    const auto it = m_classes.find(type);
    return it == m_classes.end() ? nullptr : &it->second;
}

std::vector<const ClassRegistration *> RemotableRegistry::findClasses(const QString &ns, const QString &name) const
{
    std::shared_lock lock(m_mutex);
    std::vector<const ClassRegistration *> types;
    std::vector<const ClassRegistration *> elements;
    for (const auto &[type, entry] : m_classes)
        if (entry.name == name && entry.ns == ns)
            (entry.element ? elements : types).push_back(&entry);
    // Type classes go ahead of element classes. Within each group the order is that of
    // std::type_index, not of registration, so callers cannot rely on it.
    types.insert(types.end(), elements.begin(), elements.end());
    return types;
}

const ArrayRegistration *RemotableRegistry::findArray(std::type_index type) const
{
    std::shared_lock lock(m_mutex);
    const auto it = m_arrays.find(type);
    return it == m_arrays.end() ? nullptr : &it->second;
}

const EnumRegistration *RemotableRegistry::findEnum(std::type_index type) const
{
    std::shared_lock lock(m_mutex);
    const auto it = m_enums.find(type);
    return it == m_enums.end() ? nullptr : &it->second;
}

void RemotableRegistry::addScalar(std::type_index type, ScalarRegistration registration)
{
    std::unique_lock lock(m_mutex);
    m_scalars[type] = std::move(registration);
}

const ScalarRegistration *RemotableRegistry::findScalar(std::type_index type) const
{
    std::shared_lock lock(m_mutex);
    const auto it = m_scalars.find(type);
    return it == m_scalars.end() ? nullptr : &it->second;
}

} // namespace zepra::soap

#pragma once

#include "SoapError.h"
#include "TypeDesc.h"

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace zepra::soap {

namespace detail {
struct ValueDeleter {
    void (*destroy)(void *) = nullptr;
    void operator()(void *p) const
    {
        if (p)
            destroy(p);
    }
};
} // namespace detail

// One argument or result of an operation: a value of any type the runtime
// maps, owned by the Value. A caller builds them with Value::of and takes
// the result out with take<T>().
class Value {
public:
    Value() = default;

    template <class T>
    static Value of(T value)
    {
        Value v(typeDescOf<T>());
        *static_cast<T *>(v.data()) = std::move(value);
        return v;
    }
    // A default value of a type (zero, empty, null object).
    explicit Value(const TypeDesc &type) : m_type(&type), m_data(type.create(), Deleter{type.destroy}) {}

    bool isEmpty() const { return !m_data; }
    const TypeDesc *type() const { return m_type; }
    void *data() { return m_data.get(); }
    const void *data() const { return m_data.get(); }

    template <class T>
    const T &as() const
    {
        check(typeDescOf<T>());
        return *static_cast<const T *>(data());
    }
    template <class T>
    T &as()
    {
        check(typeDescOf<T>());
        return *static_cast<T *>(data());
    }
    template <class T>
    T take()
    {
        return std::move(as<T>());
    }

private:
    using Deleter = detail::ValueDeleter;
    void check(const TypeDesc &wanted) const
    {
        if (!m_data || m_type->type != wanted.type)
            throw SoapError(QStringLiteral("value is not of the requested type"));
    }

    const TypeDesc *m_type = nullptr;
    std::unique_ptr<void, Deleter> m_data;
};

// Arguments of a call in one expression: makeArguments(qint32(7), QString("x"))
// (a Value stands for itself, e.g. an empty one for an out parameter).
template <class... T>
std::vector<Value> makeArguments(T &&...values)
{
    std::vector<Value> list;
    list.reserve(sizeof...(T));
    const auto add = [&list](auto &&v) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, Value>)
            list.push_back(std::move(v));
        else
            list.push_back(Value::of(std::forward<decltype(v)>(v)));
    };
    (add(std::forward<T>(values)), ...);
    return list;
}

} // namespace zepra::soap

/*
 * Describes C++ types at run time, so that code holding only a void pointer can create, compare,
 * read and fill values of them. typeDescOf<T>() builds the description on first use and then hands
 * out the same instance; makeTypeDesc() chooses at compile time between object pointer, vector,
 * enumeration and scalar and fills in the function pointers of that group. Pointers of the other
 * groups stay null, so kind has to be checked before one is called. Vectors link to the
 * description of their items, and scalars lead to the two text converters.
 */
#pragma once

#include "XmlData.h"
#include "XsdTypes.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace zepra::soap {

// A declaration is enough here, but code that instantiates a description for an object type needs
// the complete class, for the base check and the casts.
class Remotable;

// Tells which group of function pointers in TypeDesc is set. Variant takes the scalar path, yet
// the text converters have no case for it: they give empty text and refuse to read.
enum class ValueKind {
    String,
    Int,
    Short,
    Long,
    UnsignedByte,
    Double,
    Boolean,
    Decimal,
    DateTime,
    Bytes,
    Variant,
    Xml, // XmlData: a fragment copied as it is
    Enumeration,
    Object,
    Array,
};

// What the serializer needs to know about one C++ type of member, parameter
// or result: its kind and type-erased access to a value of it. One instance
// per type, made by typeDesc<T>().
struct TypeDesc {
    ValueKind kind;
    std::type_index type;
    // Gives a value-initialised T on the heap: zero, false, a null pointer or an empty container.
    // It has to be freed by destroy of the same description, which deletes it as a T.
    void *(*create)();
    void (*destroy)(void *);
    // Both pointers must lead to values of this description's type; nothing checks it.
    bool (*equal)(const void *, const void *);

    // Scalars (String to Bytes): lexical form; fromText is false when the
    // text does not convert.
    QString (*toText)(const void *) = nullptr;
    bool (*fromText)(const QString &, void *) = nullptr;

    // Enumeration: position of the value among the registered names.
    int (*enumIndex)(const void *) = nullptr;
    // The index is cast without a range check, so it must come from a valid position.
    void (*setEnumIndex)(void *, int) = nullptr;

    // Object (a std::unique_ptr<C>): the held object or null; accepts tells
    // whether an object is a C; store takes an accepted object.
    const Remotable *(*object)(const void *) = nullptr;
    // True for classes derived from C as well, false for null.
    bool (*accepts)(const Remotable *) = nullptr;
    // Casts without checking, so accepts has to be asked first. The previous object is freed, and
    // a null pointer just empties the slot.
    void (*store)(void *, std::unique_ptr<Remotable>) = nullptr;
    // Stays null when C is abstract; a concrete class must then come from elsewhere.
    std::unique_ptr<Remotable> (*newObject)() = nullptr;

    // Array (a std::vector of item values).
    const TypeDesc *item = nullptr;
    std::size_t (*size)(const void *) = nullptr;
    // No bounds check: the index must be below size.
    const void *(*at)(const void *, std::size_t) = nullptr;
    // Adds a value-initialised item and returns its address, which holds until the next append,
    // since the vector may then move its items.
    void *(*append)(void *) = nullptr;
};

// Declared ahead because makeTypeDesc() uses it for the items of a vector.
template <class T>
const TypeDesc &typeDescOf();

// Same members specified with equal values, objects compared deeply.
bool sameContent(const Remotable &a, const Remotable &b);

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using Item = T;
};
template <class T>
struct IsObjectPtr : std::false_type {};
// A unique_ptr to a class not derived from Remotable counts as no object and ends at the
// static_assert of scalarKind().
template <class C>
struct IsObjectPtr<std::unique_ptr<C>> : std::is_base_of<Remotable, C> {
    using Class = C;
};

// Integers match by exact type, without widening, so a quint32 member does not compile. The
// assertion depends on T and therefore fires only for a type that reaches the last branch.
template <class T>
constexpr ValueKind scalarKind()
{
    if constexpr (std::is_same_v<T, QString>)
        return ValueKind::String;
    else if constexpr (std::is_same_v<T, bool>)
        return ValueKind::Boolean;
    else if constexpr (std::is_same_v<T, qint32>)
        return ValueKind::Int;
    else if constexpr (std::is_same_v<T, qint16>)
        return ValueKind::Short;
    else if constexpr (std::is_same_v<T, qint64>)
        return ValueKind::Long;
    else if constexpr (std::is_same_v<T, quint8>)
        return ValueKind::UnsignedByte;
    else if constexpr (std::is_same_v<T, double>)
        return ValueKind::Double;
    else if constexpr (std::is_same_v<T, Decimal>)
        return ValueKind::Decimal;
    else if constexpr (std::is_same_v<T, DateTime>)
        return ValueKind::DateTime;
    else if constexpr (std::is_base_of_v<QByteArray, T>)
        return ValueKind::Bytes;
    else if constexpr (std::is_same_v<T, QVariant>)
        return ValueKind::Variant;
    else if constexpr (std::is_same_v<T, XmlData>)
        return ValueKind::Xml;
    else if constexpr (std::is_base_of_v<QString, T>)
        return ValueKind::String; // a named text type of a schema
    else
        static_assert(sizeof(T) == 0, "type has no SOAP mapping");
}

QString scalarToText(ValueKind kind, const void *value);
bool scalarFromText(ValueKind kind, const QString &text, void *value);

template <class T>
TypeDesc makeTypeDesc()
{
    // std::type_index has no default constructor, so the first fields are given at once. The kind
    // and the null equal are provisional; the branches below set both.
    TypeDesc d{ValueKind::String, std::type_index(typeid(T)), [] { return static_cast<void *>(new T{}); },
                [](void *p) { delete static_cast<T *>(p); }, nullptr};
    if constexpr (IsObjectPtr<T>::value) {
        using C = typename IsObjectPtr<T>::Class;
        d.kind = ValueKind::Object;
        d.equal = [](const void *a, const void *b) {
            const auto *x = static_cast<const T *>(a)->get();
            const auto *y = static_cast<const T *>(b)->get();
            // Two null pointers are equal, null and an object are not, and two objects are
            // compared by content.
            return x == y || (x && y && sameContent(*x, *y));
        };
        d.object = [](const void *p) { return static_cast<const Remotable *>(static_cast<const T *>(p)->get()); };
        d.accepts = [](const Remotable *o) { return dynamic_cast<const C *>(o) != nullptr; };
        d.store = [](void *p, std::unique_ptr<Remotable> o) {
            // release() hands ownership over before the cast, so the object has one owner
            // throughout.
            static_cast<T *>(p)->reset(static_cast<C *>(o.release()));
        };
        if constexpr (!std::is_abstract_v<C>)
            d.newObject = [] { return std::unique_ptr<Remotable>(new C); };
    } else if constexpr (IsVector<T>::value) {
        using Item = typename IsVector<T>::Item;
        d.kind = ValueKind::Array;
        // Nested vectors describe themselves inwards until an item is no vector. The address can
        // be kept because the description is a static object.
        d.item = &typeDescOf<Item>();
        d.equal = [](const void *a, const void *b) {
            const auto &x = *static_cast<const T *>(a);
            const auto &y = *static_cast<const T *>(b);
            // Has to come first, as the loop indexes both vectors by the size of x. Order counts:
            // {1, 2} and {2, 1} differ.
            if (x.size() != y.size())
                return false;
            for (std::size_t i = 0; i < x.size(); ++i)
                if (!typeDescOf<Item>().equal(&x[i], &y[i]))
                    return false;
            return true;
        };
        d.size = [](const void *p) { return static_cast<const T *>(p)->size(); };
        d.at = [](const void *p, std::size_t i) { return static_cast<const void *>(&(*static_cast<const T *>(p))[i]); };
        d.append = [](void *p) { return static_cast<void *>(&static_cast<T *>(p)->emplace_back()); };
    } else if constexpr (std::is_enum_v<T>) {
        d.kind = ValueKind::Enumeration;
        d.equal = [](const void *a, const void *b) { return *static_cast<const T *>(a) == *static_cast<const T *>(b); };
        // The numeric value serves as the position, so enumerators must run from 0 without gaps in
        // the order of the registered names.
        d.enumIndex = [](const void *p) { return static_cast<int>(*static_cast<const T *>(p)); };
        d.setEnumIndex = [](void *p, int index) { *static_cast<T *>(p) = static_cast<T>(index); };
    } else {
        // Being constexpr, it can be used in the lambdas without a capture; with one they would no
        // longer convert to plain function pointers.
        constexpr ValueKind kind = scalarKind<T>();
        d.kind = kind;
        d.equal = [](const void *a, const void *b) { return *static_cast<const T *>(a) == *static_cast<const T *>(b); };
        if constexpr (kind == ValueKind::Bytes || kind == ValueKind::String) {
            // Types derived from QByteArray (StreamBody) or QString (named
            // text types) convert through their base.
            using Base = std::conditional_t<kind == ValueKind::Bytes, QByteArray, QString>;
            // Casts to T first and lets the compiler find the base inside it; a void pointer cast
            // straight to the base would assume that both share an address.
            d.toText = [](const void *p) {
                const Base &base = *static_cast<const T *>(p);
                return scalarToText(kind, &base);
            };
            d.fromText = [](const QString &text, void *p) {
                // Only the base part is assigned; other members of a derived type keep their
                // values.
                Base &base = *static_cast<T *>(p);
                return scalarFromText(kind, text, &base);
            };
        } else {
            d.toText = [](const void *p) { return scalarToText(kind, p); };
            d.fromText = [](const QString &text, void *p) { return scalarFromText(kind, text, p); };
        }
    }
    return d;
}

} // namespace detail

template <class T>
const TypeDesc &typeDescOf()
{
    // Initialised once, even when several threads ask first, and the address then stays the same
    // for the type.
    static const TypeDesc desc = detail::makeTypeDesc<T>();
    return desc;
}

} // namespace zepra::soap

#pragma once

#include "TypeDesc.h"
#include "XmlData.h"
#include "XsdTypes.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace zepra::soap {

class Remotable;

// One member of a data class: its element name, facets, type and access to
// its value in an object. Built by member() from a pointer to member.
struct MemberInfo {
    QString name;
    int facets = 0;
    const TypeDesc *type = nullptr;
    std::function<bool(const Remotable &)> isSpecified;
    std::function<const void *(const Remotable &)> value;
    // Address of the value to fill; marks an optional member specified.
    std::function<void *(Remotable &)> edit;
};
using MemberList = std::vector<MemberInfo>;

// Base of every data class exchanged with a SOAP peer. A data class lists
// its members once with ZEPRA_SOAP_CLASS; it owns what its members hold
// (std::unique_ptr and vectors of them), so freeing it frees the tree.
class Remotable {
public:
    Remotable();
    virtual ~Remotable();
    Remotable(const Remotable &) = delete;
    Remotable &operator=(const Remotable &) = delete;

    // In schema order. A class with no members keeps the empty default.
    virtual const MemberList &members() const;

    // Content of an answer that no member takes, kept as it came and
    // written back after the members. A class declared without members
    // (its schema type is known to us only by name) keeps everything inside
    // its element; one that knows only some of its members overrides
    // hasOpenContent to keep the elements it does not know. Any other class
    // refuses an unknown element.
    virtual bool hasOpenContent() const { return members().empty(); }
    const XmlData &openContent() const { return m_openContent; }
    void setOpenContent(XmlData content) { m_openContent = std::move(content); }

    // Objects alive in the process, for leak checks.
    static long liveInstances();

private:
    XmlData m_openContent;
};

namespace detail {
template <class T>
struct OptionalMember : std::false_type {
    using Value = T;
};
template <class T>
struct OptionalMember<Optional<T>> : std::true_type {
    using Value = T;
};
} // namespace detail

// A member; an Optional<T> field gets the optional facet by itself.
template <class C, class F>
MemberInfo member(const QString &name, F C::*field, int facets = 0)
{
    using Traits = detail::OptionalMember<F>;
    MemberInfo info;
    info.name = name;
    info.type = &typeDescOf<typename Traits::Value>();
    if constexpr (Traits::value) {
        info.facets = facets | facet::Optional;
        info.isSpecified = [field](const Remotable &o) { return (static_cast<const C &>(o).*field).isSpecified(); };
        info.value = [field](const Remotable &o) -> const void * { return &(static_cast<const C &>(o).*field).value(); };
        info.edit = [field](Remotable &o) -> void * { return &(static_cast<C &>(o).*field).edit(); };
    } else {
        Q_ASSERT_X(!(facets & facet::Optional), "zepra::soap::member", "an optional member needs an Optional<T> field");
        info.facets = facets & ~facet::Optional;
        info.isSpecified = [](const Remotable &) { return true; };
        info.value = [field](const Remotable &o) -> const void * { return &(static_cast<const C &>(o).*field); };
        info.edit = [field](Remotable &o) -> void * { return &(static_cast<C &>(o).*field); };
    }
    return info;
}

} // namespace zepra::soap

// Inside a data class: ZEPRA_SOAP_CLASS(Class, ZEPRA_SOAP_MEMBER(Name, facets), ...)
// with the members in schema order.
#define ZEPRA_SOAP_CLASS(Class, ...)                                       \
public:                                                                    \
    const ::zepra::soap::MemberList &members() const override             \
    {                                                                      \
        using Self = Class;                                                \
        static const ::zepra::soap::MemberList list{__VA_ARGS__};          \
        return list;                                                       \
    }

#define ZEPRA_SOAP_MEMBER(name, ...) \
    ::zepra::soap::member<Self>(QStringLiteral(#name), &Self::name __VA_OPT__(, ) __VA_ARGS__)

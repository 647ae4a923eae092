/*
 * Counts the live data objects in the process and compares two of them member by member.
 */
#include "Remotable.h"

#include <atomic>

namespace zepra::soap {

namespace {
std::atomic<long> liveCount{0};
}

Remotable::Remotable()
{
    ++liveCount;
}

Remotable::~Remotable()
{
    --liveCount;
}

const MemberList &Remotable::members() const
{
    static const MemberList none;
    return none;
}

long Remotable::liveInstances()
{
    return liveCount.load();
}

bool sameContent(const Remotable &a, const Remotable &b)
{
    // Equal dynamic types come first: the member accessors cast both objects to the class that
    // listed them. A value is read only when both sides have it specified.
    if (typeid(a) != typeid(b) || !(a.openContent() == b.openContent()))
        return false;
    for (const MemberInfo &m : a.members()) {
        const bool specified = m.isSpecified(a);
        if (specified != m.isSpecified(b))
            return false;
        if (specified && !m.type->equal(m.value(a), m.value(b)))
            return false;
    }
    return true;
}

} // namespace zepra::soap

/*
 * Binds the networkable to its owner without checking the object's type, so init succeeds for
 * whatever it is given, and answers interface queries through queryNetworkableFaces.
 */
#include "net/networkables/PlayerControlObjectNetworkable.h"

namespace vorn::mox2::world {

IBase* PlayerControlObjectNetworkable::queryInterface(unsigned iid) const
{
    auto* self = const_cast<PlayerControlObjectNetworkable*>(this);
    return queryNetworkableFaces(self, self, iid);
}

bool PlayerControlObjectNetworkable::init(void* object)
{
    m_owner = static_cast<IObject*>(object);
    m_networkableObject = this;
    return true;
}

} // namespace vorn::mox2::world

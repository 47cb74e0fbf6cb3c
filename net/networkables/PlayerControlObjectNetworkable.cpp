#include "net/networkables/PlayerControlObjectNetworkable.h"

namespace vorn::mox2::world {

IBase* PlayerControlObjectNetworkable::queryInterface(unsigned iid) const
{
    auto* self = const_cast<PlayerControlObjectNetworkable*>(this);
    if (iid == IID_IBase || iid == io::IID_INetworkable)
        return static_cast<NetworkableBase*>(self);
    if (iid == io::IID_INetworkableObject)
        return static_cast<NetworkableObjectBase*>(self);
    return nullptr;
}

bool PlayerControlObjectNetworkable::init(void* object)
{
    m_owner = static_cast<IObject*>(object);
    m_networkableObject = this;
    return true;
}

} // namespace vorn::mox2::world

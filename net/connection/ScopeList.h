#pragma once
// A client's scope list as the relevance pass gives it to the ghost manager:
// an object, its priority, and its network id beside it, so that the list's
// walk reads no descriptor.

#include <cstdint>
#include <vector>

#include "net/replication/NetworkManager.h"

namespace vorn::qz {

struct ScopeEntry {
    ScopeEntry() = default;
    ScopeEntry(mox2::io::NetworkableDescriptor* object, float objectPriority)
        : descriptor(object), priority(objectPriority), networkId(object ? object->m_networkId : uint16_t{0})
    {
    }
    ScopeEntry(mox2::io::NetworkableDescriptor* object, uint16_t id, float objectPriority)
        : descriptor(object), priority(objectPriority), networkId(id)
    {
    }
    mox2::io::NetworkableDescriptor* descriptor = nullptr;
    float priority = 0.0f;
    uint16_t networkId = 0;
    // The list's walk keeps the object's table entry here.
    uint16_t entry = 0;
};

using ScopeList = std::vector<ScopeEntry>;

} // namespace vorn::qz

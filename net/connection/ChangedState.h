#pragma once

#include <cstdint>

#include "net/replication/Networkable.h"

namespace vorn::qz {

// A state-mask pass's change of one object, as the game server hands it to
// every client: the mask's words from `words` on are zero, so each client ors
// in only those before (most objects have one property, so one word).
struct ChangedState {
    uint16_t networkId = 0;
    uint16_t words = 0;
    mox2::io::NetworkableStateMask mask;

    static ChangedState of(uint16_t networkId, const mox2::io::NetworkableStateMask& mask)
    {
        uint16_t words = 0;
        for (int word = 0; word < mox2::io::NetworkableStateMask::kWords; ++word)
            if (mask.m_mask[word])
                words = static_cast<uint16_t>(word + 1);
        return ChangedState{networkId, words, mask};
    }
};

} // namespace vorn::qz

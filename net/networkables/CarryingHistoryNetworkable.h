#pragma once
// A history kind whose sampling leaves some fields out on some frames (a
// seated soldier's pose, a magazine end that is not followed): each frame's
// record starts as a copy of the previous one, so that such fields keep
// their last values rather than those of 16 frames ago.

#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

template <typename Update>
class CarryingHistoryNetworkable : public HistoryNetworkable<Update> {
public:
    void updateStateMask(unsigned* mask) override
    {
        if (!this->m_history || !mask || objectDestroyed(this->m_owner))
            return;
        const int previous = this->m_newestIndex;
        const int index = this->advanceSampleIndex();
        this->m_history[index] = this->m_history[previous];
        this->sample(this->m_history[index]);
        this->compare(this->m_history[previous], this->m_history[index], *mask);
        this->takeReportedChanges(*mask);
    }
};

} // namespace vorn::mox2::world

#pragma once
// The networkable of a player-controlled part mounted on a parent (a turret
// a player can occupy): it gives the part a network id and an owning player
// and sends nothing; the part moves with the parent that carries it.

#include "core/classes/ClassFactory.h"
#include "core/classes/RefCounted.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

class PlayerControlObjectNetworkable : public RefCounted<NetworkableBase>, public NetworkableObjectBase {
public:
    static IBase* create(unsigned iid, IBase* outer)
    {
        return ClassFactory<PlayerControlObjectNetworkable, NetworkableBase>::create(iid, outer);
    }

    int addRef() override { return RefCounted<NetworkableBase>::addRef(); }
    int release() override { return RefCounted<NetworkableBase>::release(); }
    IBase* queryInterface(unsigned iid) const override;

    bool init(void* object) override;
    void updateStateMask(unsigned*) override {}
    bool getNetUpdate(io::BitStream&, io::BaseLineData*, unsigned, int) override { return true; }
    void setNetUpdate(io::BitStream&, float, bool, io::BaseLineData*) override {}
    void predict(float) override {}
};

} // namespace vorn::mox2::world

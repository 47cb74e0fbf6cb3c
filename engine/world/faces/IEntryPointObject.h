#pragma once
// The place on a vehicle or weapon station through which a player enters it.

#include "core/classes/IBase.h"
#include "engine/world/module/WorldIds.h"

namespace vorn::mox2::world {

class IPlayer;

class IEntryPointObject : public IBase {
public:
    // seat receives the input id the player takes.
    virtual bool enter(IPlayer* player, int& seat) = 0;
    virtual bool exit(IPlayer* player) = 0;
    virtual IPlayer* getPlayer() const = 0;
};

} // namespace vorn::mox2::world

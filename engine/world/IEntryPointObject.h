#pragma once
// The place through which a player enters a vehicle, weapon station or
// camera.

#include "core/IBase.h"

namespace vorn::mox2::world {

class IPlayer;

inline constexpr unsigned int IID_IEntryPointObject = 50022;

class IEntryPointObject : public IBase {
public:
    virtual bool enter(IPlayer* player, int& seat) = 0;
    virtual bool exit(IPlayer* player) = 0;
    virtual IPlayer* getPlayer() const = 0;
};

} // namespace vorn::mox2::world

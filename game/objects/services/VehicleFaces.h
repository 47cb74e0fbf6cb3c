#pragma once
// What the server game's use key and spawner rules reach of the vehicle
// positions and object spawners. The positions and spawners implement these
// faces beside IObject; the server game installs the entry point search in
// its slot. While the slot is empty or an object offers no face, the step
// that needs it is skipped as for an absent object.

#include "core/math/Vec.h"

namespace vorn::mox2::world {
class IObject;
class IPlayerControlObject;
} // namespace vorn::mox2::world

namespace vorn::qz {

// A player-control object's own rules, beside its IObject.
class IGameControlObject {
public:
    virtual bool isAllowedToExit() = 0;
    // The template's "exitSpeedMod".
    virtual float getExitSpeedMod() = 0;

protected:
    ~IGameControlObject() = default;
};

// The entry point search of the soldiers' library.
class IEntryPointSearch {
public:
    // The nearest entry point within radius usable by team, or null; the
    // control object that blocked the search, if any, in blocker.
    virtual mox2::world::IObject* findEntryPoint(const mox2::Vec3& position, float radius, int team, bool humans,
                                                 mox2::world::IPlayerControlObject** blocker, bool search) = 0;

protected:
    ~IEntryPointSearch() = default;
};
void setEntryPointSearch(IEntryPointSearch* search);
IEntryPointSearch* getEntryPointSearch();

// An object spawner's use button, beside its IObject.
class IGameObjectSpawner {
public:
    virtual float getUseButtonRadius() = 0;
    // Asks a spawner with a use button to spawn at its next update.
    virtual void setUseRequested(bool on) = 0;

protected:
    ~IGameObjectSpawner() = default;
};

} // namespace vorn::qz

#pragma once
// A player of the running game (human over the network, bot, or the local
// player), as the engine sees it. The game's player record implements it;
// the order of its operations is fixed for the whole system. The registry
// of players is behind IPlayerManager.h.

#include <cstdint>
#include <string>

#include "core/classes/IBase.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/module/WorldIds.h"
#include "io/input/PlayerInput.h"

namespace vorn::mox2 {

// Stops the program: a second flag value of one owner claimed the bit.
[[noreturn]] void flagBitClaimedTwice(unsigned int bit);

// A flag change for a flag word of Owner: the bits to raise and to clear.
// Applied: (word | raise) & ~clear. A word matches when every raise bit is
// set and every clear bit is clear.
template <class Owner>
struct Flag32Bits {
    std::uint32_t raise = 0;
    std::uint32_t clear = 0;
    // The bits claimed so far by values of this owner.
    static inline std::uint32_t usedFlags = 0;

    Flag32Bits() = default;
    // The value raising bit n (only its low five bits count). Each bit names
    // one flag, so a bit can be claimed once per owner.
    explicit Flag32Bits(unsigned int bit) : raise(1u << (bit & 31u))
    {
        if (usedFlags & raise)
            flagBitClaimedTwice(bit & 31u);
        usedFlags |= raise;
    }
};

} // namespace vorn::mox2

namespace vorn::mox2::world {

class ICameraObject;

class IPlayer : public IPersist {
public:
    virtual ~IPlayer() = default;
    virtual void setName(const std::string& name) = 0;
    virtual const std::string& getName() = 0;
    virtual void setFlags(const Flag32Bits<IPlayer>& flags) = 0;
    virtual bool testFlags(const Flag32Bits<IPlayer>& flags) = 0;
    virtual void handleUpdate(float dt, unsigned int frameFlags) = 0;
    virtual UpdateFreqencyType getUpdateFrequencyType() = 0;
    virtual void setUpdateFrequencyType(UpdateFreqencyType type) = 0;
    virtual bool handleInput(const io::PlayerInput& input, float dt) = 0;
    // The camera the player looks through, or null.
    virtual ICameraObject* getCamera() = 0;
    // The object the player controls, or null.
    virtual IObject* getVehicle() = 0;
    virtual bool setVehicle(IObject* vehicle, int inputId) = 0;
    virtual int getInputId() = 0;
    virtual int getId() = 0;
    virtual void setId(int id) = 0;
    // Connected over the network.
    virtual void setIsRemote(bool remote) = 0;
    virtual bool getIsRemote() = 0;
    // A bot.
    virtual void setIsAIPlayer(bool ai) = 0;
    virtual bool getIsAIPlayer() = 0;
    virtual bool isSpectator() = 0;
    virtual IObject* getReturnVehicleObject() = 0;
    virtual void setCamera(ICameraObject* camera) = 0;
    virtual IObject* getSoldierVehicle() = 0;
    virtual void setSoldierVehicle(IObject* soldier) = 0;
};

} // namespace vorn::mox2::world

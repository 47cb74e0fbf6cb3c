#pragma once
// A player of the running game (human over the network, bot, or the local
// player), as the world sees it; the game's player record implements it.

#include <string>

#include "core/IBase.h"
#include "engine/world/IObject.h"

namespace vorn::mox2::world {

inline constexpr unsigned int IID_IPlayer = 50150;

class IPlayer : public IBase {
public:
    virtual void setName(const std::string& name) = 0;
    virtual const std::string& getName() const = 0;
    virtual void handleUpdate(float dt, unsigned int frame) = 0;
    virtual UpdateFreqencyType getUpdateFrequencyType() const = 0;
    // The object the player controls, or null.
    virtual IObject* getVehicle() const = 0;
    virtual void setVehicle(IObject* object, signed char inputId) = 0;
    virtual signed char getInputId() const = 0;
    virtual int getId() const = 0;
    virtual void setId(int id) = 0;
    // Connected over the network.
    virtual bool getIsRemote() const = 0;
    // A bot.
    virtual bool getIsAIPlayer() const = 0;
    virtual bool isSpectator() const = 0;
};

} // namespace vorn::mox2::world

#pragma once
// Players as the engine sees them: the game's player record implements
// IPlayer (the order of its operations is fixed for the whole system), and
// the player registry keeps them, reached through the global playerManager.

#include <cstdint>
#include <list>
#include <string>
#include <utility>

#include "core/IBase.h"
#include "engine/world/IObject.h"
#include "engine/world/WorldIds.h"
#include "io/PlayerInput.h"

namespace vorn::mox2 {

// A flag change for a flag word of Owner: the bits to raise and to clear.
// Applied: (word | raise) & ~clear. A word matches when every raise bit is
// set and every clear bit is clear.
template <class Owner>
struct Flag32Bits {
    std::uint32_t raise = 0;
    std::uint32_t clear = 0;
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
    virtual ICameraObject* getCamera() = 0;
    virtual IObject* getVehicle() = 0;
    virtual bool setVehicle(IObject* vehicle, int inputId) = 0;
    virtual int getInputId() = 0;
    virtual int getId() = 0;
    virtual void setId(int id) = 0;
    virtual void setIsRemote(bool remote) = 0;
    virtual bool getIsRemote() = 0;
    virtual void setIsAIPlayer(bool ai) = 0;
    virtual bool getIsAIPlayer() = 0;
    virtual bool isSpectator() = 0;
    virtual IObject* getReturnVehicleObject() = 0;
    virtual void setCamera(ICameraObject* camera) = 0;
    virtual IObject* getSoldierVehicle() = 0;
    virtual void setSoldierVehicle(IObject* soldier) = 0;
};

using PlayerList = std::list<IPlayer*>;
using PlayerClassList = std::list<std::pair<unsigned int, std::string>>;

// The registry holds no reference on its players.
class IPlayerManager : public IBase {
public:
    virtual void addPlayer(IPlayer* player) = 0;
    virtual void removePlayer(IPlayer* player) = 0;
    virtual IPlayer* getPlayerFromName(const std::string& name) = 0;
    virtual IPlayer* getPlayerFromId(int id) = 0;
    virtual IPlayer* getNextPlayerFromId(int id) = 0;
    virtual IPlayer* getLocalHumanPlayer() = 0;
    virtual void setLocalHumanPlayer(IPlayer* player) = 0;
    virtual void setLocalHumanPlayer(int id) = 0;
    virtual bool getAllowLocalPlayerRespawn() const = 0;
    virtual void setAllowLocalPlayerRespawn(bool allow) = 0;
    virtual PlayerList& getPlayers() = 0;
    virtual PlayerList& getPlayersSortedByScore() = 0;
    virtual void updatePlayers(float dt, UpdateFreqencyType type, unsigned int frameFlags) = 0;
    virtual void registerPlayerClass(unsigned int classId, const std::string& className) = 0;
    virtual void getPlayerClasses(PlayerClassList& out) const = 0;
    virtual const std::string& getClassNameFromPlayerClassID(unsigned int classId) const = 0;
    virtual IPlayer* createPlayer(unsigned int classId, const std::string& name, int id) = 0;
    virtual IPlayer* createPlayer(const std::string& className, const std::string& name, int id) = 0;
    virtual bool saveAllPlayers(const std::string& fileName) = 0;
    virtual IPlayer* getActivePlayer() const = 0;
    virtual void setActivePlayer(IPlayer* player) = 0;
    virtual int getNumberOfPlayers() = 0;
    virtual int getNrOfPlayerInTeam(int team) = 0;
    virtual int getTeamToAddPlayer(float ratio1, float ratio2) = 0;
    virtual bool deactivatePlayer(int id) = 0;
    virtual bool reactivatePlayer(int id) = 0;
    virtual bool renamePlayer(IPlayer* player, std::string newName) = 0;
    virtual int getNumberOfNonSpectators() = 0;
    virtual int getNumberOfSpectators() = 0;
    virtual int getNumberOfHumanPlayers() = 0;
    virtual int getNrOfHumanPlayerInTeam(int team) = 0;
    virtual int getNumberOfConnectedHumanPlayers() = 0;
    virtual int getNrOfChaseablePlayersInTeam(int team) = 0;
    virtual int getNrOfConnectedHumanPlayerInTeam(int team) = 0;
};

// Singleton slot "PlayerManager", null until the player registry is made.
extern IPlayerManager* playerManager;

} // namespace vorn::mox2::world

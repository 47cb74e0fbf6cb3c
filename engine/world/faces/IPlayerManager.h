#pragma once
// The registry of every player of the running game: by id, by name (without
// regard to case) and in the order they joined; team counts, score ranking,
// the team choice of a joining player, and players parked while their
// connection is gone. It holds no reference on the players.

#include <cstdint>
#include <list>
#include <string>
#include <utility>

#include "core/classes/IBase.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/module/WorldIds.h"

namespace vorn::mox2::world {

using PlayerList = std::list<IPlayer*>;
using PlayerClassList = std::list<std::pair<unsigned int, std::string>>;

class IPlayerManager : public IBase {
public:
    virtual void addPlayer(IPlayer* p) = 0;
    virtual void removePlayer(IPlayer* p) = 0;
    virtual IPlayer* getPlayerFromName(const std::string& name) = 0;
    virtual IPlayer* getPlayerFromId(int id) = 0;
    virtual IPlayer* getNextPlayerFromId(int id) = 0;
    virtual IPlayer* getLocalHumanPlayer() = 0;
    virtual void setLocalHumanPlayer(IPlayer* p) = 0;
    virtual void setLocalHumanPlayer(int id) = 0;
    virtual bool getAllowLocalPlayerRespawn() const = 0;
    virtual void setAllowLocalPlayerRespawn(bool allow) = 0;
    virtual PlayerList& getPlayers() = 0;
    virtual PlayerList& getPlayersSortedByScore() = 0;
    virtual void updatePlayers(float dt, UpdateFreqencyType type, unsigned int frame) = 0;
    virtual void registerPlayerClass(unsigned int classId, const std::string& className) = 0;
    virtual void getPlayerClasses(PlayerClassList& out) const = 0;
    virtual const std::string& getClassNameFromPlayerClassID(unsigned int classId) const = 0;
    virtual IPlayer* createPlayer(unsigned int classId, const std::string& name, int id) = 0;
    virtual IPlayer* createPlayer(const std::string& className, const std::string& name, int id) = 0;
    virtual bool saveAllPlayers(const std::string& fileName) = 0;
    virtual IPlayer* getActivePlayer() const = 0;
    virtual void setActivePlayer(IPlayer* p) = 0;
    virtual int getNumberOfPlayers() = 0;
    virtual int getNrOfPlayerInTeam(int team) = 0;
    virtual int getTeamToAddPlayer(float ratio1, float ratio2) = 0;
    virtual bool deactivatePlayer(int id) = 0;
    virtual bool reactivatePlayer(int id) = 0;
    virtual bool renamePlayer(IPlayer* p, std::string newName) = 0;
    virtual int getNumberOfNonSpectators() = 0;
    virtual int getNumberOfSpectators() = 0;
    virtual int getNumberOfHumanPlayers() = 0;
    virtual int getNrOfHumanPlayerInTeam(int team) = 0;
    virtual int getNumberOfConnectedHumanPlayers() = 0;
    virtual int getNrOfChaseablePlayersInTeam(int team) = 0;
    virtual int getNrOfConnectedHumanPlayerInTeam(int team) = 0;
};

// Singleton slot "PlayerManager", filled by the class manager; null until
// the player registry is made.
extern IPlayerManager* playerManager;

} // namespace vorn::mox2::world

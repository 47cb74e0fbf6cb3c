/*
 * Keeps the game's players in one list and in maps beside it, and answers queries by name, id,
 * team and class. The small accessors work straight on the members, while the declared methods do
 * the lookups, counts and changes. The list, the maps and the single pointers to the active and
 * the local human player refer to the same player objects, so adding, removing or renaming a
 * player has to keep them in agreement.
 */
#pragma once
// The standard player registry (see IPlayerManager.h) and the library entry
// that publishes its class.

#include <cstdlib>
#include <map>
#include <string>

#include "core/strings/Hash.h"
#include "core/module/ModuleBase.h"
#include "core/classes/RefCounted.h"
#include "engine/world/faces/IPlayerManager.h"

namespace vorn::mox2::world {

class PlayerManager : public RefCounted<IPlayerManager> {
public:
    using RandomSource = int (*)();

    PlayerManager() = default;

    static IBase* create(unsigned int iid, IBase* outer);

    IBase* queryInterface(unsigned int iid) const override;

    void addPlayer(IPlayer* p) override;
    void removePlayer(IPlayer* p) override;
    IPlayer* getPlayerFromName(const std::string& name) override;
    IPlayer* getPlayerFromId(int id) override;
    IPlayer* getNextPlayerFromId(int id) override;
    IPlayer* getLocalHumanPlayer() override { return m_localHumanPlayer; }
    void setLocalHumanPlayer(IPlayer* p) override { m_localHumanPlayer = p; }
    // Stores whatever getPlayerFromId returns for the id, so the outcome of the lookup replaces
    // the earlier local player in every case.
    void setLocalHumanPlayer(int id) override { m_localHumanPlayer = getPlayerFromId(id); }
    bool getAllowLocalPlayerRespawn() const override { return m_allowLocalPlayerRespawn; }
    void setAllowLocalPlayerRespawn(bool allow) override { m_allowLocalPlayerRespawn = allow; }
    // Hands out the registry's own list, not a copy: a change made through the reference also
    // changes what getNumberOfPlayers reports.
    PlayerList& getPlayers() override { return m_players; }
    PlayerList& getPlayersSortedByScore() override;
    void updatePlayers(float dt, UpdateFreqencyType type, unsigned int frame) override;
    void registerPlayerClass(unsigned int classId, const std::string& className) override;
    void getPlayerClasses(PlayerClassList& out) const override;
    const std::string& getClassNameFromPlayerClassID(unsigned int classId) const override;
    IPlayer* createPlayer(unsigned int classId, const std::string& name, int id) override;
    IPlayer* createPlayer(const std::string& className, const std::string& name, int id) override;
    bool saveAllPlayers(const std::string& fileName) override;
    IPlayer* getActivePlayer() const override { return m_activePlayer; }
    void setActivePlayer(IPlayer* p) override { m_activePlayer = p; }
    int getNumberOfPlayers() override { return static_cast<int>(m_players.size()); }
    int getNrOfPlayerInTeam(int team) override;
    int getTeamToAddPlayer(float ratio1, float ratio2) override;
    bool deactivatePlayer(int id) override;
    bool reactivatePlayer(int id) override;
    // The new name comes by value, so it stays intact even if the caller passes the very string
    // that the rename overwrites.
    bool renamePlayer(IPlayer* p, std::string newName) override;
    int getNumberOfNonSpectators() override;
    int getNumberOfSpectators() override;
    int getNumberOfHumanPlayers() override;
    int getNrOfHumanPlayerInTeam(int team) override;
    int getNumberOfConnectedHumanPlayers() override;
    int getNrOfChaseablePlayersInTeam(int team) override;
    int getNrOfConnectedHumanPlayerInTeam(int team) override;

    // The source of the team choice's tie break; std::rand unless a test
    // makes it repeatable.
    void setRandomSource(RandomSource source) { m_random = source ? source : &std::rand; }

private:
    template <class Pred>
    int countPlayers(Pred pred) const;
    void removeNameEntry(IPlayer* p, const std::string& name);

    // A plain pointer, like the players in the containers below; this class declares no destructor
    // that would delete them.
    IPlayer* m_activePlayer = nullptr;
    PlayerList m_players;
    PlayerList m_sorted;
    Hash<std::string, IPlayer*, StringHashNoCaseHashFunc> m_names;
    std::map<unsigned int, std::string> m_classes;
    std::map<int, IPlayer*> m_byId;
    std::map<int, IPlayer*> m_deactivated;
    IPlayer* m_localHumanPlayer = nullptr;
    bool m_allowLocalPlayerRespawn = true;
    // Never null: it starts as std::rand, and setRandomSource puts std::rand back when given null,
    // so it can be called without a check.
    RandomSource m_random = &std::rand;
};

class PlayerModule : public ModuleBase {
public:
    void getClassList(std::vector<ClassRegInfo>& list) override;
};

} // namespace vorn::mox2::world

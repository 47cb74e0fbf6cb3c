#pragma once
// Evolution (play mode 6): a campaign of maps in a fixed order across which
// each team's tickets left and victories and every player's score, kills,
// deaths, playing time and team carry over. The server replaces its own
// process between maps, so the whole state lives in the settings tree.

#include <memory>
#include <string>

#include "game/modes/GameMode.h"

namespace vorn::mox2::world {
class IPlayer;
}

namespace vorn::qz {

class Evolution : public GameMode {
public:
    class Scenario {
    public:
        // The first map's name, or its own name ("none") while it has none.
        const std::string& getName() const;

        OwnedList<GMEnableObject> m_maps;
        std::string m_ownName = "none";
    };

    struct PlayerInfo {
        std::string m_id;
        int m_score = 0;
        int m_kills = 0;
        int m_deaths = 0;
        double m_time = 0.0;
        int m_team = 0;
    };

    Evolution();

    // Tickets left are cleared and every player record goes.
    virtual void clearStats();
    // The saved state again (the Evolution must be active), then every
    // player restored from it.
    virtual void resetGameStats();

    // "local" for the local human, else the identity of the player's
    // connection; false (empty) without one.
    static bool getEvolPlayerId(mox2::world::IPlayer* player, std::string& id);
    bool setPlayerStats(mox2::world::IPlayer* player);
    void updatePlayerStats(mox2::world::IPlayer* player);
    bool removePlayer(mox2::world::IPlayer* player);
    void updateGameStats();
    void updateEvolStats();
    // The last scenario holding the level becomes active; none holding it
    // leaves the previous one.
    Scenario* getActiveScenario(const std::string& levelName);
    void updateMapAndNbrRoundsPlayed(const std::string& levelName, int rounds);
    void prepareNextEvolution(int roundsPlayed);
    void setForcedMapChange(const std::string& levelName);
    int getTicketsLeft(int team) const;
    int getVictories(int team) const;

    // Empties the scenario list; the active scenario goes with it.
    void clearScenarios();
    // The scenario of the level last looked up while the list holds it.
    Scenario* activeScenario() const { return m_activeScenario.lock().get(); }

    SharedList<Scenario> m_scenarios;
    std::weak_ptr<Scenario> m_activeScenario;
    int m_nbrRoundsPlayed = 0;
    int m_ticketsLeftTeam1 = 0;
    int m_ticketsLeftTeam2 = 0;
    int m_victoriesTeam1 = 0;
    int m_victoriesTeam2 = 0;
    OwnedList<PlayerInfo> m_playerStats;
    std::string m_nextMap;
    bool m_forced = false;
    std::string m_forcedMap;

private:
    PlayerInfo* findRecord(const std::string& id) const;
};

} // namespace vorn::qz

#pragma once
// The challenge mode (single-player mode 3): per map a set of challenges,
// each fixing the player's team, class and kit, the insignia it earns and
// the rules that decide it. One challenge is active at a time.

#include <memory>
#include <string>

#include "game/modes/GameMode.h"
#include "game/modes/SubChallenge.h"

namespace vorn::qz {

class ChallengeMode : public GameMode {
public:
    class Challenge : public GMEnableObject {
    public:
        ~Challenge() override;
        // Each rule in list order gets the player team, then starts.
        void init();
        // The first rule whose objective is not achieved; every rule is
        // tested so that all objectives advance together.
        SubChallenge* checkFulfillmentFailure();

        OwnedList<SubChallenge> m_subChallenges;
        GMClassType m_playerClass = Scout;
        int m_playerTeam = 0;
        // 0 both kits of the class, 1 its first kit, 2 its alternative kit.
        int m_playerKit = 0;
        std::string m_insignia;
        std::wstring m_lastObjectiveText;
        std::string m_briefing;
    };

    class Map : public GMObject {
    public:
        ~Map() override;
        SharedList<Challenge> m_challenges;
    };

    ChallengeMode(const std::string& fileName, const std::string& defaultFileName);
    ~ChallengeMode() override;

    bool setChallenge(const std::string& mapName, int team, int playerClass);
    bool initChallenge(const std::string& mapName, int team, int playerClass);
    void initActiveChallenge();
    // -1 while undecided, else the winning team.
    int checkWinner(std::wstring& text, bool roundOver);

    bool getInsignia(std::string& name, const std::string& levelName, int team) override;
    bool isKitEnabled(int kitNumber, int team, const std::string& levelName) override;
    bool isTeamEnabled(int, const std::string&) override { return true; }

    // Empties the map list; the active challenge goes with its map.
    void clearMaps();
    // The active challenge while its map still holds it, else none.
    Challenge* activeChallenge() const { return m_activeChallenge.lock().get(); }

    // Belongs to its map, not to this field.
    std::weak_ptr<Challenge> m_activeChallenge;
    OwnedList<Map> m_maps;
    std::wstring m_lastFailureText;
};

} // namespace vorn::qz

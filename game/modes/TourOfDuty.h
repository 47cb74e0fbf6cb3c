#pragma once
// Tour of duty (single-player mode 2): per team a sequence of campaigns of
// maps; winning a map unlocks the next, finishing a campaign earns its
// insignia and unlocks the next campaign. Every unlock is saved at once.

#include <string>

#include "game/modes/GameMode.h"

namespace vorn::qz {

class TourOfDuty : public GameMode {
public:
    class Map : public TGMObject<GMClassType> {};

    class Campaign : public TGMObject<int> {
    public:
        Campaign() { m_value = 50; }
        // The map before the first locked one; the first when that is
        // locked; the last when all are unlocked; none without maps.
        Map* getLastUnlockedMap() const;

        OwnedList<Map> m_maps;
        std::string m_insignia;
    };

    struct Team {
        OwnedList<Campaign> m_campaigns;
    };

    TourOfDuty(const std::string& fileName, const std::string& defaultFileName);

    bool getInsignia(std::string& name, const std::string& levelName, int team) override;
    bool isKitEnabled(int kitType, int team, const std::string& levelName) override;
    bool isTeamEnabled(int team, const std::string& levelName) override;

    // None for a team without a record or without campaigns.
    Campaign* getLastUnlockedCampaign(int team) const;
    bool unlockNextMap(const std::string& levelName, int team);
    bool unlockNextTour(const std::string& name, int team);

    // Entry n - 1 belongs to game team n.
    OwnedList<Team> m_teams;

private:
    Team* getTeamRecord(int team) const;
};

} // namespace vorn::qz

#pragma once
// Per-team queues of bot placements that a level's scripts prepare. When a
// team is filled with bots, the next placement of the team is handed as
// text arguments to the mod's "ai/spawnBot" console script, which makes the
// bot; the bot then gets a random name of its team. What a placement means
// is the scripts' business. Main thread only.

#include <list>
#include <string>

#include "core/math/Vec.h"

namespace vorn::qz::ai {

struct BotPlacement {
    std::string m_text1;
    mox2::Vec3 m_vector1;
    mox2::Vec3 m_vector2;
    std::string m_text2;
    std::string m_text3;
};

class BotPlacementManager {
public:
    BotPlacementManager();
    ~BotPlacementManager();
    BotPlacementManager(const BotPlacementManager&) = delete;
    BotPlacementManager& operator=(const BotPlacementManager&) = delete;

    // Queues the placement for team 1 or 2; false for another team.
    bool addPlacement(const std::string& text1, const mox2::Vec3& vector1, const mox2::Vec3& vector2,
                      const std::string& text2, int team, const std::string& text3);
    // Runs the spawn script with the team's first placement and names the
    // bot it made; false for an empty queue, another team, a failed script
    // or no new bot.
    bool spawnBot(int team);

    const std::list<BotPlacement>& getPlacements(int team) const { return m_placements[team == 2 ? 1 : 0]; }

    // The one manager, made at start and kept for the program's run.
    static BotPlacementManager* m_instance;

private:
    std::list<BotPlacement> m_placements[2];
};

} // namespace vorn::qz::ai

#pragma once
// Bot level of detail: bots far from every human player think less often.
// Each bot is graded full, medium or light by its distance to each human
// player in units of that player's detail radius, enlarged in view and
// shrunk when terrain or a building hides it; per player the nearest
// full-detail bots are kept in a list whose head stays full. Main thread
// only.

#include <list>
#include <map>
#include <memory>
#include <set>

#include "core/math/Vec.h"
#include "engine/world/objects/ObjectPredicator.h"
#include "game/ai/AIBase/AITypes.h"

namespace vorn::mox2::world {
class IObject;
class IPlayer;

// Whether an object may hide a bot from a viewer: not the viewer's own
// vehicle, no soldier, not small, not marked as hiding nothing, not around
// the viewer, and with every bit of the mask in its flags.
class HiddenBehindBuidingsPred : public ObjectPredicator {
public:
    HiddenBehindBuidingsPred(IObject* ignoredRoot, unsigned int mask, const Vec3& position)
        : m_ignoredRoot(ignoredRoot), m_mask(mask), m_position(position)
    {
    }
    bool predicate(IObject* object) override;
    unsigned int getFlags() const override { return m_mask; }
    bool performCulling(IObject*) override { return true; }

private:
    IObject* m_ignoredRoot;
    unsigned int m_mask;
    Vec3 m_position;
};
} // namespace vorn::mox2::world

namespace vorn::qz::ai {

class AIPlayer;
class Bot;

// What the detail grading keeps of one connected human player.
class PlayerLODStats {
public:
    // By bot id, looked up anew at each use: a bot may go between frames.
    struct BotDistance {
        unsigned botId;
        float distance;
        bool inView;
    };

    explicit PlayerLODStats(AIPlayer* player);
    ~PlayerLODStats();
    PlayerLODStats(const PlayerLODStats&) = delete;
    PlayerLODStats& operator=(const PlayerLODStats&) = delete;

    void update(float nonLocalDistance, float basicDistance, float lookAheadTime);
    // Removes the bot's first entry from the full list.
    void deleteFullLODEntry(Bot* bot);

    mox2::Vec3 m_position;
    AIPlayer* m_player; // owned
    float m_radius = 0.0f;
    std::list<BotDistance> m_fullList;
    bool m_nonLocal = true;
};

class AILODManager {
public:
    AILODManager(float basicDistance, float lookAheadTime);
    virtual ~AILODManager();
    AILODManager(const AILODManager&) = delete;
    AILODManager& operator=(const AILODManager&) = delete;

    virtual bool reset();

    bool lodEnable(bool on)
    {
        m_enabled = on;
        return m_enabled;
    }
    bool lodEnable() const { return m_enabled; }
    void setBasicLODDistance(float d) { m_basicDistance = d; }
    float getBasicLODDistance() const { return m_basicDistance; }
    float getCreatedBasicLODDistance() const { return m_createdBasicDistance; }
    void setNonLocalLODDistance(float d) { m_nonLocalDistance = d; }

    // Grades up to four bots a frame.
    void updateBots();
    bool updateBot(Bot* bot);
    void updatePlayers();
    bool updatePlayer(mox2::world::IPlayer* player);
    void updateAllPlayers();
    void updatePlayerMap();
    void mediumPlayerFullLODList(mox2::world::IPlayer* player);
    void setPhysicsLOD(mox2::world::IPlayer* player);
    void removePlayer(mox2::world::IPlayer* player);

    PlayerLODStats* stats(int playerId);
    unsigned cursor() const { return m_cursor; }

    static inline AILODManager* m_instance = nullptr;

private:
    std::map<int, std::unique_ptr<PlayerLODStats>> m_stats;
    std::set<int> m_seen;
    float m_basicDistance;
    float m_nonLocalDistance = -1.0f;
    float m_createdBasicDistance;
    float m_lookAheadTime;
    bool m_enabled = true;
    unsigned m_cursor = 0;
};

} // namespace vorn::qz::ai

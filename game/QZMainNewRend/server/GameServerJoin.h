#pragma once
// What the game server's join and packet code shares with its tests: the
// face a client connection sees of its player, the name rules and the ghost
// priority formula.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/math/Mat4.h"
#include "core/math/Vec.h"
#include "game/objects/services/QZPlayer.h"
#include "net/connection/GhostManager.h"

namespace vorn::qz {

// A connection's view of the player record it carries.
class ClientPlayerLink final : public INetClientPlayer {
public:
    explicit ClientPlayerLink(QZPlayer* player) : m_player(player) {}

    ActionBuffer* getActionBuffer() override { return m_player->getActionBuffer(); }
    // What the ghost section carries as the player's own object: his soldier
    // while it sits in an armed seat of the vehicle he controls, else that.
    mox2::world::IObject* getVehicle() override;
    mox2::world::IObject* getDefaultCamera() override { return m_player->getFreeCamera(); }
    bool isAlive() const override { return m_player->isAlive(); }
    bool isRemote() const override { return m_player->getIsRemote(); }
    void setPing(int milliseconds) override
    {
        m_player->setPing(static_cast<std::uint16_t>(milliseconds < 0 ? 0 : milliseconds));
    }

    QZPlayer* player() const { return m_player; }

private:
    QZPlayer* m_player;
};

// Bytes 1 to 31 and 127 become '?'; bytes from 128 stay.
std::string withoutControlCharacters(const std::string& text);

// Campaign scores per mission 1 to 16: below the defeat value the campaign
// ends, above the victory value the score is cut to it.
inline constexpr int sizeOfTotalDefeat = 16;
inline constexpr int totalDefeat[sizeOfTotalDefeat] = {-2, -2, -2, -2, -3, -3, -3, -3,
                                                      -4, -4, -4, -4, -4, -4, -4, -4};
inline constexpr int totalVictory[sizeOfTotalDefeat] = {5, 7, 9, 11, 13, 15, 17, 17, 17, 19, 20, 21, 22, 23, 24, 25};

// The ban time of a client whose level check does not match.
extern const char* const g_bad_data_ban_time;

// Names are cut to 23 characters before a "_%d" suffix is added.
inline constexpr std::size_t kMaxPlayerNameLength = 23;

// The relevance score of an object at `position` for a camera: view,
// distance, speed and projectile terms times the base priority; 0 beyond
// maxDistance.
float ghostPriority(const mox2::Vec3& position, const mox2::Mat4& camera, float viewThreshold,
                    float speedSquared, bool projectile, float basePriority, float maxDistance,
                    float maxDistanceSquared);

// Objects' parts of the relevance score, a column each, as the relevance
// pass keeps them once a sending pass: the root's position, the speed's
// term (min(speed² / 1600, 1)), the projectile's (0.3 or 0) and the base
// priority.
struct GhostPriorityColumns {
    const float* x;
    const float* y;
    const float* z;
    const float* speedTerm;
    const float* projectileTerm;
    const float* basePriority;
};

// ghostPriority of `count` objects into out[0..count), four at a time:
// the same sums in the same order, so the same bits for each. The columns
// and `out` hold count rounded up to four.
void ghostPriorities(const GhostPriorityColumns& objects, std::size_t count, const mox2::Mat4& camera,
                     float viewThreshold, float maxDistance, float maxDistanceSquared, float* out);

} // namespace vorn::qz

#pragma once
// The round rules of the server game, as plain functions the status
// machine, the damage rules and the blasts share (ticket arithmetic, hit
// sectors, the restart arguments), and the faces through which those rules
// reach the soldier's pose and kit, control points and spawn groups. Each
// face is implemented beside the object's own interfaces and found by a
// run-time cast, or registered in its slot; while none answers, the step
// that needs it is skipped.

#include <cstdint>
#include <string>

#include "core/math/Mat4.h"
#include "core/math/Vec.h"
#include "game/QZMainNewRend/server/GameServerFaces.h"
#include "game/objects/rounds/ControlPointRules.h"

namespace vorn::mox2::world {
class IObject;
class QZSoldier;
}

namespace vorn::qz {

namespace rounds {

// Start tickets of a team: trunc(base x ratio x players x 0.0625).
int startTickets(int base, float ratio, int maxPlayers);
// A per-minute rate scaled to the number of players.
float effectiveRate(float perMinute, int maxPlayers);
// Tickets lost once a countdown fell below 0 at the given per-minute rate:
// k = trunc(-countdown / period) + 1, the countdown moving up by k periods.
// A rate of 0 or less loses nothing and leaves the countdown.
int ticketsDue(float& countdown, float perMinute);
// One team's ticket countdown for one frame of play; the tickets it loses.
// A countdown that its rate leaves below 0 (a rate of 0) waits at 0.
struct BleedInput {
    float dt = 0.0f;
    int enemyArea = 0;
    int groups = 1;
    bool allDead = true;
    bool noSpawn = false;
    float rate = 0.0f;
    float endRate = 0.0f;
};
int bleed(float& countdown, const BleedInput& in);
// Share of a team's start tickets still held; 0 when the start is 0.
float ticketShare(int tickets, int maxPlayers, int base, float ratio);
// 1 below the minor margin, 2 below the major one, else 3.
int victoryType(float margin, float minorVictory, float majorVictory);
// Sector 0..7 of a hit around an object's frame, 0 ahead, 4 behind.
int hitSector(const mox2::Vec3& hitPosition, const mox2::Mat4& frame);
// 0..191 from damage over the maximum hit points; 0 without a maximum.
int hitStrength(float damage, float maxHitPoints);
// The extra arguments of the process restart between maps.
std::string restartArguments(const std::string& password, int slots);
// Four random decimal digits from the system's source and the variant for
// reserved places (first digit d becomes (d + 9) mod 10); false when the
// system gives no random bytes.
bool makeReconnectPassword(std::string& password, std::string& reservedVariant);

} // namespace rounds

} // namespace vorn::qz

namespace vorn::mox2::world {
class IArmor;
class IPlayerControlObject;
class PlayerControlObjectTemplate;
} // namespace vorn::mox2::world

namespace vorn::qz {

class ClientConnection;

namespace rounds {

// The armour of the object or of its nearest ancestor that has one.
mox2::world::IArmor* findArmor(mox2::world::IObject* object);
// The first player-control object met walking up from the object.
mox2::world::IPlayerControlObject* findControlObject(mox2::world::IObject* object);
// The vehicle-position settings of the object's template, or null.
const mox2::world::PlayerControlObjectTemplate* controlTemplateOf(const mox2::world::IObject* object);
bool isSoldier(const mox2::world::IObject* object);
// The driver's multiplayer role: 0 single-player (also without a driver).
int multiplayerRole();

} // namespace rounds

} // namespace vorn::qz

namespace vorn::qz {

// True when nothing blocks the segment from `from` to `from + vector`: no
// object taking part in collisions other than soldiers and the source's
// tree, and no terrain. A downward segment is tested against the terrain
// from `from - vector` along `-vector`.
bool checkIfRayHitsSoldier(const mox2::Vec3& from, const mox2::Vec3& vector, mox2::world::IObject* soldier,
                           mox2::world::IObject* source);

// The class id of the object's template; 0 without one.
std::uint32_t templateClassOf(const mox2::world::IObject* object);

// Accepts an object whose template has the class id.
template <std::uint32_t ClassId>
struct MatchTemplateCID {
    bool isValid(mox2::world::IObject* object) const { return templateClassOf(object) == ClassId; }
};

// The nearest object holding flag 0x200 within radius of the position that
// the predicate accepts, closer than the search limit; null when none.
// Fills the object manager's shared temporary list.
mox2::world::IObject* findObjectNear(const mox2::Vec3& position, float radius,
                                     bool (*accept)(mox2::world::IObject*, const void*), const void* context);

// Loose ammunition a soldier's weapons can take: not destroyed, not a
// manned position, a template that converts to ammunition, and a fire arm
// of the soldier that names it and has room in its active magazine.
struct LiveAmmoConvertable {
    mox2::world::QZSoldier* soldier = nullptr;
    bool isValid(mox2::world::IObject* object) const;
};

template <class Predicate>
mox2::world::IObject* findObject(const Predicate& predicate, const mox2::Vec3& position, float radius)
{
    return findObjectNear(
        position, radius,
        [](mox2::world::IObject* object, const void* context) {
            return static_cast<const Predicate*>(context)->isValid(object);
        },
        &predicate);
}

} // namespace vorn::qz

namespace vorn::qz {

class EventLogger;
class StreamableEvent;

namespace rounds {

// What the rules do with a client connection, kept in a unit of its own:
// the connection's header and the game's enumerations name the connection
// type differently.
void queueEvent(ClientConnection* connection, const StreamableEvent& event);
bool databaseSent(const ClientConnection* connection);
void raiseHitIndication(ClientConnection* connection);
// Resets the client's ghosts and marks it out of step until it confirms.
void resetGhosts(ClientConnection* connection);

} // namespace rounds

} // namespace vorn::qz

/*
 * Runs one player position of a vehicle: who sits in it, which input reaches the vehicle's parts,
 * and what happens to the vehicle when it is left or under water. On the root, init() numbers the
 * positions and gathers cameras and spawn points, while every position collects its own weapons
 * and input parts. tryEnter() seats the soldier and claims the root's team; exit() reverses that,
 * and exitPlayer() releases the player but keeps the soldier. Timed damage runs on the root alone.
 * The free functions at the end walk the object tree for these steps.
 */
#include "game/objects/vehicles/PlayerControlObject.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>
#include <map>

#include "core/classes/KeptCast.h"
#include "engine/world/cameras/CameraSupport.h"
#include "engine/world/faces/ICameraObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IPhysicsSystem.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/faces/IPlayerRecord.h"
#include "engine/world/objects/ObjectServices.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/physics/PhysicsIds.h"
#include "engine/world/objects/SpawnPoint.h"
#include "engine/world/module/WorldPref.h"
#include "engine/world/objects/WorldUtils.h"
#include "engine/WorldObjTemplTarvish/Winch.h"
#include "engine/WorldObjTemplVehicle/PhysicsVehicleParts.h"
#include "engine/WorldObjTemplVehicle/VehicleParts.h"
#include "engine/effects/lod/LodInterfaces.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/faces/ITerrain.h"
#include "engine/world/faces/ILodObject.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/services/SpawnPointManagerFace.h"
#include "game/objects/rounds/ObjectSpawner.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/templates/GameTemplateIds.h"
#include "game/objects/vehicles/SeatObject.h"
#include "game/objects/weapons/FireArms.h"
#include "net/replication/Networkable.h"

namespace vorn::mox2::world {

namespace {

// Classes of libraries above or beside this one, known here by id only.
constexpr std::uint32_t kEngineClass = 38006;
constexpr std::uint32_t kFloatingBundleClass = 38008;
constexpr std::uint32_t kWingClass = 38019;
constexpr std::uint32_t kQZSpawnPointClass = 38045;
constexpr std::uint32_t kWinchClass = 38074;
constexpr std::uint32_t kHookClass = 38075;
constexpr std::uint32_t kMusicPlayerClass = 38077;
constexpr std::uint32_t kSonarClass = 50377;
constexpr unsigned kSeatedCollisionGroup = 3;

// Material of a collision that destroys the position at once.
constexpr int kDestroyingMaterial = 99;
// init() sets or clears this bit on the whole subtree; getArtPos() answers false while it or the
// next one is set on the position.
constexpr unsigned int kBelowTerrainFlag = 0x1000000;
constexpr unsigned int kOutsideWorldFlag = 0x2000000;

// Gives 0 for a null object or one without a template, so callers can compare classes without
// testing the pointer first.
std::uint32_t classOf(const IObject* object)
{
    return object && object->m_template ? object->m_template->getClassID() : 0;
}

IPlayerControlObject* controlFace(IObject* object)
{
    return object ? static_cast<IPlayerControlObject*>(object->queryInterface(IID_IPlayerControlObject)) : nullptr;
}

// The nearest position at or above object.
IPlayerControlObject* controlAtOrAbove(IObject* object)
{
    for (; object; object = object->m_parent)
        if (IPlayerControlObject* pco = controlFace(object))
            return pco;
    return nullptr;
}

// Names the classes that receive player input. findPlayerInputObjects() gathers them and
// handlePlayerInput() feeds them.
bool isInputPart(std::uint32_t classId)
{
    switch (classId) {
    case CID_CameraTemplate:
    case kWingClass:
    case kEngineClass:
    case kFloatingBundleClass:
    case CID_RotationalBundleTemplate:
    case kWinchClass:
    case kHookClass:
        return true;
    default:
        return false;
    }
}

// Null when there is no game or when the game does not offer the server interface. Damage in this
// code is dealt only through this pointer, so a null result means that none is dealt.
qz::IGameServer* serverGame()
{
    return qz::game ? static_cast<qz::IGameServer*>(qz::game->queryInterface(qz::IID_IGameServer)) : nullptr;
}

} // namespace

IObject* PlayerControlObjectTemplate::createObject() const
{
    return new PlayerControlObject(this);
}

// The id may still be -1 here, which marks it as unassigned until the root's init() hands out the
// free numbers.
PlayerControlObject::PlayerControlObject(const PlayerControlObjectTemplate* t)
    : Bundle(t), m_pcoId(t->getPcoId()), m_altExitOffset(t->getAltSoldierExitPosition())
{
    updateFlags(0x800, 0);
}

// destroy() and immediateDestroy() remove the position as well, so removePco() can run more than
// once for the same object; this call covers a deletion that went through neither.
PlayerControlObject::~PlayerControlObject()
{
    if (objectManager)
        objectManager->removePco(this);
}

// IID_IBase is answered through the IObject side, so both ids yield the same pointer. Ids other
// than these three give null, because the base class is not asked.
IBase* PlayerControlObject::queryInterface(unsigned int iid) const
{
    auto* self = const_cast<PlayerControlObject*>(this);
    if (iid == IID_IBase || iid == IID_IObject)
        return static_cast<IObject*>(self);
    if (iid == IID_IPlayerControlObject)
        return static_cast<IPlayerControlObject*>(self);
    return nullptr;
}

void PlayerControlObject::init()
{
    SimpleObject::init();
    // Only the root does this, for the whole tree. The numbering has to come first, because m_pcos
    // pairs each position with its id.
    if (!m_parent) {
        postInitPcoId(this);
        postInitCameras(this);
        findPlayerControlObjects(this, m_pcos);
        findSpawnPoints(this, m_spawnPoints);
    }
    // Runs for nested positions too. Both searches stop at other positions, so a gun or turret
    // belongs to the position it hangs under.
    collectWeapons(this);
    findPlayerInputObjects(this, m_inputObjects);
    for (IObject* part : m_inputObjects)
        m_inputObjectIds.push_back(part->m_id);
    if (m_aiObject)
        m_aiObject->init();
    if (objectManager)
        objectManager->addPco(this);

    const Vec3& p = getAbsolutePosition();
    // If no terrain height is available the flag is cleared. With ground at 12 and the object at
    // 10 the whole subtree is flagged as below the terrain.
    float height = 0.0f;
    // The object itself and every descendant.
    if (terrainHeight(p.x, p.z, height) && height > p.y)
        world::updateFlagsRecursive(this, kBelowTerrainFlag, 0);
    else
        world::updateFlagsRecursive(this, 0, kBelowTerrainFlag);
}

void PlayerControlObject::destroy()
{
    if (objectManager)
        objectManager->removePco(this);
    Bundle::destroy();
}

void PlayerControlObject::immediateDestroy()
{
    // The driver's place going away throws out whoever holds the position above.
    if (m_pcoId == 0 && m_parent)
        if (IPlayerControlObject* above = controlAtOrAbove(m_parent))
            above->exit(false);
    // Comes after the occupant above has been thrown out, and before the base class takes the
    // object apart.
    if (objectManager)
        objectManager->removePco(this);
    Bundle::immediateDestroy();
}

bool PlayerControlObject::handleCollision(IObject* other, const Vec3& point, const Vec3& normal, const Vec3& speed,
                                          int material, int otherMaterial)
{
    // Without a server game nothing is damaged, but the answer is still true and the base class
    // does not see the collision.
    if (otherMaterial == kDestroyingMaterial) {
        if (qz::IGameServer* server = serverGame())
            server->giveDamage(this, 1e10f, -1, -1, -1, Vec3(0.0f, 0.0f, 0.0f), -1, false, true);
        return true;
    }
    if (classOf(other) == CID_ObstacleTemplate) {
        // The obstacle reacts to the touch; the vehicle passes through it.
        other->handleMessage(TemplateMessage(0), nullptr);
        return false;
    }
    return Bundle::handleCollision(other, point, normal, speed, material, otherMaterial);
}

void PlayerControlObject::handleMessage(TemplateMessage kind, IPlayer* player)
{
    const int k = static_cast<int>(kind);
    if (k == 21 && m_occupyingPlayer && qz::game) {
        // A player whose return vehicle is another object leaves this one; if it is this very
        // object, the player is killed. A return vehicle of -1 skips both. The block further down
        // tests m_occupyingObject afresh, since this step may have changed who is inside.
        const qz::QZPlayer* record = qz::getQZPlayer(m_occupyingPlayer);
        if (record && record->getReturnVehicle() != -1) {
            if (record->getReturnVehicle() == static_cast<int>(m_id))
                qz::game->killPlayer(m_occupyingPlayer->getId());
            else
                qz::game->exitVehicle(m_occupyingPlayer, false);
        }
    }
    if (k == 2)
        m_inputRegulationOn = true;
    if (k == 21 && m_occupyingObject && serverGame()) {
        // The occupant dies with the vehicle.
        IObject* occupant = m_occupyingObject;
        // exit() clears m_occupyingObject, which is why the pointer was copied first. The soldier
        // is also detached by then, so it is destroyed as an object of its own.
        exit(false);
        qz::game->destroyObject(occupant);
    }
    // Message 2 switches input regulation on; 3, 20 and 21 switch it off.
    if (k == 21 || k == 3 || k == 20)
        m_inputRegulationOn = false;
    // A message from a player of another position ends here. Message 21 passes regardless, so the
    // base class gets it whoever sent it.
    if (player && player->getInputId() != m_pcoId && k != 21)
        return;
    Bundle::handleMessage(kind, player);
}

void PlayerControlObject::handlePlayerInput(IPlayer* player, const io::PlayerInput& input, float dt)
{
    // The occupant gets the raw input first, even when the position is destroyed; the vehicle's
    // weapons and parts are cut off by the test below.
    if (m_occupyingObject)
        m_occupyingObject->handlePlayerInput(player, input, dt);
    if (m_destroyedState)
        return;
    for (IObject* weapon : m_weapons)
        if (auto* arms = dynamic_cast<FireArms*>(weapon))
            arms->updateDeviation(false);
    // Regulation changes the values, so it works on a copy: the caller's input is const and the
    // occupant has already been given the unregulated one.
    io::PlayerInput copy = input;
    if (m_inputRegulationOn)
        regulateInput(copy, dt);
    for (IObject* part : m_inputObjects)
        part->handlePlayerInput(player, copy, dt);
}

// Lets the template steady the vehicle by writing into the player's input. Pitch, yaw, roll and
// vertical position each have an input number and a pair of coefficients; the resulting output
// replaces the player's value only under the rule in the last loop. Without a physics node on the
// root, or with no input number set, the input stays as it was.
void PlayerControlObject::regulateInput(io::PlayerInput& input, float dt)
{
    IObject* root = getRootParent(this);
    IPhysicsNode* node = root->m_physicsNode;
    if (!node)
        return;
    const PlayerControlObjectTemplate* t = pcoTemplate();
    // Pitch, yaw, roll, vertical position; a number outside the record is no input.
    int numbers[4] = {t->getRegulatePitchInput(), t->getRegulateYawInput(), t->getRegulateRollInput(),
                      t->getRegulateVerticalPosInput()};
    bool any = false;
    for (int& n : numbers) {
        // Invalid numbers are turned into the no-input mark here, so the last loop can use the
        // remaining ones as input indices without another check.
        if (!io::PlayerInput::isValid(n))
            n = PlayerControlObjectTemplate::kNoRegulatedInput;
        any = any || n != PlayerControlObjectTemplate::kNoRegulatedInput;
    }
    if (!any)
        return;
    const Vec2 coefficients[4] = {t->getRegulatePitch(), t->getRegulateYaw(), t->getRegulateRoll(),
                                  t->getRegulateVerticalPos()};
    // The output is c.x * (speed + c.y * acceleration), held between -1 and 1. With c = (-0.5,
    // 0.2), speed 1 and acceleration 0 it is -0.5; at speed 4 it would be -2 and is cut to -1.
    auto regulate = [](const Vec2& c, float v, float a) { return std::clamp(c.x * (v + c.y * a), -1.0f, 1.0f); };

    const Mat4& frame = root->getAbsoluteTransformation();
    const Vec3 w = node->getRotationalSpeed();
    // Without a time step there is no acceleration to measure.
    const Vec3 wPerSecond = dt > 0.0f ? w * (1.0f / dt) : Vec3(0.0f, 0.0f, 0.0f);
    float out[4];
    for (int axis = 0; axis < 3; ++axis) {
        // The dot product with a row of the root's transformation gives the turning about that
        // axis of the vehicle: row 0 for pitch, 1 for yaw, 2 for roll.
        const Vec3 row = frame.getRow(axis);
        out[axis] = regulate(coefficients[axis], w.dot(row), wPerSecond.dot(row));
    }
    auto cosine = [](float degrees) {
        return std::cos(std::clamp(degrees, -1000.0f, 1000.0f) * 2.0f * 3.14159265358979f / 360.0f);
    };
    // The height part of the vehicle's up axis: 1 when upright, 0 on its side. It is compared with
    // the cosines of the two template angles, so a larger value means less tilt.
    const float up = frame.getRow(1).y;
    const float noReg = cosine(t->getNoVertRegAngle());
    const float fullReg = cosine(t->getMaxVertRegAngle());
    out[3] = 0.0f;
    if (up > noReg) {
        const float gravity = basicPhysicsSystem ? basicPhysicsSystem->getGravity() : 0.0f;
        // Takes the node's share of gravity out of the vertical acceleration, so the regulator
        // sees what remains beyond it.
        const float a = node->getPositionalAcceleration().y - gravity * node->getGravityModifier();
        out[3] = regulate(coefficients[3], node->getPositionalSpeed().y, a);
        // Fades the vertical output between the two angles. With limits of 60 and 0 degrees the
        // cosines are 0.5 and 1, so up = 0.75 leaves (0.75 - 0.5) / (1 - 0.5) = half of it. The
        // divisor cannot be zero, since up lies strictly between the two.
        if (up < fullReg)
            out[3] *= (up - noReg) / (fullReg - noReg);
    }
    for (int axis = 0; axis < 4; ++axis) {
        const int n = numbers[axis];
        if (n == PlayerControlObjectTemplate::kNoRegulatedInput)
            continue;
        // An input of 0.3 with an output of 0.8 becomes 0.8, but with an output of -0.8 it stays
        // 0.3. An input of 0 yields to an output of either sign, so a player who lets go leaves
        // the axis to the regulator.
        float value = input.value(n);
        // The regulator wins only where it pushes further the same way.
        if ((out[axis] < value && value <= 0.0f) || (0.0f <= value && value < out[axis]))
            value = out[axis];
        input.setInput(static_cast<io::PlayerInputMap>(n), value);
    }
}

// Gathers frame time and does its own work on the root alone, once at least half a second has
// built up. The amounts below are multiplied by that whole time, so they are rates per second: 10
// over a step of 0.52 gives 5.2. The time is reset at the very end, so a return added in between
// would make the checks run on every update.
void PlayerControlObject::handleUpdate(float dt, unsigned int frameFlags)
{
    Bundle::handleUpdate(dt, frameFlags);
    if (m_parent)
        return;
    m_updateTime += dt;
    if (m_updateTime < 0.5f)
        return;
    const float step = m_updateTime;
    qz::IGameServer* server = serverGame();
    auto damage = [server](IObject* object, float amount, const Vec3& at) {
        if (server)
            server->giveDamage(object, amount, -1, -1, -1, at, -1, false, true);
    };
    const Vec3 here = getAbsolutePosition();

    // A remaining time of -1 switches off the whole abandonment block, the out-of-bounds damage
    // included.
    if (server && m_abandonTimeLeft != -1.0f) {
        const ObjectSpawnerTemplate* spawnerTemplate = nullptr;
        // A vehicle whose spawner cannot be found keeps this distance and no spawner template, so
        // only an occupant or a soldier nearby prevents the countdown.
        float distance = 999999.0f;
        if (IObject* spawner = objectManager ? objectManager->getObjectSpawner(m_objectSpawnerId) : nullptr) {
            if (spawner->m_template && spawner->m_template->getClassID() == CID_ObjectSpawnerTemplate)
                spawnerTemplate = static_cast<const ObjectSpawnerTemplate*>(spawner->m_template);
            distance = std::sqrt((spawner->getAbsolutePosition() - here).lengthSquared());
        }
        bool nearSoldier = false;
        if (playerManager) {
            const float reach = getBoundingRadius();
            for (IPlayer* player : playerManager->getPlayers()) {
                // Every player every half second: the kept cast, not a type search.
                const IPlayerRecord* record = mox2::keptCast<IPlayerRecord>(player);
                IObject* vehicle = player ? player->getVehicle() : nullptr;
                // Only living players on foot count: their current vehicle is then the soldier
                // object itself. They must stand within the vehicle's bounding radius.
                if (!record || !record->isAlive() || classOf(vehicle) != CID_QZSoldierTemplate)
                    continue;
                if ((vehicle->getAbsolutePosition() - here).lengthSquared() < reach * reach) {
                    nearSoldier = true;
                    break;
                }
            }
        }
        bool occupied = (m_flags & 0x80000000u) != 0;
        // One occupied position anywhere in the vehicle keeps all of it from being abandoned.
        for (const auto& [id, pco] : m_pcos)
            occupied = occupied || (pco && pco->isOccupied());
        if (!occupied && !nearSoldier && qz::game && qz::game->isOutOfBounds(here))
            damage(this, step * pcoTemplate()->getDamageForBeingOutSideWorld(), Vec3(0.0f, 0.0f, 0.0f));
        // Any sign of use refills the time. Otherwise it runs down to 0, and damage starts only on
        // the next pass: with 10 seconds and steps of 0.5, twenty passes empty it and the
        // twenty-first does harm. Without a spawner template the rate is 1 per second.
        if ((spawnerTemplate && distance <= spawnerTemplate->getDistance()) || nearSoldier || occupied) {
            m_abandonTimeLeft = m_abandonTime;
        } else if (m_abandonTimeLeft != 0.0f) {
            m_abandonTimeLeft = std::max(0.0f, m_abandonTimeLeft - step);
        } else {
            damage(this, step * (spawnerTemplate ? spawnerTemplate->getDamageWhenLost() : 1.0f),
                   Vec3(0.0f, 0.0f, 0.0f));
        }
    }

    const float* sub = pcoTemplate()->getSubmarineData();
    // oxygen use, refill, air-less damage, periscope depth, oxygen depth, maximum depth, depth damage
    if (pcoTemplate()->getSubmarineMaxDepth() > 0.0f && m_physicsNode) {
        // Two separate limits apply: below the maximum depth the hull takes damage, below the
        // oxygen depth the air runs out. Both can hold at once.
        const float depth = m_physicsNode->getUnderWater();
        if (depth > pcoTemplate()->getSubmarineMaxDepth())
            damage(this, step * sub[6], here);
        if (depth > sub[4]) {
            m_oxygenLevel -= step * sub[0];
            // The oxygen level stays between 0 and 1. With a use of 0.1 per second and a step of
            // 0.5 it drops by 0.05; once it would fall below 0, the soldiers aboard take damage on
            // each pass until the depth is left.
            if (m_oxygenLevel < 0.0f) {
                m_oxygenLevel = 0.0f;
                damageAllAttachedSoldiers(this, step * sub[2]);
            }
        } else {
            m_oxygenLevel = std::min(1.0f, m_oxygenLevel + step * sub[1]);
        }
    }
    m_updateTime = 0.0f;
}

void PlayerControlObject::initNetworkableComp()
{
    // The root uses the ordinary set-up. A nested position gets a networkable of its own only if
    // its template names one.
    if (!m_parent) {
        SimpleObject::initNetworkableComp();
        return;
    }
    if (m_template && !m_template->getNetworkableInfo().empty())
        setNetworkableComp(this, CID_PlayerControlObjectNetworkable);
}

// Seats the player's current object in this position. An occupied position refuses unless force is
// given. The occupant is recorded first and the position counts as occupied only after
// setVehicle() has agreed; every refusal in between goes through the lambda below.
bool PlayerControlObject::tryEnter(IPlayer* player, bool force)
{
    if (!player || (m_occupied && !force))
        return false;
    m_occupyingPlayer = player;
    m_occupyingObject = player->getVehicle();
    // Sets the speed along row 2 of the root's transformation, the vehicle's forward axis, scaled
    // by the template's value.
    if (pcoTemplate()->getForwardMod() > 0.0f && m_physicsNode)
        m_physicsNode->setPositionalSpeed(getRootParent(this)->getAbsoluteTransformation().getRow(2) *
                                          pcoTemplate()->getForwardMod());
    auto* seat = static_cast<SeatObject*>(internalFindFirstChildOfCID(getChild(), CID_SeatObjectTemplate,
                                                                      CID_PlayerControlObjectTemplate));
    // A refusal takes everything back: the soldier stays the player's, on foot and shown.
    auto refuse = [&] {
        if (seat) {
            seat->exit();
        } else if (m_occupyingObject) {
            if (m_occupyingObject->m_parent == this)
                removeChild(m_occupyingObject);
            m_occupyingObject->updateFlags(0, 1);
        }
        m_occupyingPlayer = nullptr;
        m_occupyingObject = nullptr;
        return false;
    };
    if (seat) {
        if ((seat->getSeatFlags() & ISeatObjectTemplate::OnlyAI) && !player->getIsAIPlayer()) {
            // Clearing the pointer sends refuse() down the branch without a seat, so exit() is not
            // called on a seat that nobody took.
            seat = nullptr; // nothing was seated yet
            return refuse();
        }
        seat->enter(player);
    } else if (m_occupyingObject) {
        // Without a seat the soldier becomes a direct child of the position, and flag 1 is set on
        // it; refuse() and exit() undo both steps.
        addChild(m_occupyingObject);
        if (auto* soldier = dynamic_cast<QZSoldier*>(m_occupyingObject))
            soldier->setUseSeat(0, "", "");
        m_occupyingObject->updateFlags(1, 0);
    }
    setLocalView(player, true);
    setSonarUpdated(true);
    if (!player->setVehicle(this, m_pcoId)) {
        // Takes back the two changes made just before; refuse() itself handles only the seating
        // and the occupant pointers.
        setLocalView(player, false);
        setSonarUpdated(false);
        return refuse();
    }
    m_occupied = true;
    if (m_occupyingObject)
        disablePhysicsOnSoldier(m_occupyingObject);
    const IPlayerRecord* record = playerRecord(player);
    if (IObject* vehicle = getRootParent(this); vehicle && vehicle->m_aiObject) {
        vehicle->m_aiObject->setSide(record ? record->getTeam() : 0);
        if (m_physicsNode && m_physicsNode->isSleeping())
            m_physicsNode->setIsAwake();
    }
    if (m_occupyingObject && m_occupyingObject->m_aiObject)
        m_occupyingObject->m_aiObject->removeFromGrid();
    // The claim is made on the root, so all positions of the vehicle share one team. Each claim
    // needs its clearTeam(), which exit() and exitPlayer() make.
    if (IPlayerControlObject* root = controlAtOrAbove(getRootParent(this)))
        root->setTeam(record ? record->getTeam() : 0);
    if (pcoTemplate()->getDisableSpawnPointsOnEnter())
        setSpawnPointsEnabled(false);
    for (IObject* weapon : m_weapons)
        if (auto* arms = dynamic_cast<FireArms*>(weapon))
            arms->setFakeFire(false);
    return true;
}

// Empties the position and puts the occupant outside. With keepOccupied the position stays marked
// as occupied and remembers its player, although the soldier has left it. Player and occupant are
// copied first because the members are cleared on the way. It works with either of them missing.
void PlayerControlObject::exit(bool keepOccupied)
{
    IPlayer* player = m_occupyingPlayer;
    IObject* occupant = m_occupyingObject;
    const bool ai = player && player->getIsAIPlayer();
    // Hands the player back to the soldier's own control before the soldier is taken out of the
    // seat.
    if (player && occupant)
        if (IPlayerControlObject* own = controlAtOrAbove(occupant))
            player->setVehicle(occupant, own->getPcoId());
    auto* seat = static_cast<SeatObject*>(internalFindFirstChildOfCID(getChild(), CID_SeatObjectTemplate,
                                                                      CID_PlayerControlObjectTemplate));
    // The soldier has to be detached before it is given its exit place below, otherwise it would
    // still hang under the vehicle when placed.
    if (seat) {
        seat->exit();
    } else if (occupant) {
        if (occupant->m_parent == this)
            removeChild(occupant);
        occupant->updateFlags(0, 1);
    }
    if (player)
        setLocalView(player, false);
    setSonarUpdated(false);

    Vec3 offset = pcoTemplate()->getExitOffset();
    if (ai)
        offset = offset + pcoTemplate()->getAIExitOffset();
    // The alternative place replaces the whole offset, the AI addition included. The mark comes
    // from isAllowedToExit() and is good for one exit, so it is cleared right after.
    if (pcoTemplate()->getHasRestrictedExit() && m_useAltExit)
        offset = m_altExitOffset;
    m_useAltExit = false;
    const Mat4 place = exitTransformation(offset);
    if (occupant) {
        occupant->setAbsoluteTransformation(place);
        // Follows the placing, so the soldier's physics wakes at the exit point and not inside the
        // vehicle.
        reenablePhysicsOnSoldier(occupant);
        if (IObject* root = getRootParent(occupant); root && root->m_aiObject)
            root->m_aiObject->reInsertInGrid();
    }
    if (player) {
        if (IPlayerControlObject* root = controlAtOrAbove(getRootParent(this)))
            root->clearTeam(keepOccupied);
        m_lastOccupyingPlayer = player->getId();
        m_lastOccupiedTime = WorldPref::mWorldTime;
        if (IPlayerControlObject* own = controlAtOrAbove(occupant))
            own->enter(player, false);
        if (!keepOccupied)
            m_occupyingPlayer = nullptr;
    }
    if (auto* soldier = dynamic_cast<QZSoldier*>(occupant)) {
        soldier->resetFireArms();
        soldier->setExitedFromVehicle(getRootParent(this));
        // Gives the nearest armour at or above the soldier the height of the exit place as its
        // last collision height, in place of the one from before the ride.
        for (IObject* o = soldier; o; o = o->m_parent)
            if (auto* armor = static_cast<IArmor*>(o->queryComponent(IID_IArmor, IID_IArmor))) {
                armor->setLastCollisionHeight(place.getPosition().y);
                break;
            }
    }
    m_occupied = keepOccupied;
    m_occupyingObject = nullptr;
    if (pcoTemplate()->getDisableSpawnPointsOnEnter())
        setSpawnPointsEnabled(true);
    if (getSubPos() && serverGame())
        resetFloatingParts();
    // Stays last: by now the occupant is out and the pointer is cleared, so the destruction
    // message no longer finds a soldier to take along.
    if (pcoTemplate()->getDestroyOnExit())
        if (qz::IGameServer* server = serverGame())
            server->giveDamage(this, 1e10f, -1, -1, -1, Vec3(0.0f, 0.0f, 0.0f), -1, false, true);
}

// Releases the player but leaves the soldier object where it is, unlike exit(). The result says
// whether such an object remains. The winch links are left alone, because the rope argument is
// false.
bool PlayerControlObject::exitPlayer()
{
    if (!m_occupyingPlayer)
        return m_occupyingObject != nullptr;
    setLocalView(m_occupyingPlayer, false, false);
    // The soldier has a control of its own, which must let go of the player too.
    if (IPlayerControlObject* own = controlAtOrAbove(m_occupyingObject))
        own->exitPlayer();
    m_lastOccupyingPlayer = m_occupyingPlayer->getId();
    m_occupied = false;
    m_lastOccupiedTime = WorldPref::mWorldTime;
    m_occupyingPlayer = nullptr;
    if (IPlayerControlObject* root = controlAtOrAbove(getRootParent(this)))
        root->clearTeam(false);
    if (m_occupyingObject)
        m_occupyingObject->setUpdateFrequencyType(UpdateFreqencyType(0));
    if (pcoTemplate()->getDisableSpawnPointsOnEnter())
        setSpawnPointsEnabled(true);
    if (getSubPos() && serverGame())
        resetFloatingParts();
    return m_occupyingObject != nullptr;
}

// Tests whether the exit place can be reached and, if not, looks for an alternative. It is not a
// pure question: it may fill m_altExitOffset and set m_useAltExit, which the next exit() uses.
// Without a restricted exit only the water test applies.
bool PlayerControlObject::isAllowedToExit()
{
    const bool ai = m_occupyingPlayer && m_occupyingPlayer->getIsAIPlayer();
    // The test point lies 0.5 above the real exit. The probe of 0.9 downwards then ends 0.4 below
    // the exit on an upright vehicle.
    Vec3 offset = pcoTemplate()->getExitOffset() + Vec3(0.0f, 0.5f, 0.0f);
    if (ai)
        offset = offset + pcoTemplate()->getAIExitOffset();
    const Vec3 exitPoint = exitTransformation(offset).getPosition();
    const Vec3& here = getAbsolutePosition();
    if (getSubPos() && geom::terrainBase && geom::terrainBase->getWaterLevel(here.x, here.z, 100.0f) > exitPoint.y)
        return false;
    if (!pcoTemplate()->getHasRestrictedExit())
        return true;

    // Hits on this vehicle's own tree and on soldiers are ignored, so neither can block the way
    // out.
    PCOPredicator blocking(getRootParent(this), OF_HAS_COLLISION);
    auto blocked = [&](const Vec3& start, const Vec3& delta) {
        if (!objectManager)
            return false;
        IObject* hit = nullptr;
        Vec3 point;
        Vec3 normal;
        int lod = 0;
        return objectManager->intersectLine(hit, point, normal, lod, start, delta, &blocking, true, false);
    };
    const Vec3 down(0.0f, -0.9f, 0.0f);
    if (!blocked(here, exitPoint - here) && !blocked(exitPoint, down))
        return true;
    // Mirrors the exit to the other side: (2, 0.5, 0) becomes (-2, 0.5, 0). It is stored only if
    // no alternative was set, and then stays for later calls.
    offset.x = -offset.x;
    if (m_altExitOffset == Vec3(0.0f, 0.0f, 0.0f))
        m_altExitOffset = offset;
    const Vec3 altPoint = exitTransformation(m_altExitOffset).getPosition();
    if (blocked(here, altPoint - here) || blocked(altPoint, down))
        return false;
    m_useAltExit = true;
    return true;
}

// Turns an offset in the vehicle's own axes into a place in the world. The three turns follow one
// another, and each takes its axis from the matrix as already turned, so changing their order
// changes the result. The position goes in after them and is therefore not rotated by them.
Mat4 PlayerControlObject::exitTransformation(const Vec3& offset) const
{
    Mat4 rotation;
    rotation.setIdentity();
    const Vec3 angles = pcoTemplate()->getExitRotation();
    if (angles.x != 0.0f)
        turnRows(rotation, angles.x, rotation.getRow(1));
    if (angles.y != 0.0f)
        turnRows(rotation, angles.y, rotation.getRow(0));
    if (angles.z != 0.0f)
        turnRows(rotation, angles.z, rotation.getRow(2));
    rotation.setPosition(offset);
    Mat4 place;
    place.mult(rotation, getAbsoluteTransformation());
    return place;
}

void PlayerControlObject::setLocalView(IPlayer* player, bool inside, bool rope)
{
    // The cockpit view and the rope concern only the player at this machine; remote players change
    // nothing here.
    if (!player || player->getIsRemote())
        return;
    IObject* holder = pcoTemplate()->getShowPCOCockpit() ? getRootParent(this) : static_cast<IObject*>(this);
    if (ILodObject* cockpit =
            findChildOfLodSelectorCID(holder, CID_LodObjectTemplate, CID_DistCompareLodSelector,
                                      CID_PlayerControlObjectTemplate))
        if (ILodSelector* selector = cockpit->getLodSelector())
            selector->setLodSelectorCompareValue(inside ? 1.0f : 0.0f);
    if (!rope)
        return;
    // Each link learns whether the local player sits here and is deactivated on entering; leaving
    // does not activate it again.
    if (auto* winch = dynamic_cast<Winch*>(static_cast<IObject*>(getWinch()))) {
        for (WireLink* link : winch->m_links) {
            if (!link)
                continue;
            link->setInLocalPCO(inside);
            if (inside)
                link->deactivate();
        }
    }
}

// The first argument of updateFlags() sets bits and the second clears them, so the sonar part is
// updated only while the position is in use.
void PlayerControlObject::setSonarUpdated(bool on)
{
    const unsigned int update = OF_HAS_UPDATE;
    if (IObject* sonar = internalFindFirstChildOfCID(getChild(), kSonarClass, CID_PlayerControlObjectTemplate))
        sonar->updateFlags(on ? update : 0u, on ? 0u : update);
}

void PlayerControlObject::setSpawnPointsEnabled(bool on)
{
    qz::ISpawnPointManagerFace* manager = qz::getSpawnPointManagerFace();
    if (!manager)
        return;
    for (IObject* point : m_spawnPoints)
        if (auto* spawnPoint = dynamic_cast<ISpawnPoint*>(point))
            manager->setSpawnPointEnabled(spawnPoint, on);
}

void PlayerControlObject::resetFloatingParts()
{
    // A submarine's floats surface when its position is left: no dive offset
    // stays on the part or on the node that the physics reads.
    for (IObject* child = getChild(); child; child = child->m_nextSibling) {
        if (classOf(child) != kFloatingBundleClass)
            continue;
        if (auto* part = dynamic_cast<FloatingBundle*>(child)) {
            part->m_diveOffset = 0.0f;
            if (PhysicsFloatingBundle* node = part->floatNode())
                node->m_diveOffset = 0.0f;
        }
    }
}

// Only an unassigned position takes a number, so an id from the template cannot be overwritten.
void PlayerControlObject::setPcoId(int id)
{
    if (m_pcoId == -1)
        m_pcoId = id;
}

// The index is stored even without cameras or a player. A single camera is chosen whatever the
// index; with several, an index out of range leaves the player's camera as it is.
void PlayerControlObject::setCurrentCamera(int index)
{
    m_currentCamera = index;
    if (m_cameras.empty() || !m_occupyingPlayer)
        return;
    if (m_cameras.size() == 1)
        m_occupyingPlayer->setCamera(m_cameras.front());
    if (index >= 0 && static_cast<std::size_t>(index) < m_cameras.size())
        m_occupyingPlayer->setCamera(*std::next(m_cameras.begin(), index));
}

void PlayerControlObject::nextCamera()
{
    // Wraps around: with three cameras 2 is followed by 0. An index below -1 also leads to 0.
    int next = m_currentCamera + 1;
    if (next < 0 || static_cast<std::size_t>(next) >= m_cameras.size())
        next = 0;
    setCurrentCamera(next);
}

ICameraObject* PlayerControlObject::getActiveCamera()
{
    if (m_cameras.empty())
        return nullptr;
    if (m_cameras.size() == 1)
        return m_cameras.front();
    if (m_currentCamera < 0 || static_cast<std::size_t>(m_currentCamera) >= m_cameras.size())
        return nullptr;
    return *std::next(m_cameras.begin(), m_currentCamera);
}

// Copies the template's list again on each call, so changes made through the returned reference
// last only until the next one.
std::vector<int>& PlayerControlObject::getPcoPosId()
{
    m_pcoPosIds = pcoTemplate()->getPcoPosIds();
    return m_pcoPosIds;
}

// For these vehicle types a player is sent to the root position while it is free; otherwise the
// position answers with itself.
IPlayerControlObject* PlayerControlObject::getPreferredPco()
{
    switch (pcoTemplate()->getVehicleType()) {
    case 0:  // heavy tank
    case 1:  // light tank
    case 17: // armoured car
    case 18: // tank hunter
        if (IPlayerControlObject* root = controlAtOrAbove(getRootParent(this)))
            if (root != this && !root->isOccupied())
                return root;
        break;
    default:
        break;
    }
    return this;
}

IObject* PlayerControlObject::getWeapon(int index)
{
    if (index < 0 || index >= getNWeapons())
        return nullptr;
    return m_weapons[static_cast<std::size_t>(index)];
}

bool PlayerControlObject::getArtPos()
{
    return pcoTemplate()->getArtPos() && !(m_flags & (kBelowTerrainFlag | kOutsideWorldFlag));
}

// Counts the claims, so the team outlasts the first of several occupants to leave. With two
// aboard, one exit takes the count from 2 to 1 and the team stays; the second takes it to 0 and
// may clear it.
void PlayerControlObject::setTeam(int team)
{
    ++m_teamClaims;
    m_team = team;
}

void PlayerControlObject::clearTeam(bool keep)
{
    // A release without a claim has nothing to give back.
    if (m_teamClaims <= 0)
        return;
    if (--m_teamClaims == 0 && !keep && !pcoTemplate()->getDontClearTeamOnExit())
        m_team = 0;
}

void PlayerControlObject::addPlayerInputObject(IObject* object)
{
    if (std::find(m_inputObjects.begin(), m_inputObjects.end(), object) == m_inputObjects.end())
        m_inputObjects.push_back(object);
}

void PlayerControlObject::removePlayerInputObject(IObject* object)
{
    auto it = std::find(m_inputObjects.begin(), m_inputObjects.end(), object);
    if (it != m_inputObjects.end())
        m_inputObjects.erase(it);
}

IBase* PlayerControlObject::getSeat()
{
    return internalFindFirstChildOfCID(getChild(), CID_SeatObjectTemplate, CID_PlayerControlObjectTemplate);
}

IBase* PlayerControlObject::getWinch()
{
    return internalFindFirstChildOfCID(getChild(), kWinchClass, CID_PlayerControlObjectTemplate);
}

IBase* PlayerControlObject::getMusicPlayer()
{
    return internalFindFirstChildOfCID(getChild(), kMusicPlayerClass, 0);
}

IBase* PlayerControlObject::getHook()
{
    return internalFindFirstChildOfCID(getChild(), kHookClass, 0);
}

void PlayerControlObject::setParentCameraToTrackObject(IObject* object)
{
    // The template keeps the object only while it allows one.
    const_cast<PlayerControlObjectTemplate*>(pcoTemplate())->setParentCameraToTrackObject(object);
}

float PlayerControlObject::getSubmarineCurrentDepth() const
{
    return m_physicsNode ? m_physicsNode->getUnderWater() : 0.0f;
}

void PlayerControlObject::getSubmarinePeriscopeDepth(float& periscope, float& oxygen) const
{
    const float* data = pcoTemplate()->getSubmarineData();
    periscope = data[3];
    oxygen = data[4];
}

bool PCOPredicator::predicate(IObject* object)
{
    // Drops objects of the vehicle itself and soldiers. What is left must have every bit of the
    // mask, not just one of them.
    if (!object || getRootParent(object) == m_root || classOf(object) == CID_QZSoldierTemplate)
        return false;
    return (object->m_flags & m_mask) == m_mask;
}

// Works through the whole subtree, so parts attached to the soldier change with it.
// reenablePhysicsOnSoldier() must later undo both settings.
void disablePhysicsOnSoldier(IObject* object)
{
    if (!object)
        return;
    if (object->m_physicsNode)
        object->m_physicsNode->setHasSeparatePhysicsUpdate(true);
    if (object->m_responsePhysics)
        object->m_responsePhysics->addToCollisionGroup(kSeatedCollisionGroup);
    for (IObject* child = object->getChild(); child; child = child->m_nextSibling)
        disablePhysicsOnSoldier(child);
}

void reenablePhysicsOnSoldier(IObject* object)
{
    if (!object)
        return;
    if (object->m_physicsNode) {
        object->m_physicsNode->setHasSeparatePhysicsUpdate(false);
        // Wakes the node as well, so a body that went to sleep while seated is simulated again
        // after the exit.
        object->m_physicsNode->setIsAwake();
    }
    if (object->m_responsePhysics)
        object->m_responsePhysics->removeFromCollisionGroup(kSeatedCollisionGroup);
    for (IObject* child = object->getChild(); child; child = child->m_nextSibling)
        reenablePhysicsOnSoldier(child);
}

// Covers the object, its later siblings and everything below them, so soldiers in nested positions
// are reached too. Each is hit at its own position.
void damageAllAttachedSoldiers(IObject* object, float damage)
{
    qz::IGameServer* server = serverGame();
    if (!server)
        return;
    for (; object; object = object->m_nextSibling) {
        if (classOf(object) == CID_QZSoldierTemplate)
            server->giveDamage(object, damage, -1, -1, -1, object->getAbsolutePosition(), -1, false, true);
        damageAllAttachedSoldiers(object->getChild(), damage);
    }
}

// Gives every position in the tree a number. Ids from the templates stay; the others take the
// lowest free ones in level order. With 0 and 2 taken, two unassigned positions get 1 and 3. If
// two templates share an id, both keep it and the map holds the first.
void postInitPcoId(IObject* root)
{
    if (!root)
        return;
    std::map<int, IPlayerControlObject*> taken;
    std::vector<IPlayerControlObject*> unassigned;
    std::deque<IObject*> work{root};
    while (!work.empty()) {
        IObject* object = work.front();
        work.pop_front();
        if (IPlayerControlObject* pco = controlFace(object)) {
            if (pco->getPcoId() != -1)
                taken.emplace(pco->getPcoId(), pco);
            else
                unassigned.push_back(pco);
        }
        for (IObject* child = object->getChild(); child; child = child->m_nextSibling)
            work.push_back(child);
    }
    std::size_t next = 0;
    for (int id = 0; next < unassigned.size(); ++id) {
        if (taken.count(id))
            continue;
        unassigned[next]->setPcoId(id);
        taken.emplace(id, unassigned[next]);
        ++next;
    }
}

void findSpawnPoints(IObject* root, std::vector<IObject*>& out)
{
    std::deque<IObject*> work;
    if (root)
        work.push_back(root);
    while (!work.empty()) {
        IObject* object = work.front();
        work.pop_front();
        if (classOf(object) == kQZSpawnPointClass)
            out.push_back(object);
        for (IObject* child = object->getChild(); child; child = child->m_nextSibling)
            work.push_back(child);
    }
}

// Collects the input parts that belong to one position. An input part passed in itself yields just
// that part. Below any other object, parts found are searched further, so a camera on a rotating
// bundle is found, but nested positions are not entered.
void findPlayerInputObjects(IObject* object, std::vector<IObject*>& out)
{
    if (!object)
        return;
    if (isInputPart(classOf(object))) {
        out.push_back(object);
        return;
    }
    std::deque<IObject*> work{object};
    while (!work.empty()) {
        IObject* current = work.front();
        work.pop_front();
        for (IObject* child = current->getChild(); child; child = child->m_nextSibling) {
            if (isInputPart(classOf(child))) {
                out.push_back(child);
                work.push_back(child);
            } else if (!controlFace(child)) {
                work.push_back(child);
            }
        }
    }
}

void collectWeapons(IPlayerControlObject* pco)
{
    if (!pco)
        return;
    // Emptied first, so a repeated call does not list the same weapon twice.
    pco->clearWeapons();
    auto* object = dynamic_cast<IObject*>(pco);
    if (!object)
        return;
    for (IObject* child = object->getChild(); child; child = child->m_nextSibling)
        internalCollect(pco, child);
}

// Stops at a weapon, whose own children are not searched, and at a nested position, which collects
// its weapons in its own init().
void internalCollect(IPlayerControlObject* pco, IObject* object)
{
    switch (classOf(object)) {
    case CID_FireArmsTemplate:
    case CID_HandFireArmsTemplate:
    case CID_FireArmsBundleTemplate:
        pco->addWeapon(object);
        return;
    default:
        break;
    }
    if (controlFace(object))
        return;
    for (IObject* child = object->getChild(); child; child = child->m_nextSibling)
        internalCollect(pco, child);
}

} // namespace vorn::mox2::world

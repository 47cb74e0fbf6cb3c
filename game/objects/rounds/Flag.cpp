/*
 * Runs a team flag that can be carried off, dropped and brought back. While it is away from its
 * base and not carried, each update counts down to its return, sends it home when a living player
 * of its own team is near, or else offers it to the nearest enemy. Pickup and drop update the
 * carrier's has-flag mark and the scores along with the flag. A drop by a living carrier counts as
 * a capture; after a dead one's drop the flag stays out with its timer running.
 */
#include "game/objects/rounds/Flag.h"

#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/faces/ITerrain.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerManager.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"

namespace vorn::mox2::world {

namespace {

constexpr int kCustomCombatPlayMode = 5;
constexpr float kDroppedFlagHeight = 1.5f;

// These numbers go to handleScore as they are; the control point passes the same 0 and 2 for
// capture and defence.
enum ScoreKind { kCapture = 0, kAttack = 1, kDefence = 2 };

void score(IPlayer* player, int kind)
{
    if (qz::game && player)
        qz::game->handleScore(player->getId(), kind, -1);
}

} // namespace

FlagTemplate::FlagTemplate()
{
    setItemIndex(kFlagSlot);
}

// The fallback goes to BundleTemplate, so the item id has to be answered here.
void* FlagTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_FlagTemplate || classId == CID_ItemTemplate)
        return this;
    return BundleTemplate::queryImplementation(classId);
}

IObject* FlagTemplate::createObject() const
{
    return new Flag(this);
}

// The team has to be set before children are added, since in custom combat it picks the child's
// name.
void FlagTemplate::addTemplate(const std::string& name)
{
    std::string child = name;
    if (qz::game && static_cast<int>(qz::game->getGamePlayMode()) == kCustomCombatPlayMode) {
        if (getTeam() == 1)
            child = "AnimatedBlueTeamFlag";
        else if (getTeam() == 2)
            child = "AnimatedRedTeamFlag";
    }
    BundleTemplate::addTemplate(child);
}

Flag::Flag(const FlagTemplate* t) : Item(t), m_reSpawnTimer(t->getTimeToReSpawn())
{
    updateFlags(OF_HAS_UPDATE | OF_DYNAMIC, 0);
}

Flag::~Flag()
{
    if (objectManager)
        objectManager->removeFlag(this);
}

void Flag::init()
{
    SimpleObject::init();
    if (objectManager)
        objectManager->addFlag(this);
}

void Flag::reSpawn()
{
    if (m_flagBase)
        m_flagBase->reSpawnFlag();
    m_reSpawnTimer = flagTemplate()->getTimeToReSpawn();
    Item::enable();
}

// Only players whose body is a soldier count, so one sitting in a vehicle does not. Distances are
// compared squared, starting from the squared radius: with radius 3, a player exactly 3 away is
// out, as 9 < 9 fails. Null when nobody is near enough.
IPlayer* Flag::nearestPlayer(bool ownTeam) const
{
    if (!playerManager)
        return nullptr;
    const float radius = flagTemplate()->getRadius();
    const Vec3& position = getAbsolutePosition();
    IPlayer* nearest = nullptr;
    float nearestDistance = radius * radius;
    for (IPlayer* player : playerManager->getPlayers()) {
        qz::QZPlayer* record = qz::getQZPlayer(player);
        if (!record || !record->isAlive() || (record->getTeam() == getTeam()) != ownTeam)
            continue;
        IObject* body = player->getVehicle();
        if (!body || !body->m_template || body->m_template->getClassID() != CID_QZSoldierTemplate)
            continue;
        const Vec3 offset = body->getAbsolutePosition() - position;
        const float distance = offset.dot(offset);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = player;
        }
    }
    return nearest;
}

void Flag::handleUpdate(float dt, unsigned int frameFlags)
{
    if (frameFlags & 0x4)
        return;
    if (!m_flagBase || m_flagBase->isFlagAtHome())
        return;
    // The timer is refilled while the flag is carried, so the full time runs from each drop,
    // however long it was held.
    if (m_parent) {
        m_reSpawnTimer = flagTemplate()->getTimeToReSpawn();
        return;
    }
    m_reSpawnTimer -= dt;
    if (m_reSpawnTimer < 0.0f) {
        reSpawn();
        return;
    }
    // The flag's own team is tried first: with both sides in reach, the flag goes home rather than
    // to the enemy.
    if (IPlayer* mate = nearestPlayer(true)) {
        reSpawn();
        score(mate, kDefence);
        return;
    }
    if (IPlayer* enemy = nearestPlayer(false); enemy && qz::game)
        qz::game->handlePickup(this, enemy, enemy->getVehicle(), true);
}

bool Flag::handlePickup(IPlayer* player, IObject* container)
{
    qz::QZPlayer* record = qz::getQZPlayer(player);
    if (!record || !record->isAlive())
        return false;
    const bool taken = Item::handlePickup(player, container);
    // Clearing the at-home mark is what lets handleUpdate get past its early return for this flag.
    if (m_flagBase)
        m_flagBase->setFlagAtHome(false);
    record->setHasFlag(true);
    score(player, kAttack);
    return taken;
}

bool Flag::handleDrop(IPlayer* player, IObject* container)
{
    const bool released = Item::handleDrop(player, container);
    qz::QZPlayer* record = qz::getQZPlayer(player);
    if (record)
        record->setHasFlag(false);
    Item::enable();
    if (record && record->isAlive()) {
        score(player, kCapture);
        reSpawn();
        return released;
    }
    // The carrier died: the flag stands upright on the slope where he was.
    IObject* body = player ? player->getVehicle() : nullptr;
    // Without a body there is no place to take, so the transformation is left as Item::handleDrop
    // and enable left it.
    if (!body)
        return released;
    Mat4 m = body->getAbsoluteTransformation();
    if (geom::terrainBase) {
        Vec3 position = m.getPosition();
        Vec3 normal;
        const float height = geom::terrainBase->getHeightAndNormal(position.x, position.z, normal);
        m.setRow(1, normal);
        position.y = height + kDroppedFlagHeight;
        m.setPosition(position);
        // Row 0 is still the carrier's here, so the flag keeps roughly his heading. The two cross
        // products make the other rows perpendicular to the normal: on flat ground with row 0 at
        // (1, 0, 0), side is (0, 0, 1) and row 0 comes out unchanged.
        const Vec3 side = m.getRow(0).cross(normal);
        m.setRow(2, side);
        m.setRow(0, normal.cross(side));
    }
    setAbsoluteTransformation(m);
    return released;
}

} // namespace vorn::mox2::world

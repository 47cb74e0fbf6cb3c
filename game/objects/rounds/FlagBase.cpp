/*
 * Runs the home side of a flag: creates the flag on the server, hands it to enemies and takes in
 * flags its own team brings back. Each update looks the flag up by id, creates it when the lookup
 * fails, and goes on to deliveries and pickups only while the flag is marked home. Pickups and
 * drops go through the game object rather than straight to the flag. The home mark is shared with
 * the flag through IFlagHome, so the flag's own code can end or restore that state between
 * updates.
 */
#include "game/objects/rounds/FlagBase.h"

#include "core/classes/KeptCast.h"
#include "core/math/MathUtils.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/objects/ObjectServices.h"
#include "game/objects/items/IItemObject.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"

namespace vorn::mox2::world {

namespace {

// Compares the exact class id, so a player whose current vehicle is anything but a soldier fails.
// A null object fails too, so callers pass getVehicle() unchecked.
bool isSoldier(const IObject* object)
{
    return object && object->m_template && object->m_template->getClassID() == CID_QZSoldierTemplate;
}

float distanceSquared(const IObject* a, const IObject* b)
{
    const Vec3 offset = a->getAbsolutePosition() - b->getAbsolutePosition();
    return offset.dot(offset);
}

// Takes a squared distance, so no root is needed. The edge is outside: at distance 3 with radius
// 3, 9 < 9 fails. A radius of zero, the template's default, lets nobody in.
bool strictlyWithin(float distanceSquared, float radius)
{
    return radius > 0.0f && distanceSquared < radius * radius;
}

} // namespace

void* FlagBaseTemplate::queryImplementation(unsigned int classId)
{
    if (classId == CID_FlagBaseTemplate || classId == CID_SimpleObjectTemplate || classId == CID_ObjectTemplate)
        return this;
    return nullptr;
}

IObject* FlagBaseTemplate::createObject() const
{
    return new FlagBase(this);
}

bool FlagBaseTemplate::preCache() const
{
    if (!SimpleObjectTemplate::preCache())
        return false;
    // An unknown flag template name does not fail the preload; createFlag() meets the same null
    // later and simply makes no flag.
    if (objectTemplateManager)
        if (IObjectTemplate* flag = objectTemplateManager->getTemplate(m_flagTemplate))
            flag->preCache();
    return true;
}

FlagBase::FlagBase(const FlagBaseTemplate* t) : SimpleObject(t), m_baseTemplate(t)
{
    updateFlags(OF_HAS_UPDATE, 0);
}

FlagBase::~FlagBase()
{
    // The flag outliving its base must not call back into it.
    if (auto* flag = dynamic_cast<Flag*>(getFlag()); flag && flag->getFlagBase() == this)
        flag->setFlagBase(nullptr);
}

IObject* FlagBase::getFlag() const
{
    // The -1 test must precede the cast below, which would turn -1 into a valid looking unsigned
    // key.
    if (m_flagId == -1 || !objectManager)
        return nullptr;
    const ObjectIdMap& objects = objectManager->getAllRegisteredObjects();
    auto it = objects.find(static_cast<std::uint32_t>(m_flagId));
    return it == objects.end() ? nullptr : it->second;
}

void FlagBase::handleUpdate(float, unsigned int frameFlags)
{
    if (frameFlags & 0x4)
        return;
    IObject* flag = getFlag();
    // A failed creation leaves the flag missing, so it is tried again on the next working update.
    // The same path replaces a flag that was destroyed.
    if (!flag) {
        createFlag();
        flag = getFlag();
    }
    // While its own flag is away, a base neither accepts captured flags nor hands anything out.
    if (!m_flagAtBase)
        return;
    deliverFlags();
    if (flag)
        handOutFlag(flag);
}

void FlagBase::createFlag()
{
    if (!qz::game || !qz::game->queryInterface(qz::IID_IGameServer) || !objectTemplateManager)
        return;
    const IObjectTemplate* flagTemplate = objectTemplateManager->getTemplate(m_baseTemplate->getFlagTemplate());
    if (!flagTemplate)
        return;
    IObject* flag = qz::game->spawnObject(flagTemplate, getAbsolutePosition() + m_baseTemplate->getFlagOffset(),
                                          m_baseTemplate->getFlagRotation());
    if (!flag)
        return;
    // The id is stored before the cast, so a spawned object that is no Flag still counts as made
    // and is not spawned again each update.
    m_flagId = static_cast<int>(flag->m_id);
    if (auto* item = mox2::keptCast<Flag>(flag)) {
        item->setFlagBase(this);
        item->setTeam(m_baseTemplate->getTeam());
    }
}

// Every carrier in reach is served in the same update. The drop call does the rest; nothing is
// scored here.
void FlagBase::deliverFlags()
{
    if (!playerManager || !qz::game)
        return;
    const int team = m_baseTemplate->getTeam();
    for (IPlayer* player : playerManager->getPlayers()) {
        qz::QZPlayer* record = qz::getQZPlayer(player);
        if (!record || record->getTeam() != team || !record->getHasFlag())
            continue;
        IObject* soldier = player->getVehicle();
        if (!isSoldier(soldier) || !strictlyWithin(distanceSquared(soldier, this), m_baseTemplate->getRadius()))
            continue;
        auto* items = static_cast<IItemContainerObject*>(soldier->queryInterface(IID_IItemContainerObject));
        // The player's record saying he has a flag is not enough: the slot itself may be empty, or
        // the soldier may have no item container.
        if (IObject* carried = items ? items->getItem(kFlagSlot) : nullptr)
            qz::game->handleDrop(carried, player, soldier, true);
    }
}

// Picks one taker first and calls the pickup after the loop. With radius 5 and enemies at
// distances 3 and 2, 9 and then 4 pass the limit of 25 and the second wins; on a tie the earlier
// player stays.
void FlagBase::handOutFlag(IObject* flag)
{
    if (!playerManager || !qz::game)
        return;
    const int team = m_baseTemplate->getTeam();
    IPlayer* nearest = nullptr;
    float nearestDistance = 0.0f;
    for (IPlayer* player : playerManager->getPlayers()) {
        qz::QZPlayer* record = qz::getQZPlayer(player);
        if (!record || record->getTeam() == team)
            continue;
        IObject* soldier = player->getVehicle();
        if (!isSoldier(soldier))
            continue;
        const float distance = distanceSquared(soldier, this);
        if (strictlyWithin(distance, m_baseTemplate->getRadius()) && (!nearest || distance < nearestDistance)) {
            nearest = player;
            nearestDistance = distance;
        }
    }
    if (nearest)
        qz::game->handlePickup(flag, nearest, nearest->getVehicle(), true);
}

void FlagBase::reSpawnFlag()
{
    // Marked home even when no flag exists at the moment.
    m_flagAtBase = true;
    if (IObject* flag = getFlag())
        placeFlagHome(flag);
}

void FlagBase::setAbsolutePosition(const Vec3& position)
{
    SimpleObject::setAbsolutePosition(position);
    // A flag that is carried or lying in the field must not jump when its base moves.
    if (!m_flagAtBase)
        return;
    if (IObject* flag = getFlag())
        placeFlagHome(flag);
}

// The world position is set first and then read back in the frame that will be written, relative
// to the parent or absolute, so resetting the matrix loses only the old rotation. For an attached
// flag the angles are therefore relative to its parent.
void FlagBase::placeFlagHome(IObject* flag)
{
    flag->setAbsolutePosition(getAbsolutePosition() + m_baseTemplate->getFlagOffset());
    const bool attached = flag->m_parent != nullptr;
    Mat4 m = attached ? flag->getRelativeTransformation() : flag->getAbsoluteTransformation();
    const Vec3 position = m.getPosition();
    m.setIdentity();
    m.setPosition(position);
    const Vec3& rotation = m_baseTemplate->getFlagRotation();
    // The order matters: each turn uses a row of the matrix as the earlier turns left it. Angles
    // of (90, 0, 0) turn only about row 1, which is still (0, 1, 0) at that point.
    rotateAboutLine(m, m.getRow(1), rotation.x);
    rotateAboutLine(m, m.getRow(0), rotation.y);
    rotateAboutLine(m, m.getRow(2), rotation.z);
    if (attached)
        flag->setRelativeTransformation(m);
    else
        flag->setAbsoluteTransformation(m);
}

} // namespace vorn::mox2::world

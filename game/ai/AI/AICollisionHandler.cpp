/*
 * Tells AI bots about gunfire and records how their own shots fare. An event is traced back to its
 * shooter; if that is an active bot it receives firing events and has its fired or hit counts
 * updated, while bots near the shooter or the line of fire are informed through tellBot.
 * Separately, m_entries keeps one followed projectile per bot id: addBotProjectile fills the slot
 * on firing, updateBotProjectiles advances it, and the botProjectile getters read it back. The
 * slots hold plain pointers, so removeBotProjectile must be given a followed projectile before
 * that object is destroyed.
 */
#include "game/ai/AI/AICollisionHandler.h"

#include <algorithm>
#include <cmath>

#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/objects/WorldUtils.h"
#include "engine/world/physics/PhysicsIds.h"
#include "game/ai/AI/AIModule.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/geometry/Geometry.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/botfaces/BotFiring.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AITemplateManagers.h"
#include "game/ai/AIKnowledge/FireObject.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/objects/services/QZPlayer.h"
#include "game/objects/weapons/Projectile.h"
#include "game/objects/weapons/ProjectileTemplate.h"

namespace vorn::qz::ai {

using mox2::Vec3;
namespace world = mox2::world;

namespace {

// Horizontal distance from the line of fire below which a bot notices a passing shot or an impact.
constexpr float kLineOfFire = 8.0f;
// Full three-dimensional distance from the shooter below which a bot notices the firing itself.
constexpr float kNearShooter = 10.0f;

// An id of -1 stands for no player and is not looked up.
world::IPlayer* playerOf(int playerId)
{
    return playerId == -1 || !world::playerManager ? nullptr : world::playerManager->getPlayerFromId(playerId);
}

// The cast gives null when the object carries no AI object or one of another kind, so callers need
// a single null test.
AIObject* aiOf(world::IObject* object)
{
    return object ? dynamic_cast<AIObject*>(object->m_aiObject) : nullptr;
}

// The AI object of the object's root.
AIObject* rootAIOf(world::IObject* object)
{
    return object ? aiOf(world::getRootParent(object)) : nullptr;
}

// Goes through the root of the player's vehicle, so a player in a part attached to something
// larger resolves to the AI object of the whole.
AIObject* controlledAIOf(world::IPlayer* player)
{
    return player ? rootAIOf(player->getVehicle()) : nullptr;
}

// Folds a missing bot and a deactivated one into null, which lets callers treat both alike.
Bot* activeBot(Bot* bot)
{
    return bot && !bot->isDeactivated() ? bot : nullptr;
}

// Null also when the player is not driven by a bot, which is how the handlers tell human shooters
// apart.
Bot* activeBotOfPlayer(int playerId)
{
    IBotManager* bots = IBotManager::instance;
    return bots && playerId != -1 ? activeBot(bots->getBotFromPlayerId(playerId)) : nullptr;
}

// The bot must not be null; the record may be, when the bot's handle no longer resolves.
Information* equipmentOf(Bot* bot)
{
    return resolveInformation(bot->getCurrentEquipment());
}

// The world object behind a bot's equipment record, null without one.
world::IObject* equipmentObject(Information* record)
{
    return record && record->m_object ? record->m_object->getObject() : nullptr;
}

float gameTime()
{
    return IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f;
}

// Asks the template by class id, so the static cast is reached with either null or a projectile
// template.
const world::ProjectileTemplate* projectileTemplate(world::IObject* object)
{
    auto* t = object ? const_cast<world::IObjectTemplate*>(object->m_template) : nullptr;
    return t ? static_cast<const world::ProjectileTemplate*>(t->queryImplementation(world::CID_ProjectileTemplate))
             : nullptr;
}

// Both the template and the object itself have to be projectiles; anything else gives null and the
// handlers ignore it.
world::Projectile* asProjectile(world::IObject* object)
{
    return projectileTemplate(object) ? dynamic_cast<world::Projectile*>(object) : nullptr;
}

// A player without a game record has team -1, so two such players compare as being on the same
// team.
int teamOf(world::IPlayer* player)
{
    QZPlayer* record = getQZPlayer(player);
    return record ? record->getTeam() : -1;
}

// The bot's side learns that the shooter fired; without a record on the
// shooter the bot is not told.
void tellBot(Bot* bot, AIObject* shooterAI, AIHandle handle, const Vec3& from, const Vec3& to, bool hit,
             float weight, bool grenade)
{
    // The record is what the bot's own side knows of the shooter, not the shooter's own data.
    Information* record = resolveInformation(static_cast<std::uint32_t>(shooterAI->getInformation(bot->getSide())));
    if (!record)
        return;
    const float now = gameTime();
    // The sighting is refreshed before the unit check, so the record counts as up to date even if
    // no fire event follows.
    record->setTime(now);
    auto* unit = dynamic_cast<IPIUnit*>(record->getPlugIn(IPTUnit));
    if (!unit)
        return;
    // Hit tells a direct hit from a near one, and weight is 1, 3 or 4 depending on the caller. The
    // pointer is not kept here after the bot has been given it.
    auto* fire = new FireObject(from, to, unit->m_battleStrengths.data(), hit, now, weight, grenade);
    bot->event_projectile(fire, handle);
}

} // namespace

AICollisionHandler::AICollisionHandler()
{
    const int max = IAISettings::instance ? IAISettings::instance->getMaxNBots() : 0;
    // The maximum is clamped before the cast, since -1 as a size would ask for an enormous vector.
    // The slots are not resized later, so the settings must hold the limit before this object is
    // made.
    m_entries.resize(static_cast<std::size_t>(std::max(max, 0)));
}

// Bot ids index the slots directly: with 4 slots, ids 0 to 3 are valid and -1 or 4 give null.
AICollisionHandler::Entry* AICollisionHandler::entry(int botId)
{
    return botId >= 0 && botId < slots() ? &m_entries[static_cast<std::size_t>(botId)] : nullptr;
}

// Works in x and z and ignores height. For a = (0, 0), b = (10, 0) and p = (3, 4) both dot
// products are positive, and the last line gives |3 * 0 - 4 * 10| / 10 = 4. For p = (-3, 4) the
// first dot product is -30, so the result is the distance to a, which is 5.
float AICollisionHandler::distanceXZToSegment(const Vec3& p, const Vec3& a, const Vec3& b)
{
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float ax = p.x - a.x, az = p.z - a.z;
    const float bx = b.x - p.x, bz = b.z - p.z;
    // A negative projection means p lies behind a, so a is the nearest point.
    if (ax * dx + az * dz < 0.0f)
        return std::sqrt(ax * ax + az * az);
    // The same test from the other end: p lies beyond b.
    if (bx * dx + bz * dz < 0.0f)
        return std::sqrt(bx * bx + bz * bz);
    // With a equal to b both projections are 0 and neither return above is taken; the division
    // below would then be 0 by 0.
    const float len = std::sqrt(dx * dx + dz * dz);
    // A segment without length is its end point.
    if (len == 0.0f)
        return std::sqrt(ax * ax + az * az);
    // The cross product is the area spanned by the segment and the vector from a to p; divided by
    // the length it leaves the perpendicular distance.
    return std::fabs(ax * dz - az * dx) / len;
}

// Handles the bot that was hit first, then the shooting bot, then the bystanders. Nothing happens
// unless the shooter controls something with an AI object.
void AICollisionHandler::handleCollision(world::IObject* a, world::IObject* other, const Vec3& position)
{
    world::Projectile* projectile = asProjectile(a);
    if (!projectile)
        return;
    world::IPlayer* shooter = playerOf(projectile->getShooterId());
    AIObject* shooterAI = controlledAIOf(shooter);
    if (!shooterAI)
        return;
    // Without a struck object there is no target to credit, so the shot matters to bystanders
    // alone and nobody is excluded.
    if (!other) {
        handleIndirectProjectileHit(shooter, shooterAI, projectile, -1);
        return;
    }

    AIObject* targetAI = rootAIOf(other);
    Bot* shootingBot = activeBotOfPlayer(shooter->getId());
    int excluded = -1;
    IBotManager* bots = IBotManager::instance;
    // The condition groups as (targetAI && bots) ? activeBot(...) : nullptr, so the lookup is
    // skipped when either is missing.
    if (Bot* target = targetAI && bots ? activeBot(bots->getBot(targetAI)) : nullptr) {
        // This handle is the target side's knowledge of the shooter; the one further down is the
        // reverse, the shooting side's knowledge of the target. The two must not be swapped.
        const auto handle = static_cast<AIHandle>(shooterAI->getInformation(target->getSide()));
        // The shooter's vehicle can be used unchecked because controlledAIOf found an AI object
        // through it.
        tellBot(target, shooterAI, handle, shooter->getVehicle()->getAbsolutePosition(),
                projectile->getAbsolutePosition(), true, 1.0f, false);
        // The target has now been told of a direct hit; excluding it keeps the bystander pass from
        // reporting the same shot again as a near one.
        excluded = target->getPlayerId();
    }
    if (shootingBot) {
        if (targetAI) {
            const auto handle = static_cast<AIHandle>(targetAI->getInformation(shootingBot->getSide()));
            if (Bot::SpottedObject* spotted = shootingBot->getSpottedObjectFromHandle(handle))
                ++spotted->hitCount;
        }
        // Sent for any struck object, including one without an AI object, for which no hit is
        // counted.
        shootingBot->event_shotHit(static_cast<int>(projectile->m_id), other, position);
    }
    handleIndirectProjectileHit(shooter, shooterAI, projectile, excluded);
}

void AICollisionHandler::handleIndirectProjectileHit(world::IPlayer* shooter, IAIObject* shooterAI,
                                                     world::Projectile* projectile, int excludedPlayer)
{
    if (!projectile)
        return;
    // The impact point is where the projectile is now, so this has to run while it still exists.
    // Damage type 1 sets the indirect flag, which raises the weight for bystanders.
    const world::ProjectileTemplate* t = projectileTemplate(projectile);
    handleIndirectProjectileHit(shooter, shooterAI, projectile->getAbsolutePosition(), excludedPlayer,
                                t && t->getDamageType() == 1);
}

// Walks all bots and tells those close to the segment from shooter to impact. There is no team
// test here, unlike in handleProjectileFire, so bots on the shooter's own team are told too.
void AICollisionHandler::handleIndirectProjectileHit(world::IPlayer* shooter, IAIObject* shooterAIFace,
                                                     const Vec3& impact, int excludedPlayer, bool indirect)
{
    auto* shooterAI = dynamic_cast<AIObject*>(shooterAIFace);
    IBotManager* bots = IBotManager::instance;
    if (!shooter || !shooterAI || !bots)
        return;
    const int shooterId = shooter->getId();
    const Vec3 from = shooterAI->getPosition();
    const unsigned count = bots->getBotCount();
    for (unsigned i = 0; i < count; ++i) {
        Bot* bot = bots->getBot(i);
        if (!bot)
            continue;
        const int playerId = bot->getPlayerId();
        // The shooter, the bot already told of a direct hit, and bots without a player or switched
        // off are passed over.
        if (playerId == shooterId || playerId == excludedPlayer || playerId == -1 || bot->isDeactivated())
            continue;
        world::IObject* object = equipmentObject(equipmentOf(bot));
        if (!object)
            continue;
        // For a shot from (0, 0) to (100, 0) in x and z, a bot at (50, 5) is 5 away and is told,
        // while one at (50, 9) is not. Height plays no part, so a bot far above the line counts as
        // well.
        if (distanceXZToSegment(object->getAbsolutePosition(), from, impact) < kLineOfFire)
            tellBot(bot, shooterAI, kNoHandle, from, impact, false, indirect ? 4.0f : 1.0f, indirect);
    }
}

void AICollisionHandler::handleProjectileFire(world::IObject* object)
{
    world::Projectile* projectile = asProjectile(object);
    if (!projectile)
        return;
    if (world::IPlayer* shooter = playerOf(projectile->getShooterId()))
        handleProjectileFire(projectile->getAbsolutePosition(), projectile, shooter);
}

// Serves the shooting bot first and then warns nearby bots of other teams. The projectile may be
// null; the shot then has no firing event and is not followed, but statistics and warnings still
// run.
void AICollisionHandler::handleProjectileFire(const Vec3& position, world::Projectile* projectile,
                                              world::IPlayer* shooter)
{
    AIObject* shooterAI = controlledAIOf(shooter);
    IBotManager* bots = IBotManager::instance;
    if (!shooterAI || !bots)
        return;

    if (Bot* bot = activeBotOfPlayer(shooter->getId())) {
        if (projectile) {
            bool follow = false;
            // The firing code sets follow through the reference and returns the aimed-at point,
            // which means something here just when follow is true.
            const Vec3 target = bot->firing()->event_firing(follow, static_cast<int>(projectile->m_id), position);
            if (follow)
                addBotProjectile(static_cast<int>(bot->getBotId()), projectile, target);
        }
        addWeaponStatistics(bot, projectile);
    }

    // Taken once before the loop, as the shooter's team does not change while the bots are walked.
    const int team = teamOf(shooter);
    const Vec3 from = shooterAI->getPosition();
    const unsigned count = bots->getBotCount();
    for (unsigned i = 0; i < count; ++i) {
        Bot* bot = bots->getBot(i);
        if (!bot || bot->isDeactivated())
            continue;
        // The distance first: the team asks the player list.
        world::IObject* object = equipmentObject(equipmentOf(bot));
        if (!object || (object->getAbsolutePosition() - from).length() >= kNearShooter)
            continue;
        // This also drops the shooter's own bot, which stands close by and shares its own team.
        if (teamOf(playerOf(bot->getPlayerId())) == team)
            continue;
        // A draw of 0.2 gives weight 3, and one of 0.3 or more gives weight 1. A missing main
        // object counts as 1.0 and so gives weight 1.
        const float chance = IAIMain::instance ? IAIMain::instance->getAIRandomValue() : 1.0f;
        tellBot(bot, shooterAI, kNoHandle, from, position, false, chance < 0.3f ? 3.0f : 1.0f, false);
    }
}

// Adds the strength of the active weapon to what this bot has fired at its current target.
// handleProjectileDamage later uses that sum as the ceiling for counted hits.
void AICollisionHandler::addWeaponStatistics(Bot* bot, world::Projectile*)
{
    Information* shooterRecord = equipmentOf(bot);
    if (!shooterRecord)
        return;
    // m_types is a bit mask indexed by type. At a free fire position the weapon belongs to the
    // soldier and not to the equipment, so the soldier's record replaces it.
    if ((shooterRecord->m_types >> ITFreeFirePos) & 1u) {
        world::IPlayer* player = playerOf(bot->getPlayerId());
        AIObject* soldier = player ? aiOf(player->getSoldierVehicle()) : nullptr;
        shooterRecord =
            soldier ? resolveInformation(static_cast<std::uint32_t>(soldier->getInformation(bot->getSide()))) : nullptr;
        if (!shooterRecord)
            return;
    }
    auto* armament = static_cast<IPIArmament*>(shooterRecord->getPlugIn(IPTArmament));
    // An index of 0 or more implies that armament is not null, which the next line relies on.
    const int index = armament ? armament->getActiveWeapon() : -1;
    Weapon* weapon = index >= 0 ? armament->getWeapon(index) : nullptr;
    // Weapons from index 8 on are not counted; handleProjectileDamage keeps the same limit for the
    // matching array.
    if (!weapon || !weapon->getTemplate() || index >= 8)
        return;

    AIHandle handle = bot->getFiringTarget();
    Information* target = resolveInformation(handle);
    if (!target)
        return;
    // Shots at a part are booked under its primary object. The handle has to change along with the
    // record, because the spotted object is looked up by handle.
    if (target->m_object && !target->m_object->isPrimary()) {
        AIObject* primary = target->m_object->getPrimaryObject();
        handle = primary ? static_cast<AIHandle>(primary->getInformation(bot->getSide())) : kNoHandle;
        target = resolveInformation(handle);
        if (!target)
            return;
    }
    auto* physical = static_cast<IPIPhysical*>(target->getPlugIn(IPTPhysical));
    Bot::SpottedObject* spotted = bot->getSpottedObjectFromHandle(handle);
    if (!physical || !spotted)
        return;

    const WeaponTemplate* t = weapon->getTemplate();
    // For types in the infantry to naval armour range the strengths from the target's own type up
    // to naval armour are added. With strengths 5 and 3 for the last two types, a target of the
    // former adds 8 and one of the latter adds 3. Types outside the three branches add 0.
    const int type = physical->getStrengthType();
    int sum = 0;
    if (type >= CSTInfantry && type <= CSTNavalArmour) {
        for (int k = type; k <= CSTNavalArmour; ++k)
            sum += t->getStrength(k);
    } else if (type == CSTAir) {
        sum = t->getStrength(CSTAir);
    } else if (type == CSTStructure) {
        sum = t->getStrength(CSTHeavyArmour) + t->getStrength(CSTNavalArmour) + t->getStrength(CSTStructure);
    }
    spotted->firedStrength[index] += static_cast<float>(sum);
}

void AICollisionHandler::handleProjectileTimeout(world::IObject* object)
{
    if (!object)
        return;
    const world::ProjectileTemplate* t = projectileTemplate(object);
    // Smoke depends on the template alone, so it is placed whoever threw the grenade and before
    // the shooter is looked up.
    if (t && t->getProjectileType() == world::PTSmokeGrenade)
        g_smokymanager.addSmoky(object->getAbsolutePosition());
    world::Projectile* projectile = asProjectile(object);
    if (!projectile)
        return;
    Bot* bot = activeBotOfPlayer(projectile->getShooterId());
    if (bot)
        bot->firing()->event_shotTimeOut(static_cast<int>(projectile->m_id));
}

// Counts a hit for the shooting bot by the weapon's strength from its template, not by the damage
// dealt. It needs a spotted record of the target and leaves early at the first missing link.
void AICollisionHandler::handleProjectileDamage(world::IObject* target, float, int shooterPlayerId,
                                                unsigned int weaponTemplateId, Vec3)
{
    // An all-ones template id is turned away before the list is searched.
    if (weaponTemplateId == 0xFFFFFFFFu || !world::objectTemplateManager || !WeaponTemplateManager::m_instance)
        return;
    const world::SimpleObjectTemplate* simple = nullptr;
    for (world::IObjectTemplate* t : world::objectTemplateManager->getTemplateList())
        if (t && t->getId() == weaponTemplateId) {
            // Stays null if the matching template is of another kind, and the search ends at this
            // id either way.
            simple = static_cast<const world::SimpleObjectTemplate*>(
                t->queryImplementation(world::CID_SimpleObjectTemplate));
            break;
        }
    if (!simple)
        return;
    WeaponTemplate* aiWeapon = WeaponTemplateManager::m_instance->getTemplate(simple->getAITemplate());
    if (!aiWeapon)
        return;

    world::IPlayer* shooter = playerOf(shooterPlayerId);
    // Takes the AI object of the vehicle itself here, not of its root.
    AIObject* shooterAI = shooter ? aiOf(shooter->getVehicle()) : nullptr;
    auto* armament = shooterAI ? dynamic_cast<AIObjectArmament*>(shooterAI->getPlugIn(AIOArmament)) : nullptr;
    IBotManager* bots = IBotManager::instance;
    Bot* bot = armament && bots ? activeBot(bots->getBot(shooterAI)) : nullptr;
    AIObject* targetAI = aiOf(target);
    if (!bot || !targetAI || !targetAI->getPlugIn(AIOPhysical))
        return;
    const auto handle = static_cast<AIHandle>(targetAI->getInformation(bot->getSide()));
    Bot::SpottedObject* spotted = bot->getSpottedObjectFromHandle(handle);
    Information* record = resolveInformation(handle);
    auto* physical = record ? static_cast<IPIPhysical*>(record->getPlugIn(IPTPhysical)) : nullptr;
    if (!spotted || !physical)
        return;

    // The slot comes from the weapon's activation and fire ids, since the weapon that did the
    // damage need not be the active one by now.
    const int index = AIObjectArmament::getWeaponIdFromActivationId(static_cast<int>(aiWeapon->m_weaponActivate),
                                                                    static_cast<int>(aiWeapon->m_weaponFire));
    if (index < 0 || index >= 8)
        return;
    // With 20 fired, 15 counted and a strength of 4, the candidate is 19 and is stored. The next
    // one would be 23, above 20, so the count stays at 19; it is not cut down to fit.
    const float candidate =
        static_cast<float>(aiWeapon->getStrength(physical->getStrengthType())) + spotted->hitStrength[index];
    // The damage counted never passes what was fired at the target.
    if (spotted->firedStrength[index] >= candidate)
        spotted->hitStrength[index] = candidate;
}

void AICollisionHandler::handleProjectileMiss(int shooterPlayerId, int shotId, const Vec3& position)
{
    if (Bot* bot = activeBotOfPlayer(shooterPlayerId))
        bot->event_shotMissed(shotId, position);
}

// Each bot has one slot, so a new shot replaces the one followed before.
void AICollisionHandler::addBotProjectile(int botId, world::Projectile* projectile, const Vec3& target)
{
    Entry* e = entry(botId);
    if (!e || !projectile)
        return;
    e->projectile = projectile;
    e->active = true;
    e->passed = false;
    e->target = target;
    // pre begins at the start point, so it is usable even if the first update already finds the
    // shot past the target. post keeps its old value until passed becomes true.
    e->start = e->pre = projectile->getAbsolutePosition();
    e->startToTarget = distXZSqr(e->start, target);
    e->maxHeight = e->start.y;
}

void AICollisionHandler::updateBotProjectiles()
{
    for (Entry& e : m_entries) {
        // An entry that has passed is frozen, which keeps pre and post for the bot to read later.
        if (!e.active || e.passed)
            continue;
        if (!e.projectile) {
            e.active = false;
            continue;
        }
        const Vec3 p = e.projectile->getAbsolutePosition();
        e.maxHeight = std::max(e.maxHeight, p.y);
        // Compares squared horizontal distances from the start. For a target 100 away the limit is
        // 10000: at 90 the shot has 8100 and becomes pre, at 105 it has 11025 and becomes post, so
        // the two points bracket the target's distance. Direction is not considered.
        if (distXZSqr(e.start, p) < e.startToTarget) {
            e.pre = p;
        } else {
            e.passed = true;
            e.post = p;
        }
    }
}

// Stops the following but leaves the points and the pointer, so removal by object still finds the
// entry.
void AICollisionHandler::removeBotProjectile(int botId)
{
    if (Entry* e = entry(botId))
        e->active = e->passed = false;
}

void AICollisionHandler::removeBotProjectile(world::IObject* object)
{
    if (!object)
        return;
    // Every entry that follows it: more than one bot may.
    for (Entry& e : m_entries)
        if (e.projectile && static_cast<world::IObject*>(e.projectile) == object) {
            // Cleared even for entries no longer active, so no slot keeps a pointer to an object
            // about to go.
            e.projectile = nullptr;
            e.active = e.passed = false;
        }
}

// Stops the following in all slots; the slots themselves and their last points remain.
bool AICollisionHandler::reset()
{
    for (Entry& e : m_entries)
        e.active = e.passed = false;
    return true;
}

bool AICollisionHandler::botProjectilePassedPoint(int botId)
{
    Entry* e = entry(botId);
    return e && e->passed;
}

// For an id outside the slots both outputs keep what the caller put in them.
void AICollisionHandler::botProjectilePrePostPoints(int botId, Vec3& pre, Vec3& post)
{
    if (Entry* e = entry(botId)) {
        pre = e->pre;
        post = e->post;
    }
}

Vec3 AICollisionHandler::botProjectilePrePoint(int botId)
{
    Entry* e = entry(botId);
    return e ? e->pre : Vec3();
}

// Belongs to the current shot once botProjectilePassedPoint is true; before that it may stem from
// an earlier one.
Vec3 AICollisionHandler::botProjectilePostPoint(int botId)
{
    Entry* e = entry(botId);
    return e ? e->post : Vec3();
}

Vec3 AICollisionHandler::botProjectileTargetPoint(int botId)
{
    Entry* e = entry(botId);
    return e ? e->target : Vec3();
}

// The highest y seen at the start and at each update until the shot passed, so a peak between two
// updates can be missed.
float AICollisionHandler::botProjectileMaxHeight(int botId)
{
    Entry* e = entry(botId);
    return e ? e->maxHeight : 0.0f;
}

} // namespace vorn::qz::ai

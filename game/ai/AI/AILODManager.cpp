#include "game/ai/AI/AILODManager.h"

#include <cmath>
#include <vector>

#include "core/math/Frustum.h"
#include "core/math/RenderView.h"
#include "engine/geometry/faces/IGeometry.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/objects/WorldUtils.h"
#include "engine/world/physics/PhysicsIds.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"

namespace vorn::mox2::world {

bool HiddenBehindBuidingsPred::predicate(IObject* object)
{
    if (!object || getRootParent(object) == m_ignoredRoot)
        return false;
    if (object->m_template && object->m_template->getClassID() == CID_QZSoldierTemplate)
        return false;
    const float radius = object->getBoundingRadius();
    if (radius < 1.0f)
        return false;
    if (auto* ai = dynamic_cast<qz::ai::AIObject*>(object->m_aiObject))
        if (ai->isOfType(qz::ai::ITNonHideObject))
            return false;
    // The viewer stands inside it.
    if (radius > (object->getAbsolutePosition() - m_position).length())
        return false;
    return (object->m_flags & m_mask) == m_mask;
}

} // namespace vorn::mox2::world

namespace vorn::qz::ai {

using mox2::Vec3;
namespace world = mox2::world;

namespace {

constexpr unsigned kBotsPerFrame = 4;
constexpr float kMaxDistance = 400.0f;
constexpr float kInViewScale = 12.0f;
constexpr unsigned int kHidingMask = 0x400100;

Bot* botOf(unsigned botId)
{
    return IBotManager::instance ? IBotManager::instance->getBotFromId(botId) : nullptr;
}

bool isLocalLiving(world::IPlayer* player)
{
    QZPlayer* record = getQZPlayer(player);
    return record && world::playerManager && world::playerManager->getLocalHumanPlayer() == player &&
           record->isAlive();
}

float speedOf(Information* record)
{
    auto* mobile = record ? static_cast<IPIMobile*>(record->getPlugIn(IPTMobile)) : nullptr;
    return mobile ? mobile->getSpeedMagnitude() : 0.0f;
}

int maxFullBots()
{
    auto* server = qz::game ? static_cast<IGameServer*>(qz::game->queryInterface(IID_IGameServer)) : nullptr;
    return server ? server->getMaxAILodNum() : 0;
}

bool hiddenByTerrain(const Vec3& from, const Vec3& delta, float dist)
{
    mox2::geom::ITerrain* terrain = mox2::geom::terrainBase;
    auto* collider =
        terrain ? static_cast<mox2::geom::IVectorCollider*>(terrain->queryInterface(mox2::geom::IID_IVectorCollider))
                : nullptr;
    if (!collider)
        return false;
    Vec3 normal, point;
    float normalDot = 0.0f, endDistance = 0.0f, hitDistance = 0.0f;
    if (!collider->getDistanceToGeometry(false, mox2::Mat4(), from, delta, normal, point, normalDot, endDistance,
                                         hitDistance, nullptr))
        return false;
    return (point - from).length() < dist;
}

} // namespace

PlayerLODStats::PlayerLODStats(AIPlayer* player) : m_player(player) {}

PlayerLODStats::~PlayerLODStats() { delete m_player; }

void PlayerLODStats::deleteFullLODEntry(Bot* bot)
{
    for (auto it = m_fullList.begin(); it != m_fullList.end(); ++it)
        if (it->botId == bot->getBotId()) {
            m_fullList.erase(it);
            return;
        }
}

void PlayerLODStats::update(float nonLocal, float basic, float lookAhead)
{
    world::IPlayer* player = m_player->getPlayer();
    QZPlayer* record = getQZPlayer(player);
    if (!record)
        return;
    mox2::rend::IRenderView* view = record->getRenderView();
    float playerSpeed = 0.0f;
    if (isLocalLiving(player)) {
        m_nonLocal = false;
        if (view)
            m_position = view->getTransformation().getPosition();
        auto* vehicle = player->getVehicle() ? dynamic_cast<AIObject*>(player->getVehicle()->m_aiObject) : nullptr;
        if (vehicle)
            playerSpeed = speedOf(resolveInformation(static_cast<std::uint32_t>(vehicle->getInformation(record->getTeam()))));
    } else {
        m_nonLocal = true;
        // Without an object the record keeps its last position.
        if (world::IObject* vehicle = player->getVehicle())
            m_position = vehicle->getAbsolutePosition();
    }
    m_radius = nonLocal > 0.0f ? nonLocal : basic;
    m_radius = (m_radius + lookAhead * playerSpeed) * (view ? view->getFieldOfViewModifier() : 1.0f);

    if (!record->isAlive())
        return;
    m_fullList.sort([](const BotDistance& a, const BotDistance& b) { return a.distance < b.distance; });
    const int cap = maxFullBots();
    int n = 0;
    for (auto it = m_fullList.begin(); it != m_fullList.end();) {
        Bot* bot = botOf(it->botId);
        if (n < cap) {
            if (bot)
                bot->setLodLevel(BLLFull);
            if (it->inView)
                ++n;
            ++it;
            continue;
        }
        world::IPlayer* botPlayer =
            bot && world::playerManager ? world::playerManager->getPlayerFromId(bot->getPlayerId()) : nullptr;
        world::IObject* controlled = botPlayer ? botPlayer->getVehicle() : nullptr;
        if (!controlled) {
            it = m_fullList.erase(it);
            ++n;
            continue;
        }
        if (controlled->m_template && controlled->m_template->getClassID() == world::CID_QZSoldierTemplate) {
            ++n;
        } else {
            bot->setLodLevel(BLLFull);
            if (it->inView)
                ++n;
        }
        ++it;
    }
}

AILODManager::AILODManager(float basicDistance, float lookAheadTime)
    : m_basicDistance(basicDistance), m_createdBasicDistance(basicDistance), m_lookAheadTime(lookAheadTime)
{
    updateAllPlayers();
    if (!m_instance)
        m_instance = this;
}

AILODManager::~AILODManager()
{
    if (m_instance == this)
        m_instance = nullptr;
}

PlayerLODStats* AILODManager::stats(int playerId)
{
    auto found = m_stats.find(playerId);
    return found == m_stats.end() ? nullptr : found->second.get();
}

void AILODManager::updateBots()
{
    IBotManager* bots = IBotManager::instance;
    const unsigned count = bots ? bots->getBotCount() : 0;
    if (count == 0)
        return;
    // The bot count may have shrunk since the last frame.
    if (m_cursor >= count)
        m_cursor = 0;
    Bot* bot = bots->getBot(m_cursor++);
    if (m_enabled) {
        unsigned graded = bot && updateBot(bot) ? 1 : 0;
        while (m_cursor < count && graded < kBotsPerFrame) {
            Bot* next = bots->getBot(m_cursor++);
            if (next && updateBot(next))
                ++graded;
        }
    } else if (bot) {
        bot->setLodLevel(BLLFull);
    }
    if (m_cursor >= count)
        m_cursor = 0;
}

bool AILODManager::updateBot(Bot* bot)
{
    Information* record = bot->isDead() ? nullptr : resolveInformation(bot->getCurrentEquipment());
    if (!record)
        return false;
    const BotLodLevel previous = bot->getLodLevel();
    bot->setLodLevel(BLLLight);
    float fullThreshold = 1.0f, mediumThreshold = 1.425f;
    if (previous == BLLFull) {
        fullThreshold = 1.05f;
        mediumThreshold = 1.5f;
    } else if (previous == BLLMedium) {
        fullThreshold = 0.95f;
        mediumThreshold = 1.575f;
    }
    auto* mobile = static_cast<IPIMobile*>(record->getPlugIn(IPTMobile));
    const Vec3 velocity = mobile ? mobile->getSpeed() : Vec3();
    const float speed = velocity.length();
    world::IPlayer* local = world::playerManager ? world::playerManager->getLocalHumanPlayer() : nullptr;

    for (auto& [playerId, stats] : m_stats) {
        const Vec3 botPoint = record->getPosition() + Vec3(0.0f, 1.0f, 0.0f);
        const Vec3 playerPoint = stats->m_position + Vec3(0.0f, 0.5f, 0.0f);
        const Vec3 toPlayer = playerPoint - botPoint;
        const float dist = toPlayer.length();
        if (dist > kMaxDistance)
            continue;
        world::IPlayer* player = stats->m_player->getPlayer();
        const bool isLocal = player && player == local;
        bool inView = true, terrainHides = false, buildingHides = false, seen = false;
        bool testTerrain = true;
        if (isLocal) {
            QZPlayer* qz = getQZPlayer(player);
            mox2::rend::IRenderView* view = qz ? qz->getRenderView() : nullptr;
            const float radius = record->m_object ? record->m_object->getBoundingRadius() : 0.0f;
            bool centreInside = false;
            if (view && mox2::insideFrustum(view->getFrustum(), botPoint + velocity * m_lookAheadTime, radius,
                                             centreInside)) {
                seen = true;
            } else {
                inView = false;
                testTerrain = false;
            }
        }
        if (testTerrain)
            terrainHides = hiddenByTerrain(botPoint, toPlayer, dist);
        if (isLocal && !terrainHides && dist > 10.0f && world::objectManager) {
            world::IObject* controlled = player->getVehicle();
            world::HiddenBehindBuidingsPred hides(controlled ? world::getRootParent(controlled) : nullptr,
                                                  kHidingMask, playerPoint);
            float hitDistance = 0.0f;
            if (world::objectManager->raycast(botPoint, toPlayer, &hides, nullptr, nullptr, false, false,
                                              &hitDistance) &&
                hitDistance < dist)
                buildingHides = true;
        }
        float scale = inView ? stats->m_radius * kInViewScale : stats->m_radius;
        if (terrainHides || buildingHides)
            scale /= kInViewScale;
        const float d = (stats->m_position - botPoint).length();
        const float value = (d - speed * m_lookAheadTime) / scale;
        stats->deleteFullLODEntry(bot);
        if (value < fullThreshold) {
            bot->setLodLevel(BLLFull);
            stats->m_fullList.push_back({bot->getBotId(), d, seen});
        } else if (bot->getLodLevel() == BLLLight && value < mediumThreshold) {
            bot->setLodLevel(BLLMedium);
        }
    }
    return true;
}

void AILODManager::updatePlayers()
{
    world::IPlayerManager* players = world::playerManager;
    world::IPlayer* first = players && !players->getPlayers().empty() ? players->getPlayers().front() : nullptr;
    if (first) {
        // Three passes in ascending ids from the first player; a missing
        // next player ends the passes.
        const auto pass = [&](auto step) {
            world::IPlayer* player = first;
            do {
                step(player);
                player = players->getNextPlayerFromId(player->getId());
                if (!player)
                    return false;
            } while (player != first);
            return true;
        };
        if (pass([&](world::IPlayer* p) { mediumPlayerFullLODList(p); }) &&
            pass([&](world::IPlayer* p) { updatePlayer(p); }))
            pass([&](world::IPlayer* p) { setPhysicsLOD(p); });
        updatePlayerMap();
    }
    m_seen.clear();
}

void AILODManager::mediumPlayerFullLODList(world::IPlayer* player)
{
    PlayerLODStats* s = player->getIsAIPlayer() ? nullptr : stats(player->getId());
    if (!s || s->m_nonLocal)
        return;
    for (const auto& entry : s->m_fullList)
        if (Bot* bot = botOf(entry.botId))
            bot->setLodLevel(BLLMedium);
}

bool AILODManager::updatePlayer(world::IPlayer* player)
{
    if (!m_enabled)
        return true;
    QZPlayer* record = getQZPlayer(player);
    if (!record || player->getIsAIPlayer() || !record->isConnected())
        return false;
    std::unique_ptr<PlayerLODStats>& s = m_stats[player->getId()];
    if (!s)
        s = std::make_unique<PlayerLODStats>(new AIPlayer(player));
    s->update(m_nonLocalDistance, m_basicDistance, m_lookAheadTime);
    m_seen.insert(player->getId());
    return true;
}

void AILODManager::setPhysicsLOD(world::IPlayer* player)
{
    PlayerLODStats* s = player->getIsAIPlayer() ? nullptr : stats(player->getId());
    if (!s)
        return;
    for (auto it = s->m_fullList.begin(); it != s->m_fullList.end();) {
        Bot* bot = botOf(it->botId);
        Information* record = bot ? resolveInformation(bot->getCurrentEquipment()) : nullptr;
        AIObject* ai = record ? record->m_object : nullptr;
        auto* physical = ai ? dynamic_cast<AIObjectPhysical*>(ai->getPlugIn(AIOPhysical)) : nullptr;
        if (!physical || !ai->getPlugIn(AIOMobile)) {
            it = s->m_fullList.erase(it);
            continue;
        }
        const bool on = physical->hasPhysicsEnabled();
        if (bot->getLodLevel() == BLLFull) {
            if (!on)
                physical->enablePhysics(bot->getSide());
        } else if (on) {
            physical->disablePhysics(bot->getSide());
        }
        ++it;
    }
}

void AILODManager::updatePlayerMap()
{
    if (m_stats.size() == m_seen.size())
        return;
    std::erase_if(m_stats, [this](const auto& entry) { return !m_seen.count(entry.first); });
}

void AILODManager::updateAllPlayers()
{
    if (!m_enabled || !world::playerManager)
        return;
    m_seen.clear();
    for (world::IPlayer* player : world::playerManager->getPlayers())
        updatePlayer(player);
    updatePlayerMap();
    m_seen.clear();
}

void AILODManager::removePlayer(world::IPlayer* player)
{
    if (!player)
        return;
    m_stats.erase(player->getId());
    m_seen.erase(player->getId());
}

bool AILODManager::reset()
{
    updatePlayers();
    m_stats.clear();
    m_enabled = true;
    return true;
}

} // namespace vorn::qz::ai

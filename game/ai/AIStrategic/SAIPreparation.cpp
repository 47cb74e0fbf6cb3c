// The preparation of a strategic cycle and the bots' positions: the bots reported since the last
// one get their records, queued teleporters go to another spawn group, the
// side's own strengths are counted and every dead bot chooses where to
// spawn again.

#include <algorithm>
#include <utility>

#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIStrategic/BotSpawner.h"
#include "game/ai/AIStrategic/BotViews.h"
#include "game/ai/AIStrategic/SAI.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"

namespace vorn::qz::ai {

void SAI::prepareUpdate()
{
    IAISettings* settings = IAISettings::instance;

    checkpointPassed("SAIUpdate_1");
    for (Bot* bot : m_pendingBots) {
        if (!bot)
            continue;
        const std::int32_t id = static_cast<std::int32_t>(bot->getBotId());
        // Bot ids lie below the settings' number of bots; the table grows to
        // that number when it was set after this side was made.
        const int limit = std::max(settings ? settings->getMaxNBots() : 0, static_cast<int>(m_botInfos.size()));
        if (id < 0 || id >= limit)
            continue;
        if (static_cast<std::size_t>(id) >= m_botInfos.size())
            m_botInfos.resize(static_cast<std::size_t>(limit));
        // A bot reported again leaves no trace of its old record behind.
        if (BotInfo* old = getBotInfo(id)) {
            old->remove(*this);
            std::erase_if(m_deadBots, [&](const auto& e) { return e.first == id; });
        }
        m_botInfos[static_cast<std::size_t>(id)] = std::make_unique<BotInfo>(bot);
        if (bot->isDead()) {
            m_deadBots.emplace_back(id, -1);
            bot->setIsInTransitionPhase(true);
        } else {
            setBotIsAlive(id);
        }
    }
    m_pendingBots.clear();

    checkpointPassed("SAIUpdate_1_teleporting");
    clearSpawnsToPoints();
    for (std::int32_t id : std::exchange(m_teleporters, {}))
        handleTeleportingBot(id);

    checkpointPassed("SAIUpdate_1_dead");
    checkpointPassed("SAIUpdate_1_Streangths");
    for (int i = 0; i < kStrengths; ++i)
        m_ownStrengths[i] = m_ownTypes[i] = 0.0f;
    for (const std::unique_ptr<BotInfo>& r : m_botInfos) {
        if (!r || r->bot->isDead())
            continue;
        Information* equipment = equipmentOf(r->bot);
        IPIUnit* unit = equipment ? unitOf(equipment) : nullptr;
        if (!unit)
            continue;
        for (std::size_t j = 0; j < kStrengths && j < unit->m_battleStrengths.size(); ++j)
            m_ownStrengths[j] += unit->m_battleStrengths[j];
        const int t = strengthTypeOf(equipment);
        if (t >= 0 && t < kStrengths)
            m_ownTypes[t] += 1.0f;
    }

    checkpointPassed("SAIUpdate_2");
    bool spawned = false;
    int lastSide = 0;
    for (auto it = m_deadBots.begin(); it != m_deadBots.end();) {
        BotInfo* r = getBotInfo(it->first);
        if (!r) {
            it = m_deadBots.erase(it);
            continue;
        }
        Bot* bot = r->bot;
        if (settings && settings->isRespawnAllowed(bot->getSide())) {
            BotSpawner::findSuitableSpawnGroup(m_enemyStrengths, m_enemyTypes, m_ownStrengths, m_ownTypes, it->second,
                                               bot);
            spawned = true;
            lastSide = bot->getSide();
        }
        ++it;
    }

    checkpointPassed("SAIUpdate_3");
    if (spawned && settings) {
        if (lastSide == 1)
            settings->setBotsHaveSpawnedSide1(true);
        else if (lastSide == 2)
            settings->setBotsHaveSpawnedSide2(true);
    }
}

} // namespace vorn::qz::ai

namespace vorn::qz::ai {

namespace {

// How long a run-out order stands before it is renewed, on foot and in a
// vehicle.
constexpr float kRenewalOnFoot = 20.0f;
constexpr float kRenewalInVehicle = 35.0f;

} // namespace

void SAI::renewOrder(StrategicObject* o, std::int32_t botId, float now)
{
    BotInfo* r = getBotInfo(botId);
    Bot* bot = botById(botId);
    if (!r || !bot)
        return;
    // Most bots are still on their way: that test comes before the delay's.
    WaypointList* list = bot->getWaypoints();
    if (!list || !list->m_finished || list->getId() != WPIdMoveTo)
        return;
    float delay = kRenewalOnFoot;
    AIPlayer* player = bot->getPlayer();
    if (AIObject* soldier = player ? player->getSoldier() : nullptr)
        if (static_cast<std::uint32_t>(soldier->getInformation(m_side)) != bot->getCurrentEquipment())
            delay = kRenewalInVehicle;
    if (!(now - r->lastOrderTime > delay) || bot->getSpottedEnemyObjects().size() > 1 ||
        !o->isPresentUnit(botId, m_side))
        return;
    o->retainBot(m_side, botId);
    r->lastOrderTime = now;
}

void SAI::updateBotPositions()
{
    IAISettings* settings = IAISettings::instance;
    for (StrategicObject* o : StrategicObjectManager::getInstance()->getStrategicObjects()) {
        if (o->getType() != 0)
            continue;
        auto* area = static_cast<StrategicArea*>(o);
        const float now = gameTime();
        StrategicObject::BotSet& present = o->getPresentUnits(m_side);
        for (BotPosition it = present.begin(); it != present.end();) {
            BotInfo* r = getBotInfo(*it);
            Information* equipment = equipmentOf(botById(*it));
            if (!r || !equipment || !unitOf(equipment)) {
                ++it;
                continue;
            }
            const int type = vehicleTypeOf(equipment);
            const int group = settings ? settings->getVehicleGroup(type) : 0;
            const mox2::Vec3& at = equipment->getPosition();
            StrategicObject* best = o;
            float score = o->gravity(at, m_side);
            for (StrategicObject* t : area->getNeighbouringObjects()) {
                if (!t || !t->isAllowedVehicleGroup(group) || t->isExpelledUnit(type) || t->getType() != 0 ||
                    static_cast<StrategicArea*>(t)->isLandingZoneUser(type))
                    continue;
                const float g = t->gravity(at, m_side);
                if (g > score) {
                    score = g;
                    best = t;
                }
            }
            if (best != o)
                r->occupy(it, o, best, *this);
            else
                ++it;
        }
        // Copies: a renewal may not change the sets, but the walk must not
        // depend on it. One kept list, so that no copy allocates per cycle.
        for (const StrategicObject::BotSet* bots :
             {&o->getAssignedUnits(m_side), &o->getAvailableAttackers(m_side), &o->getAvailableDefenders(m_side)}) {
            m_renewalScratch.assign(bots->begin(), bots->end());
            for (std::int32_t id : m_renewalScratch)
                renewOrder(o, id, now);
        }
    }
}

} // namespace vorn::qz::ai

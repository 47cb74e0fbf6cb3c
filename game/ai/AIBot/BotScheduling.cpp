// The bot manager's per-frame pass: every step stops at its own deadline on
// the precise clock and leaves the bots it did not reach for later frames;
// the priorities that choose them keep growing until they are served.

#include <algorithm>
#include <cstdint>
#include <cstring>

// The hearing test in lanes makes the scalar test's operations one by one;
// with fused multiply-adds the scalar test could round otherwise.
#if defined(__SSE2__) && !defined(__FMA__)
#include <emmintrin.h>
#define BOT_HEARING_LANES 1
#endif

#include "core/classes/KeptCast.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/objects/WorldUtils.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/BotMain.h"
#include "game/ai/AIBot/BotManager.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace vorn::qz::ai {

namespace {

// A weapon is heard this long after it fired.
constexpr float kWeaponSoundTime = 3.0f;
// Bots served per frame by sensing.
constexpr std::size_t kSensedPerFrame = 2;

// The AI clock: up into AI through IAITimer.
double now() { return IAITimer::instance ? IAITimer::instance->getUpdateTime() : 0.0; }

float timeIncrease() { return IAITimer::instance ? IAITimer::instance->getTimeIncrease() : 0.0f; }

// Empties a priority queue and keeps its storage: the queues are refilled
// every frame with about as many bots.
template <class Queue>
void clearKeepingStorage(Queue& queue)
{
    struct Open : Queue {
        using Queue::c;
    };
    (queue.*&Open::c).clear();
}

Information* equipmentOf(Bot* bot) { return resolveInformation(bot->getCurrentEquipment()); }

// The AI object of the root of what the player drives, or null.
AIObject* sourceOf(mox2::world::IPlayer* player)
{
    mox2::world::IObject* vehicle = player ? player->getVehicle() : nullptr;
    mox2::world::IObject* root = vehicle ? mox2::world::getRootParent(vehicle) : nullptr;
    if (!root)
        return nullptr;
    return mox2::keptCast<AIObject>(static_cast<IAIObject*>(root->queryComponent(IID_IAIObject, IID_IAIObject)));
}

} // namespace

int BotManager::lodIndex(Bot* bot)
{
    switch (bot->getLodLevel()) {
    case BLLFull:
        return 0;
    case BLLMedium:
        return 1;
    case BLLLight:
        return 2;
    default:
        return -1;
    }
}

unsigned BotManager::ticksOf(Bot* bot) const
{
    const int level = lodIndex(bot);
    return level < 0 ? 0u : m_lodTicks[level];
}

double BotManager::timePerTick(const double& budget) const
{
    unsigned weight = 0;
    for (BotInfo* b : m_selection)
        weight += ticksOf(b->bot);
    return weight == 0 ? -1.0 : budget / weight;
}

// The bots' tick, called once an AI frame by the AI main object
// (IBotManagerModifier::instance). One frame serves the steps below in this
// order; a bot's own cycle spans frames (sense -> decide -> plan ->
// interpret -> act), each step reading what the one before left:
//   act+interpret  actionExecutePlan: BotMain::planExecution (BotDecision.cpp)
//                  runs the plan through its PlanInterpreter (up into
//                  AIPlanInterpreter); the entries run each statement
//                  (AIBotActionPlan) and write the bot's input through its
//                  faces (botfaces/); updatePlayerAction hands the input to
//                  the AI player (AIKnowledge).
//   decide+plan    actionDecisionMaking: BotMain::decisionMaking scores the
//                  behaviours (BotBehaviour, up into AIBotBehaviour), the
//                  merger picks one and its generatePlan asks its pattern
//                  (PlanGenerator, AIBotBehaviour) for a statement tree
//                  (BotScript, AIBotActionPlan) that the bot keeps.
//   plan paths     actionPathfinding: BotMain::updatePathfinding (BotPath.cpp)
//                  through IAIPathfinding::instance (AIPathFinding).
//   sense          actionHearing, actionSensing: BotHearing.cpp, BotVision.cpp
//                  and BotVisionMemory.cpp, asking the world through
//                  IAIEnvironment::instance (AIKnowledge).
void BotManager::action(const double& budget)
{
    actionDeadBots();
    buildObjectMap();
    updateDamages();
    actionExecutePlan(0.4 * budget);
    const double rest = 0.6 * budget;
    const double sensing = 1.0 - m_pathfindingQuotient - m_decisionQuotient;
    actionDecisionMaking(rest * m_decisionQuotient);
    actionPathfinding(rest * m_pathfindingQuotient);
    actionHearing(rest * 0.1 * sensing);
    actionSensing(rest * 0.9 * sensing);
}

void BotManager::actionDeadBots()
{
    for (auto it = m_unspawned.begin(); it != m_unspawned.end();) {
        const auto current = it++;
        BotInfo* b = m_bots[*current];
        if (b->bot->isDead())
            continue;
        b->decisionPriority = 0;
        b->timeSinceDecision = 0.0;
        b->isPathfinding = false;
        m_spawned.splice(m_spawned.end(), m_unspawned, current);
    }
}

void BotManager::buildObjectMap()
{
    m_objectMap.clear();
    clearKeepingStorage(m_pathfindingQueue);
    for (unsigned id : m_spawned) {
        BotInfo* b = m_bots[id];
        AIObject* vehicle = b->bot->getPlayer()->getCurrentVehicle();
        if (!vehicle)
            continue;
        // A shared vehicle answers the bot first in the spawned list.
        m_objectMap.emplace_back(vehicle, id);
        if (!b->isPathfinding && ((vehicle->getFlags() >> AIOMobile) & 1u))
            m_pathfindingQueue.push(b);
    }
    indexObjectMap();
}

void BotManager::updateDamages()
{
    IAIEnvironment* environment = IAIEnvironment::instance;
    for (BotInfo* b : m_bots) {
        // Damage is rare: its test goes before the liveness, a read of the player.
        if (b->pendingDamage > 0.0f && environment && !b->bot->isDead()) {
            Bot* attacker = b->damagerBotId < 0 ? nullptr : getBotFromId(static_cast<unsigned>(b->damagerBotId));
            environment->giveDamage(equipmentOf(b->bot), attacker, b->pendingDamage);
        }
        b->pendingDamage = 0.0f;
    }
}

void BotManager::actionExecutePlan(const double& budget)
{
    const double deadline = now() + budget;
    clearKeepingStorage(m_plannedQueue);
    clearKeepingStorage(m_unplannedQueue);
    clearKeepingStorage(m_sensingQueue);
    // Up into AI through IAISettings.
    const float skill = IAISettings::instance ? IAISettings::instance->getBotSkill() : 0.0f;
    const float rearmAmount = (skill * 0.1f + 0.1f) * timeIncrease();

    auto it = m_spawned.begin();
    for (std::size_t n = m_spawned.size(); n > 0; --n) {
        const auto current = it++;
        BotInfo* b = m_bots[*current];
        BotMain* bot = b->bot;
        if (bot->isDead()) {
            bot->reset();
            bot->setCurrentEquipment(kNoHandle);
            bot->getPlayer()->setSpawnGroup(0);
            m_unspawned.splice(m_unspawned.end(), m_spawned, current);
            continue;
        }
        Information* record = equipmentOf(bot);
        if (!record)
            continue;
        if (record->hasPlugIn(IPTArmament)) {
            Information* armed = record;
            if (hasType(record->m_types, ITFreeFirePos)) {
                // A free fire position is armed through the soldier in it.
                AIObject* soldier = bot->getPlayer()->getSoldier();
                armed = soldier ? resolveInformation(static_cast<AIHandle>(soldier->getInformation(bot->getSide())))
                                : nullptr;
            }
            if (auto* view = armed ? static_cast<IPIArmament*>(armed->getPlugIn(IPTArmament)) : nullptr)
                view->rearm(rearmAmount, bot->getSide());
        }
        b->timeSinceDecision += timeIncrease();
        bool ran = false;
        if (const double start = now(); start < deadline) {
            bot->planExecution(0.0); // interpret + act, BotDecision.cpp
            ++b->planExecutionCount;
            b->planExecutionRunTime += now() - start;
            ran = true;
        }
        if (const int level = lodIndex(bot); level >= 0) {
            b->decisionPriority += m_lodPriority[level];
            b->sensingPriority += m_lodPriority[level];
            const auto i = static_cast<std::size_t>(level);
            if (bot->hasPlan() && !bot->hasDefaultPlan()) {
                if (b->timeSinceDecision > m_plannedThreshold[i])
                    m_plannedQueue.push(b);
            } else if (b->timeSinceDecision > m_unplannedThreshold[i]) {
                m_unplannedQueue.push(b);
            }
        }
        m_sensingQueue.push(b);
        bot->updatePlayerAction(!ran);
        // Bots skipped for lack of time stay in front for the next frame.
        if (ran)
            m_spawned.splice(m_spawned.end(), m_spawned, current);
    }
}

void BotManager::actionDecisionMaking(const double& budget)
{
    const double deadline = now() + budget;
    m_selection.clear();
    const int plannedLeft = static_cast<int>(m_plannedInterleave) - static_cast<int>(m_plannedQueue.size());
    const std::size_t unplannedQuota = m_unplannedInterleave + static_cast<unsigned>(std::max(0, plannedLeft));
    while (!m_unplannedQueue.empty() && m_selection.size() < unplannedQuota) {
        m_selection.push_back(m_unplannedQueue.top());
        m_unplannedQueue.pop();
    }
    for (unsigned i = 0; i < m_plannedInterleave && !m_plannedQueue.empty(); ++i) {
        m_selection.push_back(m_plannedQueue.top());
        m_plannedQueue.pop();
    }
    const double perTick = timePerTick(budget);
    if (perTick < 0.0)
        return;
    for (BotInfo* b : m_selection) {
        const double share = ticksOf(b->bot) * perTick;
        if (share > 0.0) {
            const double start = now();
            b->behaviourUpdateCount += b->bot->decisionMaking(share); // decide + plan, BotDecision.cpp
            b->decisionMakingRunTime += now() - start;
            ++b->decisionMakingCount;
            b->timeSinceDecision = 0.0;
        }
        b->decisionPriority = 0;
        if (now() > deadline)
            return;
    }
}

void BotManager::actionPathfinding(const double& budget)
{
    const double deadline = now() + budget;
    for (; !m_pathfindingQueue.empty(); m_pathfindingQueue.pop()) {
        BotInfo* b = m_pathfindingQueue.top();
        const double start = now();
        Information* record = equipmentOf(b->bot);
        if (!record || !record->hasPlugIn(IPTMobile))
            continue;
        bool searching = false;
        bool waiting = false;
        const bool worked = b->bot->updatePathfinding(0.0, searching, &waiting);
        if (worked && searching) {
            b->isPathfinding = true;
            b->lastPathfindingRunTime = now() - start;
            m_searching.push_back(b);
            b->pathfindingPriority = 0;
        } else if (worked && waiting) {
            b->pathfindingStall = true;
            if (const int level = lodIndex(b->bot); level >= 0)
                b->pathfindingPriority += m_lodPriority[level];
        } else {
            b->pathfindingPriority = 0;
            b->isPathfinding = false;
        }
    }
    if (m_searching.empty() || now() > deadline)
        return;
    double remaining = deadline - now();
    for (auto it = m_searching.begin(); it != m_searching.end();) {
        BotInfo* b = *it;
        if (b->bot->isDead()) {
            b->pathfindingPriority = 0;
            b->isPathfinding = false;
            it = m_searching.erase(it);
            continue;
        }
        bool searching = false;
        const double start = now();
        const bool worked = b->bot->updatePathfinding(remaining, searching, nullptr);
        b->lastPathfindingRunTime += now() - start;
        if (worked && searching) {
            ++it;
            continue;
        }
        b->lastPathfindingSucceeded = worked;
        b->pathfindingPriority = 0;
        b->isPathfinding = false;
        it = m_searching.erase(it);
        if (now() > deadline)
            return;
        remaining = deadline - now();
    }
}

void BotManager::actionHearing(const double& budget)
{
    const double deadline = now() + budget;
    if (!mox2::world::playerManager)
        return;
    mox2::world::PlayerList& players = mox2::world::playerManager->getPlayers();
    const std::size_t n = players.size();
    if (m_hearingCursor >= n)
        m_hearingCursor = 0;
    if (n == 0)
        return;
    auto it = std::next(players.begin(), static_cast<std::ptrdiff_t>(m_hearingCursor));
    const float gameTime = IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f;
    // Who listens where, looked up once a frame rather than once a source:
    // hearing moves no bot and changes no equipment.
    m_listeners.clear();
    for (Hearers& each : m_hearers)
        each.made = false;
    for (unsigned id : m_spawned) {
        BotMain* bot = m_bots[id]->bot;
        Information* record = equipmentOf(bot);
        if (record && record->m_object)
            m_listeners.push_back({bot, bot->getSide(), record->m_object->getPosition()});
    }
    for (std::size_t visited = 0; visited < n; ++visited) {
        if (it == players.end()) {
            it = players.begin();
            m_hearingCursor = 0;
        }
        mox2::world::IPlayer* player = *it++;
        ++m_hearingCursor;
        AIObject* source = sourceOf(player);
        if (!source || source->getSide() == 0)
            continue;
        auto* armament = static_cast<AIObjectArmament*>(source->getPlugIn(AIOArmament));
        auto* mobile = static_cast<AIObjectMobile*>(source->getPlugIn(AIOMobile));
        if (!armament && !mobile)
            continue;
        float weaponRadius = 0.0f;
        if (Weapon* weapon = armament ? armament->getLastFiredWeapon() : nullptr;
            weapon && gameTime - weapon->getTimeOfFiring() < kWeaponSoundTime && weapon->getTemplate())
            weaponRadius = weapon->getTemplate()->m_soundSphereRadius;
        const float movementRadius = mobile ? mobile->getSoundSphereRadius() : 0.0f;
        const float radius = std::max(weaponRadius, movementRadius);
        if (radius == 0.0f)
            continue;
        const mox2::Vec3 position = source->getPosition();
        const float reach = radius * radius;
        const Hearers& hearers = hearersOf(source->getSide());
        const std::size_t count = hearers.listeners.size();
        const float* xs = hearers.xs.data();
        const float* ys = hearers.ys.data();
        const float* zs = hearers.zs.data();
        const auto tell = [&](std::size_t i) {
            const Listener& listener = hearers.listeners[i];
            listener.bot->event_soundEmitter(static_cast<AIHandle>(source->getInformation(listener.side)));
        };
        const auto hears = [&](std::size_t i) {
            const float dx = xs[i] - position.x;
            const float dy = ys[i] - position.y;
            const float dz = zs[i] - position.z;
            return dx * dx + dy * dy + dz * dz <= reach;
        };
        std::size_t i = 0;
#ifdef BOT_HEARING_LANES
        // Four hearers a step, told in their order; each lane makes the
        // scalar test's operations in its order, so the same hearers hear.
        const __m128 sx = _mm_set1_ps(position.x);
        const __m128 sy = _mm_set1_ps(position.y);
        const __m128 sz = _mm_set1_ps(position.z);
        const __m128 within = _mm_set1_ps(reach);
        for (; i + 4 <= count; i += 4) {
            const __m128 dx = _mm_sub_ps(_mm_loadu_ps(xs + i), sx);
            const __m128 dy = _mm_sub_ps(_mm_loadu_ps(ys + i), sy);
            const __m128 dz = _mm_sub_ps(_mm_loadu_ps(zs + i), sz);
            const __m128 d = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
            for (auto bits = static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(d, within))); bits != 0;
                 bits &= bits - 1)
                tell(i + static_cast<std::size_t>(__builtin_ctz(bits)));
        }
#else
        m_heard.resize(count);
        unsigned char* heard = m_heard.data();
        for (std::size_t k = 0; k < count; ++k)
            heard[k] = hears(k);
        // Few hearers hear a source: eight marks at a time are skipped
        // while none is set.
        for (; i + 8 <= count; i += 8) {
            std::uint64_t eight;
            std::memcpy(&eight, heard + i, sizeof eight);
            if (eight == 0)
                continue;
            for (std::size_t k = i; k < i + 8; ++k)
                if (heard[k])
                    tell(k);
        }
#endif
        for (; i < count; ++i)
            if (hears(i))
                tell(i);
        if (now() > deadline)
            return;
    }
}

const BotManager::Hearers& BotManager::hearersOf(int sourceSide)
{
    auto found = std::find_if(m_hearers.begin(), m_hearers.end(),
                              [&](const Hearers& each) { return each.sourceSide == sourceSide; });
    if (found == m_hearers.end()) {
        m_hearers.emplace_back();
        m_hearers.back().sourceSide = sourceSide;
        found = std::prev(m_hearers.end());
    }
    if (!found->made) {
        found->listeners.clear();
        found->xs.clear();
        found->ys.clear();
        found->zs.clear();
        for (const Listener& listener : m_listeners)
            if (listener.side != sourceSide) {
                found->listeners.push_back(listener);
                found->xs.push_back(listener.position.x);
                found->ys.push_back(listener.position.y);
                found->zs.push_back(listener.position.z);
            }
        found->made = true;
    }
    return *found;
}

void BotManager::actionSensing(const double& budget)
{
    const double deadline = now() + budget;
    m_selection.clear();
    while (m_selection.size() < kSensedPerFrame && !m_sensingQueue.empty()) {
        BotInfo* b = m_sensingQueue.top();
        m_sensingQueue.pop();
        if (equipmentOf(b->bot))
            m_selection.push_back(b);
    }
    const double perTick = timePerTick(budget);
    if (perTick < 0.0)
        return;
    for (BotInfo* b : m_selection) {
        const double share = ticksOf(b->bot) * perTick;
        if (share > 0.0) {
            const double start = now();
            b->bot->sense(share * m_sensingQuotient);
            b->bot->updateMemory(share * m_memoryQuotient);
            ++b->sensingCount;
            b->sensingPriority = 0;
            b->sensingRunTime += now() - start;
        }
        if (now() > deadline)
            return;
    }
}

} // namespace vorn::qz::ai

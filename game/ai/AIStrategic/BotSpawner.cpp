/*
 * Chooses by weighted chance where a bot spawns and which kit it takes. In each roulette the
 * weights are summed, a random share of the sum is drawn, and entries are subtracted in turn until
 * nothing is left. The overload for a single bot settles the kit first and then the place: the
 * bot's present group, the group nearest a target object, or the side-wide draw of the other
 * overload. Chosen groups are booked with the side's ISAI, and those bookings lower a group's
 * vehicle count in later draws.
 */
#include "game/ai/AIStrategic/BotSpawner.h"

#include <algorithm>

#include "core/math/Random.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/ISAI.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/AITemplateManagers.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"

namespace vorn::qz::ai {

namespace {

// Arrays handed to findKitDiff and sqrDistAndExcess are read up to this count without a check, so
// they need at least six entries.
constexpr int kClasses = 6;
// Groups farther than this (squared) from the bot's target never serve it.
constexpr float kFarthestSqr = 1.0e9f;

float draw()
{
    return mox2::uniformFromRaw(mox2::Rand.getRaw());
}

ISAI* saiOf(int side)
{
    return IAIMain::instance ? IAIMain::instance->getSAI(side) : nullptr;
}

void book(ISAI* sai, int group)
{
    // Without a strategic AI the booking is dropped and the choice still stands.
    if (sai)
        sai->addSpawnToPoint(group);
}

} // namespace

int BotSpawner::findSuitableSpawnGroup(int side)
{
    IAIEnvironment* environment = IAIEnvironment::instance;
    if (!environment)
        return 0;
    const std::list<int>& groups = environment->getSpawnPointList(side);
    if (groups.empty())
        return 0;
    m_pointWeightVector.clear();
    float totalWeight = 0.0f;
    float maxWeight = 0.0f;
    int emptySum = 0;
    ISAI* sai = saiOf(side);
    StrategicObjectManager* objects = StrategicObjectManager::getInstance();
    for (int p : groups) {
        if (!environment->isEligibleSpawnpoint(side, p))
            continue;
        StrategicObject* o = objects->getClosestObject(environment->getSpawnPointPosition(p), side);
        // A group with no closest object has no temperature to weigh and leaves the draw
        // altogether, floor included.
        if (!o)
            continue;
        const float w = o->getTemperature(side);
        int empties = 0;
        // Only an object of type 0 may be cast to StrategicArea; groups at other objects count no
        // vehicles.
        if (o->getType() == 0) {
            std::vector<std::uint32_t> vehicles;
            static_cast<StrategicArea*>(o)->getKnownEmptyVehicles(vehicles, side);
            // Two known vehicles with three spawns booked give -1, which lowers the group's weight
            // instead of raising it.
            empties = static_cast<int>(vehicles.size()) - (sai ? sai->getSpawnsToPoint(p) : 0);
            emptySum += empties;
        }
        m_pointWeightVector.push_back({p, w, empties});
        totalWeight += w;
        maxWeight = std::max(maxWeight, w);
    }
    if (m_pointWeightVector.empty())
        return 0;

    // The floor m keeps every eligible group in the draw.
    const float m = 0.1f * maxWeight;
    const float n = static_cast<float>(m_pointWeightVector.size());
    // Weights 10 and 4 with 1 and 0 empty vehicles give m = 1 and a total of 14 + 5 + 2 = 21,
    // split into 16 and 5. A draw of 0.8 makes u = 16.8, so the first entry leaves 0.8 and the
    // second is chosen.
    const float total = std::max(totalWeight + 5.0f * m * static_cast<float>(emptySum), 0.0f) + n * m;
    float u = total * draw();
    // The last entry stands in when rounding leaves u slightly above zero after the loop.
    int chosen = m_pointWeightVector.back().spawnGroup;
    for (const spawnChoice& c : m_pointWeightVector) {
        u -= std::max(c.weight + 5.0f * m * static_cast<float>(c.emptyVehicles), 0.0f) + m;
        if (u <= 0.0f) {
            chosen = c.spawnGroup;
            break;
        }
    }
    book(sai, chosen);
    return chosen;
}

bool BotSpawner::findSuitableSpawnGroup(float* enemyStrengths, float* enemyTypes, float* ownStrengths,
                                        float* ownTypes, int strategicObjectId, Bot* bot)
{
    if (!bot)
        return false;
    const int side = bot->getSide();
    AIPlayer* player = bot->getPlayer();
    // A player who already holds a spawn group keeps it, and neither kit nor target is drawn.
    if (player && player->getSpawnGroup() > 0)
        return true;

    StrategicObjectManager* objects = StrategicObjectManager::getInstance();
    // A draw of 0.5 or less leaves the target null, which leads to the side-wide roulette at the
    // end.
    StrategicObject* target = draw() > 0.5f ? objects->getStrategicObject(strategicObjectId) : nullptr;

    // A kit type that has no template is left out: nothing would be worn.
    m_kitWeightVector.clear();
    float total = 0.0f;
    if (KitTemplateManager* kits = KitTemplateManager::m_instance)
        for (KitTemplate* k : kits->getAllTemplates()) {
            if (!k)
                continue;
            const float w = findKitDiff(enemyStrengths, enemyTypes, ownStrengths, ownTypes, k->m_battleStrengths);
            m_kitWeightVector.emplace_back(w, k->getType());
            total += w;
        }
    float u = total * draw();
    // The bot's own kit stays when no template could be weighed.
    int kit = bot->getSpawnKit();
    if (!m_kitWeightVector.empty()) {
        kit = m_kitWeightVector.back().second;
        for (const auto& [w, type] : m_kitWeightVector) {
            u -= w;
            if (u <= 0.0f) {
                kit = type;
                break;
            }
        }
    }

    ISAI* sai = saiOf(side);
    IAIEnvironment* environment = IAIEnvironment::instance;
    const int current = bot->getSpawnPoint();
    if (environment && environment->isEligibleSpawnpoint(side, current)) {
        book(sai, current);
        return true;
    }
    if (!environment || environment->getSpawnPointList(side).empty()) {
        bot->setSpawnTarget(-1, kit);
        return false;
    }
    if (target) {
        // The object's position is flat: its y is compared with the group's z, and height plays no
        // part.
        const mox2::Pos2& at = target->getPosition(side);
        int group = 0;
        float best = kFarthestSqr;
        for (int p : environment->getSpawnPointList(side)) {
            if (!environment->isEligibleSpawnpoint(side, p))
                continue;
            const mox2::Vec3& g = environment->getSpawnPointPosition(p);
            const float dx = g.x - at.x;
            const float dz = g.z - at.y;
            const float d = dx * dx + dz * dz;
            // The strict comparison lets the earlier group in the list win a tie.
            if (d < best) {
                best = d;
                group = p;
            }
        }
        // No eligible group near the target: the bot waits without one.
        if (group != 0)
            book(sai, group);
        bot->setSpawnTarget(group, kit);
        return true;
    }
    // The other overload books its own choice, so booking here as well would count the spawn
    // twice.
    bot->setSpawnTarget(findSuitableSpawnGroup(side), kit);
    return true;
}

float BotSpawner::findKitDiff(float*, float* enemyTypes, float*, float*, const int* kitValues)
{
    IAISettings* settings = IAISettings::instance;
    float w = 1.0f;
    for (int i = 0; i < kClasses; ++i) {
        // With an armour value of 2, a kit value of 3 and 0.5 enemies, t is 1.5 and a is 3, adding
        // 9 to the weight. Without settings each kit weighs 1 and the draw is even.
        const float t = static_cast<float>(kitValues[i]) * enemyTypes[i];
        const float a = (settings ? settings->getArmourClassValue(i) : 0.0f) * t;
        w = w + a * a;
    }
    return w;
}

void BotSpawner::sqrDistAndExcess(const float* v, const int* n, float& squares, float& excess)
{
    squares = 0.0f;
    excess = 0.0f;
    for (int i = 0; i < kClasses; ++i) {
        const float d = v[i] - static_cast<float>(n[i]);
        // For v = 3 and n = 5 squares grows by 4; for v = 7 and n = 5 excess grows by 2.
        if (v[i] < static_cast<float>(n[i]))
            squares += d * d;
        else
            excess += d;
    }
}

} // namespace vorn::qz::ai

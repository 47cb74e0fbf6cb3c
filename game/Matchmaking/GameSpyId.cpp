/*
 * Ties statistics ids to object templates and decides which round and vehicle events count. The
 * attach step asks the statistics identifiers for each template's weapon id and sets a
 * reference-counted component, which PlayerStats.cpp later queries before it counts shots. The two
 * rules read their thresholds from the score manager on every evaluation, so they hold no state of
 * their own.
 */
#include "game/Matchmaking/GameSpyId.h"

#include <algorithm>

#include "engine/world/faces/IObjectTemplate.h"
#include "game/Matchmaking/PlayerStats.h"
#include "game/Matchmaking/StatsRecorder.h"
#include "game/QZScoreSystem/IScoreManager.h"
#include "game/objects/services/IGame.h"

namespace vorn::matchmaking {

GameSpyStatRuleManager g_gameSpyStatRuleManager;

int GameSpyId::release()
{
    const int count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

mox2::IBase* GameSpyId::queryInterface(unsigned int iid) const
{
    if (iid == mox2::IID_IBase || iid == IID_IGameSpyId)
        return const_cast<GameSpyId*>(this);
    return nullptr;
}

void attachGameSpyIdsToTemplates()
{
    const StatsIdentifiers& idents = statsIdentifiers();
    std::vector<int> accuracy;
    // The accuracy ids come by index until -1 ends the list; they are gathered once so that the
    // template loop need not ask again.
    for (int i = 0;; ++i) {
        const int id = idents.getEnableAccuracyStatsForId(i);
        if (id == -1)
            break;
        accuracy.push_back(id);
    }
    mox2::world::IObjectTemplateManager* templates = mox2::world::objectTemplateManager;
    if (!templates)
        return;
    for (mox2::world::IObjectTemplate* objectTemplate : templates->getTemplateList()) {
        const int id = idents.translateWeapon(objectTemplate);
        if (id == GS_UnknownDamageId)
            continue;
        auto* component = new GameSpyId(id, std::find(accuracy.begin(), accuracy.end(), id) != accuracy.end());
        objectTemplate->setComponent(IID_IGameSpyId, component);
        // The constructor starts the count at one for this function. Giving that reference up
        // leaves the component's life to the references held elsewhere.
        component->release();
    }
}

namespace {

// The scalars a rule reads, or null when its list holds fewer.
const std::vector<float>* scalarsOf(int rule, std::size_t needed)
{
    if (!mox2::world::scoreManager)
        return nullptr;
    const std::vector<float>& scalars = mox2::world::scoreManager->getScalars(rule);
    return scalars.size() >= needed ? &scalars : nullptr;
}

} // namespace

// S0 to S7 are four pairs of length limit and join time, and S8 is the join time for a length of
// zero or beyond the last limit. The first limit strictly above the length wins: with pairs (600,
// 120) and (1200, 300), a length of 900 gives 300, while 1200 itself moves on to the third pair.
// Without stats, nine scalars or a game, the round does not count.
bool RoundsPlayedRule::evaluate(PlayerStatsImpl* stats)
{
    const std::vector<float>* s = scalarsOf(0, 9);
    if (!stats || !s || !qz::game)
        return false;
    // The game keeps its time limit in seconds: the round length as it is.
    const double length = static_cast<double>(qz::game->getTimeLimit());
    double threshold = (*s)[8];
    if (length != 0.0) {
        for (int band = 0; band < 4; ++band) {
            if ((*s)[2 * band] > length) {
                threshold = (*s)[2 * band + 1];
                break;
            }
        }
    }
    return stats->m_teamJoinTime < threshold;
}

bool VehicleDestoyRule::evaluate(PlayerStatsImpl* stats)
{
    const std::vector<float>* s = scalarsOf(1, 1);
    if (!stats || !s)
        return false;
    if (stats->m_vehicleOccupied)
        return true;
    // Both times come from the recorder's clock. With S0 at 10, an exit 9.5 seconds ago counts and
    // one exactly 10 seconds ago does not.
    return (*s)[0] > stats->recorder().now() - stats->m_vehicleExitTime;
}

GameSpyStatRuleManager::GameSpyStatRuleManager()
{
    // The rules live to the end of the process.
    static RoundsPlayedRule roundsPlayed;
    static VehicleDestoyRule vehicleDestroyed;
    // The push order is the index callers use: PlayerStatsImpl asks for rule 0 on a played round
    // and rule 1 on a destroyed vehicle.
    m_rules.push_back(&roundsPlayed);
    m_rules.push_back(&vehicleDestroyed);
}

} // namespace vorn::matchmaking

// The strategic AI's part of the world-state vectors (entries 17 to 47; the
// influence map fills the others) and the smoothed strength estimates of
// both sides.

#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIStrategic/SAI.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"
#include "game/ai/AIStrategicMap/RecordViews.h"
#include "game/modes/ChallengeMode.h"
#include "game/modes/GameModeManager.h"

namespace vorn::qz::ai {

namespace {

namespace sc = strategycondition;
namespace so = strategicobject;

// Ties one area flag to the state vector entries it raises: held for an area the side owns, front
// for one that also borders the opponent. The count is the amount added per area.
struct FlagEntry {
    StrategicObjectType flag;
    int held;
    // -1: not counted along the front.
    int front;
    float count;
};

// An owned area flagged Base and Bridge that lies on the front adds 1 to Base, 1 to FrontBase and
// 2 to Bridge; Bridge has no front entry.
constexpr FlagEntry kFlagEntries[] = {
    {so::Flank, sc::Flank, sc::FrontFlank, 1.0f},    {so::Base, sc::Base, sc::FrontBase, 1.0f},
    {so::Close, sc::Close, sc::FrontClose, 1.0f},    {so::Centre, sc::Centre, sc::FrontCentre, 1.0f},
    {so::Remote, sc::Remote, sc::FrontRemote, 1.0f}, {so::Route, sc::Route, -1, 2.0f},
    {so::Bridge, sc::Bridge, -1, 2.0f},              {so::North, sc::North, -1, 1.0f},
    {so::West, sc::West, -1, 1.0f},                  {so::South, sc::South, -1, 1.0f},
    {so::East, sc::East, -1, 1.0f},
};

// Gives 0 when the mode manager, the challenge mode or an active challenge is absent, so the state
// entry always has a defined value.
float playerClassOfChallenge()
{
    GameModeManager* modes = gameModeManager;
    ChallengeMode* mode = modes ? modes->getChallengeMode() : nullptr;
    ChallengeMode::Challenge* challenge = mode ? mode->activeChallenge() : nullptr;
    return challenge ? static_cast<float>(challenge->m_playerClass) : 0.0f;
}

// Only adds to v. updateStates does not clear these flag entries itself, so the counts build on
// whatever values the vectors hold when they are passed in.
void countFlags(const StrategicObject& area, bool front, float* v)
{
    for (const FlagEntry& f : kFlagEntries)
        if (area.hasObjectTypeFlag(f.flag)) {
            v[f.held] += f.count;
            if (front && f.front >= 0)
                v[f.front] += f.count;
        }
}

// Adds one occupied unit, weighted by how far the side trusts the record.
void addStrength(Information* r, float* strengths, float* types)
{
    IPIUnit* unit = unitOf(r);
    if (!unit || !unitOccupied(r))
        return;
    // The weight applies to strengths and type counts alike: with a security of 0.5, a battle
    // strength of 4 adds 2 and the unit counts as half a unit of its type.
    const float s = r->getSecurity();
    for (int j = 0; j < SAI::kStrengths; ++j)
        if (static_cast<std::size_t>(j) < unit->m_battleStrengths.size())
            strengths[j] += s * unit->m_battleStrengths[static_cast<std::size_t>(j)];
    const int t = strengthTypeOf(r);
    if (t >= 0 && t < SAI::kStrengths)
        types[t] += s;
}

} // namespace

// Serves as the filter in updateStrengths, so the grid hands back only records that carry a unit
// plug-in.
bool UnitPredicate::includeInformation(Information* information)
{
    return information->hasPlugIn(IPTUnit);
}

// Fills both vectors from the view of m_side. The opponent's statuses are never queried; they are
// mirrored, so an area owned by m_side counts as hostile for the enemy vector and the reverse.
// Without an environment the ticket and control point entries are 0.
void SAI::updateStates(float* own, float* enemy)
{
    IAIEnvironment* environment = IAIEnvironment::instance;
    const int other = m_side == 1 ? 2 : 1;
    const float time = gameTime();
    own[sc::Ticket] = environment ? static_cast<float>(environment->getTickets(m_side)) : 0.0f;
    enemy[sc::Ticket] = environment ? static_cast<float>(environment->getTickets(other)) : 0.0f;
    own[sc::ControlPoint] = environment ? static_cast<float>(environment->getNumberOfControlPoints(m_side)) : 0.0f;
    enemy[sc::ControlPoint] = environment ? static_cast<float>(environment->getNumberOfControlPoints(other)) : 0.0f;
    own[sc::Time] = enemy[sc::Time] = time;
    const StrategyContainer* a = hasStrategy() ? &m_strategies[m_activeStrategy] : nullptr;
    // Time since the active strategy was started, or 0 while there is none. The opponent's
    // strategy is not known here, so its entry stays 0.
    own[sc::StartTime] = a ? time - a->activationTime : 0.0f;
    enemy[sc::StartTime] = 0.0f;
    own[sc::Attacks] = own[sc::Defences] = 0.0f;
    // The loop over the objects adds to these entries, so they must start from 0 on each call.
    for (int e : {sc::NumberOfFriendlyAreas, sc::NumberOfNeutralAreas, sc::NumberOfHostileAreas, sc::FrontNeutral,
                  sc::Front, sc::Safe, sc::EnemyObject, sc::UnReachable})
        own[e] = enemy[e] = 0.0f;
    own[sc::Challenge] = enemy[sc::Challenge] = playerClassOfChallenge();

    int attacked = 0;
    int defended = 0;
    for (StrategicObject* o : StrategicObjectManager::getInstance()->getStrategicObjects()) {
        if (o->getType() == 0) {
            switch (o->getStatus(m_side)) {
            case Status::Owned: {
                own[sc::NumberOfFriendlyAreas] += 1.0f;
                enemy[sc::NumberOfHostileAreas] += 1.0f;
                // One hostile neighbour is enough to make the area a front. It then counts as
                // Front for its owner and as EnemyObject for the opponent; without one it counts
                // as Safe and UnReachable.
                const bool front = o->hasNeighbourWithStatus(Status::Hostile, m_side);
                own[front ? sc::Front : sc::Safe] += 1.0f;
                enemy[front ? sc::EnemyObject : sc::UnReachable] += 1.0f;
                countFlags(*o, front, own);
                break;
            }
            case Status::Hostile: {
                own[sc::NumberOfHostileAreas] += 1.0f;
                enemy[sc::NumberOfFriendlyAreas] += 1.0f;
                // The same test with the roles exchanged: a hostile area beside one of ours is the
                // opponent's front and an object within our reach. Its flags go to the enemy
                // vector.
                const bool front = o->hasNeighbourWithStatus(Status::Owned, m_side);
                enemy[front ? sc::Front : sc::Safe] += 1.0f;
                own[front ? sc::EnemyObject : sc::UnReachable] += 1.0f;
                countFlags(*o, front, enemy);
                break;
            }
            // A neutral area can border both sides and then raises FrontNeutral in both vectors.
            // Its flags are counted for neither.
            case Status::Neutral:
                own[sc::NumberOfNeutralAreas] += 1.0f;
                enemy[sc::NumberOfNeutralAreas] += 1.0f;
                if (o->hasNeighbouringObjectWithStatus(Status::Owned, m_side))
                    own[sc::FrontNeutral] += 1.0f;
                if (o->hasNeighbouringObjectWithStatus(Status::Hostile, m_side))
                    enemy[sc::FrontNeutral] += 1.0f;
                break;
            default:
                break;
            }
        }
        // Stands outside the type test, so objects that are not areas count too, provided the side
        // has units assigned to them.
        if (o->getNumberOfAssignedUnits(m_side) > 0)
            ++(o->isAttack(m_side) ? attacked : defended);
    }
    enemy[sc::Attacks] = static_cast<float>(attacked);
    enemy[sc::Defences] = static_cast<float>(defended);
}

// Adds the strengths of all known units onto the running estimates and then halves the result. An
// old estimate of 10 and a new sum of 6 give 8, and a steady sum of 6 draws the estimate towards
// 6. Without an environment or grid nothing is added, so the estimates fade by half per call.
void SAI::updateStrengths()
{
    IAIEnvironment* environment = IAIEnvironment::instance;
    if (IAIInformationGrid* grid = environment ? environment->getInformationGrid(m_side, true) : nullptr) {
        std::vector<std::uint32_t>& handles = m_strengthHandles;
        // The buffer is a member that is reused between calls, so handles from the previous call
        // must be dropped first.
        handles.clear();
        UnitPredicate units;
        grid->getAllInformation(handles, &units, nullptr);
        for (std::uint32_t h : handles) {
            // A handle may no longer lead to a record; it is then skipped.
            Information* r = resolveInformation(h);
            if (!r)
                continue;
            // Every record not on m_side goes to the enemy sums, whatever its side value is.
            const bool ours = r->getSide() == m_side;
            float* strengths = ours ? m_ownStrengths : m_enemyStrengths;
            float* types = ours ? m_ownTypes : m_enemyTypes;
            addStrength(r, strengths, types);
            AIObject* object = r->m_object;
            if (!object)
                continue;
            int it = 0;
            // Secondary objects are added through the records m_side holds of them, and they go to
            // the sums chosen for the main object, whatever side their own record names.
            for (AIObject* o = object->getFirstSecondaryObject(it); o; o = object->getSecondaryObject(it))
                if (Information* seat = resolveInformation(static_cast<std::uint32_t>(o->getInformation(m_side))))
                    addStrength(seat, strengths, types);
        }
    }
    // Half the old estimate and half the new sum.
    for (int i = 0; i < kStrengths; ++i) {
        // Halving must come after the additions; done before them, the new sum would enter at full
        // weight and a steady sum of 6 would settle at 12.
        m_enemyStrengths[i] *= 0.5f;
        m_enemyTypes[i] *= 0.5f;
        m_ownStrengths[i] *= 0.5f;
        m_ownTypes[i] *= 0.5f;
    }
}

} // namespace vorn::qz::ai

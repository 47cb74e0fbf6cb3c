/*
 * Runs one side's strategic cycle as a state machine that can stop between stages and resume on a
 * later call. update repeats the stage held in m_stage until the time slice is used up, a stage
 * asks to wait, or the cycle ends. The map pass comes first, then the pass over the strategic
 * objects, then the choice of a strategy from the map's friendly and hostile states; the
 * temperature and distribution stages follow that choice. An m_activeStrategy past the end of
 * m_strategies means there is no strategy, and stages that need one are then skipped.
 */
#include "game/ai/AIStrategic/SAI.h"

#include <algorithm>
#include <cmath>

#include "core/math/Random.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"
#include "game/ai/AIStrategic/Strategy.h"
#include "game/ai/AIStrategic/StrategyManager.h"
#include "game/ai/AIStrategicMap/SAIMap.h"

namespace vorn::qz::ai {

namespace {

// Outside this band of the last roulette's weight a strategy's weight
// calls for a new choice.
constexpr float kLowRatio = 0.83f;
constexpr float kHighRatio = 1.2f;
constexpr float kDefaultUpdateFrequency = 35.0f;

// One list serves all sides, which is why the calls on its objects pass m_side along.
const std::vector<StrategicObject*>& objects()
{
    return StrategicObjectManager::getInstance()->getStrategicObjects();
}

} // namespace

ISAI* ISAI::create(int side, int mapX, int mapY, mox2::Vec2 worldMin, mox2::Vec2 worldMax)
{
    return new SAI(side, mapX, mapY, worldMin, worldMax);
}

// Side 1 gets enemy mask 4, which is bit 2, so its enemy is side 2; any other side gets mask 2, so
// its enemy is side 1. A side outside 0 to 30 gets an own mask of 0, which keeps the shift within
// a signed int.
SAI::SAI(int side, int, int, mox2::Vec2 worldMin, mox2::Vec2 worldMax)
    : m_strategicMap(std::make_unique<SAIMap>(side, 1, 1, worldMin, worldMax, nullptr)), m_side(side),
      m_sideMask(side >= 0 && side < 31 ? 1 << side : 0), m_enemyMask(side == 1 ? 4 : 2)
{
    // The record table is sized once, here. A negative setting is raised to 0 first, since it
    // would turn into a huge size in the cast.
    const int bots = IAISettings::instance ? IAISettings::instance->getMaxNBots() : 0;
    m_botInfos.resize(static_cast<std::size_t>(std::max(bots, 0)));
}

// Defined here because the unique_ptr needs the complete SAIMap type to delete the map.
SAI::~SAI() = default;

double SAI::now()
{
    // Without a timer the elapsed time is always 0, so only a waiting stage or the end of the
    // cycle stops update.
    return IAITimer::instance ? IAITimer::instance->getUpdateTime() : 0.0;
}

float SAI::gameTime()
{
    return IAITimer::instance ? IAITimer::instance->getGameTime() : 0.0f;
}

void SAI::addStrategy(Strategy* strategy)
{
    // Heat starts at 0, so the first positive weight gives a ratio of 0 in chooseStrategy and
    // calls for a roulette.
    StrategyContainer c;
    c.strategy = strategy;
    m_strategies.push_back(c);
    // The first strategy a side is given holds until the first choice.
    m_activeStrategy = 0;
}

// The pointer leads into m_strategies and must not be kept across addStrategy, which may move the
// elements.
StrategyContainer* SAI::active()
{
    return hasStrategy() ? &m_strategies[m_activeStrategy] : nullptr;
}

void SAI::update(float budget)
{
    checkpointPassed("SAIUpdate_4");
    checkpointPassed("SAIUpdate_5");
    const double start = now();
    checkpointPassed("SAIUpdate_5_1");
    checkpointPassed("SAIUpdate_5_2");
    while (runStage(start, budget)) {
    }
    checkpointPassed("SAIUpdate_6");
}

bool SAI::runStage(double start, float budget)
{
    // A budget of 2 gives a limit of 1.9. The time is checked between stages only, so a long stage
    // can run past it.
    const double limit = kBudgetShare * static_cast<double>(budget);
    const int following = runCurrentStage(start, limit, budget);
    if (following == kCycleDone) {
        // Returning false here means that one call of update finishes at most one cycle.
        m_stage = kFirstStage;
        return false;
    }
    if (following == kStay)
        return false;
    // The next stage runs in this call while the slice lasts.
    m_stage = following;
    // m_stage is already stored, so when time is up the next update starts with the following
    // stage instead of repeating this one.
    return now() - start <= limit;
}

// The running order lies in the returned values, not in the stage numbers: 18, 0, 2, 1, 3, then 5
// to 10, and finally either 11 to 13 or 14 alone.
int SAI::runCurrentStage(double start, double limit, float budget)
{
    switch (m_stage) {
    case StageStart:
        return StageOpen;
    case StageOpen:
        return StageStrengths;
    case StageStrengths:
        updateStrengths();
        return StageMap;
    case StageMap:
        checkpointPassed("SAIMap::update Begin");
        updateMap(budget);
        checkpointPassed("SAIMap::update End");
        // An unfinished map pass holds the cycle here, and the next update continues it.
        return m_mapPassDone ? StageGate : kStay;
    case StageGate: {
        const float frequency =
            IAISettings::instance ? IAISettings::instance->getSAIUpdateFrequency() : kDefaultUpdateFrequency;
        // The mark is never moved on, so with the usual settings the gate
        // is open and cycles run back to back.
        if (!(gameTime() - m_cycleTimeMark > frequency))
            return kStay;
        prepareUpdate();
        return StageObjects;
    }
    case StageObjects:
        return runObjectsStage(start, limit);
    case StageChooseStrategy:
        checkpointPassed("SAI::chooseStrategy Begin");
        chooseStrategy();
        checkpointPassed("SAI::chooseStrategy End");
        return StageTemperatures;
    case StageTemperatures:
        checkpointPassed("SAI::modifyStrategicObjectsTemperatures Begin");
        // modifyStrategicObjectsTemperatures dereferences active() without a test, so this check
        // has to stay in front of it.
        if (hasStrategy())
            modifyStrategicObjectsTemperatures();
        checkpointPassed("SAI::modifyStrategicObjectsTemperatures End");
        return StageBotPositions;
    case StageBotPositions:
        checkpointPassed("SAI::updateBotPos Begin");
        updateBotPositions();
        checkpointPassed("SAI::updateBotPos End");
        return StageDistribution;
    case StageDistribution:
        checkpointPassed("SAI::updateDistr Begin");
        updateDistribution();
        checkpointPassed("SAI::updateDistr End");
        return StageResources;
    case StageResources:
        return runResourcesStage();
    case StageDefence:
        checkpointPassed("SAI::distributeDefence Begin");
        if (hasStrategy())
            distributeDefence();
        checkpointPassed("SAI::distributeDefence End");
        return StageAttack;
    case StageAttack:
        checkpointPassed("SAI::distributeAttack Begin");
        if (hasStrategy())
            distributeAttack();
        checkpointPassed("SAI::distributeAttack End");
        return StageArtillery;
    case StageArtillery:
        // The artillery has no distribution of its own.
        checkpointPassed("SAI::distributeArtillery Begin");
        checkpointPassed("SAI::distributeArtillery End");
        return kCycleDone;
    case StageWithoutAreas:
        checkpointPassed("SAI::distributeWNA Begin");
        if (hasStrategy())
            distributeWithNoAreas();
        checkpointPassed("SAI::distributeWNA End");
        return kCycleDone;
    default:
        return kStay;
    }
}

// At least one object per call, so that a pass always advances.
int SAI::runObjectsStage(double start, double limit)
{
    checkpointPassed("SAI::updateStrategicObjects Begin");
    do {
        if (updateStrategicObjects()) {
            checkpointPassed("SAI::updateStrategicObjects End");
            return StageChooseStrategy;
        }
    } while (now() <= start + limit);
    // Time is measured from the start of update, so earlier stages use up part of this slice.
    // m_objectCursor keeps the place for the next call.
    checkpointPassed("SAI::updateStrategicObjects End");
    return kStay;
}

// The distribution needs a strategy's aggression and numbers; a side
// without one leaves its bots to their own behaviours. Without friendly
// areas there is nothing to defend.
int SAI::runResourcesStage()
{
    checkpointPassed("SAI::distributeResources Begin");
    if (hasStrategy())
        distributeResources();
    checkpointPassed("SAI::distributeResources End");
    // With no friendly area, stage 14 takes the place of defence, attack and artillery, and the
    // cycle ends after it.
    return m_strategicMap->getFriendlyStates()[strategycondition::NumberOfFriendlyAreas] == 0.0f ? StageWithoutAreas
                                                                                                  : StageDefence;
}

bool SAI::updateMap(float budget)
{
    m_mapPassDone = m_strategicMap->update(this, static_cast<float>(kBudgetShare * budget));
    return m_mapPassDone;
}

// Handles one object per call: with three objects the first two calls return false and the third
// returns true. An empty list completes at once.
bool SAI::updateStrategicObjects()
{
    const std::vector<StrategicObject*>& list = objects();
    if (m_objectPassStart) {
        m_objectPassStart = false;
        m_objectsChanged = false;
        m_objectCursor = 0;
    }
    if (m_objectCursor < list.size()) {
        bool changed = false;
        list[m_objectCursor]->update(m_side, m_strategicMap.get(), this, changed);
        // Changes are gathered over the whole pass; a plain assignment would lose one seen at an
        // earlier object.
        m_objectsChanged = m_objectsChanged || changed;
        if (++m_objectCursor < list.size())
            return false;
    }
    // A change of hands anywhere makes every object measure its distances
    // anew and give back its bots.
    if (m_objectsChanged)
        for (StrategicObject* o : list) {
            o->setAsDirty(m_side);
            o->releaseAssignedResources(m_side);
        }
    // Only the start of the next pass clears m_objectsChanged, so strategicObjectsHasChanged keeps
    // reporting this result until then.
    m_objectPassStart = true;
    return true;
}

void SAI::modifyStrategicObjectsTemperatures()
{
    const Strategy* strategy = active()->strategy;
    for (StrategicObject* o : objects())
        o->updateTemperature(strategy, m_side);
}

void SAI::chooseStrategy()
{
    StrategyManager* manager = StrategyManager::getInstance();
    const float* own = m_strategicMap->getFriendlyStates();
    const float* enemy = m_strategicMap->getHostileStates();
    Strategy* current = getActiveStrategy();

    if (Strategy* forced = manager ? manager->getForcedStrategy(m_side) : nullptr) {
        forced->calculatePrerequisite(own, enemy, current, m_side);
        // A forced strategy the side does not hold changes nothing, and the roulette is skipped
        // all the same.
        for (std::size_t i = 0; i < m_strategies.size(); ++i)
            if (m_strategies[i].strategy == forced)
                changeStrategy(i);
        return;
    }
    if (m_strategies.empty())
        return;

    bool due = false;
    for (StrategyContainer& c : m_strategies) {
        float w = c.strategy ? c.strategy->calculatePrerequisite(own, enemy, current, m_side) : 0.0f;
        // The negated test catches NaN as well as negative weights; a NaN would otherwise spoil
        // the total and the draw.
        if (!(w >= 0.0f))
            w = 0.0f;
        c.weight = w;
        // With a heat of 10, a new weight of 12 gives 0.833 and stays in the band, while 12.5
        // gives 0.8 and calls for a choice. Two zeros count as unchanged; a weight that has fallen
        // to 0 from a positive heat gives 0 and is due. The loop runs on after a hit because the
        // roulette needs every weight refreshed.
        const float r = w != 0.0f ? c.heat / w : (c.heat == 0.0f ? 1.0f : 0.0f);
        if (r <= kLowRatio || r >= kHighRatio)
            due = true;
    }
    if (!due) {
        StrategyContainer* a = active();
        if (!a)
            return;
        // Keeping the strategy does not restart its clock: the re-choices
        // come D, 1.5 D, 1.75 D ... after the activation.
        const double p = std::pow(0.5, a->activationCount);
        // For a time limit of 60 the thresholds are 60, 90 and 105, closing in on 120. A container
        // without a strategy gets a limit too long to matter.
        const double limit = a->strategy ? static_cast<double>(a->strategy->timeLimit) : 1.0e9;
        if (!(static_cast<double>(gameTime() - a->activationTime) >= limit * (2.0 - 2.0 * p)))
            return;
        ++a->activationCount;
    }

    float total = 0.0f;
    for (StrategyContainer& c : m_strategies) {
        // Heat is copied only when a roulette is held, so the ratio above measures the drift since
        // the last one, however many cycles ago that was.
        c.heat = c.weight;
        if (c.weight > 0.0f)
            total += c.weight;
    }
    // Weights 3, 0 and 1 with a draw of 0.8 give 3.2; the first leaves 0.2, the second takes
    // nothing and the third is chosen. If all weights are 0 the first container is taken.
    float rest = mox2::uniformFromRaw(mox2::Rand.getRaw()) * total;
    std::size_t chosen = m_strategies.size() - 1;
    for (std::size_t i = 0; i < m_strategies.size(); ++i) {
        if (m_strategies[i].weight > 0.0f)
            rest -= m_strategies[i].weight;
        if (rest <= 0.0f) {
            chosen = i;
            break;
        }
    }
    changeStrategy(chosen);
}

void SAI::changeStrategy(std::size_t container)
{
    // Drawing the active strategy again leaves bots, modifiers and activation time untouched.
    if (container >= m_strategies.size() || (hasStrategy() && container == m_activeStrategy))
        return;
    m_activeStrategy = container;
    StrategyContainer& c = m_strategies[container];
    m_strategicMap->setTemperatureTreeModifiers(c.strategy ? c.strategy->getTemperatureTreeModifiers() : nullptr);
    for (StrategicObject* o : objects()) {
        // Orders given under the old strategy are withdrawn first; then the bots still available
        // at the object are freed, attackers before defenders.
        o->releaseAssignedResources(m_side);
        freeAvailable(o, true);
        freeAvailable(o, false);
    }
    c.activationCount = 1;
    c.activationTime = gameTime();
}

bool SAI::reset()
{
    // The active strategy itself survives a reset. With heat back at 0, the next positive weight
    // brings a new roulette.
    for (StrategyContainer& c : m_strategies)
        c.heat = c.weight = 0.0f;
    for (int i = 0; i < kStrengths; ++i)
        m_enemyStrengths[i] = m_enemyTypes[i] = m_ownStrengths[i] = m_ownTypes[i] = 0.0f;
    m_mapPassDone = false;
    m_cycleTimeMark = -1000.0f;
    m_stage = kFirstStage;
    m_attackStrength = m_defenceStrength = 0;
    m_releasedThisCycle = true;
    return true;
}

void SAI::renderStats()
{
    if (!m_mapPassDone)
        return;
    // Clearing the flag limits the sort to once per finished map pass. It does not hold up the
    // cycle, because the map stage tests the flag right after updateMap has set it.
    m_mapPassDone = false;
    m_strategicMap->getTemperatureMap(m_strategicMap->getCurrentBuffer()).sortLargest(kHottestSquares,
                                                                                       m_largestSquares);
}

std::string SAI::listStrategies()
{
    std::string out;
    // The printed number is the container's index, the one getStrategyHeat takes; a container
    // without a strategy leaves a gap in the numbering.
    for (std::size_t i = 0; i < m_strategies.size(); ++i)
        if (const Strategy* s = m_strategies[i].strategy)
            out += std::to_string(i) + " " + s->getName() + "\n";
    return out;
}

mox2::Vec2 SAI::getStrategyHeat(unsigned index)
{
    if (index >= m_strategies.size())
        return mox2::Vec2(0.0f, 0.0f);
    return mox2::Vec2(m_strategies[index].heat, m_strategies[index].weight);
}

Strategy* SAI::getActiveStrategy()
{
    StrategyContainer* a = active();
    return a ? a->strategy : nullptr;
}

Strategy* SAI::getActiveStrategy(float& heat, float& weight, float& activationTime)
{
    StrategyContainer* a = active();
    heat = a ? a->heat : 0.0f;
    weight = a ? a->weight : 0.0f;
    activationTime = a ? a->activationTime : 0.0f;
    return a ? a->strategy : nullptr;
}

void SAI::setMapXDimension(int cells)
{
    m_strategicMap->setMapDimensionX(cells);
}

void SAI::setMapYDimension(int cells)
{
    m_strategicMap->setMapDimensionY(cells);
}

} // namespace vorn::qz::ai

// A bot's decision making and plan execution.

#include "game/ai/AIBot/BotMain.h"

#include "game/ai/AIBase/BotBehaviour.h"
#include "game/ai/AIBase/interfaces/BotScript.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/interfaces/ISAI.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/interfaces/PlanGenerator.h"
#include "game/ai/AIBase/interfaces/PlanInterpreter.h"
#include "game/ai/AIBase/interfaces/UrgencyGenerator.h"
#include "game/ai/AIBot/BotMemory.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/objects/services/IAICollisionHandler.h"
#include "game/objects/services/IGame.h"

namespace vorn::qz::ai {

namespace io = mox2::io;

namespace {

// The band handed to the selector's hasChanged in choosePlan. While the plan is valid and
// hasChanged says no, the active urgency is left as it was.
constexpr float kKeepLow = 0.87f;
constexpr float kKeepHigh = 1.15f;
// Above this altitude a soldier opens his parachute.
constexpr float kParachuteAltitude = 5.0f;

} // namespace

// One decision pass: bring the equipment up to date, score behaviours within the budget, choose a
// plan, then put the served ids back into their groups. Returns how many behaviours got the full
// calculation, or 0 when the vehicle was lost.
int BotMain::decisionMaking(const double& budget)
{
    std::list<unsigned short> servedIds;
    const int previous = m_memory ? m_memory->behaviour : -1;

    stepMoveInclination();
    stepFireInclination();
    if (!checkEquipment())
        return 0;

    const double start = updateTime();
    const float now = gameTime();
    // Taken up after checkEquipment, so a request raised by updateBotVehicle in this very pass
    // already counts, and one raised in a pass that ended early waits for the next.
    if (m_forceReplan) {
        m_planInvalid = true;
        m_forceReplan = false;
    }
    // From here until choosePlan stores a choice, getActiveBehaviour returns null.
    if (m_planInvalid && m_memory) {
        m_memory->behaviour = -1;
        m_memory->time = now;
    }
    // Scoring moves ids out of the groups into servedIds. Without the requeue below they would be
    // missing from the next pass.
    const int served = scoreBehaviours(start, budget, previous, now, servedIds);
    choosePlan(now);
    requeueServed(servedIds);

    unsigned count = 0;
    if (isObstructed(count) && game && m_player)
        game->killPlayer(getPlayerId());
    return served;
}

// Returns false when the bot has no usable vehicle record, leaving m_updateEquipment set so that
// the next pass tries again. Without a pending request it compares the vehicle's record for the
// bot's side with m_currentEquipment, which catches a seat change nobody reported.
bool BotMain::checkEquipment()
{
    if (!m_updateEquipment) {
        auto* vehicle = m_player ? static_cast<AIObject*>(m_player->getCurrentVehicle()) : nullptr;
        if (!vehicle) {
            m_updateEquipment = true;
            m_currentEquipment = kNoHandle;
        } else {
            m_updateEquipment = static_cast<AIHandle>(vehicle->getInformation(m_side)) != m_currentEquipment;
        }
    }
    if (!m_updateEquipment)
        return true;
    bool noVehicle = false;
    if (!updateBotVehicle(&noVehicle)) {
        if (m_vehicleLost) {
            updateBot();
            m_vehicleLost = false;
            tellSAIChangedEquipment();
        }
    } else {
        // The old plan was made for the seat just left. It must be freed here because
        // setLostVehiclePlan overwrites m_plan without deleting it.
        destroyPlan();
        // A vehicle whose record does not resolve is treated like no vehicle at all.
        if (!noVehicle && equipment()) {
            updateBot();
            tellSAIChangedEquipment();
        } else {
            setLostVehiclePlan();
            m_vehicleLost = true;
            m_currentEquipment = kNoHandle;
            return false;
        }
    }
    m_updateEquipment = false;
    return true;
}

// Serves the groups from 0 upwards with the full calculation until the budget is spent. Say group
// 0 holds 3 and 5, group 1 holds 7, and time runs out after 3. Then 5 waits unscored, 7 gets the
// cheap calculation and joins the end of group 0, and 3 is requeued behind it if 0 is its own
// group, which leaves 5, 7, 3.
int BotMain::scoreBehaviours(double start, const double& budget, int previous, float now,
                             std::list<unsigned short>& servedIds)
{
    int served = 0;
    BotBehaviour* last = previous >= 0 ? getBehaviour(static_cast<unsigned>(previous)) : nullptr;
    // The factor multiplies the bot's modifier by the memory's and by the last choice's weight for
    // this id: 2.0, 0.5 and 1.5 give 1.5. With an invalid plan the modifier stands alone, so an
    // abandoned choice has no say in the next one.
    auto factor = [&](unsigned short id, BotBehaviour* b) {
        float x = m_currentBehaviourMods[id];
        if (!m_planInvalid) {
            x *= m_memory ? m_memory->modifyBehaviourUrgency(b, now) : 1.0f;
            // The last choice weighs the others; without one, nothing.
            x *= last && last->weights ? last->weights[id] : 1.0f;
        }
        return x;
    };
    const std::size_t groups = m_behaviourGroups.size();
    std::size_t g = 0;
    bool late = false;
    // Served pass.
    while (g < groups && !late) {
        auto& group = m_behaviourGroups[g];
        if (group.empty()) {
            ++g;
            continue;
        }
        const unsigned short id = group.front();
        // The node itself moves, to go back by a splice too: no node is made
        // or freed for a served behaviour.
        servedIds.splice(servedIds.end(), group, group.begin());
        // An id whose slot is empty is dropped from the rotation; addBehaviour queues it again
        // when the slot is filled. A behaviour with a factor of zero or less stays in the rotation
        // but is neither calculated nor counted.
        if (BotBehaviour* b = getBehaviour(id)) {
            const float x = factor(id, b);
            if (x > 0.0f) {
                b->calculateUrgency(this, true, x);
                ++served;
            }
        } else {
            servedIds.pop_back();
        }
        // Tested after serving, so even a zero budget gets one id through and the rotation keeps
        // moving.
        if (updateTime() >= start + budget) {
            late = true;
            // Out of time in group 0: its rest waits for the next pass.
            g = g == 0 ? 1 : g;
        }
    }
    // Late pass: the cheap calculation, and one group up for next time.
    if (late)
        for (; g < groups; ++g) {
            auto& group = m_behaviourGroups[g];
            for (auto it = group.begin(); it != group.end();) {
                BotBehaviour* b = getBehaviour(*it);
                if (!b) {
                    it = group.erase(it);
                    continue;
                }
                const float x = factor(*it, b);
                if (x > 0.0f)
                    b->calculateUrgency(this, false, x);
                ++it;
            }
            // g is at least 1 here because running out of time in group 0 moved it on, so g - 1
            // names a real group.
            m_behaviourGroups[g - 1].splice(m_behaviourGroups[g - 1].end(), group);
        }
    return served;
}

void BotMain::choosePlan(float now)
{
    if (m_selector && (m_planInvalid || m_selector->hasChanged(this, kKeepLow, kKeepHigh)))
        m_selector->updateActiveUrgency(this);
    BotBehaviour* chosen = m_selector ? m_selector->getChosenGenerator() : nullptr;
    // With nothing urgent the bot keeps its plan and its memory.
    if (!chosen)
        return;
    if (m_memory) {
        m_memory->time = now;
        m_memory->behaviour = chosen->behaviourId;
        m_memory->chosen = chosen->behaviourId;
    }
    // An invalid plan is freed before generating, so the comparison below is made against null. A
    // valid one is handed to the chosen behaviour first, since generatePlan may return that same
    // plan to be carried on.
    if (m_planInvalid) {
        delete m_plan;
        m_plan = nullptr;
    } else if (m_plan) {
        m_plan->parent = chosen;
    }
    BotScript* plan = chosen->generatePlan(this);
    // The same pointer means the plan continues and its held controls must stay. Any other result,
    // null included, frees the old plan and lets go of the keys it held.
    if (plan != m_plan) {
        delete m_plan;
        resetAllControls(true, true, true);
    }
    m_plan = plan;
    if (!m_plan) {
        // With no plan generated, planExecution falls back on the default behaviour.
        m_planInvalid = true;
    } else {
        m_planInvalid = false;
        m_hasDefaultPlan = false;
        m_plan->parent = this;
    }
}

// Served behaviours go back to the end of their own groups.
void BotMain::requeueServed(std::list<unsigned short>& servedIds)
{
    while (!servedIds.empty()) {
        BotBehaviour* b = getBehaviour(servedIds.front());
        if (!b) {
            servedIds.pop_front();
            continue;
        }
        // The group comes from the behaviour itself, so one that late passes had moved up returns
        // to its own group once served.
        const unsigned group = b->evaluationGroup;
        if (m_behaviourGroups.size() <= group)
            m_behaviourGroups.resize(group + 1u);
        m_behaviourGroups[group].splice(m_behaviourGroups[group].end(), servedIds, servedIds.begin());
    }
}

// Fills m_plan with the placeholder, which the bot then owns. The caller must have destroyed the
// previous plan.
void BotMain::setLostVehiclePlan()
{
    if (!factories.makeLostVehiclePlan)
        return;
    m_plan = factories.makeLostVehiclePlan(this); // up: BotFactories (AIBotActionPlan)
    if (m_plan)
        m_plan->parent = this;
}

// Runs one step of the current plan, first taking a default plan from the settings if there is
// none. Returns false when the bot is left without a valid plan, so that a new one has to be
// found.
bool BotMain::planExecution(const double&)
{
    bool success = true;
    bool finished = false;
    resetChangeTarget();
    m_scouting = false;

    // Feedback on the tracked projectile for the aim correction.
    const int id = static_cast<int>(m_botId);
    // Up into AI through IAICollisionHandler (declared by the objects).
    if (IAICollisionHandler* handler = IAICollisionHandler::instance; handler && handler->botProjectilePassedPoint(id)) {
        // The points must be read before removeBotProjectile ends the tracking. A shot that has
        // passed its point counts as a miss with a known result.
        handler->botProjectilePrePostPoints(id, m_fireCorrection.prePoint, m_fireCorrection.postPoint);
        m_fireCorrection.targetPoint = handler->botProjectileTargetPoint(id);
        m_fireCorrection.maxHeight = handler->botProjectileMaxHeight(id);
        m_fireCorrection.resultKnown = true;
        m_fireCorrection.missed = true;
        m_fireCorrection.passedTarget = true;
        handler->removeBotProjectile(id);
    }

    if (m_planInvalid)
        destroyPlan();
    if (m_planInvalid || !m_plan) {
        Information* record = equipment();
        if (record && record->hasPlugIn(IPTUnit)) {
            record->getPlugIn(IPTUnit)->setTime();
            IAISettings* settings = IAISettings::instance; // up: IAISettings (AI)
            BotBehaviour* fallback = settings ? settings->getDefaultBehaviour(vehicleKindOf(record)) : nullptr;
            if (fallback) {
                if (fallback->planGenerator)
                    fallback->planGenerator->forceInitiated(this);
                // Up: the default BotBehaviour's plan (AIBotBehaviour).
                if (BotScript* plan = fallback->generatePlan(this)) {
                    m_plan = plan;
                    m_plan->parent = this;
                    m_hasDefaultPlan = true;
                    m_planInvalid = false;
                }
            }
        }
    }

    // Without an interpreter for the vehicle kind the plan waits.
    if (!m_planInvalid && m_interpreter && m_plan) {
        // Up: PlanInterpreter (AIPlanInterpreter); its entries come back
        // down through the bot's faces (botfaces/) and the statements.
        m_interpreter->execute(m_plan, this, success, finished);
        // A finished plan and a failed one end alike. The object is not freed here but by the next
        // destroyPlan or choosePlan, and until then m_planInvalid keeps it from being executed.
        m_planInvalid = finished || !success;
        if (m_planInvalid) {
            setPlanLock(false);
            resetAllControls(true, true, true);
        }
    }

    // Parachute.
    Information* record = equipment();
    if (record && hasType(record->m_types, ITSoldier)) {
        IAIEnvironment* environment = IAIEnvironment::instance;
        // The key is also pressed when there is no AI main to ask whether the parachute is already
        // open.
        if (environment && environment->getAltitude(record->getPosition()) > kParachuteAltitude) {
            IAIMain* main = IAIMain::instance; // up: IAIMain (AI)
            if (!main || !main->botIsParachuting(record))
                m_input.setInput(io::PIMenuSelect9, 1.0f);
            if (m_lodLevel != BLLFull)
                m_lodLevel = BLLFull;
        }
    } else {
        m_input.setInput(io::PIMenuSelect9, 0.0f);
    }

    // Polled after the plan has run, so a pose requested during this step is acted on at once.
    pollRequestedSoldierPose();
    return !m_planInvalid;
}

} // namespace vorn::qz::ai

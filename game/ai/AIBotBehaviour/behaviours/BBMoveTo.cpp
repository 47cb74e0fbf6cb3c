/*
 * Turns the bot's waypoint list and the players' radio calls into an urgency per bot slot, and
 * feeds it to the bot's move inclination. A full step of BBMoveTo first lets applyRadioOrders swap
 * the waypoint list and then rates whatever list the bot holds, so a new order counts in the same
 * step. Steps that are not full take a kept value instead of rating the list again. BBMoveToFixed
 * keeps its value in fixedUrgencies and returns 0, so it acts through the inclination alone.
 */
#include "game/ai/AIBotBehaviour/behaviours/BBMoveTo.h"

#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerManager.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/AIRadio.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/ISAI.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIBotBehaviour/behaviours/BehaviourParts.h"
#include "game/ai/AIBotBehaviour/patterns/BBPGotoWaypoint.h"
#include "game/ai/AIKnowledge/BotOccupancy.h"
#include "game/ai/AIKnowledge/Information.h"

namespace vorn::qz::ai {

using menu::RMLocalFollowMe;
using menu::RMLocalGo;
using menu::RMLocalHoldPosition;
using menu::RMLocalWait;
using menu::RMPickup;
using mox2::Vec3;

namespace {

constexpr float kPickupRadius = 8.0f;
constexpr unsigned kPickupTag = 2;
constexpr float kFollowRadius = 1.0f;
constexpr float kFollowBreakOff = 180.0f;
constexpr float kFollowOtherRadius = 80.0f;

float strength(menu::RadioMessage kind, int i) { return parts::radioStrength(kind, i); }

// Answers -1 without a radio; callers test for -1 before they use the result as a player id.
int sender(menu::RadioMessage kind, int i)
{
    return AIRadio::m_instance ? AIRadio::m_instance->getMessageSender(kind, i) : -1;
}

// The player controls an object (its soldier counts).
bool playerControlsObject(int playerId)
{
    mox2::world::IPlayer* player =
        mox2::world::playerManager ? mox2::world::playerManager->getPlayerFromId(playerId) : nullptr;
    return player && player->getVehicle();
}

// The list's urgency from where the bot's equipment stands; 0 without
// list or equipment.
float listUrgency(Bot* bot)
{
    WaypointList* list = bot->getWaypoints();
    Information* own = resolveInformation(bot->getCurrentEquipment());
    return list && own ? list->getUrgency(own->getPosition(), bot) : 0.0f;
}

bool listChanged(Bot* bot)
{
    WaypointList* list = bot->getWaypoints();
    return list && list->m_changed;
}

} // namespace

BBMoveTo::BBMoveTo(unsigned char id, unsigned char evaluationGroup, BBPGotoWaypoint* pattern,
                   std::list<unsigned char> codes, UrgeCurve* curve, float* weights)
    : BotBehaviour(weights, curve, parts::maxBots()), m_pattern(pattern)
{
    parts::setUp(*this, id, evaluationGroup, pattern, codes);
}

// Runs in full steps only, before the list is rated. The pickup comes first and the follow-me
// second, so with both calls active the follow-me has the last word on the waypoints.
float BBMoveTo::applyRadioOrders(Bot* bot, int i, float factor)
{
    AIRadio* radio = AIRadio::m_instance;
    if (!radio)
        return factor;

    if (strength(RMPickup, i) != 0.0f) {
        const int from = sender(RMPickup, i);
        Vec3 point;
        // A request the radio stored no point for moves nothing.
        if (from != -1 && playerControlsObject(from) && !radio->isPickupHandled(i) && radio->getPickupPoint(i, point)) {
            WaypointAreaList positions{{point, -1}};
            bot->setWaypoints(new WPMoveTo(kPickupRadius, kPickupTag, positions));
            // The flag keeps later full steps from building the same list again while the call is
            // still strong, which would replace the bot's waypoints at each step.
            radio->setPickupHandled(i, true);
        }
    }

    if (strength(RMLocalFollowMe, i) != 0.0f) {
        const int from = sender(RMLocalFollowMe, i);
        if (from != -1) {
            const unsigned leader = getPlayerAIHandle(from);
            // A 0 here cancels the whole product in calculateUrgency, whatever the go call and the
            // list's own rating say. The bot's list is left as it is.
            if (!amISoldier(from) || !amISoldier(bot->getPlayerId()))
                return 0.0f;
            WaypointList* list = bot->getWaypoints();
            // The id check is what makes the static_cast below valid. A bot already following this
            // leader keeps its list untouched; a change of leader rewrites handle and radius in
            // place.
            if (!list || list->getId() != WPIdCloseTo) {
                bot->setWaypoints(new WPCloseTo(leader, kFollowRadius, kFollowBreakOff));
            } else if (auto* closeTo = static_cast<WPCloseTo*>(list); closeTo->getFollowHandle() != leader) {
                closeTo->setFollowHandle(leader);
                closeTo->setWayPointRadius(kFollowOtherRadius);
            }
        }
    }
    return factor;
}

float BBMoveTo::calculateUrgency(Bot* bot, bool full, float x)
{
    const int i = slot(bot);
    if (i < 0)
        return 0.0f;
    if (!m_pattern)
        return urgencies[i] = 0.0f;
    // Both kinds of step add to the move inclination, so the bot's wish to move does not drop out
    // between full steps.
    if (!full) {
        const float kept = parts::keptUrgency(*this, *m_pattern, bot, i);
        bot->addToMoveInclination(kept);
        return kept;
    }

    if (AIRadio::m_instance)
        AIRadio::m_instance->updateDeadPeopleOrders(bot);
    // Strengths of 0 leave a factor of 1. A go of 0.5 with a hold of 0.2 gives 1.5 * 0.8 = 1.2,
    // and a hold of 1 gives 0 whatever the go.
    float factor = (1.0f + strength(RMLocalGo, i)) * (1.0f - strength(RMLocalHoldPosition, i));
    factor = applyRadioOrders(bot, i, factor);

    float u = listUrgency(bot);
    if (parts::ordered(bot, behaviourId))
        u *= parts::orderStrength(bot);
    urgencies[i] = factor * x * u;
    // Written as a negation so that NaN lands here too, along with 0 and negative values.
    if (!(urgencies[i] > 0.0f)) {
        // Asked before unInit, so that stopping a running pattern counts as a change while an idle
        // one does not.
        targetChanged[i] = m_pattern->isInitiated(bot);
        m_pattern->unInit(bot);
        urgencies[i] = 0.0f;
        return 0.0f;
    }
    targetChanged[i] = listChanged(bot);
    m_pattern->init(bot);
    bot->addToMoveInclination(urgencies[i]);
    return urgencies[i];
}

BBMoveToFixed::BBMoveToFixed(unsigned char id, unsigned char evaluationGroup)
    : BotBehaviour(nullptr, nullptr, parts::maxBots())
{
    parts::setUp(*this, id, evaluationGroup, nullptr, {});
    // The trailing () zeroes the array, so a step that is not full adds 0 if it comes before the
    // first full one.
    fixedUrgencies = new float[static_cast<std::size_t>(getNBots())]();
}

BBMoveToFixed::~BBMoveToFixed() { delete[] fixedUrgencies; }

float BBMoveToFixed::calculateUrgency(Bot* bot, bool full, float x)
{
    const int i = slot(bot);
    if (i < 0)
        return 0.0f;
    // A reference into the array: what a full step leaves here is what the following cheap steps
    // add to the inclination.
    float& fixed = fixedUrgencies[i];
    if (!full) {
        targetChanged[i] = 0;
        bot->addToMoveInclination(fixed);
        return 0.0f;
    }

    // A wait call cancels in the same way as a hold: no go, a hold of 0.5 and a wait of 0.5 leave
    // 0.25.
    const float factor = (1.0f + strength(RMLocalGo, i)) * (1.0f - strength(RMLocalHoldPosition, i)) *
                         (1.0f - strength(RMLocalWait, i));
    // Without a strategic AI the bot's position is unknown: the stored
    // value stands.
    ISAI* sai = IAIMain::instance ? IAIMain::instance->getSAI(bot->getSide()) : nullptr;
    const auto id = static_cast<std::int32_t>(i);
    if (sai && sai->getBotOrderedPos(id) != sai->getBotCurrentPos(id))
        fixed = listUrgency(bot);
    if (parts::ordered(bot, behaviourId))
        fixed *= parts::orderStrength(bot);
    fixed = factor * x * fixed;
    if (!(fixed > 0.0f)) {
        targetChanged[i] = 0;
        return 0.0f;
    }
    targetChanged[i] = listChanged(bot);
    bot->addToMoveInclination(fixed);
    return 0.0f;
}

} // namespace vorn::qz::ai

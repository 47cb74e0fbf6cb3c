/*
 * Carries radio orders to bots as one strength per message kind and bot, with the player who gave
 * the order kept beside it. sendMessage picks the bots of a side and hands them to receiveMessage,
 * which settles the new order against those in force; after acceptance the sender is recorded and
 * a spoken answer queued. update fades the strengths and plays queued answers, so it has to be
 * called regularly, and updateDeadPeopleOrders ends orders whose giver has died. A kind must be
 * subscribed before sendMessage passes it on.
 */
#include "game/ai/AI/BotRadio.h"

#include <algorithm>
#include <vector>

#include "core/math/Frustum.h"
#include "core/math/RenderView.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IPlayer.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/faces/IPlayerRecord.h"
#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/BotOccupancy.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIn.h"
#include "game/ai/AIPlanInterpreter/heli/HeliAnalysis.h"
#include "game/ai/AIStrategic/StrategicArea.h"
#include "game/objects/services/IGame.h"
#include "game/objects/services/QZPlayer.h"

namespace vorn::qz::ai {

using mox2::Vec3;
using namespace menu;

namespace {

// m_types is a bit set indexed by type: type 3 tests the bit of value 8. The type must not be
// negative or reach the width of the set.
bool hasType(const Information* record, int type)
{
    return (record->m_types >> type) & 1u;
}

Information* equipmentOf(Bot* bot)
{
    return bot ? resolveInformation(bot->getCurrentEquipment()) : nullptr;
}

bool isHelicopter(Bot* bot)
{
    Information* record = equipmentOf(bot);
    return record && hasType(record, ITAirHeli);
}

// A flying bot's pickup is over: its helicopter may climb again.
void clearForcedDescent(Bot* bot)
{
    Information* record = equipmentOf(bot);
    if (!record || !hasType(record, ITAir))
        return;
    if (TargetAnalyser* analyser = g_heli_Analysis.findTargetAnalyser(bot))
        analyser->forcedDescent = false;
}

// Raises the abort flag and leaves the list itself in place for whoever works through it.
void cancelWaypoints(Bot* bot)
{
    if (WaypointList* list = bot ? bot->getWaypoints() : nullptr)
        list->m_abort = true;
}

// -1 is the "no sender" mark that the sender table starts with, so it is refused before the
// manager is asked.
mox2::world::IPlayer* playerOf(int playerId)
{
    return playerId == -1 || !mox2::world::playerManager ? nullptr
                                                         : mox2::world::playerManager->getPlayerFromId(playerId);
}

// A missing player or record counts as not alive.
bool isAlive(mox2::world::IPlayer* player)
{
    const mox2::world::IPlayerRecord* record = player ? mox2::world::playerRecord(player) : nullptr;
    return record && record->isAlive();
}

Bot* botOfRow(int botId)
{
    IBotManager* bots = IBotManager::instance;
    return bots && botId >= 0 ? bots->getBot(static_cast<unsigned>(botId)) : nullptr;
}

// The plane normals point outwards, so a point is inside when all six signed distances are
// negative; one lying exactly on a plane is outside. The test is for a point, without regard to
// the size of what stands there.
bool insideView(const mox2::Frustum& frustum, const Vec3& p)
{
    for (int i = 0; i < 6; ++i) {
        const auto& plane = frustum.getPlane(i);
        if (plane.n.x * p.x + plane.n.y * p.y + plane.n.z * p.z + plane.d >= 0.0f)
            return false;
    }
    return true;
}

float randomDelay()
{
    return IAIMain::instance ? IAIMain::instance->getAIRandomValue() : 0.0f;
}

} // namespace

// A player has at most one pending message: a second call replaces the kind and starts the delay
// anew.
void AIRadioDelayManager::addDelayedMessage(int kind, int playerId, float delay)
{
    m_kinds[playerId] = kind;
    m_delays[playerId] = delay;
}

void AIRadioDelayManager::removeDelayedMessage(int playerId)
{
    m_kinds.erase(playerId);
    m_delays.erase(playerId);
}

// Both maps are keyed alike, and played entries are erased after the loop because erasing inside
// it would invalidate the running iterator. The send's result is ignored, so a message that cannot
// be sent is dropped, not tried again.
void AIRadioDelayManager::update(float elapsed)
{
    std::vector<int> played;
    for (auto& [playerId, delay] : m_delays) {
        delay -= elapsed;
        // Strictly below zero: a delay of 0 is played by the first update with a positive elapsed
        // time.
        if (delay < 0.0f) {
            sendRadioMessage(static_cast<RadioMessage>(m_kinds[playerId]), playerId);
            played.push_back(playerId);
        }
    }
    for (int playerId : played)
        removeDelayedMessage(playerId);
}

// The settings must be in place before construction, since the tables are sized here; without
// settings they are empty.
BotRadio::BotRadio()
{
    const int max = IAISettings::instance ? IAISettings::instance->getMaxNBots() : 0;
    // An unset maximum (-1) gives no rows.
    m_rows = std::max(max, 0);
    m_strengths.assign(static_cast<std::size_t>(m_rows) * kKinds, 0.0f);
    m_senders.assign(static_cast<std::size_t>(m_rows) * kKinds, -1);
}

void BotRadio::update()
{
    const double now = IAITimer::instance ? IAITimer::instance->getGameTime() : m_lastUpdate;
    const auto elapsed = static_cast<float>(now - m_lastUpdate);
    // Returning without moving m_lastUpdate lets short frames add up: with a call every 0.2, the
    // third one works with an elapsed time of 0.6. Without a timer the elapsed time is 0 and
    // nothing happens.
    if (elapsed < 0.5f)
        return;
    for (int kind = 0; kind < kKinds; ++kind) {
        const Kind& k = m_kinds[kind];
        // A rate of 0 or less means that the order does not fade and lasts until something clears
        // it.
        if (!k.subscribed || !(k.fadeRate > 0.0f))
            continue;
        for (int row = 0; row < m_rows; ++row) {
            float& s = strength(kind, row);
            // The fade is linear: at a rate of 0.1, an elapsed time of 0.6 takes off 0.06, and a
            // strength of 1 lasts for 10 units of game time.
            s -= elapsed * k.fadeRate;
            // An infinite rate on a zero strength gives NaN; either way it is gone.
            if (!(s > 0.0f))
                s = 0.0f;
        }
    }
    m_delays.update(elapsed);
    m_lastUpdate = now;
}

// Kinds have to be subscribed again afterwards. Their rates and gains, the senders, the follower
// counts and the queued answers are left as they are.
bool BotRadio::reset()
{
    std::fill(m_strengths.begin(), m_strengths.end(), 0.0f);
    for (Kind& k : m_kinds)
        k.subscribed = false;
    return true;
}

// Moves the start of the next fade to the present, so that time already passed is not taken off
// the strengths.
void BotRadio::setLastUpdateTime()
{
    if (IAITimer::instance)
        m_lastUpdate = IAITimer::instance->getGameTime();
}

void BotRadio::setLastUpdateTime(float time)
{
    m_lastUpdate = time;
}

void BotRadio::subscribeToMessage(RadioMessage kind)
{
    if (!validKind(kind))
        return;
    m_kinds[kind].subscribed = true;
    m_kinds[kind].fadeRate = 0.1f;
    m_kinds[kind].gain = 0.5f;
}

// The time is how long a full strength lasts: 5 gives a rate of 0.2. A negative time gives 0, an
// order that does not fade, and a time of 0 an infinite rate, so that the next working update
// removes it.
void BotRadio::subscribeToMessage2(RadioMessage kind, float time)
{
    if (!validKind(kind))
        return;
    m_kinds[kind].subscribed = true;
    m_kinds[kind].gain = 0.5f;
    m_kinds[kind].fadeRate = time < 0.0f ? 0.0f : 1.0f / time;
}

void BotRadio::subscribeToMessage(RadioMessage kind, float time, float gain)
{
    if (!validKind(kind))
        return;
    m_kinds[kind].subscribed = true;
    // A negative time gives a negative rate here, which update skips just as it skips 0.
    m_kinds[kind].fadeRate = 1.0f / time;
    m_kinds[kind].gain = gain;
}

void BotRadio::unsubscribeToMessage(RadioMessage kind)
{
    if (!validKind(kind))
        return;
    m_kinds[kind].subscribed = false;
    // An unsubscribed kind is no longer faded by update, so strengths left standing would not run
    // out.
    for (int row = 0; row < m_rows; ++row)
        strength(kind, row) = 0.0f;
}

// Weighs a human sender's distance-scaled orders in sendMessage; a bot sender's count as 1
// whatever this is.
void BotRadio::playerRadioModifier(RadioMessage kind, float modifier)
{
    if (validKind(kind))
        m_kinds[kind].playerModifier = modifier;
}

// Takes the rate itself, not a time: 0.25 lets a full strength fade in 4 units of game time.
void BotRadio::degenerationTimeInverse(RadioMessage kind, float rate)
{
    if (validKind(kind))
        m_kinds[kind].fadeRate = rate;
}

float BotRadio::getMessageStrength(RadioMessage kind, int botId) const
{
    return validKind(kind) && validRow(botId) ? m_strengths[cell(kind, botId)] : 0.0f;
}

void BotRadio::setMessageStrength(RadioMessage kind, int botId, float value)
{
    if (validKind(kind) && validRow(botId))
        strength(kind, botId) = value;
}

// This getter also writes: a sender who is dead or gone is replaced by -1 in the table, for later
// callers too.
int BotRadio::getMessageSender(RadioMessage kind, int botId)
{
    if (!validKind(kind) || !validRow(botId))
        return -1;
    int& id = sender(kind, botId);
    if (!isAlive(playerOf(id)))
        id = -1;
    return id;
}

void BotRadio::clearMessagesForBot(int botId)
{
    if (!validRow(botId))
        return;
    // Has to come before the loop, which clears the strength tested here.
    if (strength(RMLocalFollowMe, botId) != 0.0f)
        lowerFollowers(getMessageSender(RMLocalFollowMe, botId));
    for (int kind = 0; kind < kKinds; ++kind)
        strength(kind, botId) = 0.0f;
}

void BotRadio::clearFollowingBots(int playerId)
{
    m_followers[playerId] = 0;
}

int BotRadio::getFollowerCount(int playerId) const
{
    const auto it = m_followers.find(playerId);
    return it == m_followers.end() ? 0 : it->second;
}

// Leaves the output untouched when the bot has no point.
bool BotRadio::getPickupPoint(int botId, Vec3& out) const
{
    const auto it = m_pickupPoints.find(botId);
    if (it == m_pickupPoints.end())
        return false;
    out = it->second;
    return true;
}

bool BotRadio::isPickupHandled(int botId) const
{
    const auto it = m_pickupHandled.find(botId);
    return it != m_pickupHandled.end() && it->second;
}

bool BotRadio::isPickupByHelicopter(int botId) const
{
    const auto it = m_pickupByHelicopter.find(botId);
    return it != m_pickupByHelicopter.end() && it->second;
}

// Applies one order to one bot and tells whether the bot accepts it. A follow, hold or pickup
// strength other than 0 is an order in force; the checks take these in that order and may refuse
// the new order, end the old one, or both end it and go on to store the new one. The caller must
// record the sender after this returns, because the checks compare the new sender with the
// previous one.
bool BotRadio::receiveMessage(RadioMessage kind, float x, int botId, bool set, int from)
{
    if (!validKind(kind) || !validRow(botId))
        return false;
    Bot* bot = botOfRow(botId);
    // Every rule reads the values as they were on entry.
    const float follow = strength(RMLocalFollowMe, botId);
    const float hold = strength(RMLocalHoldPosition, botId);
    const float pickup = strength(RMPickup, botId);
    const int leader = sender(RMLocalFollowMe, botId);
    const int pickupSender = sender(RMPickup, botId);

    auto endFollow = [&] {
        strength(RMLocalFollowMe, botId) = 0.0f;
        lowerFollowers(leader);
        cancelWaypoints(bot);
    };

    // Go releases a follower, but from its own leader alone: with leader 7, a Go from 9 is
    // refused. The Go is used up by this and stores no strength.
    if (kind == RMLocalGo && follow != 0.0f) {
        if (from != leader)
            return false;
        endFollow();
        return true;
    }
    if (kind == RMLocalFollowMe && follow != 0.0f)
        return from == leader;
    // Unlike Go, a hold from the leader carries on after ending the follow and is stored at the
    // end.
    if (kind == RMLocalHoldPosition && follow != 0.0f) {
        if (from != leader)
            return false;
        endFollow();
    }
    // Bailing out needs no sender check, so another player's order also ends the follow.
    if (kind == RMLocalBailOut && follow != 0.0f)
        endFollow();
    // A hold may be lifted by a player other than the one who gave it.
    if (kind == RMLocalGo && hold != 0.0f) {
        strength(RMLocalHoldPosition, botId) = 0.0f;
        return true;
    }
    if ((kind == RMLocalFollowMe || kind == RMPickup) && hold != 0.0f)
        strength(RMLocalHoldPosition, botId) = 0.0f;
    // A helicopter on a pickup refuses to hold even for its passenger; another vehicle drops the
    // pickup and stores the hold, if its passenger asks.
    if (kind == RMLocalHoldPosition && pickup != 0.0f) {
        if (isHelicopter(bot) || from != pickupSender)
            return false;
        strength(RMPickup, botId) = 0.0f;
        cancelWaypoints(bot);
    }
    if (kind == RMPickup && pickup != 0.0f)
        return from == pickupSender;
    if (kind == RMLocalGo && pickup != 0.0f) {
        if (from != pickupSender)
            return false;
        strength(RMPickup, botId) = 0.0f;
        cancelWaypoints(bot);
        // The descent was forced for the pickup, so it has to end with it, or the helicopter would
        // stay bound to it.
        clearForcedDescent(bot);
        return true;
    }
    float& s = strength(kind, botId);
    // Setting replaces the strength; otherwise it moves from its value towards 1. With x 1 and
    // gain 0.5, a strength of 0.5 becomes 0.75 and then 0.875. It stays at or below 1 as long as x
    // times the gain does not exceed 1.
    s = set ? x : s + x * (1.0f - s) * m_kinds[kind].gain;
    return true;
}

// Raises the strength without the order checks of receiveMessage, and records no sender.
void BotRadio::receiveBroadCast(RadioMessage kind, int botId)
{
    if (!validKind(kind) || !validRow(botId))
        return;
    float& s = strength(kind, botId);
    s += (1.0f - s) * m_kinds[kind].gain;
}

void BotRadio::updateDeadPeopleOrders(Bot* bot)
{
    if (!bot)
        return;
    const int row = static_cast<int>(bot->getBotId());
    if (!validRow(row) || !equipmentOf(bot))
        return;
    if (strength(RMPickup, row) != 0.0f) {
        mox2::world::IPlayer* player = playerOf(sender(RMPickup, row));
        if (!player)
            return;
        if (!isAlive(player)) {
            strength(RMPickup, row) = 0.0f;
            cancelWaypoints(bot);
            clearForcedDescent(bot);
        }
    }
    if (strength(RMLocalFollowMe, row) != 0.0f) {
        const int leader = sender(RMLocalFollowMe, row);
        mox2::world::IPlayer* player = playerOf(leader);
        if (!player)
            return;
        if (!isAlive(player)) {
            strength(RMLocalFollowMe, row) = 0.0f;
            // The count is cleared as a whole, not lowered by one, so the sequence in which a dead
            // leader's followers are visited makes no difference.
            clearFollowingBots(leader);
            cancelWaypoints(bot);
        }
    }
}

// Queued rather than sent at once. As the queue keeps one message per player, a later answer of
// the same bot replaces the waiting one.
void BotRadio::answer(Bot* bot, RadioMessage kind)
{
    m_delays.addDelayedMessage(kind, bot->getPlayerId(), randomDelay());
}

// Settles where a bot that has accepted a pickup goes. A helicopter gets no point but is made to
// descend; other vehicles head for the sender's position if their kind can stand there, else for a
// point found by tracing towards it.
void BotRadio::choosePickupPoint(Bot* bot, int from)
{
    const int row = static_cast<int>(bot->getBotId());
    m_pickupHandled[row] = false;
    Information* record = equipmentOf(bot);
    if (record && hasType(record, ITAirHeli)) {
        g_heli_Analysis.targetAnalyser(bot)->forcedDescent = true;
        m_pickupByHelicopter[row] = true;
        return;
    }
    mox2::world::IPlayer* player = playerOf(from);
    mox2::world::IObject* target = player ? player->getVehicle() : nullptr;
    AIObject* object = record ? record->m_object : nullptr;
    AITemplate* aiTemplate = object ? object->getAITemplate() : nullptr;
    auto* mobile = aiTemplate ? static_cast<AITemplateMobile*>(aiTemplate->getPlugIn(AIOMobile)) : nullptr;
    IAIPathfinding* paths = IAIPathfinding::instance;
    if (target && paths) {
        const int vehicle = mobile ? mobile->m_vehicleNumber : -1;
        const Vec3 goal = target->getAbsolutePosition();
        // The record exists here because the bot was chosen for a pickup value above 0, which
        // botPickupValue does not give without one.
        const Vec3& from3 = record->getPosition();
        // Path finding works on the ground plane, so world z travels as y, and the height is taken
        // from the goal.
        mox2::Pos2 found;
        if (paths->isValidPosition(vehicle, mox2::Vec2(goal.x, goal.z)))
            m_pickupPoints[row] = goal;
        else if (paths->traceValidPoint(vehicle, mox2::Pos2(from3.x, from3.z), mox2::Pos2(goal.x, goal.z), found))
            m_pickupPoints[row] = Vec3(found.x, goal.y, found.y);
        else
            answer(bot, RMLocalNegative);
    }
    m_pickupByHelicopter[row] = false;
}

void BotRadio::requestReinforcement(int side, int from)
{
    mox2::world::IPlayer* player = playerOf(from);
    mox2::world::IObject* vehicle = player ? player->getVehicle() : nullptr;
    AIStrategicObjectManager* manager = AIStrategicObjectManager::getInstance();
    if (!vehicle || !manager)
        return;
    const Vec3& target = vehicle->getAbsolutePosition();
    // Side 1 is opposed by 2, and side 2 by 1.
    const int other = side < 2 ? 2 : 1;
    auto* own = dynamic_cast<StrategicObject*>(manager->getClosestObject(target, side));
    auto* theirs = dynamic_cast<StrategicObject*>(manager->getClosestObject(target, other));
    // Squared ground distances are enough for comparing, and height is left out: 8 against 10
    // compares as 64 against 100.
    auto distSqr = [&target](StrategicObject* o, int s) {
        const mox2::Pos2& p = o->getPosition(s);
        const float dx = p.x - target.x;
        const float dz = p.y - target.z;
        return dx * dx + dz * dz;
    };
    StrategicObject* taken = own;
    // The other side's object is taken if it is strictly nearer, or if there is no own one; a tie
    // stays with the own side.
    if (!own || (theirs && distSqr(theirs, other) < distSqr(own, side)))
        taken = theirs;
    // A null pointer casts to null, so this also ends the case where neither side has an object.
    auto* area = dynamic_cast<StrategicArea*>(taken);
    if (!area)
        return;
    (side < 2 ? m_reinforcements1 : m_reinforcements2)[area->getId()] = 1.0f;
    area->m_reinforcementRequested = true;
}

// Gives an order to the living bots of one side, except the sender. Range and view orders are
// settled bot by bot inside the loop, whereas a pickup scores the candidates there and orders the
// best one after it.
void BotRadio::sendMessage(RadioMessage kind, int side, int from, const Vec3& position, float maxRange,
                           float minRange, bool broadcast, bool scaleByDistance, Messaging_Type type,
                           int maxFollowers)
{
    if (!validKind(kind) || !m_kinds[kind].subscribed)
        return;
    // Reinforcement marks an area instead of ordering bots, so range, type and broadcast play no
    // part.
    if (kind == RMReinforcement) {
        requestReinforcement(side, from);
        return;
    }
    IBotManager* bots = IBotManager::instance;
    if (!bots)
        return;

    // A sender without record, controlled object or view sends nothing: the
    // view and pickup steps need them.
    mox2::world::IPlayer* player = playerOf(from);
    QZPlayer* senderRecord = getQZPlayer(player);
    mox2::rend::IRenderView* view = senderRecord ? senderRecord->getRenderView() : nullptr;
    if (!view || !player->getVehicle())
        return;

    const bool senderOnFoot = playerValidForPickup(from);
    const bool senderIsBot = bots->getBotFromPlayerId(from) != nullptr;
    Bot* best = nullptr;
    float bestValue = 0.0f;
    const unsigned count = bots->getBotCount();
    for (unsigned i = 0; i < count; ++i) {
        Bot* bot = bots->getBot(i);
        if (!bot || bot->getSide() != side || bot->isDead() || bot->getPlayerId() == from)
            continue;
        const int row = static_cast<int>(bot->getBotId());
        if (!validRow(row))
            continue;
        // A broadcast ignores range and view, and gets no answer.
        if (broadcast) {
            receiveBroadCast(kind, row);
            continue;
        }
        Information* record = equipmentOf(bot);
        if (!record)
            continue;
        const Vec3& at = record->getPosition();
        const float distance = (at - position).length();
        // The lower bound is excluded and the upper included. With a minimum of 0 or more, the
        // distance is above 0 from here on, which the divisions below rely on.
        if (!(minRange < distance && distance <= maxRange))
            continue;

        bool accepted = false;
        switch (type) {
        case MTInView:
            if (!insideView(view->getFrustum(), at))
                continue;
            [[fallthrough]];
        case MTInRange:
            if (type == MTInRange && scaleByDistance) {
                // A human's order weighs more the nearer the bot: range 100, distance 50 and
                // modifier 1 give 2.
                const float x = senderIsBot ? 1.0f : maxRange / distance * m_kinds[kind].playerModifier;
                accepted = receiveMessage(kind, x, row, false, from);
                break;
            }
            // playerValidForPickup serves here as the test that the bot itself is on foot, which a
            // follower must be.
            if (kind == RMLocalFollowMe &&
                (m_followers[from] > maxFollowers || !playerValidForPickup(bot->getPlayerId()))) {
                answer(bot, RMLocalNegative);
                continue;
            }
            accepted = receiveMessage(kind, 1.0f, row, true, from);
            break;
        case MTPickupInView:
        case MTPickupInRange: {
            if (kind != RMPickup)
                continue;
            if (!senderOnFoot) {
                answer(bot, RMLocalNegative);
                continue;
            }
            // A bot on foot has nothing to carry the sender in and is passed over without an
            // answer, unlike one whose vehicle is worth 0.
            if (playerValidForPickup(bot->getPlayerId()))
                continue;
            if (type == MTPickupInView && !insideView(view->getFrustum(), at))
                continue;
            const float value = botPickupValue(bot, from);
            if (value == 0.0f) {
                answer(bot, RMLocalNegative);
                continue;
            }
            // In view the vehicle's value alone decides. In range, nearness counts too: a
            // helicopter of 20 at distance 100 scores 0.2 and loses to a vehicle of 1 at distance
            // 4 with 0.25.
            const float score = type == MTPickupInView ? value : value / distance;
            // Strictly greater, so the first of equal bots is kept.
            if (score > bestValue) {
                best = bot;
                bestValue = score;
            }
            continue;
        }
        default:
            continue;
        }
        if (accepted) {
            sender(kind, row) = from;
            if (kind == RMLocalFollowMe)
                ++m_followers[from];
            answer(bot, RMLocalRoger);
        } else {
            answer(bot, RMLocalNegative);
        }
    }

    // Set by the pickup types alone, so the other orders end here.
    if (!best)
        return;
    const int row = static_cast<int>(best->getBotId());
    if (!receiveMessage(kind, 1.0f, row, true, from)) {
        answer(best, RMLocalNegative);
        return;
    }
    sender(kind, row) = from;
    // Must come before choosing the point: if no point is found, the negative answer queued there
    // replaces this one.
    answer(best, RMLocalRoger);
    choosePickupPoint(best, from);
}

// Rates a bot's vehicle as a lift, 0 meaning unfit: aircraft other than helicopters and anything
// without the mobile plug-in get 0, ships 5, the rest 1. The player argument is unused.
float botPickupValue(Bot* bot, int)
{
    Information* record = equipmentOf(bot);
    if (!record)
        return 0.0f;
    if (hasType(record, ITAir) && !hasType(record, ITAirHeli))
        return 0.0f;
    if (!record->hasPlugIn(IPTMobile))
        return 0.0f;
    if (hasType(record, ITAirHeli)) {
        // A helicopter still below its minimum altitude is preferred.
        const TargetAnalyser* analyser = g_heli_Analysis.findTargetAnalyser(bot);
        // A helicopter with no analyser yet counts as still low and gets 20.
        return analyser && analyser->altitudeReached ? 0.0f : 20.0f;
    }
    if (hasType(record, ITNaval))
        return 5.0f;
    return 1.0f;
}

bool playerValidForPickup(int playerId)
{
    return amISoldier(playerId);
}

bool sendRadioMessage(RadioMessage kind, int playerId)
{
    if (!playerOf(playerId) || !game)
        return false;
    auto* server = static_cast<IGameServer*>(game->queryInterface(IID_IGameServer));
    if (!server)
        return false;
    // The message below is sent with -1, so the speaker's id reaches the server through this call
    // alone and has to be set first.
    server->setAIRadioID(playerId);
    server->radioMessage(-1, kind);
    return true;
}

} // namespace vorn::qz::ai

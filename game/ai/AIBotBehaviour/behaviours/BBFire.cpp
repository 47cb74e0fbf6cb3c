/*
 * Scores the enemies a bot has spotted, picks the target and weapon worth the most and turns the
 * best score into the urgency to fire. A full step reads the bot's own state into a Shooter, lets
 * Candidates score each spotted object, then weighs the winner against the target already held
 * before starting the pattern. A cheap step in between only repeats the stored urgency while the
 * pattern runs and the target still resolves. Results live in arrays indexed by the bot's slot
 * (targets, preferredWeapons, targetChanged, urgencies), so both kinds of step and the pattern
 * setup share them.
 */
#include "game/ai/AIBotBehaviour/behaviours/BBFire.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/ai/AIBase/interfaces/AIRadio.h"
#include "game/ai/AIBase/interfaces/AIStrategicObjectManager.h"
#include "game/ai/AIBase/interfaces/IAIMain.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIBase/interfaces/ISAI.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBase/botfaces/BotFiring.h"
#include "game/ai/AIBase/botfaces/BotSensing.h"
#include "game/ai/AIBot/BotMemory.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotBehaviour/behaviours/BBFireTerms.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFireInfantery.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/BotOccupancy.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace vorn::qz::ai {

using mox2::Vec3;
using menu::RadioMessage;
using namespace fireterms;

namespace {

constexpr float kDeepWater = 0.75f;
constexpr float kOutsideArea = 0.75f;       // a bot, or a target, outside the ordered area counts this much
constexpr float kFollowLeash = 12.0f;       // m from the leader: beyond it only close targets count,
constexpr float kFollowTargetRange = 4.0f;  // within this many m
// This floor keeps reach / e finite: a target at distance 0 with a reach of 10 m gets a factor of
// about 33 instead of a division by zero.
constexpr float kNearest = 0.3f;            // m: distances count at least this
constexpr float kRetrySpeeds = 2.0f;        // m/s of both together: a failed target is worth another try
constexpr float kChaseSeconds = 5.0f;       // beyond range, a mobile bot closes at most this many s of top speed
constexpr float kReachFraction = 0.1f;      // the best weapon's reach: its minimum range and this of its band
// At the edge of the range a target still gets a third of the factor, which is what lets targets
// slightly beyond it compete.
constexpr float kRangeFalloff = 1.5f;       // the range factor is 0 at this times the range
constexpr float kLineSphere = 1.0f;         // the line test's sphere parameter
constexpr float kHumanTarget = 2.0f;        // a human crew counts double
constexpr float kCrewBoost = 1.3f;
constexpr float kHarmlessCrew = 0.33f;      // a crew that cannot hurt the bot
constexpr float kUrgencyScale = 2.0f;       // the best score, scaled onto the urgency curve

float radioStrength(RadioMessage kind, int botId)
{
    // Without a radio the strength is 0, which callers read as no such message.
    AIRadio* radio = AIRadio::m_instance;
    return radio ? radio->getMessageStrength(kind, botId) : 0.0f;
}

// Whether the bot stands on something that carries it above the water.
bool standsOnSupport(Bot* bot)
{
    // Handles that no longer resolve are passed over; a single supporting object is enough.
    for (AIHandle h : bot->getObjectsPotentiallyBelowBot())
        if (Information* below = resolveInformation(h); below && hasType(below->m_types, ITScaleRender))
            return true;
    return false;
}

// What the full step reads of its own bot once.
struct Shooter {
    // The order in read matters: soldierInfo has to be resolved before the armament and the
    // exposed soldier's type, which are both taken from it. The pointers are borrowed for the one
    // step and are not owned here. After read returns true, own, ownUnit and armament are non-null
    // and ownType is at least 0; ownMobile, ownControl, armour, player and soldierInfo may still
    // be null.
    int side = 0;
    AIHandle equipment = kNoHandle;
    Information* own = nullptr;
    Vec3 p;
    const float* armour = nullptr;
    IPIMobile* ownMobile = nullptr;
    IPIUnit* ownUnit = nullptr;
    AIPlayer* player = nullptr;
    Information* soldierInfo = nullptr;
    IPIArmament* armament = nullptr;
    int ownType = -1;
    int soldierType = -1; // an exposed soldier's, or -1
    AIObjectControlInfo* ownControl = nullptr;

    // False when anything missing leaves the bot unable to fire.
    bool read(Bot* bot)
    {
        side = bot->getSide();
        equipment = bot->getCurrentEquipment();
        own = resolveInformation(equipment);
        if (!own)
            return false;
        p = own->getPosition();
        armour = IAISettings::instance ? IAISettings::instance->getArmourClassValues() : nullptr;
        ownMobile = view<IPIMobile>(own, IPTMobile);
        ownUnit = view<IPIUnit>(own, IPTUnit);
        player = bot->getPlayer();
        AIObject* soldier = player ? player->getSoldier() : nullptr;
        soldierInfo = soldier ? resolveInformation(static_cast<AIHandle>(soldier->getInformation(side))) : nullptr;
        // In a free fire position the weapons are the soldier's own, so they are looked up on him
        // and not on the place he occupies.
        armament = view<IPIArmament>(hasType(own->m_types, ITFreeFirePos) ? soldierInfo : own, IPTArmament);
        ownType = strengthTypeOf(own);
        if (ownType < 0 || !ownUnit || !armament)
            return false;
        auto* unitTemplate = templatePart<AITemplateUnit>(own, AIOUnit);
        // An exposed soldier can be hurt in his own right, so his type is kept for vehicleValue,
        // which then takes the greater of the enemy's strength against the vehicle and against
        // him.
        soldierType = unitTemplate && unitTemplate->m_hasExposedSoldier ? strengthTypeOf(soldierInfo) : -1;
        ownControl =
            own->m_object ? static_cast<AIObjectControlInfo*>(own->m_object->getPlugIn(AIOControlInfo)) : nullptr;
        return true;
    }
};

// A ground bot in deep water without anything carrying it cannot fire.
bool inDeepWater(Bot* bot, const Shooter& s)
{
    // Needs a Shooter whose read succeeded, since own is dereferenced unchecked. Naval and air
    // equipment is exempt, and so is every bot while there is no environment.
    IAIEnvironment* environment = IAIEnvironment::instance;
    if (!environment || hasType(s.own->m_types, ITNaval) || hasType(s.own->m_types, ITAir))
        return false;
    // With the water level at 10 m, ground at 9 m gives a depth of 1 m and blocks firing, while
    // ground at 9.5 m gives 0.5 m and does not. The search for a support runs only once the depth
    // is too great.
    const float depth = environment->getWaterLevel(s.p.x, s.p.z) - environment->getHeight(s.p.x, s.p.z);
    return depth > kDeepWater && !standsOnSupport(bot);
}

// The boost of the ordered targets: each listed target the first time it
// is met, up to the number listed.
struct OrderBoost {
    // The counter lives as long as the Candidates object, so each full step starts with a fresh
    // allowance. It counts matches and not handles: with two targets listed, a third match yields
    // 1. For that reason it should be called once per rated unit and only after the candidate has
    // passed the tests that can reject it.
    bool ordered = false;
    float strength = 1.0f;
    std::size_t seen = 0;

    float operator()(Bot* bot, int behaviourId, AIHandle h)
    {
        if (!ordered)
            return 1.0f;
        const Bot::Handles& list = bot->getOrderList(behaviourId);
        if (seen >= list.size() || std::find(list.begin(), list.end(), h) == list.end())
            return 1.0f;
        ++seen;
        return strength;
    }
};

// The scoring of one full step's candidates.
class Candidates {
public:
    // Gathers what is the same for every candidate, so that the loop over spotted objects does not
    // repeat it. The Shooter is held by reference and must outlive this object, and its read must
    // have succeeded.
    Candidates(BBFire& fire, Bot* bot, BotFiring* firing, BotSensing* senses, const Shooter& shooter, int i,
               float time)
        : fire(fire), bot(bot), firing(firing), senses(senses), s(shooter), i(i), time(time),
          environment(IAIEnvironment::instance), manager(IBotManager::instance)
    {
        area = orderedArea(bot, s.side);
        // Without an ordered area the bot counts as inside, so areaBase is 1.
        areaBase = !area || area->isInside(s.p) ? 1.0f : kOutsideArea;
        follow = radioStrength(RadioMessage::RMLocalFollowMe, i);
        if (follow != 0.0f) {
            const int senderId =
                AIRadio::m_instance ? AIRadio::m_instance->getMessageSender(RadioMessage::RMLocalFollowMe, i) : -1;
            // The sender may fail to resolve even though the message is heard; followAllows then
            // treats the bot as not following.
            sender = resolveInformation(getPlayerAIHandle(senderId));
            if (sender)
                senderDistance = (s.p - sender->getPosition()).length();
        }
        ownMaxSpeed = s.ownMobile ? maxSpeedOf(s.own) : 0.0f;
        order.ordered = bot->isOrderedBehaviour(fire.behaviourId) && bot->isTakingOrders();
        order.strength = bot->getMemory() ? bot->getMemory()->orderStrength : 1.0f;
    }

    // The candidate's score and the weapon for it; false when it gets none.
    bool score(Bot::SpottedObject& so, float& score, int& weapon)
    {
        // The cheap rejections come first and the line test against the world comes late, after a
        // usable weapon has been found. The outputs are meaningful only when true is returned, and
        // a returned score may still be 0.
        Information* info = resolveInformation(so.handle);
        if (passOver(info, s.side, so))
            return false;
        auto* targetMobile = view<IPIMobile>(info, IPTMobile);
        // With the bot still and the target moving at 1.5 m/s the target stays blocked; with the
        // bot at 0.8 m/s as well, the sum of 2.3 m/s allows another try.
        if (time - fire.getBBPFeedback(i, so.handle)->time < kFeedbackBlock) {
            // Aiming failed lately: only worth another try while either moves.
            const float speeds = (s.ownMobile ? s.ownMobile->getSpeedMagnitude() : 0.0f) +
                                 (targetMobile ? targetMobile->getSpeedMagnitude() : 0.0f);
            if (speeds < kRetrySpeeds)
                return false;
            firing->setHadPrecisionTimeStamp(time);
        }
        const float attack = attackFactor(senses, so.handle, time);

        // The spotted position is the fallback; for a mobile target it is handed to
        // getPositionEstimate to be updated, and distance, direction and the area test use the
        // result.
        Vec3 t = so.worldPoint;
        if (targetMobile)
            targetMobile->getPositionEstimate(t);
        const Vec3 d = t - s.p;
        const float distance = d.length();
        // Targets at the bot's own position get a zero direction, which avoids dividing by zero.
        const Vec3 dir = distance != 0.0f ? d * (1.0f / distance) : Vec3();
        if (!followAllows(distance))
            return false;
        const float e = std::max(distance, kNearest);
        const Vec3 seenPoint = info->getTransformation().transformPoint(so.localPoint);

        float sight = 1.0f;
        // A bot that cannot move gives up a target it has lost sight of, while a mobile one keeps
        // it at a reduced or otherwise adjusted worth through sightFactor.
        if (so.lostSight) {
            if (!s.ownMobile)
                return false;
            sight = sightFactor(so, time);
        } else if (!s.ownMobile && !(s.ownControl && s.ownControl->validateCameraDirectionByPos(seenPoint))) {
            // A fixed bot can only take targets its camera can be turned to. Having no control
            // info counts as being unable to turn there.
            return false;
        }

        const int targetType = strengthTypeOf(info);
        // A rating of 0 means no weapon is of use. That test must stay ahead of the use of
        // rating.best as an index and of the division by range below.
        const WeaponRating rating = rateWeapons(s.armament->getWeapons(), targetType, so, ammo);
        if (rating.value == 0.0f)
            return false;
        const float range = rating.range;

        // The target's own position matters only to mobile bots that do not fly. With both bot and
        // target outside the area the part becomes 0.75 * 0.75 = 0.5625.
        float areaPart = areaBase;
        if (s.ownMobile && !hasType(s.own->m_types, ITAir) && area && !area->isInside(t))
            areaPart *= kOutsideArea;
        const float engagement = engagementFactor(s.own, s.armament, info, e, range, dir, areaPart);
        if (!reachable(info, targetMobile, seenPoint, e, range))
            return false;

        WeaponTemplate* bestTemplate = s.armament->getWeapons()[static_cast<std::size_t>(rating.best)]->getTemplate();
        // A weapon with a minimum range of 10 m and a maximum of 110 m has a reach of 10 + 0.1 *
        // 100 = 20 m. The scores are multiplied by reach / e, so a target at 40 m is halved and
        // one at 10 m doubled.
        const float reach =
            bestTemplate->m_minRange + kReachFraction * (bestTemplate->m_maxRange - bestTemplate->m_minRange);
        // For a range of 100 m this gives 0.5 at 75 m, a third at 100 m and 0 from 150 m on. A
        // mobile bot may pass the chase test beyond that distance, but the score of 0 can never
        // win.
        const float rangePart = std::max(0.0f, 1.0f - e / (kRangeFalloff * range));
        const float armourValue = armourOf(s.armour, targetType);
        const float ownAgainstTarget = battleStrength(s.ownUnit, targetType);
        const float common = rangePart * rating.value * sight * engagement * attack * areaPart;
        // Targets of this type are valued by their basic temperature and the bot's strength
        // against them, then varied by a draw made for this pair of bot equipment and target. The
        // others are valued through their crew and must be occupied units.
        if (hasType(info->m_types, ITTargetTemperature)) {
            const float value =
                order(bot, fire.behaviourId, so.handle) * ownAgainstTarget * info->m_basicTemp * armourValue * areaPart;
            score = common * value;
            const float r = targetDraw(fire.randomState, s.equipment, so.handle);
            score = fire.randomCurve->calculate(r, true) * score * reach / e;
        } else {
            // Rejecting here, before vehicleValue runs, keeps empty vehicles from using up the
            // order boost.
            if (!view<IPIUnit>(info, IPTUnit) || !vehicleOccupied(so.handle, s.side))
                return false;
            float threat = 0.0f;
            const float value = vehicleValue(info, so.handle, ownAgainstTarget, armourValue, areaPart, threat);
            score = common * value;
            if (IAIMain::instance && info->m_object && IAIMain::instance->isHumanPlayer(info->m_object))
                score *= kHumanTarget;
            score *= reach / e * kCrewBoost;
            // The factors multiply: a human crew gets 2 * 1.3 = 2.6, and 2.6 * 0.33 = 0.858 when
            // its summed threat does not exceed the bot's harmless threshold.
            if (static_cast<float>(firing->getHarmlessThrsh()) >= threat)
                score *= kHarmlessCrew;
        }
        weapon = rating.best;
        return true;
    }

    OrderBoost order;

private:
    // Told to follow: far from the leader only close targets count; near
    // him the bot does not charge.
    bool followAllows(float distance)
    {
        // With the leader 15 m away, a target at 4.5 m is refused and one at 3 m goes on to be
        // scored. In that far case the manager is told nothing.
        if (follow != 0.0f && sender) {
            if (senderDistance > kFollowLeash) {
                if (distance > kFollowTargetRange)
                    return false;
            } else {
                tellFollowing(true);
            }
        } else {
            tellFollowing(false);
        }
        return true;
    }

    // The manager's flag is the same for every candidate of a step: told
    // at the first that reaches it, as telling it at each would leave it.
    void tellFollowing(bool on)
    {
        // The flag is per step, because a new Candidates object is built for each; candidates
        // rejected before followAllows do not set it.
        if (manager && !toldFollowing) {
            manager->setFollowAndDontCharge(i, on);
            toldFollowing = true;
        }
    }

    // Within range a fixed bot needs a free line to the target; beyond it
    // a mobile bot closes in when that does not take too long.
    bool reachable(Information* info, IPIMobile* targetMobile, const Vec3& seenPoint, float e, float range)
    {
        // A mobile bot within range skips the line test altogether, so true does not promise it a
        // free line.
        if (e <= range && !s.ownMobile) {
            Vec3 to = seenPoint;
            if (targetMobile) {
                Vec3 estimate;
                targetMobile->getPositionEstimate(time, estimate);
                // Moves the spotted point along with the target's estimated displacement, so the
                // line still ends at the part that was seen and not at the target's origin.
                to += estimate - info->getPosition();
            }
            std::vector<IAIObject*>& ignore = ignoreList();
            // The bot's own object and the target must both be ignored, or the line would count as
            // blocked by its own endpoints.
            ignore.assign({s.own->m_object, info->m_object});
            if (environment && s.player &&
                environment->collideLineWithWorld(s.player->getCameraTransformation().getRow(3), to, ignore,
                                                  static_cast<int>(bot->getLodLevel()) != 0, kLineSphere, true, true,
                                                  info->getSide(), true, false))
                return false;
        } else if (e > range) {
            // With a range of 60 m and a top speed of 10 m/s, targets up to 110 m away pass.
            if (!s.ownMobile || e - range > kChaseSeconds * ownMaxSpeed)
                return false;
        }
        return true;
    }

    // The value of a vehicle and its crew against the bot; threat sums
    // what they can do to it.
    float vehicleValue(Information* info, AIHandle handle, float ownAgainstTarget, float armourValue, float areaPart,
                    float& threat)
    {
        // Sums the vehicle itself and then its secondary objects, so a fuller crew is worth more.
        // threat is added to and not reset, so the caller has to start it at 0.
        float value = 0.0f;
        auto rate = [&](Information* c, AIHandle h) {
            auto* u = view<IPIUnit>(c, IPTUnit);
            if (u) {
                // When the unit reports an occupied object that is itself a unit, that one's
                // strength is rated in place of the unit's own.
                if (Information* occupied = resolveInformation(static_cast<AIHandle>(u->getOccupiedObject(s.side))))
                    if (auto* occupant = view<IPIUnit>(occupied, IPTUnit))
                        u = occupant;
            }
            if (!u)
                return; // nothing known of what it can do
            threat += battleStrength(u, s.ownType);
            const float O = order(bot, fire.behaviourId, h);
            float b = battleStrength(u, s.ownType);
            if (s.soldierType >= 0)
                b = std::max(b, battleStrength(u, s.soldierType));
            // Only the whole part of the strength counts: with b = 2.7, a basic temperature of 1
            // and an own strength of 3, the sum is 2 + 1 + 3 = 6 before the factors.
            value += (std::trunc(b) + c->m_basicTemp + ownAgainstTarget) * armourValue * O * areaPart;
        };
        rate(info, handle);
        if (AIObject* object = info->m_object) {
            int it = -1;
            for (AIObject* x = object->getFirstSecondaryObject(it); x; x = object->getSecondaryObject(it)) {
                const auto h = static_cast<AIHandle>(x->getInformation(s.side));
                Information* c = resolveInformation(h);
                if (!c)
                    break;
                rate(c, h);
            }
        }
        return value;
    }

    // Reused: a step allocates nothing once warmed up.
    static std::vector<IAIObject*>& ignoreList()
    {
        // One list per thread, so bots stepped on different threads do not share it. Its content
        // is overwritten by assign before each line test and must not be relied on afterwards.
        static thread_local std::vector<IAIObject*> ignore;
        return ignore;
    }

    // References and raw pointers here are borrowed for a single full step; the object must not be
    // kept beyond it.
    BBFire& fire;
    Bot* bot;
    BotFiring* firing;
    BotSensing* senses;
    const Shooter& s;
    int i;
    float time;
    IAIEnvironment* environment;
    IBotManager* manager;
    AIStrategicArea* area = nullptr;
    float areaBase = 1.0f;
    float follow = 0.0f;
    Information* sender = nullptr;
    float senderDistance = 0.0f;
    bool toldFollowing = false;
    float ownMaxSpeed = 0.0f; // the chase's limit, the same for every candidate
    WeaponAmmo ammo;
};

} // namespace

// The bot arrays are sized by the maximum number of bots, with a missing settings object or a
// negative number giving 0. The array returned by setUpFireBehaviour and the random curve belong
// to this object and are released in the destructor.
BBFire::BBFire(unsigned char id, unsigned char group, BBPFire* pattern, std::list<unsigned char> codes,
               UrgeCurve* curve, float* weights_)
    : BotBehaviour(weights_, curve, IAISettings::instance ? std::max(0, IAISettings::instance->getMaxNBots()) : 0),
      m_pattern(pattern)
{
    preferredWeapons = setUpFireBehaviour(*this, id, group, pattern, codes);
    randomCurve = new CustomCurve(&modifiedSoftStepFunc, 0.0f, 1.0f, 0.03f);
}

BBFire::~BBFire()
{
    delete[] targets;
    targets = nullptr;
    delete[] preferredWeapons;
    freeFeedbacks(feedbacks);
    delete randomCurve;
}

// Records are kept per pair of bot and target handle, so a failed aim by one bot does not block
// the same target for another.
BBPFeedback* BBFire::getBBPFeedback(int bot, unsigned int handle) { return feedbackRecord(feedbacks, bot, handle); }

void BBFire::initializeGenerator(Bot* bot, int weapon, bool firstFlag, bool secondFlag)
{
    // Reads the target from targets[i], so the caller must have settled that entry first; fullStep
    // does so after weighing the held target.
    const int i = slot(bot);
    if (i < 0 || !m_pattern)
        return;
    bot->setFiringTarget(static_cast<AIHandle>(targets[i]));
    m_pattern->init(bot, static_cast<unsigned>(targets[i]), weapon, firstFlag, secondFlag);
}

float BBFire::stopFiring(Bot* bot, int i)
{
    // Leaves targets[i] as it is. A full step that stops early, for instance in deep water,
    // therefore still finds its old target as the previous one next time; only the path where
    // nothing scores clears it.
    targetChanged[i] = 1;
    bot->setFiringTarget(kNoHandle);
    if (m_pattern)
        m_pattern->unInit(bot);
    urgencies[i] = 0.0f;
    return 0.0f;
}

float BBFire::calculateUrgency(Bot* bot, bool full, float weight)
{
    const int i = slot(bot);
    if (i < 0)
        return 0.0f;
    // The stored urgency already includes radio and weight, so weight is not applied again here.
    // The fire inclination is added on each step that yields an urgency, cheap or full.
    if (!full) {
        if (!m_pattern || !m_pattern->isInitiated(bot)) {
            targetChanged[i] = 0;
            urgencies[i] = 0.0f;
            return 0.0f;
        }
        if (resolveInformation(static_cast<AIHandle>(targets[i]))) {
            targetChanged[i] = 0;
            bot->addToFireInclination(urgencies[i]);
            return urgencies[i];
        }
        // The target has ceased to exist between full steps, so the bot stops at once and does not
        // wait for the next choice.
        return stopFiring(bot, i);
    }
    return fullStep(bot, i, weight);
}

float BBFire::fullStep(Bot* bot, int i, float weight)
{
    const float time = gameTime();
    purgeFeedbacks(feedbacks, lastFeedbackCleanup, time);
    BotFiring* firing = bot->firing();
    BotSensing* senses = bot->sensing();
    if (!m_pattern || !firing || !senses)
        return stopFiring(bot, i);
    // The order of the two tests is needed: inDeepWater dereferences what read fills in, and the
    // short circuit skips it when read fails.
    Shooter shooter;
    if (!shooter.read(bot) || inDeepWater(bot, shooter))
        return stopFiring(bot, i);

    Candidates candidates(*this, bot, firing, senses, shooter, i, time);
    float best = 0.0f;
    int chosenWeapon = -1;
    // Saved before the loop, because the loop writes each new leader straight into targets[i].
    const std::int32_t previous = targets[i];
    const std::int32_t previousWeapon = preferredWeapons[i];
    bool kept = false;
    float previousScore = 0.0f;
    for (Bot::SpottedObject* so : bot->getSpottedEnemyObjects()) {
        int weapon = -1;
        float score = 0.0f;
        if (!candidates.score(*so, score, weapon))
            continue;
        // The strict comparison lets the earlier of two equal scores win and keeps a score of 0
        // from ever being chosen.
        if (score > best) {
            best = score;
            targets[i] = static_cast<std::int32_t>(so->handle);
            chosenWeapon = weapon;
        }
        // The held target counts as kept only if it is still spotted and passed every test in this
        // step.
        if (static_cast<std::int32_t>(so->handle) == previous) {
            kept = true;
            previousScore = score;
        }
    }

    const float radio = radioFactor(i);
    if (!(best > 0.0f)) {
        stopFiring(bot, i);
        // Has to follow stopFiring, which sets the flag to 1 regardless of whether the held target
        // was still among the candidates.
        targetChanged[i] = kept ? 0 : 1;
        targets[i] = -1;
        return 0.0f;
    }
    // A held target stays unless the best scores clearly more.
    if (kept && previousScore * kHysteresis > best) {
        // The weapon is restored together with the target, even if another one rated higher this
        // time, so that the pattern is not switched midway. best is left alone, so the urgency
        // follows the highest score found and not that of the held target.
        targets[i] = previous;
        preferredWeapons[i] = previousWeapon;
    } else {
        kept = false;
        preferredWeapons[i] = chosenWeapon;
    }
    initializeGenerator(bot, preferredWeapons[i], false, false);
    // An order without listed targets raises the whole urgency here. With a list, the boost has
    // already gone into the scores of the listed targets, so applying it again would count it
    // twice.
    if (candidates.order.ordered && bot->getOrderList(behaviourId).empty())
        best *= candidates.order.strength;
    targetChanged[i] = kept ? 0 : 1;
    // A best score of 0.4 enters the curve as 0.8; radio and weight scale the curve's result and
    // not its input.
    urgencies[i] = DecleiningSlopeCurve::calculate(kUrgencyScale * best) * radio * weight;
    bot->addToFireInclination(urgencies[i]);
    return urgencies[i];
}

// The same pattern is held twice: the base class drives it as a BBPFire, and infantryPattern keeps
// its specific type.
BBFireInfantery::BBFireInfantery(unsigned char id, unsigned char group, BBPFireInfantery* pattern,
                                 std::list<unsigned char> codes, UrgeCurve* curve, float* weights_)
    : BBFire(id, group, pattern, std::move(codes), curve, weights_), infantryPattern(pattern)
{
}

BBFireInfantery::~BBFireInfantery() = default;

void BBFireInfantery::initializeGenerator(Bot* bot, int weapon, bool firstFlag, bool secondFlag)
{
    BBFire::initializeGenerator(bot, weapon, firstFlag, secondFlag);
}

} // namespace vorn::qz::ai

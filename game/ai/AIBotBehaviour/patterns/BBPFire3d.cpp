/*
 * Builds the attack script of a flying bot as a tree of plan statements. createPlan keeps the
 * running plan while it still matches; otherwise it drops it, picks a weapon, fills a FireData
 * with mode and radii and wraps the tree from createPlanInternal in a BAPIWFire.
 * createPlanInternal adds loop conditions and movement for modes 0 to 2 and passes mode 3 straight
 * to createMobileLessAttackPlan, whose reset, reload, aim and trigger sequence serves the four
 * modes. Both builders look craft and target up again from the bot's slot, so init must have
 * stored a target before.
 */
#include "game/ai/AIBotBehaviour/patterns/BBPFire3d.h"

#include <algorithm>
#include <cmath>

#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/interfaces/IAISettings.h"
#include "game/ai/AIBase/interfaces/IBotManager.h"
#include "game/ai/AIBase/botfaces/BotInput.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/BAPContext.h"
#include "game/ai/AIBotActionPlan/BAPFlowControl.h"
#include "game/ai/AIBotActionPlan/BAPLogic.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIBotActionPlan/actions/BAP3dMoves.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPWeaponActions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPObjectConditions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPPrecisionConditions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPWeaponConditions.h"
#include "game/ai/AIBotBehaviour/behaviours/WeaponChoice.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFireParts.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace vorn::qz::ai {

using mox2::Vec3;
using namespace fireparts;
namespace io = mox2::io;

namespace {

constexpr unsigned kEveryWeapon = 7; // direct, lobbing and healing
// Margin of the zone test that chooses between attacking and flying home. The home flight's own
// end test takes the larger kHomeMargin, so it aims to finish 50 further inside than where it was
// triggered.
constexpr float kEdgeMargin = 150.0f;
constexpr float kHomeMargin = 200.0f;
constexpr float kHomeAltitude = 200.0f;

// The own vehicle and what it fires and flies with.
struct Craft {
    Information* own = nullptr;
    IPIArmament* armament = nullptr;
    AITemplateMobile* mobile = nullptr;
    AITemplateControlInfo* controls = nullptr;

    // These getters fall back to 0 when the template part is absent, so plans can be built without
    // testing mobile or controls again.
    float maxSpeed() const { return mobile ? mobile->m_maxSpeed : 0.0f; }
    float turnRadius() const { return mobile ? mobile->m_turnRadius : 0.0f; }
    std::uint64_t drive() const { return controls ? widened(controls->getDriveControls()) : 0; }
    std::uint64_t aim() const { return controls ? widened(controls->getAimControls()) : 0; }
    // Reads own unchecked, so test own before calling it.
    bool helicopter() const { return hasType(own->m_types, ITAirHeli); }
};

// Null own when the equipment does not resolve; a free fire position fires
// the soldier's weapons.
Craft craftOf(Bot* bot)
{
    Craft c;
    c.own = resolveInformation(bot->getCurrentEquipment());
    if (!c.own)
        return c;
    Information* armed = c.own;
    if (hasType(c.own->m_types, ITFreeFirePos)) {
        AIPlayer* player = bot->getPlayer();
        AIObject* soldier = player ? player->getSoldier() : nullptr;
        armed = soldier ? resolveInformation(static_cast<AIHandle>(soldier->getInformation(bot->getSide()))) : nullptr;
    }
    // For a free fire position the weapons come from the soldier, while movement and control data
    // still come from the equipment itself.
    c.armament = view<IPIArmament>(armed, IPTArmament);
    c.mobile = templatePart<AITemplateMobile>(c.own, AIOMobile);
    c.controls = templatePart<AITemplateControlInfo>(c.own, AIOControlInfo);
    return c;
}

Vec3 mapSize()
{
    IAISettings* settings = IAISettings::instance;
    return settings ? Vec3(settings->getWorldMapSizeX(), 0.0f, settings->getWorldMapSizeZ()) : Vec3();
}

// Where the circle of radius r around p (x, z) meets the map border ahead
// of heading h; p itself when no crossing lies ahead. Height 100.
Vec3 borderPoint(const Vec3& p, const Vec3& h, float r, const Vec3& size)
{
    // Example: p (100, 500), heading (-1, 0), r 500 on a 2000 by 2000 map. The edge x = 0 gives z
    // = 500 ± 489.9; both crossings lie 100 ahead, the first one tested is kept, and the result is
    // (0, 100, 989.9).
    Vec3 best = p;
    float ahead = 0.0f;
    auto consider = [&](float x, float z) {
        if (x < 0.0f || x > size.x || z < 0.0f || z > size.z)
            return;
        const float along = (x - p.x) * h.x + (z - p.z) * h.z;
        // Starting from 0 with a strict comparison rejects crossings beside or behind p, and of
        // equally distant ones the first stays.
        if (along > ahead) {
            ahead = along;
            best = Vec3(x, 0.0f, z);
        }
    };
    for (float edge : {0.0f, size.x}) {
        const float dx = edge - p.x, rest = r * r - dx * dx;
        // A negative rest means the circle does not reach this edge; the test also keeps the
        // square root off negative numbers.
        if (rest >= 0.0f) {
            consider(edge, p.z + std::sqrt(rest));
            consider(edge, p.z - std::sqrt(rest));
        }
    }
    for (float edge : {0.0f, size.z}) {
        const float dz = edge - p.z, rest = r * r - dz * dz;
        if (rest >= 0.0f) {
            consider(p.x + std::sqrt(rest), edge);
            consider(p.x - std::sqrt(rest), edge);
        }
    }
    best.y = 100.0f;
    return best;
}

// Returns the concrete type so that callers can append further conditions to it.
BAPConAnd* all(std::initializer_list<BAPCondition*> conditions)
{
    auto* both = new BAPConAnd();
    for (BAPCondition* c : conditions)
        both->addCondition(c);
    return both;
}

BAPStatement* inParallel(int id, std::initializer_list<BAPStatement*> statements)
{
    auto* p = new BAPCombinerParallel(id);
    for (BAPStatement* s : statements)
        p->addStatement(s);
    return p;
}

BAPStatement* inSeries(int id, std::initializer_list<BAPStatement*> statements)
{
    auto* s = new BAPCombinerSerial(id);
    for (BAPStatement* x : statements)
        s->addStatement(x);
    return s;
}

BAPATrigger* press(io::PlayerInputMap input, int id)
{
    return new BAPATrigger(input, new BAPConTrue(), new BAPConFalse(), inputBit(input), id);
}

} // namespace

void BBPFire3d::init(Bot* bot, unsigned int target, int preferredWeapon, bool first, bool second)
{
    if (!storeTarget(bot, target, preferredWeapon))
        return;
    // The flags belong to the pattern and not to a slot, so a change reaches the other bots that
    // use this pattern too.
    firstFlag = first;
    secondFlag = second;
}

BotScript* BBPFire3d::createPlan(Bot* bot)
{
    const int i = planSlot(bot);
    if (i < 0)
        return nullptr;
    // A slot without a stored target must not go on running an old script, so its plan goes as
    // well.
    if (!initiated[i]) {
        clearPlanState(bot);
        dropPlan(bot);
        return nullptr;
    }
    // Done before the reuse test, so the controls are reset even on calls that keep the running
    // plan.
    bot->input()->resetAllControls(false, true, true);
    const unsigned target = targets[i];
    // The cast gives null for a missing plan or one of another kind, which then counts as no
    // match. The weapon is not compared, so a new preference alone does not replace a running
    // plan.
    if (auto* plan = dynamic_cast<BAPIWFire*>(bot->getPlan());
        plan && plan->getBehaviourId() == behaviourId && plan->m_target == target && plan->m_firstFlag == firstFlag)
        return plan;
    // From here on the old plan is gone, so each failure below leaves the bot without one.
    clearPlanState(bot);
    dropPlan(bot);

    const Craft c = craftOf(bot);
    Information* t = resolveInformation(target);
    if (!c.own || !t)
        return nullptr;
    auto* targetPhysical = view<IPIPhysical>(t, IPTPhysical);
    auto* ownPhysical = view<IPIPhysical>(c.own, IPTPhysical);
    if (!c.armament || !targetPhysical || !ownPhysical || !c.own->getPlugIn(IPTControlInfo))
        return nullptr;
    const int w = choseWeaponDistanceIndependent(preferredWeapons[i], targetPhysical->getStrengthType(),
                                                 c.armament->getWeapons(), kEveryWeapon);
    Weapon* weapon = w >= 0 ? c.armament->getWeapon(w) : nullptr;
    WeaponTemplate* wt = weapon ? weapon->getTemplate() : nullptr;
    if (!wt) {
        // The armament may not know its weapons yet.
        if (c.own->m_object)
            c.own->m_object->update();
        return nullptr;
    }

    FireData data;
    data.weaponIndex = w;
    const float ownRadius = ownPhysical->getRadius();
    // Example: own radius 6 and target radius 4 give 2 * (6 + 4) = 20 for a target with a mobile
    // view, and 12 for one without.
    data.approachDistance =
        t->getPlugIn(IPTMobile) ? 2.0f * (ownRadius + targetPhysical->getRadius()) : 2.0f * ownRadius;
    const mox2::LocalBoundingBox& box = targetPhysical->getLocalBoundingBox();
    // Example for a 4 by 2 by 6 box: modes 1 and 2 take the mean, 12 / 3 = 4; modes 0 and 3 take
    // 0.8 * 6 = 4.8. The weapon's own precision replaces either when it is larger.
    const Vec3 e = box.max - box.min;
    const bool ground = hasType(t->m_types, ITGround);
    if (!c.own->getPlugIn(IPTMobile))
        data.fireMode = 3;
    else
        data.fireMode = ground ? (wt->m_indirect ? 2 : 1) : 0;
    // Without mobile view the shot still needs a radius: the air rule.
    data.precisionRadius = data.fireMode == 1 || data.fireMode == 2
                               ? std::max((e.x + e.y + e.z) / 3.0f, wt->m_precision)
                               : std::max(0.8f * std::max({e.x, e.y, e.z}), wt->m_precision);

    auto* root = new BAPIWFire(target, firstFlag, false, w, -1, createPlanInternal(bot, data), behaviourId);
    root->parent = this;
    return root;
}

BAPStatement* BBPFire3d::createPlanInternal(Bot* bot, FireData& data)
{
    if (data.fireMode < 0 || data.fireMode > 3)
        return nullptr;
    const int i = slot(bot);
    const Craft c = craftOf(bot);
    Information* t = i >= 0 ? resolveInformation(targets[i]) : nullptr;
    if (!c.own || !c.armament || !t)
        return nullptr;
    const int side = bot->getSide();
    Weapon* weapon = c.armament->getWeapon(data.weaponIndex);
    WeaponTemplate* wt = weapon ? weapon->getTemplate() : nullptr;
    if (!wt)
        return nullptr;
    // Selected before the modes part, so the immobile plan finds its weapon active too.
    c.armament->setActiveWeapon(data.weaponIndex, side);
    if (data.fireMode == 3)
        return createMobileLessAttackPlan(bot, data);

    const AIHandle target = targets[i];
    // f marks a target whose bot runs above the full detail level; it is handed to the line of
    // fire test. Without a manager or a bot it is false.
    Bot* crew = IBotManager::instance && t->m_object ? IBotManager::instance->getBot(t->m_object) : nullptr;
    const bool f = crew && crew->getLodLevel() > BLLFull;
    const int id = behaviourId;
    const float maxSpeed = c.maxSpeed(), maxRange = wt->m_maxRange;
    const std::uint64_t drive = c.drive();
    const bool heli = c.helicopter();
    BAPContext* context = bot->getScriptContext();

    // Builds the condition that keeps the attack loop going. Occupancy is demanded only if the
    // target is manned while the plan is built: an empty vehicle can still be attacked, but a
    // manned one ends the loop once it is left.
    auto alive = [&](float heat) {
        auto* a = all({new BAPConObjectExists(target)});
        auto* unit = t->m_object ? static_cast<AIObjectUnit*>(t->m_object->getPlugIn(AIOUnit)) : nullptr;
        if (t->getPlugIn(IPTUnit) && unit && unit->isOccupied())
            a->addCondition(new BAPConObjectOccupied(target));
        a->addCondition(new BAPConNot(new BAPConObjectHealth(target, 0.0f)));
        if (weapon->hasHeat())
            a->addCondition(new BAPConWeaponHeat(new BAPVariable<Weapon*>(context, weapon), heat));
        return a;
    };
    const Vec3 size = mapSize();
    const Vec3 centre(size.x / 2.0f, kHomeAltitude, size.z / 2.0f);
    auto home = [&] {
        return new BAPAMoveTo3d(bot, centre, centre, maxSpeed, maxSpeed, new BAPConInsideBattleZone(kHomeMargin), drive,
                                kHomeAltitude, id);
    };

    // The heat condition's variable is registered before the attack's.
    BAPCondition* loop = alive(data.fireMode == 0 ? 0.5f : 0.8f);
    if (data.fireMode == 0) {
        // Called twice, so the firing test and the approach's stop test each own their nodes; they
        // differ in the lower distance bound, 0.9 against 0.8.
        auto inRange = [&](float nearest) {
            auto* a = all({new BAPConObjectDistance(target, nearest, maxRange, false, false)});
            if (!heli)
                a->addCondition(new BAPConObjectLineOfFire(target, f));
            return a;
        };
        BAPCondition* fireNow = inRange(0.9f);
        // A helicopter does not close in.
        BAPStatement* approach =
            heli ? nullptr
                 : new BAPAMoveTo3dObject(target, data.approachDistance, maxSpeed, 0.5f * maxSpeed, 50.0f,
                                          inRange(0.8f), drive, id);
        // Fires when in range and otherwise closes in. For a helicopter the second branch is null,
        // so it has nothing to do until the target is in range.
        auto* engage = new BAPFlowCIf(fireNow, createMobileLessAttackPlan(bot, data), approach, id, false);
        return new BAPFlowCWhile(loop, new BAPFlowCIf(new BAPConInsideBattleZone(kEdgeMargin), engage, home(), id, true),
                                 id);
    }

    BAPCondition* inPosition = all({heli ? static_cast<BAPCondition*>(
                                               new BAPConObjectDistance(target, 0.9f, maxRange, false, false))
                                         : new BAPConObjectInFront(target, 10.0f)});
    // The turn lock is set while attacking and released in the turn-away branch, which has to be
    // free to steer.
    BAPStatement* attack = inParallel(id, {new BAPICTurnLock(true), createMobileLessAttackPlan(bot, data)});
    BAPStatement* turnAway = nullptr;
    if (!heli) {
        BAPStatement* out;
        float height;
        if (data.fireMode == 1) {
            height = 200.0f;
            // The outward leg ends once the target is no longer within 1.5 times the maximum
            // range: with a range of 400 the aeroplane turns back at 600.
            out = new BAPAMoveTo3dDirection(1.5f * maxRange, maxSpeed, maxSpeed,
                                            new BAPConNot(new BAPConObjectDistance(target, 1.5f * maxRange, false, true)),
                                            drive, height, id);
        } else {
            height = 100.0f;
            // The lobbing pass flies out by the turn radius instead of the range. A radius of 100
            // gives 130, a little more than the turn itself needs.
            const float r = 1.3f * c.turnRadius();
            auto* stop = new BAPConNot(new BAPConObjectDistance(target, r, false, true));
            const Vec3& at = c.own->getPosition();
            // Clamped onto the map, because the border test and borderPoint compare against edges
            // from 0 to size.
            const Vec3 p(std::clamp(at.x, 0.0f, size.x), 0.0f, std::clamp(at.z, 0.0f, size.z));
            Vec3 forward = c.own->getTransformation().getRow(2);
            const Vec3 h(forward.x, 0.0f, forward.z);
            const Vec3 q = p + h * r;
            // If the point r ahead is still on the map the aeroplane flies straight on; otherwise
            // it heads for the spot where the circle of radius r cuts the border.
            if (q.x >= 0.0f && q.x <= size.x && q.z >= 0.0f && q.z <= size.z) {
                out = new BAPAMoveTo3dDirection(1.5f * maxRange, maxSpeed, maxSpeed, stop, drive, height, id);
            } else {
                Vec3 b = borderPoint(p, h, r, size);
                out = new BAPAMoveTo3dDirection(b, maxSpeed, maxSpeed, forward, stop, drive, height, id);
            }
        }
        // The second leg flies towards the target at the same height until the target lies in
        // front, which makes the next attack pass possible.
        BAPStatement* back = new BAPAMoveTo3dObject(target, data.approachDistance, maxSpeed, maxSpeed, height,
                                                    new BAPConObjectInFront(target, 0.0f), drive, id);
        turnAway = inParallel(id, {new BAPICTurnLock(false), inSeries(id, {out, back})});
    }
    auto* pass = new BAPFlowCIf(inPosition, attack, turnAway, id, true);
    // The unlock follows the loop in series, so a lock set by the last attack pass does not
    // outlive the loop.
    return inSeries(id, {new BAPFlowCWhile(loop,
                                           new BAPFlowCIf(new BAPConInsideBattleZone(kEdgeMargin), pass, home(), id, true),
                                           id),
                         new BAPICTurnLock(false)});
}

BAPStatement* BBPFire3d::createMobileLessAttackPlan(Bot* bot, FireData& data)
{
    const int i = slot(bot);
    const Craft c = craftOf(bot);
    Weapon* weapon = c.armament ? c.armament->getWeapon(data.weaponIndex) : nullptr;
    WeaponTemplate* wt = weapon ? weapon->getTemplate() : nullptr;
    if (!c.own || !wt || i < 0)
        return nullptr;
    const AIHandle target = targets[i];
    const int id = behaviourId;

    auto* attack = new BAPCombinerSerial(id);
    auto* reset = new BAPAResetControls(false, true, true, id);
    if (wt->m_weaponActivate == io::PINone)
        attack->addStatement(reset);
    else
        attack->addStatement(inParallel(id, {reset, press(wt->m_weaponActivate, id)}));
    // Weapons that reload by themselves get no reload step; the others press reload when the
    // magazine stands at 0.
    if (!weapon->hasAutoReload()) {
        BAPContext* context = bot->getScriptContext();
        auto* w = new BAPVariable<Weapon*>(context, weapon);
        attack->addStatement(new BAPFlowCIf(new BAPConWeaponMagAmmo(w, intVariable(bot, 0), false),
                                            press(io::PIReload, id), nullptr, id, false));
    }
    // Created before the trigger conditions because the precision tests below hold a pointer to
    // this very action.
    auto* aim = new BAPAAimAtObject3d(bot, target, Vec3(), new BAPConFalse(), c.aim(), id,
                                      data.fireMode == 1 ? 50.0f : 75.0f, 150.0f);
    BAPCondition* shoot;
    // Lobbed weapons are judged by the bomb precision test alone; the other modes also require the
    // target to be within the maximum range.
    if (data.fireMode == 2)
        shoot = all({new BAPCConBombPrecision3d(aim, data.precisionRadius, true)});
    else if (data.fireMode == 1)
        shoot = all({new BAPConObjectDistance(target, wt->m_maxRange, false, false),
                     new BAPCConBombPrecision3d(aim, data.precisionRadius, false)});
    else
        shoot = all({new BAPConObjectDistance(target, wt->m_maxRange, false, false),
                     new BAPCConPrecision3d(target, aim, data.precisionRadius, !wt->m_burst)});
    const std::uint64_t fireBit = inputBit(wt->m_weaponFire);
    BAPStatement* trigger =
        wt->m_burst ? static_cast<BAPStatement*>(new BAPATriggerContinously(wt->m_weaponFire, shoot, nullptr,
                                                                            new BAPConFalse(), fireBit, id))
                    : new BAPATrigger(wt->m_weaponFire, shoot, new BAPConFalse(), fireBit, id);
    // Aiming and trigger run side by side, so the aim keeps being corrected while the trigger
    // waits for its condition.
    attack->addStatement(inParallel(id, {aim, trigger}));
    return attack;
}

} // namespace vorn::qz::ai

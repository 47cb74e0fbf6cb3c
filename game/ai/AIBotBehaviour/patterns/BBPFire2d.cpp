/*
 * Builds the plans by which bots fire a vehicle's gun or drive for its gunner, and decides at each
 * createPlan call whether the running plan may stay. A call passes through initiatedSlot, prepare,
 * the choice of a fire mode and keptPlan; only when no plan can be kept is the old state cleared
 * and a new tree of statements built under a BAPIWFire root. That root carries the target and mode
 * which the next call compares. The counts in heldFires live outside the plans, so they can end
 * one that aims without ever shooting.
 */
#include "game/ai/AIBotBehaviour/patterns/BBPFire2d.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/ai/AIBase/interfaces/IAIPathfinding.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/botfaces/BotInput.h"
#include "game/ai/AIBot/BotFactories.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/BAPContext.h"
#include "game/ai/AIBotActionPlan/BAPFlowControl.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIBotActionPlan/BAPLogic.h"
#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPObjectConditions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPPrecisionConditions.h"
#include "game/ai/AIBotActionPlan/actions/BAPWeaponActions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPWeaponConditions.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFireParts.h"
#include "game/ai/AIBotBehaviour/patterns/BBPFireInfantery.h"
#include "game/ai/AIBotBehaviour/behaviours/WeaponChoice.h"
#include "game/ai/AIKnowledge/AIObject.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/IAIEnvironment.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace vorn::qz::ai {

using mox2::Pos2;
using mox2::Vec2;
using mox2::Vec3;
using namespace fireparts;

namespace {

constexpr std::uint64_t kReloadBit = std::uint64_t{1} << mox2::io::PIReload;
constexpr float kTwoDegrees = 0.03490658f;
constexpr float kFiveDegrees = 0.08726646f;
constexpr float kHeldFireGap = 5.0f; // s between checks that still continue a count
// s a driver whose gun stayed silent drives towards the target before he
// holds for it again.
constexpr float kCloseIn = 15.0f;

BAPATrigger* reload(int id)
{
    return new BAPATrigger(mox2::io::PIReload, new BAPConTrue(), new BAPConFalse(), kReloadBit, id);
}

// The information, for the side, of the vehicle's first secondary object
// (the gunner's position); null without one.
Information* gunnerPosition(Information* own, int side, AIHandle& handle)
{
    // Cleared first, so that a vehicle without a secondary object leaves the caller kNoHandle and
    // not an old value.
    handle = kNoHandle;
    AIObject* object = own->m_object;
    int it = -1;
    AIObject* first = object ? object->getFirstSecondaryObject(it) : nullptr;
    if (!first)
        return nullptr;
    handle = static_cast<AIHandle>(first->getInformation(side));
    return resolveInformation(handle);
}

// What both patterns read before they decide.
struct Situation {
    Information* own = nullptr;
    Information* target = nullptr;
    IPIArmament* armament = nullptr;
    Weapon* weapon = nullptr;
    WeaponTemplate* wt = nullptr;
    AITemplateMobile* mobileTemplate = nullptr;
    AITemplateControlInfo* controls = nullptr;
    // Null while the bot has no record of the target; both patterns then treat it as out of direct
    // view.
    Bot::SpottedObject* record = nullptr;
    int w = -1;
    float d = 0.0f;
    // World position of the point to hit, read by the indirect line test only.
    Vec3 aimPoint;
    bool mobile = false;
};

// The line starts at one object and ends at the other, so both go into the ignore list. Without an
// environment there is no indirect line, and the caller picks a mode that does not fire.
bool indirectLine(const Situation& s, int side)
{
    IAIEnvironment* environment = IAIEnvironment::instance;
    if (!environment)
        return false;
    static thread_local std::vector<IAIObject*> ignore; // reused: a kept plan allocates nothing
    ignore.assign({s.own->m_object, s.target->m_object});
    return environment->hasIndirectLineOfFire(s.weapon, s.weapon->getPosition(), s.aimPoint, ignore, side);
}

// Approach move: towards the target when it stands on valid ground, else
// to the first valid point from it towards the bot.
BAPStatement* approach(Bot* bot, const Situation& s, AIHandle target, int id)
{
    const float maxSpeed = s.mobileTemplate ? s.mobileTemplate->m_maxSpeed : 0.0f;
    const int vehicle = s.mobileTemplate ? s.mobileTemplate->m_vehicleNumber : -1;
    const std::uint64_t drive = s.controls ? widened(s.controls->getDriveControls()) : 0;
    const Vec3 t = s.target->getPosition(), p = s.own->getPosition();
    IAIPathfinding* pf = IAIPathfinding::instance;
    // The stopping distance is the smaller of 95 % of the weapon's range and three quarters of the
    // present distance. With a range of 100 m, a target at 200 m gives 95 m; a hidden one at 60 m
    // gives 45 m, so the bot still moves when range was not what failed.
    if (pf && pf->isValidPosition(vehicle, Vec2(t.x, t.z)))
        return new BAPAMoveToObjectFinding(bot, target, std::min(0.95f * s.wt->m_maxRange, 0.75f * s.d), maxSpeed,
                                           maxSpeed, new BAPConFalse(), drive, id, false,
                                           new BAPConObjectMoved(target, 10.0f), 0.0f);
    // Starts as the target's own ground point, which is used unchanged without pathfinding. Pos2
    // holds world x and z, hence q.y becomes the z of the destination.
    Pos2 q(t.x, t.z);
    if (pf)
        pf->traceValidPoint(vehicle, Pos2(t.x, t.z), Pos2(p.x, p.z), q);
    return new BAPAMoveToFinding(bot, Vec3(q.x, 0.0f, q.y), maxSpeed, maxSpeed, new BAPConFalse(), drive, id, false,
                                 s.wt->m_minRange + 0.1f * (s.wt->m_maxRange - s.wt->m_minRange));
}

// Steps 2 to 7 of both patterns; false (plan untouched) when the target
// is gone or no weapon of the armament serves.
bool prepare(Bot* bot, unsigned target, int preferred, bool driver, Situation& s)
{
    // Comes before the checks, so even a call that returns false has reset controls.
    bot->input()->resetAllControls(true, false, true);
    s.own = resolveInformation(bot->getCurrentEquipment());
    s.target = resolveInformation(target);
    if (!s.own || !s.target)
        return false;
    const int side = bot->getSide();
    // Position, distance and mobility come from the bot's own equipment, but the weapons may be
    // another's: the gunner's for a driver, the soldier's in a free fire position.
    Information* armed = s.own;
    if (driver) {
        AIHandle gunner;
        armed = gunnerPosition(s.own, side, gunner);
    } else if (hasType(s.own->m_types, ITFreeFirePos)) {
        AIPlayer* player = bot->getPlayer();
        AIObject* soldier = player ? player->getSoldier() : nullptr;
        armed = soldier ? resolveInformation(static_cast<AIHandle>(soldier->getInformation(side))) : nullptr;
    }
    s.armament = view<IPIArmament>(armed, IPTArmament);
    auto* tPhysical = view<IPIPhysical>(s.target, IPTPhysical);
    if (!s.armament || !tPhysical)
        return false;
    s.mobile = s.own->getPlugIn(IPTMobile) != nullptr;
    s.mobileTemplate = templatePart<AITemplateMobile>(s.own, AIOMobile);
    s.controls = templatePart<AITemplateControlInfo>(s.own, AIOControlInfo);
    s.d = (s.target->getPosition() - s.own->getPosition()).length();
    s.w = choseWeapon(s.armament->getWeapons(), preferred, s.d, tPhysical->getStrengthType(), false, false);
    if (s.w == -1) {
        // The armament may not know its weapons yet.
        if (s.own->m_object)
            s.own->m_object->update();
        return false;
    }
    // From here on s.w, not the preferred index, names the weapon; its ranges shape the mode and
    // the plan.
    s.weapon = s.armament->getWeapon(s.w);
    s.wt = s.weapon ? s.weapon->getTemplate() : nullptr;
    if (!s.wt)
        return false;
    // A driver reads the gunner's weapon for its ranges but leaves the selection alone, since he
    // does not work that gun.
    if (!driver)
        s.armament->setActiveWeapon(s.w, side);
    s.record = bot->getSpottedObjectFromHandle(target);
    // The spotted point is kept in the target's own frame, so it follows a target that moves or
    // turns.
    s.aimPoint = s.record ? s.target->getTransformation().transformPoint(s.record->localPoint) : s.target->getPosition();
    return true;
}

// The bot's plan when it is this pattern's fire plan for the same target
// and mode (and closeness), else null.
BAPIWFire* keptPlan(Bot* bot, int id, unsigned target, int mode, const bool* tooClose)
{
    // The cast also yields null for a bot without a plan or with one of another kind. Flags are
    // not compared, so new ones take effect only with the next plan built.
    auto* plan = dynamic_cast<BAPIWFire*>(bot->getPlan());
    if (!plan || plan->getBehaviourId() != id || plan->m_target != target || plan->m_fireMode != mode)
        return nullptr;
    // A null tooClose means closeness does not matter; the driver passes his, and a change in it
    // alone rebuilds the plan.
    return !tooClose || plan->m_secondFlag == *tooClose ? plan : nullptr;
}

} // namespace

// --------------------------------------------------------------- Common

BBPFire2dBase::BBPFire2dBase(int behaviourId) : BBPFire(behaviourId)
{
    // These entries hold no value until init writes them; createPlan reads one only after
    // initiatedSlot has accepted the bot.
    correctAimFlags = new bool[static_cast<std::size_t>(getNBots())];
    heldFires = new HeldFire[static_cast<std::size_t>(getNBots())];
}

BBPFire2dBase::~BBPFire2dBase()
{
    delete[] correctAimFlags;
    delete[] heldFires;
}

bool heldFireFailed(BBPFire2dBase::HeldFire& watch, std::uint32_t target, const Vec3& position, float timeOfFiring,
                    float now)
{
    // Height is ignored, and the distance is taken from where the count began, not from the last
    // check. Slow creeping therefore adds up: three steps of 0.4 m in one direction make 1.2 m and
    // begin the count again.
    const float dx = position.x - watch.position.x, dz = position.z - watch.position.z;
    // A fresh watch cannot continue, because its checked time lies far more than 5 s back.
    const bool continues = target == watch.target && timeOfFiring == watch.lastShot &&
                           dx * dx + dz * dz <= kStandingStep * kStandingStep && now - watch.checked <= kHeldFireGap;
    // Written before the early return, so that regular checks keep the gap small while since stays
    // put.
    watch.checked = now;
    // A count begun at 20 s still returns false at 28 s and fails at the first check after that.
    if (continues && now - watch.since <= kHeldFire)
        return false;
    // Reached when the count was broken and when it ran out; continues tells the two apart, and
    // either way a new count begins now.
    watch.target = target;
    watch.position = position;
    watch.lastShot = timeOfFiring;
    watch.since = now;
    return continues;
}

bool BBPFire2dBase::gunStandsIdle(Bot* bot, int i, std::uint32_t target, const Vec3& position, float timeOfFiring,
                                  bool holding)
{
    HeldFire& watch = heldFires[i];
    // A bot that moves gives its gun no chance to fire, so the watch returns to its defaults and
    // the next fire plan counts from zero.
    if (!holding) {
        watch = HeldFire{};
        return false;
    }
    const float t = now();
    if (!heldFireFailed(watch, target, position, timeOfFiring, t))
        return false;
    // The record exists only while a behaviour with feedback feeds the pattern; the plan is
    // dropped in either case.
    if (BBPFeedback* feedback = getFeedback(i, target))
        feedback->time = t;
    clearPlanState(bot);
    dropPlan(bot);
    return true;
}

void BBPFire2dBase::init(Bot* bot, unsigned int target, int preferredWeapon, bool first, bool second)
{
    // The shorter form also clears an aim correction set for the bot by an earlier init.
    init(bot, target, preferredWeapon, first, second, false);
}

void BBPFire2dBase::init(Bot* bot, unsigned int target, int preferredWeapon, bool first, bool second,
                         bool correctAim)
{
    // Must come first: a bot beyond the arrays may not change the two flags, which the whole
    // pattern shares.
    if (!storeTarget(bot, target, preferredWeapon))
        return;
    correctAimFlags[slot(bot)] = correctAim;
    firstFlag = first;
    secondFlag = second;
}

int BBPFire2dBase::initiatedSlot(Bot* bot)
{
    const int i = planSlot(bot);
    if (i < 0 || initiated[i])
        return i;
    // The context stays: only the debugger's view and the plan go.
    if (BAPDebugger* debugger = bot->getDebugger(); debugger && BotFactories::registered.clearDebugger)
        BotFactories::registered.clearDebugger(debugger);
    dropPlan(bot);
    return -1;
}

// ------------------------------------------------------------ BBPFire2d

BotScript* BBPFire2d::createPlan(Bot* bot)
{
    const int i = initiatedSlot(bot);
    if (i < 0)
        return nullptr;
    const unsigned target = targets[i];
    Situation s;
    if (!prepare(bot, target, preferredWeapons[i], false, s))
        return nullptr;
    const int side = bot->getSide();

    int mode;
    // Range is tested before sight: with a range of 100 m, a target in plain view at 96 m still
    // gives mode 0, or 3 for a gun that cannot move. approach stops at no more than the same 95 %,
    // so a finished move can lead to firing.
    if (static_cast<double>(s.d) > 0.95 * static_cast<double>(s.wt->m_maxRange))
        mode = s.mobile ? 0 : 3;
    else if (s.record && !s.record->lostSight)
        mode = 1;
    else if (indirectLine(s, side))
        mode = 2;
    else
        mode = s.mobile ? 0 : 3;

    // Asked before keptPlan, which would otherwise hand back the same plan at every call while the
    // gun stays silent. Only modes 1 and 2 count as holding.
    if (gunStandsIdle(bot, i, target, s.own->getPosition(), s.weapon->getTimeOfFiring(), mode == 1 || mode == 2))
        return nullptr;
    if (BAPIWFire* kept = keptPlan(bot, behaviourId, target, mode, nullptr))
        return kept;
    clearPlanState(bot);
    dropPlan(bot);

    const int id = behaviourId;
    if (mode == 3) {
        // No way to attack: the fire behaviours pass a record so marked.
        if (!s.record) {
            // The mark needs a record to sit on, so a target without one is first reported as
            // spotted and then looked up again; the result is still checked.
            bot->event_SpottedEnemyObject(target, Vec3(), 0xFFFFFFFFu, s.target);
            s.record = bot->getSpottedObjectFromHandle(target);
        }
        if (s.record) {
            s.record->firedAt = true;
            s.record->hitCount = -100;
        }
        return nullptr;
    }

    const std::uint64_t drive = s.controls ? widened(s.controls->getDriveControls()) : 0;
    const std::uint64_t aim = s.controls ? widened(s.controls->getAimControls()) : 0;
    const std::uint64_t look = s.controls ? widened(s.controls->getLookControls()) : 0;
    BAPStatement* body;
    if (mode == 0) {
        auto* move = new BAPCombinerParallel(id);
        move->addStatement(approach(bot, s, target, id));
        move->addStatement(new BAPALookAtObject(bot, target, kTwoDegrees, new BAPConFalse(), look, id));
        body = move;
    } else {
        BAPContext* context = bot->getScriptContext();
        auto* weapon = new BAPVariable<Weapon*>(context, s.weapon);
        auto* targetVariable = new BAPVariable<unsigned int>(context, target);
        WeaponTemplate* wt = s.wt;

        // One salvo: note the magazine count, aim and fire until a shot has
        // left or the weapon runs hot, then count the salvo.
        auto* salvo = new BAPCombinerSerial(id);
        // Reloading and cooling precede the count of the magazine, so that the salvo is measured
        // from what it really starts with.
        if (!s.weapon->hasAutoReload())
            salvo->addStatement(
                new BAPFlowCWhile(new BAPConWeaponMagAmmo(weapon, intVariable(bot, 0), false), reload(id), id));
        if (s.weapon->hasHeat()) {
            auto* coolDown = new BAPCombinerSerial(id);
            coolDown->addStatement(
                new BAPALookAtObject(bot, target, 0.1f, new BAPConWeaponHeat(weapon, 0.7f), look, id));
            coolDown->addStatement(new BAPAResetControls(false, false, true, id));
            salvo->addStatement(new BAPFlowCIf(new BAPConWeaponHeat(weapon, 0.8f), coolDown, nullptr, id, false));
        }
        // This number must hold still during the salvo: stop compares the magazine with it to tell
        // that a shot has left.
        auto* ammo = intVariable(bot, 0);
        salvo->addStatement(new BAPWrapperWeapon(BAPWrapperWeapon::MagazineCount, ammo, weapon, false));

        auto* shoot = new BAPCombinerParallel(id, false);
        // Created before the trigger's conditions because the precision check is given this very
        // action.
        auto* aimAction = new BAPAAimAtObject(bot, target, Vec3(), new BAPConFalse(), aim, id, correctAimFlags[i],
                                              false, nullptr, nullptr);
        shoot->addStatement(aimAction);
        auto* heat = new BAPVariable<float>(context, 0.0f);
        shoot->addStatement(new BAPWrapperWeapon(BAPWrapperWeapon::Heat, heat, weapon, true));

        const float minR = wt->m_minRange, maxR = wt->m_maxRange;
        // Equal ranges leave no band to place the target in: the near end.
        const float f = maxR != minR ? (s.d - minR) / (maxR - minR) : 0.0f;
        const mox2::LocalBoundingBox& box = view<IPIPhysical>(s.target, IPTPhysical)->getLocalBoundingBox();
        const Vec3 extent = box.max - box.min;
        const float size = std::max({extent.x, extent.y, extent.z});
        // A target in the air gets the tightest factor, and aim correction does not loosen it;
        // correction widens the tolerance for the others only.
        const float k = hasType(s.target->m_types, ITAir) ? 0.8f : correctAimFlags[i] ? 2.5f : 1.5f;
        // The tolerance grows with distance, from a tenth of the base at minimum range to five
        // times at maximum. With ranges 10 and 110 and the target at 60, f is 0.5 and the factor
        // 2.55; a ground target of size 4 without correction makes 6, so p is 15.3 unless the
        // weapon's own precision exceeds 6.
        const float p = (5.0f * f + 0.1f * (1.0f - f)) * std::max(k * size, wt->m_precision);
        // Aimed, and no team mate between the gun and the target.
        auto* press = new BAPConAnd();
        press->addCondition(new BAPCConPrecision(target, aimAction, p, !wt->m_burst));
        press->addCondition(new BAPConLineOfFire(target, s.target->getPosition(), false));
        // Goes into just one of the two trigger forms below, so it has a single place in the tree.
        // Heat above 0.5 ends the salvo even if no shot was counted.
        BAPCondition* stop =
            either(new BAPConWeaponMagAmmo(weapon, ammo, true),
                   new BAPConOpLessThan<float>(nullptr, new BAPVariable<float>(context, 0.5f), nullptr, heat));
        const std::uint64_t fireBit = inputBit(wt->m_weaponFire);
        // A burst weapon keeps one trigger action going until stop holds; any other gets a new
        // press, each waiting for aim and a free line, until then.
        if (wt->m_burst)
            shoot->addStatement(new BAPATriggerContinously(wt->m_weaponFire, press, nullptr, stop, fireBit, id));
        else
            shoot->addStatement(new BAPFlowCWhile(
                new BAPConNot(stop), new BAPATrigger(wt->m_weaponFire, press, new BAPConFalse(), fireBit, id), id));
        salvo->addStatement(shoot);
        // Adds 1 for the whole salvo, however many rounds a burst sent off.
        salvo->addStatement(new BAPANotifyBot(BAPANotifyBot::AddShots, intVariable(bot, 1), targetVariable));

        auto* serial = new BAPCombinerSerial(id);
        if (wt->m_weaponActivate != mox2::io::PINone)
            serial->addStatement(new BAPAChangeWeapon(bot, s.w, id));
        // Needed ahead of the loop, whose condition already fails on an empty magazine: without
        // this reload no salvo would start.
        serial->addStatement(
            new BAPFlowCIf(new BAPConWeaponMagAmmo(weapon, intVariable(bot, 0), false), reload(id), nullptr, id, false));
        serial->addStatement(new BAPFlowCWhile(
            new BAPConNot(either(new BAPConObjectHealth(target, 0.0f),
                                 new BAPConWeaponMagAmmo(weapon, intVariable(bot, 0), false))),
            salvo, id));

        BAPCombiner* fire;
        // With no control in common, the reset can run beside the firing without disturbing the
        // aim. If one control both drives and aims, the reset has to come first. Without control
        // information both masks are 0, which gives the parallel form.
        if ((drive & aim) == 0)
            fire = new BAPCombinerParallel(id);
        else
            fire = new BAPCombinerSerial(id);
        fire->addStatement(new BAPAResetControls(true, false, false, id));
        fire->addStatement(serial);
        body = fire;
    }
    auto* root = new BAPIWFire(target, firstFlag, false, s.w, -1, body, id);
    root->m_fireMode = mode;
    root->parent = this;
    return root;
}

// ------------------------------------------------------ BBPFire2dDriver

BotScript* BBPFire2dDriver::createPlan(Bot* bot)
{
    const int i = initiatedSlot(bot);
    if (i < 0)
        return nullptr;
    const unsigned target = targets[i];
    Situation s;
    // Without a gunner's position there is nothing to drive for.
    if (!prepare(bot, target, preferredWeapons[i], true, s))
        return nullptr;
    const int side = bot->getSide();

    // There is no mode 3 and no range test here: a driver is there to move, and the plan for modes
    // 1 and 2 watches the distance itself through needMove.
    int mode;
    if (s.record && !s.record->lostSight)
        mode = 1;
    else if (indirectLine(s, side))
        mode = 2;
    else
        mode = 0;
    const float minR = s.wt->m_minRange, maxR = s.wt->m_maxRange;
    const bool tooClose = s.d < minR + 0.5f;

    // The car holds still for its gunner's shots. A gun silent for 8 s,
    // whichever target it was given, cannot hit from here (no line, an aim
    // that never settles): the driver closes in a while, or until the gun
    // fires, then holds again.
    if (mode != 0 && !tooClose) {
        // The count belongs to the car and not to a target: kNoHandle is passed each time, so a
        // new target does not begin it again.
        HeldFire& watch = heldFires[i];
        const float t = now();
        const float fired = s.weapon->getTimeOfFiring();
        if (t < watch.closeInUntil && fired == watch.lastShot) {
            mode = 0;
        } else if (heldFireFailed(watch, kNoHandle, s.own->getPosition(), fired, t)) {
            // Failing at 100 s sets 115 s. While the gun stays silent until then, heldFireFailed
            // is not called, so the next check finds a gap of 15 s, more than the 5 s allowed, and
            // counts afresh.
            watch.closeInUntil = t + kCloseIn;
            mode = 0;
        }
    }
    if (BAPIWFire* kept = keptPlan(bot, behaviourId, target, mode, &tooClose))
        return kept;
    clearPlanState(bot);
    dropPlan(bot);

    const int id = behaviourId;
    const float maxSpeed = s.mobileTemplate ? s.mobileTemplate->m_maxSpeed : 0.0f;
    const int vehicle = s.mobileTemplate ? s.mobileTemplate->m_vehicleNumber : -1;
    const bool turnable = s.mobileTemplate && s.mobileTemplate->m_isTurnable;
    const std::uint64_t drive = s.controls ? widened(s.controls->getDriveControls()) : 0;
    BAPStatement* body;
    if (mode == 0) {
        body = approach(bot, s, target, id);
    } else if (tooClose) {
        Vec3 chosen;
        // The distances are staggered to avoid dithering: with a minimum range of 10 m the car
        // backs off below 10.5 m, may end the move beyond 11 m, and asks for a point using 25 m.
        BBPFireInfantery::calculateAwayPosition(s.own->getPosition(), s.target->getPosition(), vehicle, chosen,
                                                2.0f * minR + 5.0f);
        body = new BAPAMoveToFinding(bot, chosen, maxSpeed, maxSpeed,
                                     new BAPConNot(new BAPConObjectDistance(target, minR + 1.0f, true, false)), drive,
                                     id, false, 0.0f);
    } else {
        BAPContext* context = bot->getScriptContext();
        new BAPVariable<Weapon*>(context, s.weapon);
        new BAPVariable<unsigned int>(context, target);
        // One pair shared by the whole tree: the aiming wrapper added to support fills both, and
        // the pitch and yaw conditions are built on them.
        auto* valid = new BAPVariable<bool>(context, false);
        auto* aim = new BAPVariable<Vec3>(context, Vec3(0.0f, 1.0f, 0.0f));
        AIHandle g;
        gunnerPosition(s.own, side, g);

        // A turnable car needs only a valid pitch, since it can turn to bring the yaw in; any
        // other must have the whole aim valid or drive on.
        BAPCondition* v = turnable ? static_cast<BAPCondition*>(new BAPConObjectValidPitchAiming(target, g, valid, aim))
                                   : new BAPConObjectValidAiming(target, g, valid, aim);
        BAPCondition* needMove =
            either(new BAPConNot(new BAPConObjectDistance(target, 0.9f * maxR, true, false)), new BAPConNot(v));
        auto* wait = new BAPConAnd();
        // Holding ends when the target comes within half a metre of the minimum range, when it is
        // dead, or when nobody occupies the gunner's position.
        wait->addCondition(new BAPConNot(new BAPConObjectDistance(target, minR + 0.5f, true, false)));
        wait->addCondition(
            new BAPConNot(either(new BAPConObjectHealth(target, 0.0f), new BAPConNot(new BAPConObjectOccupied(g)))));
        BAPStatement* hold = new BAPFlowCWhile(wait, new BAPAResetControls(true, true, true, id), id);
        // Being in range with a good pitch is not enough to stand still: while the yaw is invalid,
        // the car turns towards the target instead.
        if (turnable)
            hold = new BAPFlowCIf(new BAPConObjectValidYawAiming(target, g, valid, aim), hold,
                                  new BAPATurnTowardsObject(bot, target, kFiveDegrees, new BAPConFalse(),
                                                            s.controls ? inputBit(s.controls->m_driveTurnControl) : 0,
                                                            id),
                                  id, true);
        auto* keepRange = new BAPFlowCIf(needMove, approach(bot, s, target, id), hold, id, true);

        auto* support = new BAPCombinerParallel(id);
        support->addStatement(new BAPWrapperAiming(aim, valid, g, target, false));
        // Once the target is too close the null branch neither drives nor holds; the next
        // createPlan sees the changed closeness and does not keep this plan.
        support->addStatement(new BAPFlowCIf(new BAPConObjectDistance(target, minR + 0.5f, true, false), nullptr,
                                             keepRange, id, true));
        body = support;
    }
    // The closeness goes into the root, where keptPlan reads it back as m_secondFlag.
    auto* root = new BAPIWFire(target, firstFlag, tooClose, s.w, -1, body, id);
    root->m_fireMode = mode;
    root->parent = this;
    return root;
}

} // namespace vorn::qz::ai
